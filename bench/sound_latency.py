#!/usr/bin/env python3
"""Measures how long the game's effects take from the cue to the sound server: zumbrax-trace (the
game writing down the moment of each cue) plays maze 1 with no key held in Xvfb against a
PulseAudio of its own, whose null sink's monitor parec records. Each cue is matched with the
first sound that starts after it; the figures are printed, never asserted.

  python3 bench/sound_latency.py --build-dir build-perf   # a build configured with -DZUMBRAX_TRACE_TICKS=ON

The sink's clock is placed on CLOCK_MONOTONIC by the least delayed chunk parec delivers, so a
figure is the cue to the sample's leaving the server's mixer, not counting a sound card's own
buffer (a null sink has none).
"""
import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from test_sound import Recording, SoundServer  # noqa: E402
from xharness import Game, XServer  # noqa: E402


def read_cues(path):
    cues = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if parts[:1] == ["cue"]:
                cues.append((int(parts[1]) / 1e9, parts[2]))
    return cues


def one_game(x, server, executable, seconds):
    game = Game(x, executable, extra_env={"PULSE_SERVER": server.env["PULSE_SERVER"]})
    recording = None
    try:
        recording = Recording(server)
        time.sleep(0.5)
        x.key("ctrl+s")
        time.sleep(seconds)
        recording.stop()
        cues = read_cues(os.path.join(game.dir, "zumbrax.trace"))
    finally:
        if recording:
            recording.stop()
        game.kill()
    onsets = recording.onsets(gap=0.03)
    found = []
    for at, name in cues:
        after = [t for t in onsets if t >= at - 0.005]
        if after and after[0] - at < 0.5:
            found.append((name, after[0] - at))
        else:
            found.append((name, None))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-perf"))
    ap.add_argument("--games", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=12.0, help="of play per game after Start Game")
    args = ap.parse_args()
    executable = os.path.join(args.build_dir, "bin", "zumbrax-trace")
    if not os.path.exists(executable):
        sys.exit(f"no {executable}: configure with -DZUMBRAX_TRACE_TICKS=ON and build zumbrax-trace")
    x, server = XServer(), SoundServer()
    try:
        results = [r for _ in range(args.games) for r in one_game(x, server, executable, args.seconds)]
    finally:
        server.close()
        x.close()
    heard = [ms * 1000 for _, ms in results if ms is not None]
    missed = [name for name, ms in results if ms is None]
    print(f"{len(results)} cues in {args.games} games, {len(missed)} not heard {sorted(set(missed))}")
    if heard:
        heard.sort()
        print(f"cue to sound at the sink: median {statistics.median(heard):.1f} ms, "
              f"90th percentile {heard[int(0.9 * (len(heard) - 1))]:.1f} ms, "
              f"min {heard[0]:.1f} ms, max {heard[-1]:.1f} ms")
        for name in sorted({n for n, _ in results}):
            values = sorted(ms * 1000 for n, ms in results if n == name and ms is not None)
            if values:
                print(f"  {name:10} {len(values):3} cues, median {statistics.median(values):.1f} ms, max {values[-1]:.1f} ms")


if __name__ == "__main__":
    main()
