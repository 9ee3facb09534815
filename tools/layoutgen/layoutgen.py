#!/usr/bin/env python3
"""Writes the page definitions described in forms/*.py into data/definitions/.

    tools/layoutgen/layoutgen.py [PAGE ...] [--out DIR] [--check] [--measure BUILD] [--missing]

Every module in forms/ is loaded; its @sheet("PIT28a") functions describe the pages. With page
names, only those pages are generated (or checked). Every page generated is linted first; a lint
problem or a fault of the layout fails the run.

--check     compares with the committed files instead of writing them (exit 1 on a difference,
            a lint problem or a label size not measured yet)
--measure   builds the measuring helper (measure/, the project's layoutgen-measure target) in the
            project build folder BUILD and measures every label text that the size table
            textsizes.txt does not hold yet
--missing   also lists the pages of the catalogue that no description covers yet
--totals    counts what the committed definitions hold (labels, shapes, fields, ...)
--capacity  the capacity table (needs --measure BUILD's helper, built in BUILD): for every field the
            widest value of its kind that it shows whole on the screen and in print, and a last
            line counting the fields that cannot show their column's largest value"""

import argparse
import glob
import importlib.util
import os
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import canvas  # noqa: E402
import dfm  # noqa: E402
import kit  # noqa: E402
import lint  # noqa: E402
import metrics  # noqa: E402
import pagetable  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def load_descriptions():
    """Imports every forms/*.py; each registers its sheets with kit.sheet."""
    for path in sorted(glob.glob(os.path.join(HERE, "forms", "*.py"))):
        name = "forms_" + os.path.splitext(os.path.basename(path))[0]
        module_spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(module)


def helper(build, query):
    """Runs layoutgen-measure, the project's target that links the page painter, on the query
    lines; BUILD is a build folder of the project, configured here when it is not one yet."""
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "layoutgen-measure"], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([os.path.join(build, "bin", "layoutgen-measure")], input=query.encode("utf-8"),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=True)
    return result.stdout.decode("utf-8").split("\n")


def measure(keys, canvas_keys, build):
    """Measures the label sizes on the screen and the texts on the print canvas not known yet."""
    query = "".join("%s\t%d\t%d\t%d\t%s\n" % key for key in keys) + canvas.query_lines(canvas_keys)
    sizes = helper(build, query)
    if keys:
        metrics.add_sizes({key: tuple(int(v) for v in sizes[i].split()) for i, key in enumerate(keys)})
    if canvas_keys:
        canvas.add({key: tuple(int(v) for v in sizes[len(keys) + i].split())
                    for i, key in enumerate(canvas_keys)})


# The largest value a box's column must show: 13 integer digits in the boxes of the value
# columns, 10 in the narrow cells of the many-column tables (9 999 999 999,99 everywhere), four
# digits in a whole-number box (a year, a count).
WIDE_BOX = 90
CAPACITY_CANVASES = (canvas.SCREEN,) + canvas.DPIS
LONG_TEXT = "GĄSIOROWSKA-ŁĘCKA PRZYBYSZEWSKA ŻÓŁKIEWSKA WĘGRZYN-JAŚKIEWICZ"


def required_digits(kind, width):
    if kind == kit.AMOUNT_KIND:
        return 13 if width >= WIDE_BOX else 10
    return 4


def capacity(pages, build):
    """Lines of the capacity table; the last one counts the boxes short of their column."""
    queries, rows = [], []
    for page in pages:
        for e in page.elements:
            if e.kind != "field" or e.auto:
                continue
            kind = page.inventory[e.name].kind
            numeric = kind in (kit.AMOUNT_KIND, kit.NUMBER_KIND)
            if numeric:
                values = ["9" * n + (",99" if kind == kit.AMOUNT_KIND else "") for n in range(1, 17)]
            else:
                values = [LONG_TEXT[:n] for n in range(1, len(LONG_TEXT) + 1)]
            first = len(queries)
            for v in values:
                for dpi in CAPACITY_CANVASES:
                    queries.append("FIT\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n" % (
                        dpi, e.font.name, -e.font.height, int(e.font.bold), int(e.font.italic),
                        e.w, e.h, int(numeric), v))
            rows.append((page.name, e, kind, numeric, len(values), first))
    answers = helper(build, "".join(queries))
    lines, short = [], 0
    for name, e, kind, numeric, count, first in rows:
        fits = 0
        for i in range(count):
            block = answers[first + i * len(CAPACITY_CANVASES):first + (i + 1) * len(CAPACITY_CANVASES)]
            if all(a.split()[0] == "1" for a in block):
                fits = i + 1
            else:
                break
        font = "%d%s" % (e.font.height, " bold" if e.font.bold else "")
        if numeric:
            need = required_digits(kind, e.w)
            mark = "" if fits >= need else "   SHORT"
            short += 1 if fits < need else 0
            lines.append("%-8s %-6s %-6s %3dx%-2d %-9s %2d digits (its column: %d)%s"
                         % (name, e.name, "amount" if kind == kit.AMOUNT_KIND else "number",
                            e.w, e.h, font, fits, need, mark))
        else:
            lines.append("%-8s %-6s %-6s %3dx%-2d %-9s %2d characters of a long name%s"
                         % (name, e.name, "text", e.w, e.h, font, fits,
                            "" if fits == count else " (then marked)"))
    lines.append("%d of %d fields cannot show their column's largest value" % (short, len(rows)))
    return lines


