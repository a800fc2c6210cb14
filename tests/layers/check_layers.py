#!/usr/bin/env python3
"""Fails when a layer reaches upward: by an #include line or by a CMake library link.

Each top folder is a layer (docs/architecture.md). A quoted include is looked up by its file name
(header names are unique in the tree, so that is the folder the compiler takes it from); it must be
the including file's own folder or one the table below lets that folder use. Qt's headers are for
platform/ and app/ only. The CMake side comes from --links, which tests/layers/CMakeLists.txt writes
at configure time: one line per library, "folder library dependency-folder...".

  check_layers.py --root SOURCE_DIR [--links FILE]
  check_layers.py --self-test
"""
import argparse
import os
import re
import sys
import tempfile

# What each layer may use, besides itself. Written down rather than read from CMake, so that a link
# added upward in a CMakeLists.txt shows up here instead of being taken as the rule.
MAY_USE = {
    "pixels": set(),
    "store": set(),
    "game": set(),
    "view": {"game", "pixels"},
    "shell": {"view", "game", "store", "pixels"},
    "platform": {"pixels", "store"},
    "app": {"shell", "view", "game", "store", "pixels", "platform"},
    # tests/ for the game's state digest only, which the equality tests read from the page too.
    "web": {"shell", "view", "game", "store", "pixels", "tests"},
    "server": {"shell", "view", "game", "store", "pixels"},
    "tools": {"game", "view", "store", "pixels"},
}
QT_ALLOWED = {"platform", "app"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
# Folders whose headers may be named by an include; the build tree and hidden folders are not.
HEADER_FOLDERS = set(MAY_USE) | {"tests", "bench", "fuzz"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|q[a-z]+\.h$)")


def sources(root, folder):
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


def header_homes(root):
    """File name -> the top folders that hold a header of that name."""
    homes = {}
    for folder in sorted(HEADER_FOLDERS):
        for path in sources(root, folder):
            if path.endswith((".h", ".hpp", ".inc")):
                homes.setdefault(os.path.basename(path), set()).add(folder)
    return homes


def check_includes(root):
    problems = []
    homes = header_homes(root)
    for name, folders in sorted(homes.items()):
        layers = sorted(folders & set(MAY_USE))
        if len(layers) > 1:
            problems.append(f"header name {name} stands in {', '.join(layers)}: "
                            "an include of it is ambiguous")
    for folder, allowed in sorted(MAY_USE.items()):
        for path in sources(root, folder):
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == "<":
                        if QT_HEADER.match(target) and folder not in QT_ALLOWED:
                            problems.append(f"{rel}:{number}: Qt header <{target}> below "
                                            "platform/ and app/")
                        continue
                    found = homes.get(os.path.basename(target), set())
                    if not found or folder in found:
                        continue  # a generated header, or the folder's own
                    bad = sorted(found - allowed)
                    if bad and not (found & allowed):
                        problems.append(f'{rel}:{number}: "{target}" is {bad[0]}/\'s, '
                                        f"which {folder}/ may not use")
    return problems


def check_links(path):
    problems = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) < 2:
                continue
            folder, library, uses = words[0], words[1], words[2:]
            if folder not in MAY_USE:
                continue
            for used in uses:
                if used == "Qt":
                    continue
                if used != folder and used not in MAY_USE[folder]:
                    problems.append(f"CMake: {folder}/'s library {library} links {used}/, "
                                    f"which {folder}/ may not use")
            if "Qt" in uses and folder not in QT_ALLOWED:
                problems.append(f"CMake: {folder}/'s library {library} links Qt")
    return problems


def self_test():
    """Plants each kind of fault in a small tree and expects it reported; a clean tree passes."""
    files = {
        "game/game.h": '#include <vector>\n#include "generated_levels.h"\n',
        "view/game_view.h": '#include "game.h"\n',
        "shell/game_shell.h": '#include "game_view.h"\n',
        "app/main_window.cpp": '#include <QWidget>\n#include "game_shell.h"\n#include "forms.h"\n',
        "platform/forms.h": "#include <QtWidgets/QMainWindow>\n",
        "web/page.cpp": '#include "game_shell.h"\n',
    }
    faults = {
        "game/cycle.cpp": ('#include "game_view.h"\n', "view/"),
        "store/ini_text.cpp": ("#include <QString>\n", "Qt header"),
        "web/page_sound.cpp": ('#include "forms.h"\n', "platform/"),
        "view/led.cpp": ('  #  include "game_shell.h"\n', "shell/"),
        "pixels/graphics.h": ("#include <QtGui/QImage>\n", "Qt header"),
        "shell/game_view.h": ("\n", "ambiguous"),
    }

    def write(root, table):
        for rel, text in table.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                f.write(text)

    failed = []
    with tempfile.TemporaryDirectory() as root:
        write(root, files)
        if check_includes(root):
            failed.append(f"a clean tree is reported: {check_includes(root)}")
        for rel, (text, expected) in faults.items():
            with tempfile.TemporaryDirectory() as planted:
                write(planted, files)
                write(planted, {rel: text})
                found = check_includes(planted)
                if not any(expected in p for p in found):
                    failed.append(f"{rel} ({expected}) not reported: {found}")
        links = os.path.join(root, "links.txt")
        with open(links, "w", encoding="utf-8") as f:
            f.write("view view game pixels\napp app shell platform Qt\n")
        if check_links(links):
            failed.append(f"clean links reported: {check_links(links)}")
        with open(links, "w", encoding="utf-8") as f:
            f.write("game game_rules shell\nstore store Qt\n")
        if len(check_links(links)) != 2:
            failed.append(f"upward links not all reported: {check_links(links)}")
    for line in failed:
        print("self-test:", line)
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root")
    parser.add_argument("--links")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not args.root:
        parser.error("--root is needed")
    problems = check_includes(args.root)
    if args.links:
        problems += check_links(args.links)
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
