#!/usr/bin/env python3
"""Keeps the tree compiling with clang 16, the sanitizer run's compiler, at a
small part of a second build's cost. After a gcc build, clang parses without
generating code: one unit per folder that includes every header of the folder
(where the templates and inline code live), and every source that deduces the
arguments of an alias template (QPair{a, b}), which gcc accepts and clang 16
refuses. Fails when clang refuses one of them.

    python3 scripts/clang-check.py <build folder> [parallel jobs]
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

CLANG = 'clang++-16'
# Qt's alias templates: clang 16 deduces no class template arguments through them.
ALIAS_TEMPLATE_DEDUCTION = re.compile(r'\b(QPair|QVector)\s*[({]')


def clang_arguments(command, source):
    """The gcc command's preprocessor and language flags, for clang, on `source`."""
    words = shlex.split(command)
    arguments = [CLANG, '-fsyntax-only']
    i = 1
    while i < len(words):
        word = words[i]
        if word in ('-o', '-c'):
            i += 2
            continue
        if word == '-include':
            # gcc's precompiled header beside it is no use to clang: read the header as text
            arguments += ['-Xclang', '-include', '-Xclang', words[i + 1]]
            i += 2
            continue
        if word != '-Winvalid-pch':
            arguments.append(word)
        i += 1
    return arguments + [source]


def merged_arguments(entries, unit):
    """The arguments of the folder's first source on `unit`, with the macros and
    include folders its other sources add (a header may need a source's own)."""
    arguments = clang_arguments(entries[0]['command'], unit)
    defined = {a.split('=')[0] for a in arguments if a.startswith('-D')}
    for entry in entries[1:]:
        words = clang_arguments(entry['command'], unit)
        for i, word in enumerate(words):
            if word.startswith('-D') and word.split('=')[0] not in defined:
                defined.add(word.split('=')[0])
                arguments.insert(-1, word)
            elif word.startswith('-I') and word not in arguments:
                arguments.insert(-1, word)
            elif word == '-isystem' and words[i + 1] not in arguments:
                arguments[-1:-1] = [word, words[i + 1]]
    return arguments


def units(build, source_root):
    """(name, clang arguments) of every unit to parse."""
    with open(os.path.join(build, 'compile_commands.json')) as f:
        entries = [e for e in json.load(f)
                   if '-x c++-header' not in e['command'] and e['file'].startswith(source_root + os.sep)
                   and not e['file'].startswith(build + os.sep)]
    entries.sort(key=lambda e: e['file'])
    in_folder = {}
    for entry in entries:
        in_folder.setdefault(os.path.dirname(entry['file']), []).append(entry)
        with open(entry['file'], encoding='utf-8') as f:
            if ALIAS_TEMPLATE_DEDUCTION.search(f.read()):
                yield os.path.relpath(entry['file'], source_root), clang_arguments(entry['command'], entry['file'])
    unit_folder = os.path.join(build, 'clang-check')
    os.makedirs(unit_folder, exist_ok=True)
    for folder, folder_entries in sorted(in_folder.items()):
        headers = sorted(h for h in os.listdir(folder) if h.endswith('.h'))
        if not headers:
            continue
        name = os.path.relpath(folder, source_root)
        unit = os.path.join(unit_folder, name.replace(os.sep, '_') + '_headers.cpp')
        with open(unit, 'w') as f:
            f.writelines(f'#include "{os.path.join(folder, h)}"\n' for h in headers)
        yield name + '/*.h', merged_arguments(folder_entries, unit)


def main():
    build = os.path.realpath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    source_root = os.path.realpath(os.path.join(os.path.dirname(__file__), '..'))
    work = list(units(build, source_root))

    def parse(unit):
        name, arguments = unit
        return name, subprocess.run(arguments, capture_output=True, text=True, cwd=build)

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, result in pool.map(parse, work):
            if result.returncode != 0:
                failed += 1
                print(f'clang refuses {name}:\n{result.stderr}', file=sys.stderr)
    print(f'clang check: {len(work)} units, {failed} refused')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
