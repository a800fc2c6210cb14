#!/usr/bin/env python3
"""What racing a ghost costs the real program: two copies of the Release game at once, each in an
X server of its own (Xvfb), one racing a ghost (Game > Race Ghost > Race My Best, the ghost being
the best of a hall of fame written for it) and one not, both given the demo's own keys at the
demo's ticks through XTEST, the same moment to both. Two ghosts: the demo itself (--case demo),
whose snake lies on the player's in every maze, and another game of maze 1 (--case maze1: a snake
that runs round the maze's outer ring), whose snake lies elsewhere, so the overlay draws squares
of its own; that case measures only while both games are on maze 1. Over the same stretch of play the
CPU of each process (its threads' schedstat) and the wakes of its main thread (voluntary context
switches) a second; repetitions in turns, the ghost on one server then on the other, the keys sent
to one first then to the other. At the end of each repetition both games are paused on the same
tick and their playfields compared: a repetition whose two games parted (a key that fell on
another tick) is reported and left out.

Writes docs/performance-race.json (or docs/performance-race-maze1.json); bench/perf.py renders
both into docs/performance.md (the race section of bench/performance.md.in), so the other figures
stay as they were measured.

  python3 bench/race_cost.py                 # builds build-perf/ (Release) first
  python3 bench/race_cost.py --no-build --repetitions 4 --seconds 60
  python3 bench/race_cost.py --case maze1 --no-build
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, HERE)
import perf  # noqa: E402
from xdisplay import XDisplay, masked  # noqa: E402
from xharness import Game, XServer, wait_for  # noqa: E402

TICK_S = 0.05
GO_TICK = 77  # "GO!" of the first life; the snake's first step is tick 79
STEERING = {"L": ("Left", True), "U": ("Up", True), "R": ("Right", True), "D": ("Down", True),
            "l": ("Left", False), "u": ("Up", False), "r": ("Right", False), "d": ("Down", False)}
HALL_REPLAY = "2027-01-01-000000-1.zumbrax-replay"
# Maze 1's outer corridor is a ring: from the start, right to the corner, then round and round
# clockwise until the round's clock runs out (tick 905), on squares the demo mostly leaves alone.
RING_PLAN = "..." + ("U" + "." * 15 + "L" + "." * 14 + "D" + "." * 15 + "R" + "." * 14) * 6
CASES = {"demo": "performance-race.json", "maze1": "performance-race-maze1.json"}


def replay_inputs(path):
    """The replay's steering keys by tick: [(tick, [(key, down), ...])], and its header."""
    header, by_tick, tick = {}, {}, 0
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line[:1].isdigit():
                name, _, value = line.partition(" ")
                header[name] = value
                continue
            digits = len(line) - len(line.lstrip("0123456789"))
            tick += int(line[:digits])
            code = line[digits]
            if code in STEERING:
                by_tick.setdefault(tick, []).append(STEERING[code])
            elif code not in "GS":
                raise ValueError(f"{path}: the player's keys cannot give its {code!r} (line {line!r})")
    return sorted(by_tick.items()), header


def first_maze_end(tool, replay):
    """The tick on which the replay's game leaves its first maze (or ends)."""
    return int(subprocess.run([tool, "--first-maze", replay], check=True, capture_output=True, text=True).stdout)


def last_tick(seconds):
    """The tick both games are paused on: `seconds` of play after GO!, in the middle of a step."""
    return GO_TICK + 3 + int(round(seconds / TICK_S))


def write_hall(directory, ghost_path, header):
    """A hall of fame whose best row is the ghost, as a player's hall would hold it."""
    os.makedirs(os.path.join(directory, "replays"), exist_ok=True)
    shutil.copy(ghost_path, os.path.join(directory, "replays", HALL_REPLAY))
    with open(os.path.join(directory, "HALLOFFAME.INI"), "w") as f:
        f.write(f"[1]\nScore={header['score']}\nName=Ghost\nDate=2027-01-01\nLevel={header['level']}\n"
                f"Replay={HALL_REPLAY}\n")


def choose_best_as_ghost(xd):
    # Game > Race Ghost > Race My Best, by the menus' access keys.
    for combo in ("alt+g", "r", "b"):
        xd.key(combo)
        time.sleep(0.4)


