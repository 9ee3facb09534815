"""The edit fields of every page as tests/inventory/fields.txt lists them: the one record of each
field's kind, default, entry state and word wrap, read by the layout kit and the inventory test."""

import os
import re

TEXT, AMOUNT, CHECK, NUMBER = 0, 1, 2, 3
KINDS = {"text": TEXT, "amount": AMOUNT, "check box": CHECK, "check boxes": CHECK, "whole number": NUMBER}
USUAL_DEFAULTS = {TEXT: "", AMOUNT: "0,00", CHECK: "[  ]", NUMBER: "0"}

PATH = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "tests", "inventory", "fields.txt"))

ENTRY = re.compile(r'^(.+?) (computed )?(text|amount|check boxes|check box|whole number)'
                   r'(?: "([^"]*)")?( wrapped)?$')


class FieldSpec:
    def __init__(self, name, kind, computed, default, wrapped):
        self.name, self.kind, self.computed = name, kind, computed
        self.default, self.wrapped = default, wrapped

    def __repr__(self):
        return "FieldSpec(%s)" % self.name


def expand(names):
    """"p5–p18, p20" -> p5 ... p18, p20 (the dash is an en dash, as the list writes it)."""
    out = []
    for part in names.split(","):
        part = part.strip()
        if "–" not in part:
            out.append(part)
            continue
        first, last = part.split("–")
        out.extend("p%d" % n for n in range(int(first[1:]), int(last.strip()[1:]) + 1))
    return out


def read(path=PATH):
    """{page: {field name: FieldSpec}} in the list's order."""
    pages = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            page, _, rest = line.partition(": ")
            fields = pages.setdefault(page, {})
            rest = rest.strip()
            if rest == "no fields":
                continue
            for entry in rest.split("; "):
                m = ENTRY.match(entry.strip())
                if not m:
                    raise ValueError("%s:%d: cannot read '%s'" % (path, number, entry))
                kind = KINDS[m.group(3)]
                default = m.group(4) if m.group(4) is not None else USUAL_DEFAULTS[kind]
                for name in expand(m.group(1)):
                    if name in fields:
                        raise ValueError("%s:%d: %s listed twice" % (path, number, name))
                    fields[name] = FieldSpec(name, kind, bool(m.group(2)), default, bool(m.group(5)))
    return pages


_cache = None


def fields_of(page):
    global _cache
    if _cache is None:
        _cache = read()
    if page not in _cache:
        raise KeyError("%s is not in %s" % (page, PATH))
    return _cache[page]
