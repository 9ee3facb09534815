#!/usr/bin/env python3
"""A corpus of generated sets and the comparison of two zeznik-cli builds over it.

  setcorpus.py generate DIR [--cli CLI] [--count N]
                                            N sets (default 1000) in DIR/SAVE, every kind, with
                                            CLI's form kinds (default: the tree's build/)
  setcorpus.py digest CLI [--count N]       recalculates a fresh corpus set by set with CLI and
                                            prints one digest of every output and resulting file
  setcorpus.py compare OLD_CLI NEW_CLI [--count N]
                                            the same corpus through both builds; lists every set
                                            whose output or resulting file differs

The sets are made from a fixed pseudo-random sequence and the form kinds a build lists with
`zeznik-cli forms --json` (compare: the new build's), so every run gives the same files. Each set
is recalculated with `recalc FILE` and `recalc --json FILE`; the digest covers the exit status and
output of both (with the corpus folder replaced by a fixed name) and the set file's bytes after
them.
"""

import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

KINDS = ['PIT28', 'PIT36', 'PIT36L', 'PIT37']
# The build fiskalo.sh makes in the tree.
DEFAULT_CLI = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                            'build', 'bin', 'zeznik-cli'))


class FormTable:
    """The form kinds as a build's catalogue describes them (`zeznik-cli forms --json`), in
    NazwyGlowne order: which is each set kind's return, which attachments it admits, which of
    them a set files in several copies, and the box numbers of each kind's pages."""

    def __init__(self, cli):
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run([cli, '--dir', folder, 'forms', '--json'],
                                 stdout=subprocess.PIPE, check=True)
        self.forms = json.loads(run.stdout)['forms']
        # The first four kinds are the returns; every other kind a set admits is an attachment,
        # in NazwyGlowne order.
        self.main_form = {form['setKinds'][0]: form['name'] for form in self.forms[:4]}
        self.attachments = {kind: [form['name'] for form in self.forms[4:]
                                   if kind in form['setKinds']] for kind in KINDS}
        self.several_copies = {form['name'] for form in self.forms if form['severalCopies']}

    def page_fields(self):
        """Field numbers of every form kind's pages, in page order."""
        forms = {}
        for form in self.forms:
            fields = forms.setdefault(form['name'], [])
            for page in form['pages']:
                for run in filter(None, page['fieldNumbers'].split(',')):
                    bounds = [int(b) for b in run.strip().split('-')]
                    fields.extend(range(bounds[0], bounds[-1] + 1))
        return forms


SURNAMES = ['Kowalski', 'Żółtowska', 'Nowak', 'Wiśniewski', 'Łęcka', '', 'Zając']
NAMES = ['Jan', 'Anna', 'Grzegorz', 'Małgorzata', '', 'Świętosław']


