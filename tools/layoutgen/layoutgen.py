#!/usr/bin/env python3
"""Writes the page definitions described in this folder into forms/definitions/.

    tools/layoutgen/layoutgen.py [--out DIR] [--check]

--check compares with the files already there instead of writing (exit 1 on a difference)."""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dfm  # noqa: E402
import pit37  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "forms", "definitions"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    stale = []
    for make in pit37.PAGES:
        page = make()
        data = dfm.to_bytes(page.build())
        path = os.path.join(args.out, page.name + ".txt")
        if args.check:
            old = open(path, "rb").read() if os.path.exists(path) else None
            if old != data:
                stale.append(path)
        else:
            with open(path, "wb") as f:
                f.write(data)
    for path in stale:
        print("out of date: " + path, file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
