#!/usr/bin/env python3
"""Fails where a file includes a layer it must not.

Every include names its file from the root of the tree, so the compiler alone cannot keep a
layer from reaching over: this check does, over the sources. Each layer may include
its own files and those of the layers below it; test files (and the drivers the tests act
through) may include what they test, and no other file may include them.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()

# The portable toolkit: its interface and the rules every realisation follows.
PORTABLE = "toolkit/"
# What each layer's files may include, by path prefix. The most specific layer holds a file.
# patch/ is the file layer and sees nothing above it, and the Win32 base only from its Windows
# file; the program's dialogue over the files sees the toolkit's interface.
ALLOWED = {
    # The texts in the player's language lie below everything that shows one.
    "words/": ["words/"],
    "winapi/": ["winapi/"],
    "toolkit/": [PORTABLE],
    # A portable part's Windows file, beside its twin.
    "toolkit/folders_win32.cpp": [PORTABLE, "winapi/"],
    "toolkit/headless/": [PORTABLE],
    "toolkit/conformance/": [PORTABLE],
    "toolkit/qt/": [PORTABLE],
    "toolkit/win32/": [PORTABLE, "winapi/"],
    "patch/": ["patch/"],
    "patch/data_file_win32.cpp": ["patch/", "winapi/"],
    "patch/windows_access.h": ["patch/", "winapi/"],
    "patch/windows_access.cpp": ["patch/", "winapi/"],
    "dialogue/": ["dialogue/", "patch/", "toolkit/toolkit.h", "toolkit/layout.h"],
    "folder_dialog/": ["folder_dialog/", "toolkit/toolkit.h", "toolkit/layout.h"],
    "main_window/": ["main_window/", "dialogue/", "patch/", "toolkit/toolkit.h",
                     "toolkit/layout.h"],
    # The entries choose their system's realisation.
    "app/": ["app/", "main_window/", "folder_dialog/", "dialogue/", "patch/", PORTABLE,
             "toolkit/qt/", "toolkit/win32/"],
}
# A realisation is not below the portable toolkit, even though its folder lies in it.
REALISATIONS = ("toolkit/headless/", "toolkit/conformance/", "toolkit/qt/", "toolkit/win32/")
# Each realisation reaches its own files.
OWN = {r: [r] for r in REALISATIONS}


def is_test(path: str) -> bool:
    name = path.rsplit("/", 1)[-1]
    return (path.startswith(("tests/", "bench/", "toolkit/conformance/")) or
            name.endswith("_test.cpp") or name.startswith("test_") or
            name in ("conformance_driver.cpp", "test_driver.h", "test_support.h") or
            name.endswith("_test_support.h"))


def layer_of(path: str):
    best = None
    for layer in ALLOWED:
        if path.startswith(layer) and (best is None or len(layer) > len(best)):
            best = layer
    return best


def may_include(path: str, target: str) -> bool:
    layer = layer_of(path)
    if layer is None:
        return True
    allowed = ALLOWED[layer] + OWN.get(layer, []) + ["words/"]
    for prefix in allowed:
        if not target.startswith(prefix):
            continue
        # The portable toolkit's files are those directly in toolkit/, not a realisation's.
        if prefix == PORTABLE and target.startswith(REALISATIONS):
            continue
        return True
    return False


def main() -> int:
    try:
        files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=ROOT, check=True,
                               capture_output=True, text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        # A tree without git: its sources, without the builds.
        files = sorted(str(p.relative_to(ROOT)) for ext in ("*.cpp", "*.h")
                       for p in ROOT.rglob(ext) if "build" not in p.relative_to(ROOT).parts)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    faults = []
    for path in files:
        text = (ROOT / path).read_text(encoding="utf-8")
        for target in include.findall(text):
            if not (ROOT / target).exists():
                continue  # a generated header, or one beside the file
            if is_test(target) and not is_test(path):
                faults.append(f"{path} includes the test file {target}")
            elif not is_test(path) and not may_include(path, target):
                faults.append(f"{path} ({layer_of(path)}) includes {target}")
            # The toolkit knows no program, its tests included: they tell it a program of their
            # own.
            elif is_test(path) and path.startswith(PORTABLE) and not target.startswith(
                    (PORTABLE, "winapi/", "tests/", "words/")):
                faults.append(f"{path}, a test of the toolkit, includes {target}")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(files)} files, every include within its layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
