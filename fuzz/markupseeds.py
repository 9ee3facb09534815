#!/usr/bin/env python3
"""Seeds for the markup target: the message texts of the calculation units and the checks.

    fuzz/markupseeds.py OUTPUT_FOLDER

Every run of adjacent string literals in engine/calc/ and engine/rules/ (and the message list's own pieces)
that holds markup becomes one seed, and a few whole panels are built from them the way the
message list joins its lines, so that the corpus follows the texts as they change.
"""

import hashlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ["engine/calc/*.cpp", "engine/rules/*.cpp", "engine/messages/messagelist.cpp"]
MARKUP = re.compile(r"<(color=|b>|/b>|br>|link=|/link>)", re.IGNORECASE)

# A string literal with an optional prefix (u, u8, L, U), or a comment, or anything else.
TOKEN = re.compile(
    r'(?P<lit>(?:u8|u|U|L)?"(?P<body>(?:[^"\\\n]|\\.)*)"(?:_s)?)'
    r"|(?P<comment>//[^\n]*|/\*.*?\*/)"
    r"|(?P<space>\s+)"
    r"|(?P<char>'(?:[^'\\\n]|\\.)*')"
    r"|(?P<other>.)",
    re.DOTALL,
)
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def unescape(body):
    def one(match):
        text = match.group(1)
        if text[0] == "x":
            return chr(int(text[1:], 16))
        if text[0] == "u":
            return chr(int(text[1:], 16))
        return ESCAPES.get(text, text)

    return re.sub(r"\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|.)", one, body)


def literal_runs(source):
    """Adjacent literals joined, as the compiler joins them."""
    run = None
    for match in TOKEN.finditer(source):
        if match.group("lit") is not None:
            run = (run or "") + unescape(match.group("body"))
        elif match.group("space") is not None or match.group("comment") is not None:
            continue
        else:
            if run is not None:
                yield run
            run = None
    if run is not None:
        yield run


def messages():
    found = []
    for pattern in SOURCES:
        for path in sorted(ROOT.glob(pattern)):
            for text in literal_runs(path.read_text(encoding="utf-8")):
                if MARKUP.search(text) and text not in found:
                    found.append(text)
    return found


def panels(texts):
    """Whole panels: a header line and messages with their places filled, joined by line feeds."""
    headers = [t for t in texts if "komunikat" in t]
    bodies = [t.replace("%s", "12,50").replace("%1", "2").replace("%d", "2") for t in texts]
    result = []
    for start in range(0, len(bodies), 5):
        lines = [headers[start % len(headers)] if headers else ""] + bodies[start:start + 5]
        result.append("\n".join(lines))
    return result


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    texts = messages()
    if not texts:
        print("no message texts found", file=sys.stderr)
        return 1
    for text in texts + panels(texts):
        data = text.encode("utf-8")
        (out / ("m-" + hashlib.sha1(data).hexdigest()[:16])).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