class Sequence:
    """A small linear congruential generator: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFF

    def next(self, bound):
        self.state = (self.state * 25214903917 + 11) & 0xFFFFFFFFFFFF
        return (self.state >> 17) % bound


def amount(seq):
    pick = seq.next(20)
    if pick == 0:
        return ''
    if pick == 1:
        return 'abc'
    if pick == 2:
        return '-%d,%02d' % (seq.next(5000), seq.next(100))
    if pick == 3:
        return '%d.%02d' % (seq.next(9000), seq.next(100))
    if pick == 4:
        return '%d' % seq.next(300)
    if pick == 5:
        return '100'
    scale = [100, 1000, 10000, 100000, 1000000][seq.next(5)]
    return '%d,%02d' % (seq.next(scale), seq.next(100))


def form_lines(seq, section, fields, main_tax_number):
    lines = ['[%s]' % section]
    for number in fields:
        if seq.next(100) >= 45:
            continue
        if seq.next(12) == 0:
            value = '[X]' if seq.next(2) else '[  ]'
        else:
            value = amount(seq)
        lines.append('P%d=%s' % (number, value))
        if seq.next(15) == 0:
            letter = 'abc'[seq.next(3)]
            lines.append('P%d%s=%s' % (number, letter, '[X]' if seq.next(2) else '[  ]'))
    if section.startswith('PITB'):
        lines.append('P1=%s' % (main_tax_number if seq.next(3) else '%010d' % seq.next(10**9)))
    return lines


def make_set(index, table, forms):
    seq = Sequence(index * 7919 + 17)
    kind = KINDS[index % 4]
    main = table.main_form[kind]
    tax_number = '%010d' % seq.next(10**10)
    lines = ['[MAIN]', 'PIT=%s' % kind]
    main_lines = form_lines(seq, main, forms[main], tax_number)
    if kind in ('PIT36', 'PIT37'):
        method = seq.next(4)
        for i, box in enumerate(['P6a', 'P6b', 'P6c']):
            main_lines.insert(1, '%s=%s' % (box, '[X]' if method == i + 1 else '[  ]'))
    main_lines.insert(1, 'P1=%s' % tax_number)
    surname_key, first_key = {'PIT28': ('P6', 'p7'), 'PIT36La': ('P7', 'P8')}.get(
        kind if kind == 'PIT28' else main, ('P9', 'p10'))
    main_lines.insert(1, '%s=%s' % (surname_key, SURNAMES[seq.next(len(SURNAMES))]))
    main_lines.insert(1, '%s=%s' % (first_key, NAMES[seq.next(len(NAMES))]))
    if seq.next(3):
        main_lines.insert(1, 'P8a=[X]')
    lines += ['VER=05'] + main_lines
    for attachment in table.attachments[kind]:
        if seq.next(10) < 4:
            continue
        copies = 1
        if attachment in table.several_copies:
            copies = 1 + seq.next(4)
        for copy in range(copies):
            section = attachment if copy == 0 else '%s_%d' % (attachment, copy)
            lines += form_lines(seq, section, forms[attachment], tax_number)
    return ('\r\n'.join(lines) + '\r\n').encode('cp1250')


def generate(folder, count, table):
    forms = table.page_fields()
    save = os.path.join(folder, 'SAVE')
    os.makedirs(save, exist_ok=True)
    for index in range(1, count + 1):
        with open(os.path.join(save, '%d.qz5' % index), 'wb') as out:
            out.write(make_set(index, table, forms))


def recalc_one(cli, folder, index):
    """What one set gives: both outputs with their status, then the set file's bytes."""
    name = str(index)
    parts = []
    for extra in ([], ['--json']):
        run = subprocess.run([cli, '--dir', folder, 'recalc'] + extra + [name],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        parts.append(b'%d\n' % run.returncode + run.stdout.replace(folder.encode(), b'CORPUS'))
    with open(os.path.join(folder, 'SAVE', '%d.qz5' % index), 'rb') as f:
        parts.append(f.read())
    return b'\0'.join(parts)


def results(cli, count, jobs, table):
    with tempfile.TemporaryDirectory() as folder:
        generate(folder, count, table)
        with ThreadPoolExecutor(jobs) as pool:
            return list(pool.map(lambda i: recalc_one(cli, folder, i), range(1, count + 1)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('command', choices=['generate', 'digest', 'compare'])
    parser.add_argument('paths', nargs='+')
    parser.add_argument('--count', type=int, default=1000)
    parser.add_argument('--jobs', type=int, default=os.cpu_count())
    parser.add_argument('--cli', default=DEFAULT_CLI,
                        help='generate: the zeznik-cli whose form table makes the sets '
                        '(default: the build of this tree, %(default)s)')
    args = parser.parse_args()
    if args.command == 'generate':
        if not os.access(args.cli, os.X_OK):
            parser.error('no zeznik-cli at %s; name one with --cli' % args.cli)
        generate(args.paths[0], args.count, FormTable(args.cli))
        return 0
    if args.command == 'digest':
        digest = hashlib.sha256()
        for result in results(args.paths[0], args.count, args.jobs, FormTable(args.paths[0])):
            digest.update(hashlib.sha256(result).digest())
        print(digest.hexdigest())
        return 0
    # Both builds recalculate the same sets, made from the new build's form table (the old one
    # may predate `forms`).
    table = FormTable(args.paths[1])
    old = results(args.paths[0], args.count, args.jobs, table)
    new = results(args.paths[1], args.count, args.jobs, table)
    differing = [i + 1 for i in range(args.count) if old[i] != new[i]]
    for index in differing:
        print('set %d differs' % index)
    print('%d sets, %d differ' % (args.count, len(differing)))
    return 1 if differing else 0


if __name__ == '__main__':
    sys.exit(main())
