#!/usr/bin/env python3
"""The catalogs hold what lupdate finds in the source: brought up to date in a copy of their own,
no entry may come in (a marked text the catalogs lack) or go (an entry the source no longer has),
and every entry must be translated. Compared as entries, so a catalog written by hand in another
spelling of the same XML still passes.

usage: catalogs_follow_source.py LUPDATE SOURCE_DIR
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def entries(path):
    found = {}
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            node = message.find('translation')
            found[(name, message.findtext('source'))] = (node.get('type') if node is not None else 'unfinished',
                                                         node.text if node is not None else None)
    return found


def main():
    lupdate, src = sys.argv[1], sys.argv[2]
    catalogs = sorted(glob.glob(os.path.join(src, 'translations', 'zumbrax_*.ts')))
    if not catalogs:
        sys.exit('no catalogs in ' + src)
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for ts in catalogs:
            shutil.copy(ts, work)
        subprocess.run(['bash', os.path.join(src, 'translations', 'update_catalogs.sh'), lupdate, src, work],
                       check=True)
        for ts in catalogs:
            name = os.path.basename(ts)
            kept, made = entries(ts), entries(os.path.join(work, name))
            for key in sorted(made.keys() - kept.keys()):
                print(f'{name}: marked in the source but not in the catalog: {key[1]!r}', file=sys.stderr)
                failed = True
            for key in sorted(kept.keys() - made.keys()):
                print(f'{name}: in the catalog but no longer in the source: {key[1]!r}', file=sys.stderr)
                failed = True
            for key, (kind, text) in sorted(kept.items()):
                if kind in ('unfinished', 'vanished', 'obsolete') or not text:
                    print(f'{name}: no finished translation of {key[1]!r}', file=sys.stderr)
                    failed = True
    if failed:
        print('bring the catalogs up to date with the update_catalogs target, then translate', file=sys.stderr)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