class Side:
    """One copy of the game on its own X server, racing the ghost or not."""

    def __init__(self, x, executable, ghost, ghost_path, header, prefix=None):
        self.x, self.ghost = x, ghost
        self.game = Game(x, executable, settings="[main]\nSound=0\n", prefix=prefix)
        self.xd = XDisplay(x.display)
        write_hall(self.game.dir, ghost_path, header)
        if ghost:
            choose_best_as_ghost(self.xd)
        self.pid = self.game.process.pid

    def playfield(self):
        return masked(self.xd.get_image(self.game.origin[0], self.game.origin[1], 190, 210))

    def close(self):
        self.xd.close()
        self.game.kill()


def send(sides, keys):
    for s in sides:
        for key, down in keys:
            (s.xd.keydown if down else s.xd.keyup)(key)
        s.xd.display.flush()
    for s in sides:
        s.xd.sync()


def sleep_until(t):
    while True:
        left = t - time.monotonic()
        if left <= 0:
            return
        time.sleep(min(left, 0.2) if left > 0.002 else 0)


def one_repetition(servers, executable, ghost_path, inputs, header, seconds, ghost_on, keys_first, profiler=None):
    """Both games from one Start Game; the figures of each over the same stretch of play. A
    profiler gives the command the games run under, and is told when the figures start and end.
    The games run where the system puts them: kept to one CPU, the one woken second at each tick
    found the toolkit's code warm in its cache, and the ratio went from 0.77 to 1.57 by the order."""
    sides = []
    try:
        for i, x in enumerate(servers):
            sides.append(Side(x, executable, i == ghost_on, ghost_path, header,
                              profiler.prefix(i == ghost_on) if profiler else None))
        time.sleep(2.0)  # start-up work done
        order = sides if keys_first == 0 else list(reversed(sides))
        end_tick = last_tick(seconds)
        load = os.getloadavg()
        send(order, [("ctrl", True)])
        t0 = time.monotonic()
        send(order, [("s", True)])  # Start Game, tick 0 of both
        send(order, [("s", False), ("ctrl", False)])
        # Every input on the middle of its tick: 25 ms either way for the machine's lateness.
        at = lambda tick: t0 + tick * TICK_S + TICK_S / 2  # noqa: E731
        meters, xmeters, seen = None, None, None
        middle_tick = (GO_TICK + end_tick) // 2
        pending = [(t, k) for t, k in inputs if t < end_tick]
        while pending or meters is None or seen is None:
            # The meters start at GO!; halfway, whether the ghost shows.
            next_input = pending[0][0] if pending else end_tick
            if meters is None and next_input >= GO_TICK:
                sleep_until(at(GO_TICK))
                if profiler:
                    profiler.start([s.pid for s in sides])
                meters = [perf.Meter(s.pid) for s in sides]
                xmeters = [perf.Meter(x.process.pid) for x in servers]
                continue
            if seen is None and next_input >= middle_tick:
                sleep_until(at(middle_tick) - 0.01)
                seen = [s.playfield() for s in sides]
                continue
            tick, keys = pending.pop(0)
            sleep_until(at(tick))
            send(order, keys)
        sleep_until(at(end_tick))
        cpu = [m.read() for m in meters]
        xcpu = [m.read() for m in xmeters]
        send(order, [("ctrl", True), ("p", True), ("p", False), ("ctrl", False)])  # both paused on end_tick
        late = time.monotonic() - at(end_tick)
        if profiler:
            profiler.stop([s.pid for s in sides])
        time.sleep(0.5)
        fields = [s.playfield() for s in sides]
        plain = 1 - ghost_on
        return {"ghost_on_server": ghost_on, "keys_first_to": keys_first, "load": load[0],
                "load_after": os.getloadavg()[0], "ticks": end_tick - GO_TICK, "pause_late_ms": round(late * 1000, 1),
                "ghost": dict(cpu[ghost_on], xvfb_sched_percent=xcpu[ghost_on]["sched_percent"]),
                "plain": dict(cpu[plain], xvfb_sched_percent=xcpu[plain]["sched_percent"]),
                "ghost_shown": seen[ghost_on] != seen[plain], "same_game": fields[0] == fields[1]}
    finally:
        for s in sides:
            s.close()


