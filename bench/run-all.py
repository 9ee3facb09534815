#!/usr/bin/env python3
"""Runs every benchmark of a build folder and prints one Markdown table of what they measured.

    bench/run-all.py [BUILD_DIR] [--quick] [--results FILE]

BUILD_DIR (default: build/ beside bench/) holds the built benchmarks in bin/; nothing is built
here. Each benchmark measures its figure and its baseline in the same run, and the table shows the
ratio of that run. --quick runs each benchmark in its short form (to see that they all still
work; its figures mean nothing). --results FILE also writes the table, the machine and every
benchmark's own output to FILE. The exit status is 1 when a benchmark failed or printed something
this script cannot read.
"""

import argparse
import datetime
import os
import platform
import re
import subprocess
import sys
from pathlib import Path

NUMBER = r"([0-9]+(?:\.[0-9]+)?(?:e[+-]?[0-9]+)?)"


class Unreadable(Exception):
    pass


def find(pattern, text, what):
    """The numbers of the first match of pattern (NUMBER where a figure stands), as floats."""
    match = re.search(pattern, text, re.MULTILINE)
    if not match:
        raise Unreadable(f"no {what} in the output")
    values = []
    for group in match.groups():
        try:
            values.append(float(group))
        except ValueError:
            values.append(group)
    return values if len(values) > 1 else values[0]


def ms(value):
    if value >= 100:
        return f"{value:.0f} ms"
    if value >= 10:
        return f"{value:.1f} ms"
    if value >= 1:
        return f"{value:.2f} ms"
    return f"{value:.3f} ms"


def spread(median, p99=None):
    return ms(median) if p99 is None else f"{ms(median)} (p99 {ms(p99)})"


def times(ratio, p99=None):
    text = f"{ratio:.2f}×" if ratio < 10 else f"{ratio:.1f}×"
    if p99 is not None:
        text += f" (p99 {p99:.2f}×)" if p99 < 10 else f" (p99 {p99:.1f}×)"
    return text


def row(what, figure, baseline="—", base_figure="—", ratio="—", ratio_of="—"):
    return [what, figure, baseline, base_figure, ratio, ratio_of]


def same(text, pattern, what):
    if find(pattern, text, what) != "yes":
        raise Unreadable(f"{what}: the two modes differ")


