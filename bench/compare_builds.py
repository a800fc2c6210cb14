#!/usr/bin/env python3
"""Two builds of one benchmark program, run in turns so that both see the same machine: the median
of each benchmark's time over the runs, and how the second build stands against the first.

  bench/compare_builds.py BUILD_A BUILD_B [--program bench_game] [--runs 10] [--filter REGEX]

BUILD_A and BUILD_B are build folders (Release, ZUMBRAX_BENCH=ON) whose bin/ holds the program.
Exits 1 when a benchmark of B is more than --tolerance (3 %) slower than A's.
"""
import argparse
import json
import statistics
import subprocess
import sys


def run(program, bench_filter, min_time):
    args = [program, "--benchmark_format=json", f"--benchmark_min_time={min_time}"]
    if bench_filter:
        args.append(f"--benchmark_filter={bench_filter}")
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"] if b.get("run_type") != "aggregate"}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_a")
    parser.add_argument("build_b")
    parser.add_argument("--program", default="bench_game")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--filter", default="")
    parser.add_argument("--min-time", default="0.5")
    parser.add_argument("--tolerance", type=float, default=3.0, help="per cent")
    args = parser.parse_args()

    programs = [f"{args.build_a}/bin/{args.program}", f"{args.build_b}/bin/{args.program}"]
    times = [{}, {}]
    for _ in range(args.runs):
        for side, program in enumerate(programs):
            for name, t in run(program, args.filter, args.min_time).items():
                times[side].setdefault(name, []).append(t)

    slower = False
    print(f"{'benchmark':40} {'A median':>12} {'B median':>12} {'B vs A':>8}   ({args.runs} runs each, in turns)")
    for name in times[0]:
        if name not in times[1]:
            continue
        a, b = statistics.median(times[0][name]), statistics.median(times[1][name])
        change = (b - a) / a * 100
        slower |= change > args.tolerance
        print(f"{name:40} {a:12.2f} {b:12.2f} {change:+7.2f}%")
    return 1 if slower else 0


if __name__ == "__main__":
    sys.exit(main())