class Callgrind:
    """Both games under Valgrind's callgrind, counting the instructions of the figures' stretch
    only: where the difference between them goes, function by function (inclusive)."""

    # What the report names, and the function whose inclusive count it is.
    PARTS = [("All the process's instructions", "PROGRAM TOTALS"),
             ("The race after each call of the clock (TRaceScreen::AfterClock)", "TRaceScreen::AfterClock("),
             ("of which the ghost's game caught up (TRace::CatchUp)", "TRace::CatchUp("),
             ("of which the ghost's score into its label (TGameView::ShowRaceScore)", "TGameView::ShowRaceScore("),
             ("of which the overlay's update, repaints asked for included (TGhostOverlay::Update)",
              "TGhostOverlay::Update("),
             ("The window's boxes changed: labels' texts and places (TFM_Main::ShowBox)", "TFM_Main::ShowBox("),
             ("Painting (QWidgetRepaintManager::sync)", "QWidgetRepaintManager::sync()"),
             ("of which labels (QLabel::paintEvent)", "QLabel::paintEvent("),
             ("of which the playfield (the image control's paintEvent)", "ImageWidget::paintEvent(")]

    def __init__(self, directory):
        self.dir = directory

    def prefix(self, ghost):
        name = "ghost" if ghost else "plain"
        return ["valgrind", "--tool=callgrind", f"--callgrind-out-file={self.dir}/{name}.out"]

    @staticmethod
    def control(option, pids):
        for pid in pids:
            subprocess.run(["callgrind_control", option, str(pid)], check=True, stdout=subprocess.DEVNULL)

    def start(self, pids):
        self.control("--zero", pids)

    def stop(self, pids):
        self.control("--dump", pids)

    def counts(self, ghost):
        # The dump asked for is the file's first part; the one at exit (the kill) never comes.
        path = os.path.join(self.dir, ("ghost" if ghost else "plain") + ".out.1")
        text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path], check=True,
                              capture_output=True, text=True).stdout
        found = {}
        for line in text.splitlines():
            number = line.strip().split(" ", 1)[0].replace(",", "")
            if not number.isdigit():
                continue
            for _, name in self.PARTS:
                if name not in found and name in line:
                    found[name] = int(number)
        return [found.get(name, 0) for _, name in self.PARTS]


def spread(values):
    v = sorted(values)
    return {"median": statistics.median(v), "min": v[0], "max": v[-1],
            "quartiles": statistics.quantiles(v, n=4) if len(v) >= 2 else [v[0]] * 3}


def summary(reps):
    kept = [r for r in reps if r["same_game"] and r["ghost_shown"]]
    if not kept:
        return {"kept": 0}
    cpu = [r["ghost"]["sched_percent"] / r["plain"]["sched_percent"] for r in kept]
    wakes = [r["ghost"]["wakeups_main"] / r["plain"]["wakeups_main"] for r in kept]
    with_x = [(r["ghost"]["sched_percent"] + r["ghost"]["xvfb_sched_percent"]) /
              (r["plain"]["sched_percent"] + r["plain"]["xvfb_sched_percent"]) for r in kept]
    med = lambda side, key: statistics.median(r[side][key] for r in kept)  # noqa: E731
    return {"kept": len(kept), "cpu_ratio": spread(cpu), "wake_ratio": spread(wakes), "with_xvfb_ratio": spread(with_x),
            "ghost_cpu": med("ghost", "sched_percent"), "plain_cpu": med("plain", "sched_percent"),
            "ghost_wakes": med("ghost", "wakeups_main"), "plain_wakes": med("plain", "wakeups_main"),
            "ghost_xvfb": med("ghost", "xvfb_sched_percent"), "plain_xvfb": med("plain", "xvfb_sched_percent"),
            "load": spread([r["load"] for r in reps])}


# ---- the report: bench/perf.py renders this into docs/performance.md ----

def section(path):
    """Both ghosts: the demo's figures at `path`, the other game of maze 1's beside it."""
    other = os.path.join(os.path.dirname(path), CASES["maze1"])
    return "\n".join(["### The demo as its own ghost", "", case_section(path, "demo"), "",
                      "### Another game of maze 1 as the ghost", "", case_section(other, "maze1")])


