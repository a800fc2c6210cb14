#!/usr/bin/env python3
"""A second writer of replay files, written from docs/replay-format.md alone: steers by a maze
plan from docs/mazes.md, a countdown second on every 20th tick from a given phase, and writes the
given claim. zumbrax-replay-check must accept what it writes."""

import argparse
import struct
import sys


def fnv1a(data, basis, prime, bits):
    h = basis
    for b in data:
        h = ((h ^ b) * prime) % (1 << bits)
    return h


def maze_digest(levels_bin, clock_times):
    data = open(levels_bin, "rb").read()
    if len(data) != 22 * 439:
        sys.exit(f"{levels_bin}: {len(data)} bytes, not 22 records of 439")
    data += b"".join(struct.pack("<I", t) for t in clock_times)
    return fnv1a(data, 14695981039346656037, 1099511628211, 64)


def catalogue_plan(mazes_md, maze):
    lines = open(mazes_md, encoding="utf-8").read().split("\n")
    start = lines.index(next(l for l in lines if l.startswith(f"## Maze {maze}:")))
    at = lines.index("Plan:", start) + 3  # past the blank line and the fence
    plan = ""
    while lines[at] != "```":
        plan += lines[at]
        at += 1
    return plan


def events(plan, phase, ticks):
    """(tick, line) pairs in order: Start Game, the seconds, the keys of each step."""
    out = [(0, 0, "G")]
    out += [(t, 1, "S") for t in range(phase, ticks + 1, 20)]
    held = None
    for i, request in enumerate(plan + "."):
        want = None if request == "." else request
        if want != held:
            tick = 78 + 2 * i
            if held:
                out.append((tick, 2, held.lower()))
            if want:
                out.append((tick, 3, want))
            held = want
    return [(tick, line) for tick, _, line in sorted(out)]


def replay_text(digest, version, score, level, ticks, over, evs):
    text = "zumbrax-replay 2\n"
    text += f"mazes {digest:016x}\nscore {score}\nlevel {level}\nticks {ticks}\n"
    text += "end over\n" if over else "end left\n"
    text += f"game {version}\nrules 1\n"
    last = 0
    for tick, line in evs:
        text += f"{tick - last}{line}\n"
        last = tick
    return text + f"check {fnv1a(text.encode('ascii'), 2166136261, 16777619, 32):08x}\n"


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--levels", required=True, help="levels.bin from the build folder")
    p.add_argument("--mazes-md", required=True, help="docs/mazes.md")
    p.add_argument("--maze", type=int, default=1)
    p.add_argument("--phase", type=int, default=7, help="the tick of the first countdown second")
    p.add_argument("--score", type=int, required=True)
    p.add_argument("--level", type=int, required=True)
    p.add_argument("--ticks", type=int, required=True)
    p.add_argument("--over", action="store_true")
    p.add_argument("--version", default="1.1")
    p.add_argument("out")
    a = p.parse_args()
    digest = maze_digest(a.levels, [40] * 22)
    evs = events(catalogue_plan(a.mazes_md, a.maze), a.phase, a.ticks)
    with open(a.out, "w", encoding="ascii", newline="") as f:
        f.write(replay_text(digest, a.version, a.score, a.level, a.ticks, a.over, evs))


if __name__ == "__main__":
    main()
