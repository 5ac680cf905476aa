#!/usr/bin/env python3
"""Packs the Linux program into Velquist-<version>-linux-x86_64.tar.xz.

The archive holds one folder, Velquist/, with the program `velquist` (linked to look for its
libraries in lib/ beside it), the Qt libraries and the libraries they need that a desktop may
lack, the platform plugins (xcb, wayland, offscreen) in plugins/, qt.conf, which tells Qt where
the plugins are, velquist.desktop, the icon and README.txt, the player's guide. What every
desktop has (the C and C++ runtimes, Mesa's GL and EGL, X11 and xcb, fontconfig, freetype,
GLib, D-Bus and what they stand on) is left to the system.

The same inputs give the same bytes: entries in name order, fixed times and owners, and xz
without threads.
"""
import io
import lzma
import os
import re
import struct
import subprocess
import sys
import tarfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from guide import plain_guide  # noqa: E402

program, readme, icon, out = sys.argv[1:]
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
# What a desktop has: the libraries left out, by the start of their names.
SYSTEM = re.compile(
    r"^(linux-vdso|ld-linux|libc\.|libm\.|libdl\.|libpthread\.|librt\.|libstdc\+\+|libgcc_s|"
    r"libGL|libEGL|libOpenGL|libgbm|libdrm|libX11|libxcb\.so|libXau|libXdmcp|libXext|libXrender|"
    r"libfontconfig|libfreetype|libglib-2|libgobject|libgthread|libgmodule|libgio|libdbus-1|"
    r"libz\.|libexpat|libpng16|libbrotli|libbz2|libpcre2-8|libffi|libsystemd|liblzma|liblz4|"
    r"libzstd|libcap|libgcrypt|libgpg-error|libmount|libblkid|libselinux|libuuid|libbsd|libmd\.|"
    r"libwayland-client|libwayland-cursor|libwayland-egl)")


def needed(path):
    """The libraries path loads, as the system finds them now: name -> file."""
    found = {}
    for line in subprocess.run(["ldd", path], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        m = re.match(r"\s*(\S+) => (\S+)", line)
        if m and m.group(2) != "not":
            found[m.group(1)] = m.group(2)
    return found


plugins = [p for p in PLUGINS if os.path.exists(f"{QT_PLUGINS}/{p}")]
missing = set(PLUGINS) - set(plugins)
if any("wayland" in p for p in missing) or any("libqxcb.so" in p for p in missing):
    sys.exit(f"bundle: the platform plugins are missing: {sorted(missing)} "
             "(Debian's qt6-base-dev and qt6-wayland)")
libs = {}
for path in [program] + [f"{QT_PLUGINS}/{p}" for p in plugins]:
    for name, file in needed(path).items():
        if not SYSTEM.match(name):
            libs[name] = file


def png_of_ico(data, size=32):
    """The icon's size x size picture (24-bit, with its AND mask) as a PNG."""
    count = struct.unpack_from("<HHH", data, 0)[2]
    for i in range(count):
        w, h, _, _, _, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if (w or 256) == size:
            break
    header = struct.unpack_from("<IiiHH", data, offset)
    bpp = header[4]
    pixels = offset + header[0]
    stride = (size * bpp // 8 + 3) & ~3
    mask_at = pixels + stride * size
    mask_stride = ((size + 31) // 32) * 4
    rows = []
    for y in range(size):
        src = size - 1 - y  # bottom-up
        row = bytearray([0])
        for x in range(size):
            b, g, r = data[pixels + src * stride + x * (bpp // 8):][:3]
            hidden = data[mask_at + src * mask_stride + x // 8] >> (7 - x % 8) & 1
            row += bytes([r, g, b, 0 if hidden else 255])
        rows.append(bytes(row))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


guide = plain_guide(readme)

desktop = """[Desktop Entry]
Type=Application
Name=Velquist
Comment=Puts the Tarnovel car into San Andreas, and takes it out again
Exec=velquist
Icon=velquist
Terminal=false
Categories=Game;Utility;
"""
entries = [
    ("velquist", open(program, "rb").read(), 0o755),
    ("qt.conf", b"[Paths]\nPlugins = plugins\n", 0o644),
    ("velquist.desktop", desktop.encode(), 0o644),
    ("velquist.png", png_of_ico(open(icon, "rb").read()), 0o644),
    ("README.txt", guide.encode("utf-8"), 0o644),
]
for name, file in libs.items():
    entries.append((f"lib/{name}", open(file, "rb").read(), 0o644))
for p in plugins:
    entries.append((f"plugins/{p}", open(f"{QT_PLUGINS}/{p}", "rb").read(), 0o644))

buffer = io.BytesIO()
with tarfile.open(fileobj=buffer, mode="w", format=tarfile.GNU_FORMAT) as tar:
    folders = sorted({"Velquist"} | {"Velquist/" + os.path.dirname(n) for n, _, _ in entries
                                     if "/" in n} | {"Velquist/plugins"})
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
print(f"{out}: {len(libs)} libraries, {len(plugins)} plugins")
