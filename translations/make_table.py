#!/usr/bin/env python3
"""Writes the plain C++ table of the game's texts from the Qt catalogs, so that the game shell and
the page translate from the same catalogs as the desktop's Qt side.

usage: make_table.py OUT.cpp [CATALOG.ts...]   (the catalogs in the order of TLanguage after English)
       make_table.py --json OUT.json CATALOG.ts

With no catalogs the table is empty: the page fetches each language's texts as a file of its own,
one the second form writes ({"English": "translation", ...}), when the player's language needs it.
"""
import json
import sys
import xml.etree.ElementTree as ET


def cxx(text):
    out = []
    for byte in text.encode('utf-8'):
        c = chr(byte)
        if c in '"\\':
            out.append('\\' + c)
        elif 32 <= byte < 127:
            out.append(c)
        else:
            # Octal, three digits always, so a following digit cannot join the escape.
            out.append('\\%03o' % byte)
    return '"' + ''.join(out) + '"'


def read(path):
    texts = {}
    for message in ET.parse(path).getroot().iter('message'):
        source = message.findtext('source')
        node = message.find('translation')
        # An unfinished or vanished entry is no translation: the English shows, and the
        # catalog test names it.
        done = node is not None and node.get('type') not in ('unfinished', 'vanished', 'obsolete')
        texts[source] = node.text if done and node.text else None
    return texts


def table(catalogs):
    sources = sorted(set().union(*catalogs), key=lambda s: s.encode('utf-8'))
    lines = ['// Made by translations/make_table.py from the catalogs; edit those, not this.',
             '#include "translations.h"', '', 'namespace texts {', '']
    if not sources:
        # An array has at least one element; the count says there is none.
        lines += ['const TTextRow Rows[1] = {};', 'const size_t RowCount = 0;']
    else:
        lines.append('const TTextRow Rows[] = {')
        for s in sources:
            cells = [cxx(c[s]) if c.get(s) else 'nullptr' for c in catalogs]
            lines.append('    {%s, {%s}},' % (cxx(s), ', '.join(cells)))
        lines += ['};', 'const size_t RowCount = sizeof Rows / sizeof Rows[0];']
    return '\n'.join(lines + ['', '}  // namespace texts', ''])


def catalog(path):
    done = {s: t for s, t in read(path).items() if t}
    return json.dumps(done, ensure_ascii=False, sort_keys=True, separators=(',', ':')) + '\n'


def main():
    if sys.argv[1] == '--json':
        out, text = sys.argv[2], catalog(sys.argv[3])
    else:
        out, text = sys.argv[1], table([read(p) for p in sys.argv[2:]])
    try:
        if open(out, encoding='utf-8').read() == text:
            return
    except OSError:
        pass
    open(out, 'w', encoding='utf-8').write(text)


if __name__ == '__main__':
    main()
