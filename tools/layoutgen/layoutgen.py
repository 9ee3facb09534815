#!/usr/bin/env python3
"""Writes the page definitions described in this folder into forms/definitions/.

    tools/layoutgen/layoutgen.py [--out DIR] [--check]

--check compares with the files already there instead of writing (exit 1 on a difference).
--measure builds the measuring helper (measure/, Qt) in BUILD and measures every label text
that the size table textsizes.txt does not hold yet."""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dfm  # noqa: E402
import metrics  # noqa: E402
import pit37  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def measure(keys, build):
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(["cmake", "-S", os.path.join(here, "measure"), "-B", build], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build], check=True, stdout=subprocess.DEVNULL)
    query = "".join("%s\t%d\t%d\t%d\t%s\n" % key for key in keys)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([os.path.join(build, "layoutgen-measure")], input=query.encode("utf-8"),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=True)
    sizes = result.stdout.decode("utf-8").split("\n")
    metrics.add_sizes({key: tuple(int(v) for v in sizes[i].split()) for i, key in enumerate(keys)})


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "forms", "definitions"))
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--measure", metavar="BUILD", help="build folder for the measuring helper")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    pages = [make() for make in pit37.PAGES]
    if metrics.missing and args.measure:
        measure(sorted(metrics.missing), args.measure)
        metrics.missing.clear()
        pages = [make() for make in pit37.PAGES]
    if metrics.missing:
        print("%d label sizes are estimates (run with --measure BUILD):" % len(metrics.missing), file=sys.stderr)
        for key in sorted(metrics.missing):
            print("  %s %d%s%s: %s" % (key[0], key[1], " bold" if key[2] else "", " italic" if key[3] else "",
                                      key[4]), file=sys.stderr)
    stale = []
    for page in pages:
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
