#!/usr/bin/env python3
"""Packs a Velquist.exe into Velquist-<version>-<arch>.zip with README.txt, the player's guide.

The same inputs give the same bytes: fixed times, and the files in a fixed order.
Usage: bundle_windows.py <source root> <Velquist.exe> <zip>
"""
import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from guide import plain_guide  # noqa: E402

root, exe, out = sys.argv[1:]
# Notepad reads UTF-8 with a byte-order mark and Windows line ends.
text = ("\ufeff" + plain_guide(f"{root}/README.md")).replace("\n", "\r\n").encode("utf-8")
fixed = (2000, 1, 1, 0, 0, 0)  # a fixed time, so that the zip depends on nothing but its files
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in (("Velquist.exe", open(exe, "rb").read()), ("README.txt", text)):
        info = zipfile.ZipInfo(name, fixed)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        info.create_system = 0
        z.writestr(info, data)
