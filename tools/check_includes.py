#!/usr/bin/env python3
"""Fails when a file includes a header of a target that its own target does not link.

  check_includes.py BUILD_DIR [--plant FILE:HEADER ...] [--graph]

Reads the CMake file API's code model of BUILD_DIR (the top CMakeLists.txt asks for it), then for
every target and every file it lists, every quoted include is resolved as the compiler resolves it
(beside the including file, then from the top of the tree, since each target's include root holds
its folder under the path it has in the tree). The header's owner is the target that lists it; an
owner outside the including target's link closure is an error, as is an engine target that
reaches a desktop or program target or compiles against QtWidgets.

--plant adds an include that is not in the file, to show that the check catches it.
--graph prints the include edges between targets as Graphviz text instead of checking.
"""

import argparse
import glob
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def load_codemodel(build_dir):
    replies = glob.glob(os.path.join(build_dir, '.cmake', 'api', 'v1', 'reply', 'codemodel-v2-*.json'))
    if not replies:
        sys.exit('check_includes: no code model in %s; configure it with cmake first' % build_dir)
    reply_dir = os.path.dirname(replies[0])
    codemodel = json.load(open(max(replies, key=os.path.getmtime)))
    source_root = codemodel['paths']['source']
    configuration = codemodel['configurations'][0]
    targets = {}
    for entry in configuration['targets']:
        data = json.load(open(os.path.join(reply_dir, entry['jsonFile'])))
        targets[data['id']] = data
    return source_root, targets


def layer_of(folder):
    top = folder.split('/', 1)[0]
    return top if top in ('engine', 'desktop', 'app', 'cli', 'orderform', 'updater') else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build_dir')
    parser.add_argument('--plant', action='append', default=[])
    parser.add_argument('--graph', action='store_true')
    args = parser.parse_args()

    root, targets = load_codemodel(args.build_dir)
    names = {tid: t['name'] for tid, t in targets.items()}
    owners = {}
    for tid, t in targets.items():
        for source in t.get('sources', []):
            path = source['path']
            if not os.path.isabs(path) and not path.startswith('..'):
                owners.setdefault(os.path.normpath(path), set()).add(tid)

    def closure(tid):
        seen, todo = set(), [tid]
        while todo:
            current = todo.pop()
            for dep in targets[current].get('dependencies', []):
                if dep['id'] not in seen:
                    seen.add(dep['id'])
                    todo.append(dep['id'])
        return seen

    planted = {}
    for item in args.plant:
        file, _, header = item.partition(':')
        planted.setdefault(os.path.normpath(file), []).append(header)

    def resolve(including, header):
        beside = os.path.normpath(os.path.join(os.path.dirname(including), header))
        if os.path.isfile(os.path.join(root, beside)):
            return beside
        if os.path.isfile(os.path.join(root, header)):
            return os.path.normpath(header)
        return None

    errors = []
    edges = set()
    for tid, t in sorted(targets.items(), key=lambda item: item[1]['name']):
        folder = t.get('paths', {}).get('source', '.')
        reach = closure(tid)
        layer = layer_of(folder)
        if layer == 'engine':
            for dep in reach:
                dep_layer = layer_of(targets[dep].get('paths', {}).get('source', '.'))
                if dep_layer not in (None, 'engine'):
                    errors.append('%s (engine) links %s (%s)' % (t['name'], names[dep], dep_layer))
            for group in t.get('compileGroups', []):
                if any('QtWidgets' in inc['path'] for inc in group.get('includes', [])):
                    errors.append('%s (engine) compiles against QtWidgets' % t['name'])
                    break
        for source in t.get('sources', []):
            path = os.path.normpath(source['path'])
            full = os.path.join(root, path)
            if os.path.isabs(source['path']) or path.startswith('..') or not os.path.isfile(full):
                continue
            try:
                text = open(full, encoding='utf-8', errors='replace').read()
            except OSError:
                continue
            for header in INCLUDE.findall(text) + planted.get(path, []):
                found = resolve(path, header)
                if found is None or found not in owners:
                    continue
                header_owners = owners[found]
                if tid in header_owners:
                    continue
                for owner in header_owners:
                    edges.add((t['name'], names[owner]))
                if not (header_owners & reach):
                    errors.append('%s: includes "%s" of %s, which %s does not link'
                                  % (path, header, ', '.join(sorted(names[o] for o in header_owners)),
                                     t['name']))

    if args.graph:
        print('digraph includes {')
        for a, b in sorted(edges):
            print('  "%s" -> "%s";' % (a, b))
        print('}')
        return 0
    for error in errors:
        print('check_includes: ' + error)
    if errors:
        print('check_includes: %d include(s) outside the link graph' % len(errors))
        return 1
    print('check_includes: %d targets, every include within its target\'s link closure' % len(targets))
    return 0


if __name__ == '__main__':
    sys.exit(main())