def case_section(path, case):
    if not os.path.exists(path):
        return f"(not measured yet: `python3 bench/race_cost.py --case {case}`)"
    with open(path) as fh:
        data = json.load(fh)
    s, m, f = data["summary"], data["machine"], perf.f
    if case == "demo":
        what = "racing the demo over CPU playing it alone"
        ghost = ("races the demo as its ghost (chosen as Game > Race Ghost > Race My Best from a hall of fame whose "
                 "best row is the demo), so its ghost lies on the player's snake in every maze: the overlay is drawn "
                 "on every step, on the player's own squares")
    else:
        what = "racing another game of maze 1 over CPU playing the demo alone"
        ghost = ("races another game of maze 1 as its ghost (chosen as Game > Race Ghost > Race My Best from a hall of "
                 "fame whose best row is that game: a snake that runs round the maze's outer corridor until the "
                 "round's clock runs out), so its snake lies on squares of its own and the overlay draws them: the "
                 "stretch measured ends ten ticks before the demo clears maze 1")
    if not s.get("kept"):
        return f"No repetition of `{data['command']}` on {m['date']} kept both games together; nothing to show."
    cr, wr, xr = s["cpu_ratio"], s["wake_ratio"], s["with_xvfb_ratio"]
    rows = ["| What | Figure | Target |", "|---|---|---|",
            f"| CPU {what} (median of {s['kept']} repetitions; "
            f"quartiles; least and most) | × {f(cr['median'], 3)} ({f(cr['quartiles'][0], 3)}–{f(cr['quartiles'][2], 3)}; "
            f"{f(cr['min'], 3)}–{f(cr['max'], 3)}) | ≤ 1.15 |",
            f"| CPU playing with the ghost; without (medians, schedstat) | {f(s['ghost_cpu'], 3)} %; "
            f"{f(s['plain_cpu'], 3)} % | |",
            f"| Main-thread wake-ups a second with the ghost; without (medians) | {f(s['ghost_wakes'], 2)}; "
            f"{f(s['plain_wakes'], 2)} (× {f(wr['median'], 3)}, {f(wr['min'], 3)}–{f(wr['max'], 3)}) | "
            f"no more than the two games' ticks with work |",
            f"| The X server's CPU for each (medians) | {f(s['ghost_xvfb'], 3)} %; {f(s['plain_xvfb'], 3)} % | |",
            f"| The game and its X server together, with the ghost over without (median) | × {f(xr['median'], 3)} "
            f"({f(xr['min'], 3)}–{f(xr['max'], 3)}) | |"]
    runs = "; ".join(
        f"{f(r['ghost']['sched_percent'], 3)} % / {f(r['plain']['sched_percent'], 3)} % = "
        f"{f(r['ghost']['sched_percent'] / r['plain']['sched_percent'], 3)}, wakes {f(r['ghost']['wakeups_main'], 1)} / "
        f"{f(r['plain']['wakeups_main'], 1)}, load {f(r['load'], 1)}"
        + ("" if r["same_game"] else ", games parted: left out") + ("" if r["ghost_shown"] else ", no ghost seen: left out")
        for r in data["repetitions"])
    return "\n".join([
        f"Measured by `{data['command']}` on {m['date']} ({m['cores']} cores, load average "
        f"{f(s['load']['min'], 1)}–{f(s['load']['max'], 1)} at the repetitions' starts, median {f(s['load']['median'], 1)}): "
        f"two copies of the Release program at once, each in an Xvfb of its own, both playing the demo: its "
        f"{data['inputs']} key presses and releases of that stretch, sent through XTEST to both at the middle of each "
        f"key's tick; one {ghost}. {data['seconds']:.0f} s of play a repetition from GO!, {data['repetitions_run']} repetitions, the ghost on "
        f"one server then the other, the keys sent to one first then the other; each ends with both paused on the same "
        f"tick and their playfields compared.", "", *rows, "",
        f"- Each repetition, with the ghost / without: {runs}.",
        "- `bench_race` plays the same race in process with no window: the race's own work only. The program's "
        "figure also holds what that work asks of the toolkit (a label's new text, the squares to paint again).",
        *callgrind_rows(data.get("callgrind"))])


def callgrind_rows(c):
    if not c:
        return ["", "Where the difference goes: not measured in this run (`--callgrind`)."]
    ghost_all, plain_all = c["ghost"][0], c["plain"][0]
    rows = ["", f"Where the difference goes: one more repetition of {c['seconds']:.0f} s with both games under "
                f"Valgrind's callgrind (a Release build with symbols): the instructions of that stretch only, each "
                f"function with all it calls. A label's new text is laid out in ShowBox, the ghost's score's too, so "
                f"that row and ShowRaceScore's hold the same work" +
                ("" if c["same_game"] else " (the two games parted in this run)") + ".", "", "| What | With the ghost | Without | Difference | Share of the difference |",
            "|---|---|---|---|---|"]
    extra = ghost_all - plain_all
    for part, g, p in zip(c["parts"], c["ghost"], c["plain"]):
        share = f"{100 * (g - p) / extra:.0f} %" if extra > 0 else "–"
        rows.append(f"| {part} | {g / 1e6:.1f} M | {p / 1e6:.1f} M | {(g - p) / 1e6:+.1f} M | {share} |")
    return rows


def build_with_symbols(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DCMAKE_CXX_FLAGS=-g -fno-omit-frame-pointer", "-DZUMBRAX_TESTS=OFF", "-DZUMBRAX_BENCH=OFF",
                    "-DZUMBRAX_WERROR=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "6", "--target", "zumbrax"], check=True,
                   stdout=subprocess.DEVNULL)