def build_pages(names):
    pages, failures = [], []
    for name in names:
        try:
            page = kit.make(name)
            page.definition = page.build()
            pages.append(page)
        except kit.LayoutError as e:
            failures.append(str(e))
    return pages, failures


CLASSES = [("TKLVBand", "bands"), ("TKLVLabel", "labels"), ("TKLVShape", "shapes"),
           ("TKLVEditField", "edit fields"), ("TKLVField", "plain fields"), ("TKLVEdit", "editors"),
           ("TKLVReport", "report objects")]


def totals(folder):
    counts = dict.fromkeys(cls for cls, _ in CLASSES)
    counts = {cls: 0 for cls in counts}
    files = sorted(glob.glob(os.path.join(folder, "*.txt")))
    for path in files:
        for line in open(path, "rb").read().decode("cp1250").split("\r\n"):
            line = line.strip()
            if line.startswith("object "):
                cls = line.rsplit(": ", 1)[-1]
                if cls in counts:
                    counts[cls] += 1
    return "%d definitions: %s" % (len(files), ", ".join("%d %s" % (counts[c], n) for c, n in CLASSES))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pages", nargs="*", help="page names (all described pages by default)")
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "definitions"))
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--measure", metavar="BUILD", help="build folder for the measuring helper")
    ap.add_argument("--missing", action="store_true")
    ap.add_argument("--totals", action="store_true")
    ap.add_argument("--capacity", action="store_true")
    args = ap.parse_args()
    load_descriptions()
    unknown = [n for n in args.pages if n not in kit.SHEETS]
    if unknown:
        print("no description of: " + " ".join(unknown), file=sys.stderr)
        return 2
    names = args.pages or [n for n in pagetable.PAGES if n in kit.SHEETS]
    pages, failures = build_pages(names)
    problems = [problem for page in pages for problem in lint.lint(page)]
    # measuring may bring new texts (a wrap decided by a measured width): measure until none is new
    for _ in range(4):
        if not (metrics.missing or canvas.missing) or not args.measure:
            break
        measure(sorted(metrics.missing), sorted(canvas.missing), args.measure)
        metrics.missing.clear()
        canvas.missing.clear()
        pages, failures = build_pages(names)
        problems = [problem for page in pages for problem in lint.lint(page)]
    if metrics.missing:
        print("%d label sizes are estimates (run with --measure BUILD):" % len(metrics.missing), file=sys.stderr)
        for key in sorted(metrics.missing):
            print("  %s %d%s%s: %s" % (key[0], key[1], " bold" if key[2] else "", " italic" if key[3] else "",
                                      key[4]), file=sys.stderr)
    if canvas.missing:
        print("%d print canvas sizes are estimates (run with --measure BUILD)" % len(canvas.missing),
              file=sys.stderr)
    for failure in failures:
        print(failure, file=sys.stderr)
    for problem in problems:
        print(problem, file=sys.stderr)
    stale = []
    os.makedirs(args.out, exist_ok=True)
    for page in pages:
        data = dfm.to_bytes(page.definition)
        path = os.path.join(args.out, page.name + ".txt")
        if args.check:
            old = open(path, "rb").read() if os.path.exists(path) else None
            if old != data:
                stale.append(path)
        else:
            with open(path, "wb") as f:
                f.write(data)
    for path in stale:
        print("out of date: " + os.path.relpath(path, ROOT), file=sys.stderr)
    if args.missing:
        absent = [n for n in pagetable.PAGES if n not in kit.SHEETS]
        print("%d of %d pages described%s" % (len(pagetable.PAGES) - len(absent), len(pagetable.PAGES),
                                              "; not yet: " + " ".join(absent) if absent else ""))
    if args.totals:
        print(totals(args.out))
        # how much of each printable sheet stays empty below its content
        print("blank share: " + ", ".join("%s %d %%" % (page.name, round(kit.blank_share(page) * 100))
                                          for page in pages))
    if args.capacity:
        if not args.measure:
            print("--capacity needs --measure BUILD", file=sys.stderr)
            return 2
        print("\n".join(capacity(pages, args.measure)))
    # a definition written with estimated sizes puts its labels a pixel or two off
    estimated = bool(metrics.missing or canvas.missing) and args.check
    return 1 if stale or failures or problems or estimated else 0


if __name__ == "__main__":
    sys.exit(main())
