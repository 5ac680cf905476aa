#!/usr/bin/env python3
"""Builds the program's catalogue of translations from the translators' .po files.

Every text the sources mark for translation (words::text, words::format, words::mark) must have
a translation in every language, with the same {names} in it, and every translation must be of
a text the sources mark: the build fails otherwise, so that no window shows an English word
among the translated ones, and no translation is left behind by a text that changed.

usage: catalogue.py OUT.cpp ROOT LANGUAGE=FILE.po...
"""
import pathlib
import re
import sys

MARK = re.compile(r'\bwords::(?:text|format|mark)\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)')
# A text in a context: keyed as gettext keys it, the context and EOT before the text.
IN_CONTEXT = re.compile(r'\bwords::text_in\(\s*"((?:[^"\\\n]|\\.)*)"\s*,\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NAMES = re.compile(r'\{([a-z_]+)\}')
# Where the program's own texts are; the tests only read them.
FOLDERS = ("app", "dialogue", "folder_dialog", "main_window", "patch", "toolkit", "winapi",
           "words")


def is_test(path: pathlib.Path) -> bool:
    name = path.name
    return (name.endswith("_test.cpp") or name.startswith("test_") or "conformance" in path.parts
            or name in ("conformance_driver.cpp", "test_driver.h") or
            name.endswith("_test_support.h"))


def c_unescaped(body: str) -> bytes:
    out = bytearray()
    i = 0
    simple = {"n": b"\n", "t": b"\t", '"': b'"', "\\": b"\\", "'": b"'", "r": b"\r"}
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n in simple:
            out += simple[n]
            i += 2
        elif n == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(body[i + 2:j], 16))
            i = j
        elif n in "01234567":
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(int(body[i + 1:j], 8))
            i = j
        else:
            raise ValueError(f"an escape the builder does not know: \\{n}")
    return bytes(out)


def marked_texts(root: pathlib.Path):
    found = {}
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or is_test(path):
                continue
            source = path.read_text(encoding="utf-8")
            for m in MARK.finditer(source):
                text = b"".join(c_unescaped(lit) for lit in LITERAL.findall(m.group(1)))
                line = source.count("\n", 0, m.start()) + 1
                found.setdefault(text, f"{path.relative_to(root)}:{line}")
            for m in IN_CONTEXT.finditer(source):
                text = c_unescaped(m.group(1)) + b"\x04" + b"".join(
                    c_unescaped(lit) for lit in LITERAL.findall(m.group(2)))
                line = source.count("\n", 0, m.start()) + 1
                found.setdefault(text, f"{path.relative_to(root)}:{line}")
    return found


def po_entries(path: pathlib.Path):
    """The file's translations, msgid to (msgstr, fuzzy, line), as bytes."""
    entries = {}
    field = None
    current = {}
    fuzzy = False
    start = 0

    def close():
        nonlocal current, fuzzy
        if "msgid" in current:
            msgid = current["msgid"]
            if "msgctxt" in current:
                msgid = current["msgctxt"] + b"\x04" + msgid
            if msgid in entries:
                raise SystemExit(f"{path}:{start}: a second entry for {msgid!r}")
            if msgid:  # the header
                entries[msgid] = (current.get("msgstr", b""), fuzzy, start)
        current = {}
        fuzzy = False

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line:
            close()
            field = None
            continue
        if line.startswith("#,") and "fuzzy" in line:
            fuzzy = True
            continue
        if line.startswith("#"):
            continue
        m = re.match(r'(msgid|msgstr|msgctxt)\s+"(.*)"$', line)
        if m:
            if m.group(1) in ("msgid", "msgctxt") and "msgid" in current:
                close()
            if m.group(1) == "msgid":
                start = number
            field = m.group(1)
            current[field] = c_unescaped(m.group(2))
        elif line.startswith('"') and field is not None:
            current[field] += c_unescaped(line[1:-1])
        else:
            raise SystemExit(f"{path}:{number}: not a line of a .po file: {raw}")
    close()
    return entries


def c_literal(text: bytes) -> str:
    out = []
    for b in text:
        if b == 0x22:
            out.append('\\"')
        elif b == 0x5C:
            out.append("\\\\")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append(f"\\{b:03o}")
    return '"' + "".join(out) + '"'


def main():
    out_path = pathlib.Path(sys.argv[1])
    root = pathlib.Path(sys.argv[2])
    marked = marked_texts(root)
    faults = []
    tables = []
    for language in sys.argv[3:]:
        name, po = language.split("=", 1)
        entries = po_entries(pathlib.Path(po))
        for text, where in sorted(marked.items(), key=lambda kv: kv[1]):
            got = entries.get(text)
            if got is None or not got[0] or got[1]:
                faults.append(f"{where}: no translation into {name} in {po} of {text.decode()!r}")
            elif set(NAMES.findall(text.decode())) != set(NAMES.findall(got[0].decode())):
                faults.append(f"{po}:{got[2]}: the translation of {text.decode()!r} names other "
                              "values")
        for text, (_, _, line) in entries.items():
            if text not in marked:
                faults.append(f"{po}:{line}: no text of the program is {text.decode()!r}")
        rows = sorted((k, v[0]) for k, v in entries.items() if k in marked)
        tables.append((name, rows))
    if faults:
        print("\n".join(faults), file=sys.stderr)
        sys.exit(1)
    lines = ["// Written by scripts/catalogue.py from the .po files; not to be edited.",
             '#include "words/catalogue.h"', "", "namespace words::catalogue {", ""]
    for name, rows in tables:
        lines.append("namespace {")
        lines.append(f"constexpr Entry {name}_table[] = {{")
        for english, translated in rows:
            lines.append(f"    {{{c_literal(english)},\n     {c_literal(translated)}}},")
        lines.append("};")
        lines.append("}  // namespace")
        lines.append(f"std::span<const Entry> {name}() {{ return {name}_table; }}")
        lines.append("")
    lines.append("}  // namespace words::catalogue")
    text = "\n".join(lines) + "\n"
    if not out_path.exists() or out_path.read_text() != text:
        out_path.parent.mkdir(parents=True, exist_ok=True)
        out_path.write_text(text)


main()