def build(build_dir):
    perf.build(build_dir)
    subprocess.run(["cmake", "--build", build_dir, "--target", "demo_replay_file"], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-perf"))
    ap.add_argument("--no-build", action="store_true", help="use the build directory as it is")
    ap.add_argument("--repetitions", type=int, default=6, help="pairs of games, in turns (median)")
    ap.add_argument("--case", choices=sorted(CASES), default="demo",
                    help="the ghost: the demo itself, or another game of maze 1 (measured while both are there)")
    ap.add_argument("--seconds", type=float, default=None,
                    help="play measured in each repetition (90; for maze1 as long as both games are on maze 1)")
    ap.add_argument("--callgrind", action="store_true",
                    help="also one repetition under callgrind, from a Release build with symbols "
                         "(--symbols-build-dir): where the difference goes")
    ap.add_argument("--symbols-build-dir", default=os.path.join(ROOT, "build-perf-symbols"))
    ap.add_argument("--json", help="where the figures go (docs/performance-race*.json by the case)")
    ap.add_argument("--output", default=os.path.join(ROOT, "docs", "performance.md"))
    args = ap.parse_args()
    if not args.no_build:
        build(args.build_dir)
        if args.callgrind:
            build_with_symbols(args.symbols_build_dir)
    exe = os.path.join(args.build_dir, "bin", "zumbrax")
    tool = os.path.join(args.build_dir, "bin", "demo_replay_file")
    args.json = args.json or os.path.join(ROOT, "docs", CASES[args.case])
    work = tempfile.mkdtemp(prefix="zumbrax-race-")
    demo = os.path.join(work, "demo.zumbrax-replay")
    subprocess.run([tool, demo], check=True)
    ghost = demo
    default_seconds = 90.0
    if args.case == "maze1":
        ghost = os.path.join(work, "ring.zumbrax-replay")
        subprocess.run([tool, "--plan", RING_PLAN, ghost], check=True)
        # Ten ticks short of the first of the two to leave maze 1 (the demo clears it first).
        shared = min(first_maze_end(tool, demo), first_maze_end(tool, ghost))
        default_seconds = float((shared - 10 - last_tick(0)) // round(1 / TICK_S))
    seconds = args.seconds if args.seconds is not None else default_seconds
    if args.case == "maze1" and last_tick(seconds) > last_tick(default_seconds):
        sys.exit(f"--seconds {seconds:g}: the demo leaves maze 1 after {default_seconds:g} s")
    args.seconds = seconds
    inputs, _ = replay_inputs(demo)
    _, header = replay_inputs(ghost)
    data = {"command": "python3 bench/race_cost.py" + (f" --case {args.case}" if args.case != "demo" else "") +
                       (f" --seconds {seconds:g}" if seconds != default_seconds else "") +
                       (" --callgrind" if args.callgrind else ""),
            "case": args.case, "machine": perf.machine(), "seconds": args.seconds, "inputs": sum(len(k) for t, k in inputs if t < last_tick(args.seconds)),
            "repetitions_run": args.repetitions, "repetitions": []}
    servers = [XServer(), XServer()]
    try:
        for i in range(args.repetitions):
            print(f"repetition {i + 1} ...", flush=True)
            r = one_repetition(servers, exe, ghost, inputs, header, args.seconds, ghost_on=i % 2,
                               keys_first=(i // 2) % 2)
            print(json.dumps(r), flush=True)
            data["repetitions"].append(r)
        if args.callgrind:
            print("under callgrind ...", flush=True)
            profiler = Callgrind(work)
            r = one_repetition(servers, os.path.join(args.symbols_build_dir, "bin", "zumbrax"), ghost, inputs, header,
                               args.seconds, 0, 0, profiler)
            data["callgrind"] = {"seconds": args.seconds, "same_game": r["same_game"], "ghost_shown": r["ghost_shown"],
                                 "parts": [p for p, _ in Callgrind.PARTS], "ghost": profiler.counts(True),
                                 "plain": profiler.counts(False)}
            print(json.dumps(data["callgrind"]), flush=True)
    finally:
        for x in servers:
            x.close()
        shutil.rmtree(work, ignore_errors=True)
    data["summary"] = summary(data["repetitions"])
    print(json.dumps(data["summary"]), flush=True)
    with open(args.json, "w") as fh:
        json.dump(data, fh, indent=1)
        fh.write("\n")
    perf.render(os.path.join(ROOT, "docs", "performance.json"), args.output)
    print(f"written to {args.json} and {args.output}")


if __name__ == "__main__":
    main()