def pageedit(out):
    b = find(rf"batched\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out, "batched figures")
    p = find(rf"per access\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out, "per-access figures")
    w = find(rf"one durable rewrite of the set\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
             "rewrite figures")
    r = find(rf"per access / batched: median {NUMBER}x, p99 {NUMBER}x", out, "per-access ratio")
    f = find(rf"batched / one rewrite: median {NUMBER}x, p99 {NUMBER}x", out, "rewrite ratio")
    return [
        row("One edit's round trip, PIT-36 page 1 of a 13-form set, 4 pages open (batched)",
            spread(*b), "every step opening the file on its own", spread(*p), times(*r),
            "per access ÷ batched"),
        row("The same edit against the durable-write floor", spread(*b),
            "one durable rewrite of the set file", spread(*w), times(*f),
            "batched ÷ one rewrite; target ≤ 3× (and p99 ≤ 16 ms on 2 cores)"),
    ]


def checkreturn(out):
    b = find(rf"^batch\s+median\s+{NUMBER} ms", out, "batch median")
    p = find(rf"^per access median\s+{NUMBER} ms", out, "per-access median")
    r = find(rf"ratio \(per access / batch\): {NUMBER}", out, "ratio")
    same(out, r"same file and summary in both modes: (\w+)", "same file and summary")
    return [row("Whole-return check of a PIT-36 set with 13 form sections (one batch)", spread(b),
                "every field access opening the file", spread(p), times(r),
                "per access ÷ batch")]


def pitbcopies(out):
    small, large = find(r"^PIT-36 sets of ([0-9]+) and ([0-9]+) PIT/B copies", out, "copy counts")
    run = find(rf"^one run, {small:.0f} copies\s+median\s+{NUMBER} ms", out, "smaller run")
    run_large = find(rf"^one run, {large:.0f} copies\s+median\s+{NUMBER} ms", out, "larger run")
    one_by_one = find(rf"^copy by copy, [0-9]+ copies median\s+{NUMBER} ms", out, "copy by copy")
    growth = find(rf"^growth from [0-9]+ to [0-9]+ copies: {NUMBER}", out, "growth")
    ratio = find(rf"ratio \(copy by copy / one run\): {NUMBER}", out, "ratio")
    same(out, r"same file both ways: (\w+)", "same file")
    return [
        row(f"Recalculation of every PIT/B copy of a PIT-36 set, {large:.0f} copies (one run)",
            spread(run_large), f"the same with {small:.0f} copies", spread(run), times(growth),
            f"{large:.0f} ÷ {small:.0f} copies (5 is linear)"),
        row(f"The same {small:.0f} copies in one run", spread(run),
            "copy by copy, each gathering the totals of all copies", spread(one_by_one),
            times(ratio), "copy by copy ÷ one run"),
    ]


def setfile(out):
    b = find(rf"^batch\s+median\s+{NUMBER} ms", out, "batch median")
    p = find(rf"^per access median\s+{NUMBER} ms", out, "per-access median")
    r = find(rf"ratio \(per access / batch\): {NUMBER}", out, "ratio")
    same(out, r"files byte-identical: (\w+)", "byte-identical files")
    return [row("Set-file access of one recalculation, 300 reads + 150 writes (one batch)",
                spread(b), "open, access and close per key", spread(p), times(r),
                "per access ÷ batch")]


def per_second(value, unit):
    return f"{value:.0f} {unit}/s"


def recalcall(out):
    count, cores = find(r"^([0-9]+) generated sets, ([0-9]+) cores", out, "set count")
    one = find(rf"recalc --all, 1 worker\s+{NUMBER} sets/s", out, "one-worker rate")
    every = find(rf"recalc --all, +[0-9]+ workers\s+{NUMBER} sets/s", out, "all-worker rate")
    per_set = find(rf"process per set, +[0-9]+ at once\s+{NUMBER} sets/s", out,
                   "process-per-set rate")
    floor_one = find(rf"floor, durable rewrite, 1 thread\s+{NUMBER} files/s", out,
                     "one-thread floor")
    floor_every = find(rf"floor, durable rewrite, +[0-9]+ threads\s+{NUMBER} files/s", out,
                       "all-thread floor")
    to_floor = find(rf"batch on all cores / floor on all cores: {NUMBER}", out, "floor ratio")
    batch_floor_one = find(rf"floor, durable batch, 1 thread\s+{NUMBER} files/s", out,
                           "one-thread batch floor")
    batch_floor_every = find(rf"floor, durable batch, +[0-9]+ threads\s+{NUMBER} files/s", out,
                             "all-thread batch floor")
    to_batch_floor_one = find(rf"batch on 1 worker / batch floor on 1 thread: {NUMBER}", out,
                              "one-worker batch floor ratio")
    to_batch_floor = find(rf"batch on all cores / batch floor on all cores: {NUMBER}", out,
                          "batch floor ratio")
    to_per_set = find(rf"batch on all cores / process per set: +{NUMBER}", out,
                      "process-per-set ratio")
    scaling = find(rf"batch on all cores / batch on 1 worker: +{NUMBER}", out, "scaling ratio")
    to_floor_one = find(rf"batch on 1 worker / floor on 1 thread: {NUMBER}", out,
                        "one-worker floor ratio")
    same(out, r"same files from the batch and from one process per set: (\w+)", "same files")
    cores = f"{cores:.0f}"
    batch = f"`zeznik-cli recalc --all` over {count:.0f} generated sets, {cores} workers"
    return [
        row(batch, per_second(every, "sets"), f"one `zeznik-cli recalc` process per set, {cores} "
            "at once", per_second(per_set, "sets"), times(to_per_set), "batch ÷ process per set "
            "(rates)"),
        row("… against the durable-write floor", per_second(every, "sets"),
            f"write, sync, rename and folder sync of the same files, {cores} threads",
            per_second(floor_every, "files"), times(to_floor), "batch ÷ floor (rates)"),
        row("… on 1 worker", per_second(one, "sets"), "the same floor on 1 thread",
            per_second(floor_one, "files"), times(to_floor_one), "batch ÷ floor (rates)"),
        row("… against the durable batch floor", per_second(every, "sets"),
            f"read, write a copy, fdatasync, rename; one folder sync at the end, {cores} threads",
            per_second(batch_floor_every, "files"), times(to_batch_floor),
            "batch ÷ batch floor (rates; target: no lower than against the per-file floor before)"),
        row("… on 1 worker", per_second(one, "sets"), "the same batch floor on 1 thread",
            per_second(batch_floor_one, "files"), times(to_batch_floor_one),
            "batch ÷ batch floor (rates; target ≥ 0.8×)"),
        row(f"… {cores} workers against 1", per_second(every, "sets"), "`recalc --all` on 1 worker",
            per_second(one, "sets"), times(scaling), f"{cores} workers ÷ 1 (rates)"),
    ]


def pagebuild(out):
    page, objects = find(r"^page ([^:]+): ([0-9]+) objects", out, "page name")
    parse = find(rf"parse text\s+{NUMBER}", out, "parse median")
    build = find(rf"build page\s+{NUMBER}", out, "build median")
    write = find(rf"write text\s+{NUMBER}", out, "write median")
    screen = find(rf"paint screen 96 dpi\s+{NUMBER}", out, "screen paint median")
    paper = find(rf"paint print 300 dpi\s+{NUMBER}", out, "print paint median")
    share = find(rf"parse share\s+{NUMBER}", out, "parse share")
    screen_ratio = find(rf"screen paint\s+{NUMBER}", out, "screen paint ratio")
    paper_ratio = find(rf"print paint\s+{NUMBER}", out, "print paint ratio")
    name = f"{page}, {objects:.0f} objects"
    building = "building the page"
    return [
        row(f"Page build from its definition text ({name})", spread(build)),
        row("… of which parsing the text", spread(parse), building, spread(build), times(share),
            "parse ÷ build"),
        row("Page written back to definition text", spread(write), building, spread(build),
            times(write / build), "write ÷ build"),
        row("Page paint on the screen sheet, 96 dpi", spread(screen), building, spread(build),
            times(screen_ratio), "paint ÷ build"),
        row("Page paint on a print canvas, 300 dpi", spread(paper), building, spread(build),
            times(paper_ratio), "paint ÷ build"),
    ]


def pageopen(out):
    pages, runs, rounds = find(r"^pages opened in the main window: ([0-9]+) pages, ([0-9]+) runs of "
                               r"([0-9]+) rounds", out, "page count")
    every = find(rf"^every opening\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
                 "every opening")
    cold = find(rf"^each page's first opening\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
                "first openings")
    slow_median, median_page, slow_p99, p99_page = find(
        rf"^slowest page\s+median\s+{NUMBER} ms \((\w+)\)\s+p99\s+{NUMBER} ms \((\w+)\)", out,
        "slowest page")
    first_page, first_median, first_p99 = find(
        rf"^first page of a run \((\w+)\)\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
        "first page of a run")
    frame = "one frame: 16 ms median, 33 ms p99"
    target = "page ÷ frame; target ≤ 1"
    return [
        row(f"A page opened in the main window, slowest of the {pages:.0f} pages (median "
            f"{median_page}, p99 {p99_page}; {runs:.0f} runs × {rounds:.0f} rounds)",
            spread(slow_median, slow_p99), frame, "16 ms (p99 33 ms)",
            times(slow_median / 16, slow_p99 / 33), target),
        row("… every opening of every page", spread(*every), frame, "16 ms (p99 33 ms)",
            times(every[0] / 16, every[1] / 33), target),
        row("… each page's first opening in its run", spread(*cold), frame, "16 ms (p99 33 ms)",
            times(cold[0] / 16, cold[1] / 33), target),
        row(f"… the first page of a run ({first_page})", spread(first_median, first_p99), frame,
            "16 ms (p99 33 ms)", times(first_median / 16, first_p99 / 33), target),
    ]


def printrun(out):
    pages = find(r"([0-9]+) converted", out, "page count")
    convert = find(rf"pages made and converted\s+{NUMBER}", out, "conversion median")
    layout = find(rf"laid out into a PDF\s+{NUMBER}", out, "PDF layout median")
    preview = find(rf"recorded as preview pages\s+{NUMBER}", out, "preview median")
    full, per_page = find(rf"full run to PDF\s+{NUMBER}\s+=\s+{NUMBER} per page", out,
                          "full run median")
    one_thread = find(rf"full run on one thread\s+{NUMBER}", out, "one-thread run median")
    layout_ratio = find(rf"PDF layout / preview recording: {NUMBER}", out, "layout ratio")
    sets, whole, per_set, code = find(
        rf"pdf --all over ([0-9]+) sets: {NUMBER} ms, [0-9]+ PDF files, {NUMBER} ms per set "
        r"\(exit ([0-9]+)\)", out, "pdf --all figures")
    batch_ratio = find(rf"per set in the batch / full run in process: {NUMBER}", out,
                       "pdf --all ratio")
    workers, whole8, written, code8 = find(
        rf"pdf --all on ([0-9]+) workers: {NUMBER} ms, ([0-9]+) PDF files \(exit ([0-9]+)\)", out,
        "pdf --all on workers")
    speedup, cores = find(rf"pdf --all, 1 worker / [0-9]+ workers \(speed-up\): {NUMBER} on "
                          r"([0-9]+) cores", out, "pdf --all speed-up")
    if code != 0 or code8 != 0:
        raise Unreadable(f"zeznik-cli pdf --all exited {max(code, code8):.0f}")
    return [
        row(f"Print run to PDF of a PIT-36 set with every attachment ({pages:.0f} pages)",
            f"{spread(full)}, {ms(per_page)} a page", "the same run on one thread",
            spread(one_thread), times(full / one_thread), "threads ÷ one (time); target ≤ 100 ms"),
        row("… its pages made from the set and converted", spread(convert)),
        row("… laid out into the PDF file", spread(layout), "recording them as preview pages",
            spread(preview), times(layout_ratio), "PDF ÷ preview"),
        row(f"`zeznik-cli pdf --all` over {sets:.0f} sets, per set", spread(per_set),
            "one full run to PDF in process, on one thread", spread(one_thread), times(batch_ratio),
            "per set ÷ in process"),
        row(f"`zeznik-cli pdf --all --jobs {workers:.0f}` over {sets:.0f} sets "
            f"({written:.0f} PDF files, {cores:.0f} cores), whole run", spread(whole8),
            "the same on 1 worker", spread(whole), times(speedup),
            f"1 worker ÷ {workers:.0f} workers (time); target ≥ {0.6 * workers:.1f}"),
    ]


def startup(out):
    sets, runs = find(r"returning at once, ([0-9]+) sets, ([0-9]+) runs", out, "run count")
    order = find(rf"order form called\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
                 "order form moment")
    shown = find(rf"set dialog shown\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
                 "set dialog shown")
    painted = find(rf"set dialog painted\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
                   "set dialog painted")
    floor_shown = find(rf"empty Qt program, dialog shown\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms",
                       out, "empty program shown")
    floor_painted = find(
        rf"empty Qt program, dialog painted\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms", out,
        "empty program painted")
    shown_ratio = find(rf"dialog shown: median {NUMBER}x, p99 {NUMBER}x", out, "shown ratio")
    painted_ratio = find(rf"dialog painted: median {NUMBER}x, p99 {NUMBER}x", out,
                         "painted ratio")
    text_shown = find(rf"dialog with a line of text shown\s+median\s+{NUMBER} ms\s+p99\s+{NUMBER} ms",
                      out, "empty program with text shown")
    text_ratio = find(rf"with a line of text, dialog shown: median {NUMBER}x, p99 {NUMBER}x", out,
                      "ratio to the program with text")
    floor = "an empty Qt widget program showing one dialog"
    return [
        row(f"Start of `zeznik` to the set dialog shown ({sets:.0f} sets, order form's countdown "
            f"left out, {runs:.0f} starts)", spread(*shown), floor, spread(*floor_shown),
            times(*shown_ratio), "zeznik ÷ empty program; target ≤ 1.5×"),
        row("… to the set dialog painted", spread(*painted), floor, spread(*floor_painted),
            times(*painted_ratio), "zeznik ÷ empty program"),
        row("… to the set dialog shown, against a dialog with one line of text",
            spread(*shown), "the same empty program, its dialog showing one label",
            spread(*text_shown), times(*text_ratio), "zeznik ÷ empty program with text (what the "
            "first text costs any program)"),
        row("… to the order form's call", spread(*order)),
    ]


def register(out):
    count, cores = find(r"register of ([0-9]+) generated sets \([0-9]+ damaged\), ([0-9]+) cores", out,
                        "register size")
    all_cores = find(rf"register on all cores\s+{NUMBER} ms", out, "register on all cores")
    one = find(rf"register on 1 worker\s+{NUMBER} ms", out, "register on one worker")
    speedup = find(rf"register, 1 worker / all cores \(speed-up\): {NUMBER}", out,
                   "register speed-up")
    window = find(rf"register window shown\s+{NUMBER} ms", out, "register window")
    target = find(rf"register window shown / 1 s target: {NUMBER}", out, "register target")
    return [
        row(f"Register of {count:.0f} sets read and checked ({cores:.0f} cores)", ms(all_cores),
            "the same on 1 worker", ms(one), times(speedup), "1 worker ÷ all cores (time)"),
        row("… the register window built and shown", ms(window), "the one second a user may wait",
            "1000 ms", times(target), "window ÷ 1 s; target ≤ 1"),
    ]


def explain(out):
    count = find(r"^([0-9]+) generated sets, [0-9]+ derivations recorded", out, "set count")
    off = find(rf"recalculation, recording off\s+{NUMBER} sets/s", out, "recording-off rate")
    on = find(rf"recalculation, recording on\s+{NUMBER} sets/s", out, "recording-on rate")
    one = find(rf"recalc --all, 1 worker\s+{NUMBER} sets/s", out, "one-worker rate")
    on_off = find(rf"recording on / recording off \(time\): {NUMBER}", out, "recording ratio")
    off_cli = find(rf"recording off / recalc --all on 1 worker \(time\): {NUMBER}", out,
                   "off-path ratio")
    return [
        row(f"Recalculation of {count:.0f} sets with the derivations recorded (`explain`)",
            per_second(on, "sets"), "the same with the recording compiled in and off",
            per_second(off, "sets"), times(on_off), "on ÷ off (time)"),
        row("… recording off, in one process, files not written", per_second(off, "sets"),
            "`zeznik-cli recalc --all` on 1 worker, same sets", per_second(one, "sets"),
            times(off_cli), "off ÷ recalc --all (time)"),
    ]


# In the order of the table: each benchmark's program in bin/ and the reader of its output.
BENCHMARKS = [
    ("bench_pageedit", pageedit),
    ("bench_checkreturn", checkreturn),
    ("bench_pitbcopies", pitbcopies),
    ("bench_setfile", setfile),
    ("bench_recalcall", recalcall),
    ("bench_pagebuild", pagebuild),
    ("bench_pageopen", pageopen),
    ("bench_print", printrun),
    ("bench_startup", startup),
    ("bench_register", register),
    ("bench_explain", explain),
]


def cpu_model():
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or platform.machine()


def load():
    try:
        return " ".join(Path("/proc/loadavg").read_text().split()[:3])
    except OSError:
        return "unknown"


def source_commit():
    try:
        return subprocess.run(["git", "-C", str(Path(__file__).resolve().parent), "log", "-1",
                               "--format=%h %s"], capture_output=True, text=True,
                              timeout=30).stdout.strip()[:100]
    except (OSError, subprocess.SubprocessError):
        return "unknown"


def build_type(build):
    try:
        text = (build / "CMakeCache.txt").read_text(errors="replace")
        match = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", text, re.MULTILINE)
        return match.group(1) if match and match.group(1) else "no build type"
    except OSError:
        return "unknown build type"


def cell(text):
    return str(text).replace("|", "\\|")


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(here.parent / "build"))
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--results", metavar="FILE")
    options = parser.parse_args()
    build = Path(options.build).resolve()

    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    started = datetime.datetime.now(datetime.timezone.utc)
    load_before = load()
    rows = []
    outputs = []
    failed = False
    for name, read in BENCHMARKS:
        program = build / "bin" / name
        command = [str(program)] + (["--quick"] if options.quick else [])
        print(f"running {name} …", file=sys.stderr, flush=True)
        try:
            done = subprocess.run(command, capture_output=True, text=True, env=environment,
                                  timeout=3600, cwd=build)
            output = done.stdout + done.stderr
            if done.returncode != 0:
                raise Unreadable(f"exit status {done.returncode}")
            rows += read(done.stdout)
        except (OSError, subprocess.SubprocessError) as error:
            output = str(error)
            rows.append(row(f"**{name}: not run** ({error})", "—"))
            failed = True
        except Unreadable as error:
            rows.append(row(f"**{name}: failed** ({error})", "—"))
            failed = True
        outputs.append((name, output))
    finished = datetime.datetime.now(datetime.timezone.utc)

    header = ["Measured", "Figure", "Baseline", "Baseline figure", "Ratio", "Ratio of"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(cell(c) for c in r) + " |" for r in rows]
    table = "\n".join(lines)
    machine = (f"{len(os.sched_getaffinity(0))} cores (nproc), {cpu_model()}; load average "
               f"(1, 5, 15 min) {load_before} before and {load()} after")
    about = (f"Run {started:%Y-%m-%d %H:%M}–{finished:%H:%M} UTC"
             f"{' (quick: the figures mean nothing)' if options.quick else ''} on {machine}; "
             f"build {build_type(build)}, source {source_commit()}.")
    print(about + "\n\n" + table)

    if options.results:
        parts = [
            "# Benchmark results",
            "",
            "Written by `bench/run-all.py --results bench/RESULTS.md` (see the README's developer "
            "tools). Each ratio is of figures measured in the same run. Times are medians of "
            "repeated runs, with the 99th percentile where the benchmark gives one; the batch "
            "recalculation times one pass of each way over the whole folder, as a rate.",
            "",
            about,
            "",
            table,
            "",
            "## Each benchmark's own output",
        ]
        for name, output in outputs:
            parts += ["", f"### {name}", "", "```", output.rstrip(), "```"]
        Path(options.results).write_text("\n".join(parts) + "\n", encoding="utf-8")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
