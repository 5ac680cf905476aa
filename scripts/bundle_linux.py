#!/usr/bin/env python3
"""Packs the Linux program into Velquist-<version>-linux-x86_64.tar.xz.

The archive holds one folder, Velquist/, with `velquist`, the launcher, which checks that the
system has each library listed in lib/system (and lib/fallbacks, those of lib/fallback) and defines the symbol versions of lib/needs (the
newest the bundle takes from each) and then starts the program `velquist.bin` (linked to look
for its libraries in lib/ beside it); every library the program, its libraries and its plugins
need that is not on desktop_libraries' list, in lib/, and the fallbacks of that list in
lib/fallback/; the platform plugins (xcb, wayland, offscreen) in plugins/, qt.conf, which tells
Qt where the plugins are; `install-menu-entry`, which adds Velquist to the account's
application menu, with the icon at 48 to 256 pixels in icons/; and README.txt, the player's
guide.

The same inputs give the same bytes: entries in name order, fixed times and owners, and xz
without threads.
"""
import io
import lzma
import os
import re
import subprocess
import sys
import tarfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from guide import plain_guide  # noqa: E402

import desktop_libraries  # noqa: E402
from wheel import png  # noqa: E402

program, launcher, menu_entry, readme, out = sys.argv[1:]
QT_PLUGINS = "/usr/lib/x86_64-linux-gnu/qt6/plugins"
PLUGINS = [
    "platforms/libqxcb.so",
    "platforms/libqoffscreen.so",
    "platforms/libqwayland-generic.so",
    "platforms/libqwayland-egl.so",
    "xcbglintegrations/libqxcb-glx-integration.so",
    "xcbglintegrations/libqxcb-egl-integration.so",
    "wayland-shell-integration/libxdg-shell.so",
    "wayland-decoration-client/libbradient.so",
    "wayland-graphics-integration-client/libqt-plugin-wayland-egl.so",
    # The windows' icon is the program's .ico.
    "imageformats/libqico.so",
]
LEFT = {row[0]: row[1:] for row in desktop_libraries.SYSTEM}
FALLBACK = {row[0]: row[1:] for row in desktop_libraries.FALLBACK}


def needed(path):
    """The libraries path names itself (DT_NEEDED)."""
    dump = subprocess.run(["objdump", "-p", path], capture_output=True, text=True,
                          check=True).stdout
    return re.findall(r"^\s+NEEDED\s+(\S+)$", dump, re.M)


def found(path):
    """Where the system finds each library that path loads: name -> file."""
    where = {}
    for line in subprocess.run(["ldd", path], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        m = re.match(r"\s*(\S+) => (/\S+)", line)
        if m:
            where[m.group(1)] = m.group(2)
    return where


plugins = [p for p in PLUGINS if os.path.exists(f"{QT_PLUGINS}/{p}")]
missing = set(PLUGINS) - set(plugins)
if any("wayland" in p for p in missing) or any("libqxcb.so" in p for p in missing):
    sys.exit(f"bundle: the platform plugins are missing: {sorted(missing)} "
             "(Debian's qt6-base-dev and qt6-wayland)")
# Every library that a bundled file names, followed from the program and its plugins: each is
# left to the system, a fallback, or carried. A library of the system's is not followed, since
# what it needs in turn is the system's own.
libs, fallbacks, left = {}, {}, set()
todo = [program] + [f"{QT_PLUGINS}/{p}" for p in plugins]
while todo:
    path = todo.pop()
    where = found(path)
    for name in needed(path):
        if name in LEFT:
            left.add(name)
            continue
        if name in libs or name in fallbacks:
            continue
        if name not in where:
            sys.exit(f"bundle: {path} needs {name}, which this system does not have")
        (fallbacks if name in FALLBACK else libs)[name] = where[name]
        todo.append(where[name])


def newest_versions(paths):
    """The newest symbol version that paths take from each library the bundle leaves to the
    system, as "library version" lines."""
    newest = {}
    for path in paths:
        library = None
        for line in subprocess.run(["objdump", "-p", path], capture_output=True, text=True,
                                   check=True).stdout.splitlines():
            m = re.match(r"\s+required from (\S+):$", line)
            if m:
                library = m.group(1) if m.group(1) in LEFT else None
                continue
            m = re.match(r"\s+0x\S+ 0x\S+ \d+ ([A-Z]+)_(\d+(?:\.\d+)*)$", line)
            if m and library:
                key = (library, m.group(1))
                number = tuple(int(n) for n in m.group(2).split("."))
                if number > newest.get(key, ()):
                    newest[key] = number
    return "".join(f"{lib} {kind}_{'.'.join(map(str, n))}\n"
                   for (lib, kind), n in sorted(newest.items()))


guide = plain_guide(readme)

needs = newest_versions([program] + list(libs.values()) + list(fallbacks.values()) +
                       [f"{QT_PLUGINS}/{p}" for p in plugins])
# What the launcher looks for before it starts the program, with the package of each.
system = "".join(f"{name} {' '.join(LEFT[name])}\n" for name in sorted(left))
fallback_list = "".join(f"{name} {' '.join(FALLBACK[name])}\n" for name in sorted(fallbacks))
entries = [
    ("velquist", open(launcher, "rb").read(), 0o755),
    ("velquist.bin", open(program, "rb").read(), 0o755),
    ("install-menu-entry", open(menu_entry, "rb").read(), 0o755),
    ("qt.conf", b"[Paths]\nPlugins = plugins\n", 0o644),
    ("lib/needs", needs.encode(), 0o644),
    ("lib/system", system.encode(), 0o644),
    ("lib/fallbacks", fallback_list.encode(), 0o644),
    ("README.txt", guide.encode("utf-8"), 0o644),
]
for size in (48, 64, 128, 256):
    entries.append((f"icons/{size}x{size}/velquist.png", png(size), 0o644))
for name, file in libs.items():
    entries.append((f"lib/{name}", open(file, "rb").read(), 0o644))
for name, file in fallbacks.items():
    entries.append((f"lib/fallback/{name}", open(file, "rb").read(), 0o644))
for p in plugins:
    entries.append((f"plugins/{p}", open(f"{QT_PLUGINS}/{p}", "rb").read(), 0o644))

buffer = io.BytesIO()
with tarfile.open(fileobj=buffer, mode="w", format=tarfile.GNU_FORMAT) as tar:
    folders = {"Velquist"}
    for name, _, _ in entries:
        parts = name.split("/")[:-1]
        folders |= {"Velquist/" + "/".join(parts[:i + 1]) for i in range(len(parts))}
    folders = sorted(folders)
    for folder in folders:
        info = tarfile.TarInfo(folder)
        info.type = tarfile.DIRTYPE
        info.mode = 0o755
        info.mtime = 946684800  # 2000-01-01, so that the archive depends on nothing but its files
        tar.addfile(info)
    for name, data, mode in sorted(entries):
        info = tarfile.TarInfo("Velquist/" + name)
        info.size = len(data)
        info.mode = mode
        info.mtime = 946684800
        tar.addfile(info, io.BytesIO(data))
with open(out, "wb") as f:
    f.write(lzma.compress(buffer.getvalue(), preset=6))
print(f"{out}: {len(libs)} libraries, {len(fallbacks)} fallbacks, {len(plugins)} plugins")
