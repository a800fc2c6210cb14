#!/usr/bin/env python3
"""Measures the real game as a player's machine runs it, in a real X server (Xvfb), and writes
the figures with how they were taken to docs/performance.md.

  start-up   process start to the intro picture (and the welcome board) on the screen, median
  CPU        utime+stime from /proc/<pid>/stat (and the threads' schedstat, in ns) at the intro
             and over a scripted game with held and released steering keys
  memory     VmHWM from /proc/<pid>/status after the scripted game
  pacing     snake steps and countdown seconds against CLOCK_MONOTONIC, from zumbrax-trace (the
             same program built with -DZUMBRAX_TRACE_TICKS=ON, writing its steps to a file),
             on a quiet machine and with a busy loop on every core
  repaint    pixels that the image controls repaint per snake step (the toolkit's paint counter,
             written into the trace)
  rivals     with --rivals, gnome-nibbles and ksnakeduel measured the same way in the same run
             (--install-rivals installs them with apt-get first)

Nothing here is a pass/fail test: the figures are written down, the targets beside them.
"""
import argparse
import datetime
import glob
import json
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, HERE)
from xharness import Game, XServer, expected_board, intro_picture, wait_for  # noqa: E402
from xwire import XWire, bgrx_of_rgb  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
PLAYFIELD_PIXELS = 190 * 210
RIVALS = {
    "gnome-nibbles": "/usr/games/gnome-nibbles",
    "ksnakeduel": "/usr/games/ksnakeduel",
}


# ---- what the kernel says about a process ----

def cpu_ticks(pid):
    """utime + stime of the whole process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def cpu_ns(pid):
    """The run time of all the process's threads so far, in ns (schedstat, finer than ticks)."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile; its time went to the process
    return total


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return None


class CpuMeter:
    def __init__(self, pid):
        self.pid = pid
        self.t, self.ticks, self.ns = time.monotonic(), cpu_ticks(pid), cpu_ns(pid)

    def percent(self):
        dt = time.monotonic() - self.t
        ticks = cpu_ticks(self.pid) - self.ticks
        # A thread that ended takes its schedstat with it; never below nothing.
        ns = max(0, cpu_ns(self.pid) - self.ns)
        return {"seconds": dt, "stat_percent": 100.0 * ticks / CLK_TCK / dt, "sched_percent": 100.0 * ns / 1e9 / dt}


class MotionSampler(threading.Thread):
    """Once a second: the process's CPU time and whether anything on the screen moved, so that a
    playing figure can leave out the seconds after a game had ended on a still picture."""

    def __init__(self, display, pid):
        super().__init__(daemon=True)
        self.wire, self.pid = XWire(display), pid
        self.samples = []  # (seconds, cpu ns, moved)
        self.stop_event = threading.Event()

    def run(self):
        last_t, last_ns, last_shot = time.monotonic(), cpu_ns(self.pid), self.wire.get_image(0, 0, 1024, 768)
        while not self.stop_event.wait(1.0):
            t, ns, shot = time.monotonic(), cpu_ns(self.pid), self.wire.get_image(0, 0, 1024, 768)
            self.samples.append((t - last_t, max(0, ns - last_ns), shot != last_shot))
            last_t, last_ns, last_shot = t, ns, shot

    def stop(self):
        self.stop_event.set()
        self.join()
        self.wire.close()
        moving = [(dt, ns) for dt, ns, moved in self.samples if moved]
        seconds = sum(dt for dt, _ in moving)
        return {"moving_seconds": seconds, "of_seconds": sum(dt for dt, _, _ in self.samples),
                "moving_percent": 100.0 * sum(ns for _, ns in moving) / 1e9 / seconds if seconds else None}


# ---- the machine ----

def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    mem_kb = 0
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal"):
                mem_kb = int(line.split()[1])
    virt = subprocess.run(["systemd-detect-virt"], capture_output=True, text=True).stdout.strip() \
        if shutil.which("systemd-detect-virt") else ""
    qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"], capture_output=True, text=True).stdout
    xvfb = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "xvfb"], capture_output=True, text=True).stdout
    return {
        "cpu": model, "cores": os.cpu_count(), "memory_gib": round(mem_kb / 1024 / 1024, 1),
        "kernel": platform.release(), "virtualisation": virt or "none detected",
        "qt": qt, "xvfb": xvfb, "python": platform.python_version(),
    }


def wakeup_cost_us():
    """CPU time one bare 50 ms sleep-and-wake costs a process on this machine, in microseconds:
    the floor under any program woken 20 times a second."""
    code = ("import select,time\n"
            "p=select.poll();t=time.process_time()\n"
            "for i in range(100): p.poll(50)\n"
            "print((time.process_time()-t)/100*1e6)\n")
    return float(subprocess.run([sys.executable, "-c", code], capture_output=True, text=True).stdout)


# ---- driving a game with keys ----

class Player:
    """Holds and releases steering keys at random, the same pattern for every game measured."""

    def __init__(self, wire, keys, seed):
        self.wire, self.keys, self.rng = wire, keys, random.Random(seed)
        self.held_time = 0.0
        self.holds = 0

    def play(self, seconds, between=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            key = self.rng.choice(self.keys)
            hold = self.rng.uniform(0.15, 1.2)
            gap = self.rng.uniform(0.1, 0.6)
            self.wire.keydown(key)
            self.wire.sync()
            t = time.monotonic()
            time.sleep(min(hold, max(0.0, end - t)))
            self.wire.keyup(key)
            self.wire.sync()
            self.held_time += time.monotonic() - t
            self.holds += 1
            if between:
                between()
            time.sleep(min(gap, max(0.0, end - time.monotonic())))


# ---- zUMbRAX ----

class Screen:
    """Fast looks at the game's two pictures through the X socket."""

    def __init__(self, wire, origin):
        self.wire, self.origin = wire, origin
        self.intro = _masked(bgrx_of_rgb(intro_picture().data))
        self.welcome = _masked(bgrx_of_rgb(expected_board("WELCOME TO zUMbRAX!").data))

    def playfield(self):
        return _masked(self.wire.get_image(self.origin[0], self.origin[1], 190, 210))

    def board(self):
        return _masked(self.wire.get_image(self.origin[0] - 116, self.origin[1] + 229, 309, 29))

    def shows_intro(self):
        return self.playfield() == self.intro


def _masked(bgrx):
    # The padding byte of a 24-bit pixel is whatever the server left there.
    b = bytearray(bgrx)
    b[3::4] = bytes(len(b) // 4)
    return bytes(b)


def copy_program(executable):
    d = tempfile.mkdtemp(prefix="zumbrax-perf-")
    os.chmod(d, 0o755)
    shutil.copy2(executable, d)
    help_file = os.path.join(os.path.dirname(executable), "zumbrax.hlp")
    if os.path.exists(help_file):
        shutil.copy2(help_file, d)
    return d, os.path.join(d, os.path.basename(executable))


def zumbrax_startup(x, executable, runs):
    # One run through the harness finds where the playfield lands (the menu bar's height
    # depends on the style); the timed runs then look only there.
    probe = Game(x, executable)
    origin = probe.origin
    probe.kill()
    wire = XWire(x.display)
    screen = Screen(wire, origin)
    times, boards = [], []
    for _ in range(runs):
        wait_for("the screen clear of the last window", lambda: not screen.shows_intro(), 10, 0.01)
        d, exe = copy_program(executable)
        t0 = time.monotonic()
        p = subprocess.Popen([exe], cwd=d, env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        intro_at = board_at = None
        while time.monotonic() - t0 < 20 and (intro_at is None or board_at is None):
            now = time.monotonic()
            if intro_at is None and screen.shows_intro():
                intro_at = now - t0
            if board_at is None and screen.board() == screen.welcome:
                board_at = now - t0
            time.sleep(0.001)
        p.kill()
        p.wait()
        shutil.rmtree(d, ignore_errors=True)
        if intro_at is None or board_at is None:
            raise RuntimeError("the intro picture or the welcome board never showed")
        times.append(intro_at)
        boards.append(max(intro_at, board_at))
    wire.close()
    return {"intro_ms": [round(t * 1000, 1) for t in times], "complete_ms": [round(t * 1000, 1) for t in boards],
            "median_intro_ms": round(statistics.median(times) * 1000, 1),
            "median_complete_ms": round(statistics.median(boards) * 1000, 1),
            "first_ms": round(times[0] * 1000, 1)}


def start_game(x, wire, screen):
    """Ctrl+S, then wait until the intro picture has given way to the maze."""
    wire.key("ctrl+s")
    wait_for("the maze after Ctrl+S", lambda: not screen.shows_intro(), 10, 0.01)


def zumbrax_cpu_and_memory(x, executable, idle_s, play_s, seed):
    game = Game(x, executable)
    try:
        wire = XWire(x.display)
        screen = Screen(wire, game.origin)
        pid = game.process.pid
        time.sleep(2)  # start-up work done
        meter = CpuMeter(pid)
        time.sleep(idle_s)
        idle = meter.percent()
        hwm_idle = status_kb(pid, "VmHWM")
        start_game(x, wire, screen)
        # "Level 1, READY ..." lasts 3.85 s; the playing figure starts at "GO!".
        time.sleep(4.0)
        # First the game's own work alone: no key held, the snake running its corridors.
        meter = CpuMeter(pid)
        time.sleep(min(play_s, 15.0))
        nokey = meter.percent()
        restarts = [0]

        def restart_when_over():
            if screen.shows_intro():
                start_game(x, wire, screen)
                restarts[0] += 1

        player = Player(wire, ["n", "q", "m", "a"], seed)
        meter = CpuMeter(pid)
        motion = MotionSampler(x.display, pid)
        motion.start()
        player.play(play_s, restart_when_over)
        play = meter.percent()
        play.update(motion.stop())
        result = {"idle": idle, "nokey": nokey, "play": play, "held_fraction": player.held_time / play["seconds"],
                  "holds": player.holds, "restarts": restarts[0],
                  "vmhwm_kb": status_kb(pid, "VmHWM"), "vmhwm_idle_kb": hwm_idle, "vmrss_kb": status_kb(pid, "VmRSS")}
        wire.close()
        return result
    finally:
        game.kill()


# ---- pacing, from the traced build ----

def read_trace(path):
    steps, seconds, messages = [], [], []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "step":
                steps.append((int(parts[1]), int(parts[2]), int(parts[3]), int(parts[4]), int(parts[5]), int(parts[6])))
            elif parts[0] == "second":
                seconds.append((int(parts[1]), int(parts[2])))
            elif parts[0] == "message":
                messages.append((int(parts[1]), line.split(" ", 2)[2].rstrip("\n")))
    # A Start Game during play draws the new maze once while the state is still gsPlaying.
    starts = [t for t, text in messages if text.startswith("Level ")]
    steps = [s for s in steps if not any(0 <= t - s[0] < 5_000_000 for t in starts)]
    return steps, seconds, messages


def runs_of(times, gap_ns, ok=lambda a, b: True):
    """Splits time stamps into runs of neighbours closer than gap_ns."""
    runs, current = [], []
    for item in times:
        if current and (item[0] - current[-1][0] > gap_ns or not ok(current[-1], item)):
            runs.append(current)
            current = []
        current.append(item)
    if current:
        runs.append(current)
    return runs


def rate(runs):
    intervals = sum(len(r) - 1 for r in runs)
    span = sum(r[-1][0] - r[0][0] for r in runs) / 1e9
    return intervals, span, (intervals / span if span else 0.0)


def zumbrax_pacing(x, executable, play_s, seed, busy):
    loops = []
    if busy:
        for _ in range(os.cpu_count()):
            loops.append(subprocess.Popen(["sh", "-c", "while :; do :; done"]))
    game = None
    try:
        game = Game(x, executable)
        wire = XWire(x.display)
        screen = Screen(wire, game.origin)
        trace = os.path.join(game.dir, "zumbrax.trace")
        start_game(x, wire, screen)
        player = Player(wire, ["n", "q", "m", "a"], seed)

        def played():
            # Long enough for both figures: the steps and the countdown's seconds.
            steps, seconds, _ = read_trace(trace)
            counted = rate(runs_of(seconds, 1_500_000_000, lambda a, b: b[1] == a[1] - 1))[1]
            return min(rate(runs_of(steps, 150_000_000))[1], counted + 0.5)

        deadline = time.monotonic() + max(4 * play_s, 120)
        while played() < play_s and time.monotonic() < deadline:
            player.play(3.0, lambda: screen.shows_intro() and start_game(x, wire, screen))
        steps, seconds, messages = read_trace(trace)
        wire.close()
    finally:
        if game:
            game.kill()
        for p in loops:
            p.kill()
            p.wait()
    step_runs = runs_of(steps, 150_000_000)
    n, span, per_s = rate(step_runs)
    intervals = sorted((b[0] - a[0]) / 1e6 for r in step_runs for a, b in zip(r, r[1:]))
    # Countdown seconds: runs of consecutive clock values within one life.
    second_runs = runs_of(seconds, 1_500_000_000, lambda a, b: b[1] == a[1] - 1)
    sn, sspan, sper = rate(second_runs)
    # Repaint per step: what the image controls painted between one step and the next,
    # leaving out the steps where the board also showed a new text.
    message_times = [t for t, _ in messages]
    pixels, events, moved_pixels = [], [], []
    for r in step_runs:
        for a, b in zip(r, r[1:]):
            if any(a[0] <= t <= b[0] for t in message_times):
                continue
            pixels.append(b[5] - a[5])
            events.append(b[4] - a[4])
    return {
        "busy_loops": len(loops), "steps": n, "seconds_played": span, "steps_per_s": per_s,
        "step_error_percent": 100.0 * (per_s - 10.0) / 10.0,
        "interval_ms": {"median": statistics.median(intervals), "p99": intervals[int(0.99 * (len(intervals) - 1))],
                        "max": intervals[-1], "min": intervals[0]},
        "countdown_seconds": sn, "countdown_span": sspan, "countdown_rate": sper,
        "countdown_error_percent": 100.0 * (sper - 1.0) if sspan else None,
        "repaint_pixels": {"median": statistics.median(pixels), "mean": statistics.fmean(pixels),
                           "p99": sorted(pixels)[int(0.99 * (len(pixels) - 1))], "max": max(pixels),
                           "steps": len(pixels)},
        "repaint_events_median": statistics.median(events),
        "moved_steps": sum(1 for r in step_runs for s in r if s[3]),
    }


# ---- rivals ----

class Rival:
    def __init__(self, name, x, env):
        self.name, self.x, self.env = name, x, env
        self.home = tempfile.mkdtemp(prefix=f"perf-{name}-")
        self.process = None

    def start(self):
        env = dict(self.env, HOME=self.home)
        self.process = subprocess.Popen([RIVALS[self.name]], env=env, cwd=self.home,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.process

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def close(self):
        self.stop()
        shutil.rmtree(self.home, ignore_errors=True)


def settled_startup(wire, start, settle_s=1.5, timeout=30):
    """Starts a program and watches the whole screen: the time of its first picture and of the
    last change before the screen stood still for settle_s."""
    blank = wire.get_image(0, 0, 1024, 768)
    t0 = time.monotonic()
    process = start()
    first = last = None
    previous = blank
    while time.monotonic() - t0 < timeout:
        now = time.monotonic()
        shot = wire.get_image(0, 0, 1024, 768)
        if shot != previous:
            last = now - t0
            if first is None:
                first = last
            previous = shot
        elif last is not None and now - t0 - last > settle_s:
            break
        if process.poll() is not None:
            raise RuntimeError("the program ended at start-up")
        time.sleep(0.002)
    return first, last


def generic_startups(x, runs, start_and_stop):
    wire = XWire(x.display)
    firsts, lasts = [], []
    for _ in range(runs):
        start, stop = start_and_stop()
        try:
            first, last = settled_startup(wire, start)
        finally:
            stop()
        time.sleep(0.5)
        if first is not None:
            firsts.append(first)
            lasts.append(last)
    wire.close()
    if not firsts:
        return None
    return {"first_ms": round(statistics.median(firsts) * 1000, 1),
            "settled_ms": round(statistics.median(lasts) * 1000, 1), "runs": len(firsts)}


def rival_measure(name, x, env, runs, idle_s, play_s, seed):
    rival = Rival(name, x, env)
    try:
        startup = generic_startups(x, runs, lambda: (rival.start, rival.stop))
        p = rival.start()
        wire = XWire(x.display)
        time.sleep(5)
        if p.poll() is not None:
            return {"error": "ended at start-up"}
        meter = CpuMeter(p.pid)
        time.sleep(idle_s)
        idle = meter.percent()
        if name == "gnome-nibbles":
            # Let's Play, Next (1 human, 3 computer worms), Next (medium speed), Start.
            for _ in range(4):
                x.run("xdotool", "mousemove", "369", "636", "click", "1")
                time.sleep(1.0)
            time.sleep(3.5)  # its count-down
            keys = ["Left", "Up", "Right", "Down"]
        else:
            x.run("xdotool", "mousemove", "350", "250", "click", "1")  # the keyboard to its window
            time.sleep(0.5)
            keys = ["Left", "Up", "Right", "Down"]  # a direction key also starts each round
        player = Player(wire, keys, seed)
        meter = CpuMeter(p.pid)
        motion = MotionSampler(x.display, p.pid)
        motion.start()
        player.play(play_s)
        play = meter.percent()
        play.update(motion.stop())
        result = {"startup": startup, "idle": idle, "play": play, "vmhwm_kb": status_kb(p.pid, "VmHWM"),
                  "held_fraction": player.held_time / play["seconds"], "notes": RIVAL_NOTES[name]}
        shot = os.path.join(tempfile.gettempdir(), f"perf-{name}.png")
        subprocess.run(["import", "-window", "root", shot], env=x.env, check=False)
        result["screenshot"] = shot
        wire.close()
        return result
    finally:
        rival.close()


def session_bus():
    """A D-Bus session for the rivals, as a desktop has one (ksnakeduel refuses to start without)."""
    if not shutil.which("dbus-daemon"):
        return None, {}
    p = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = p.stdout.readline().strip()
    return p, {"DBUS_SESSION_BUS_ADDRESS": address}


# ---- the report ----

def fmt(v, digits=2):
    return f"{v:.{digits}f}"


def write_report(path, m, z, pacing, rivals, args):
    st, cpu = z["startup"], z["cpu"]
    quiet, busy = pacing["quiet"], pacing["busy"]
    lines = []
    add = lines.append
    add("# Performance")
    add("")
    add("Measured by `python3 bench/perf.py" + (" --rivals" if rivals else "") + "` on the program a player runs "
        "(Release build), in a real X server (Xvfb, 1024 × 768 × 24, no window manager), driven through the "
        "X server's XTEST extension as xdotool drives it. Written by the script; the figures are not asserted "
        "anywhere.")
    add("")
    add(f"- Date: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}")
    add(f"- Machine: {m['cpu']}, {m['cores']} cores, {m['memory_gib']} GiB, Linux {m['kernel']}, "
        f"virtualisation: {m['virtualisation']}")
    add(f"- Qt {m['qt']}, Xvfb {m['xvfb']}, Python {m['python']}")
    add(f"- A bare 50 ms sleep-and-wake costs a process {fmt(m['wakeup_us'], 1)} µs of CPU on this machine "
        f"(so 21 wakeups a second cost {fmt(m['wakeup_us'] * 21 / 1e4, 3)} % of a core before any work).")
    add("")
    add("## zUMbRAX against its targets")
    add("")
    add("| What | Figure | Target |")
    add("|---|---|---|")
    add(f"| Start-up, process start to the intro picture on screen (median of {len(st['intro_ms'])}) | "
        f"{fmt(st['median_intro_ms'], 1)} ms | ≤ 150 ms |")
    add(f"| Start-up to intro and welcome board both shown (median) | {fmt(st['median_complete_ms'], 1)} ms | |")
    add(f"| CPU at the intro, {fmt(cpu['idle']['seconds'], 0)} s (utime+stime; schedstat) | "
        f"{fmt(cpu['idle']['stat_percent'], 3)} %; {fmt(cpu['idle']['sched_percent'], 3)} % | ≤ 0.1 % |")
    add(f"| CPU playing, {fmt(cpu['nokey']['seconds'], 0)} s with no key held (utime+stime; schedstat) | "
        f"{fmt(cpu['nokey']['stat_percent'], 3)} %; {fmt(cpu['nokey']['sched_percent'], 3)} % | ≤ 0.5 % |")
    add(f"| CPU playing, {fmt(cpu['play']['seconds'], 0)} s, keys held {fmt(100 * cpu['held_fraction'], 0)} % "
        f"of the time (utime+stime; schedstat) | {fmt(cpu['play']['stat_percent'], 3)} %; "
        f"{fmt(cpu['play']['sched_percent'], 3)} % | ≤ 0.5 % |")
    add(f"| Peak resident set (VmHWM) after the game | {fmt(cpu['vmhwm_kb'] / 1024, 1)} MB | ≤ 40 MB |")
    for label, p in (("quiet machine", quiet), (f"{busy['busy_loops']} busy loops", busy)):
        add(f"| Snake steps per second, {fmt(p['seconds_played'], 1)} s of play, {label} | "
            f"{fmt(p['steps_per_s'], 4)} ({p['step_error_percent']:+.3f} %) | 10.0 ± 0.5 % |")
    for label, p in (("quiet machine", quiet), ("busy loops", busy)):
        if p["countdown_error_percent"] is not None:
            add(f"| Countdown seconds per wall second, {p['countdown_seconds']} s counted, {label} | "
                f"{fmt(p['countdown_rate'], 5)} ({p['countdown_error_percent']:+.3f} %) | 1 ± 0.2 % |")
    rp = quiet["repaint_pixels"]
    add(f"| Pixels repainted per snake step (median; mean; 99th percentile) | {fmt(rp['median'], 0)}; "
        f"{fmt(rp['mean'], 0)}; {rp['p99']} of {PLAYFIELD_PIXELS} | changed cells only |")
    add("")
    add("Details:")
    add("")
    add(f"- Start-up runs, intro on screen (ms): {', '.join(fmt(t, 1) for t in st['intro_ms'])}; the first run "
        f"(caches cold for a new copy of the program) {fmt(st['first_ms'], 1)} ms.")
    add(f"- Playing: {cpu['holds']} key holds of 0.15–1.2 s with gaps of 0.1–0.6 s (N, Q, M, A at random, the same "
        f"seed for every program); {cpu['restarts']} restarts with Ctrl+S after a game over. VmHWM at the intro "
        f"{fmt(cpu['vmhwm_idle_kb'] / 1024, 1)} MB, VmRSS at the end {fmt(cpu['vmrss_kb'] / 1024, 1)} MB.")
    for label, p in (("Quiet", quiet), ("Busy", busy)):
        iv = p["interval_ms"]
        add(f"- {label}: {p['steps']} step intervals, median {fmt(iv['median'], 2)} ms, min {fmt(iv['min'], 2)} ms, "
            f"99th percentile {fmt(iv['p99'], 2)} ms, max {fmt(iv['max'], 2)} ms; "
            f"{p['moved_steps']} steps moved the head.")
    if z.get("baseline"):
        b = z["baseline"]
        add(f"- Before the tuning below (`{z['baseline_label']}`, measured in the same run): CPU at the intro "
            f"{fmt(b['idle']['sched_percent'], 3)} %, playing with no key {fmt(b['nokey']['sched_percent'], 3)} %, "
            f"playing with keys {fmt(b['play']['sched_percent'], 3)} % (schedstat); VmHWM {fmt(b['vmhwm_kb'] / 1024, 1)} MB.")
    add(f"- Repaint: {rp['steps']} steps counted, median {fmt(quiet['repaint_events_median'], 0)} paint event per "
        f"step; a step paints the cells whose tile changed (head, neck, tail: 2–4 cells of 100 pixels), against "
        f"{PLAYFIELD_PIXELS} for the whole playfield; a step in which the snake stands at a fork repaints nothing "
        f"({quiet['steps'] - quiet['moved_steps']} of {quiet['steps']} here). The largest, {rp['max']} pixels, is "
        f"the step in which the board (309 × 29) is cleared 5 s into a life.")
    add("")
    add("The soak (random input for 10 minutes: alive, Ctrl+P answered, memory flat, settings written) is in "
        "docs/soak.md, from bench/soak.py; bench/memcheck.sh runs the unit test programs under Valgrind.")
    add("")
    if rivals:
        add("## Beside two snake games a Linux player might pick instead")
        add("")
        add("Same run, same X server, same key pattern (arrow keys for them). Their start-up is the time to "
            "the last change of the screen before it stood still for 1.5 s (zUMbRAX measured the same way "
            "for the ratio); the ratio is theirs over ours.")
        add("")
        add("| Program | Start-up (settled) | CPU idle | CPU playing, 30 s | CPU in the seconds the picture moved | "
            "Peak memory (VmHWM) |")
        add("|---|---|---|---|---|---|")
        zs = z["generic_startup"]
        zp = cpu["play"]

        def ratio(theirs, ours, digits=1):
            # Against a figure at the measuring floor a ratio says nothing.
            if theirs is None or ours is None or ours < 0.02 or theirs < 0.02:
                return ""
            return f" (× {fmt(theirs / ours, digits)})"

        def moving(p):
            if p.get("moving_percent") is None:
                return "no second moved"
            return f"{fmt(p['moving_percent'], 3)} % ({fmt(p['moving_seconds'], 0)} of {fmt(p['of_seconds'], 0)} s)"

        add(f"| zUMbRAX | {fmt(zs['settled_ms'], 0)} ms | {fmt(cpu['idle']['sched_percent'], 3)} % | "
            f"{fmt(zp['sched_percent'], 3)} % | {moving(zp)} | {fmt(cpu['vmhwm_kb'] / 1024, 1)} MB |")
        for name, r in rivals.items():
            if "error" in r:
                add(f"| {name} | {r['error']} | | | | |")
                continue
            s, rp = r["startup"], r["play"]
            add(f"| {name} | {fmt(s['settled_ms'], 0)} ms{ratio(s['settled_ms'], zs['settled_ms'])} | "
                f"{fmt(r['idle']['sched_percent'], 3)} %{ratio(r['idle']['sched_percent'], cpu['idle']['sched_percent'])} | "
                f"{fmt(rp['sched_percent'], 3)} %{ratio(rp['sched_percent'], zp['sched_percent'])} | "
                f"{moving(rp)}{ratio(rp.get('moving_percent'), zp.get('moving_percent'))} | "
                f"{fmt(r['vmhwm_kb'] / 1024, 1)} MB{ratio(r['vmhwm_kb'], cpu['vmhwm_kb'])} |")
        add("")
        add("Ratios are theirs over zUMbRAX's; none is given where a figure sits at the measuring floor "
            "(below 0.02 %): at rest all three sleep, zUMbRAX waking once a second for its countdown timer.")
        add("")
        for name, r in rivals.items():
            if "notes" in r:
                add(f"- {name}: {r['notes']}")
        add("")
    # The browser build's figures are measured by bench/web_perf.py into docs/performance-web.md, a
    # section of its own that starts with its "## " heading; whoever writes this report keeps it in.
    web_figures = os.path.join(ROOT, "docs", "performance-web.md")
    if os.path.exists(web_figures):
        with open(web_figures) as f:
            lines += f.read().rstrip("\n").split("\n") + [""]
    add("## Tuning")
    add("")
    for text in TUNING_NOTES:
        add(f"- {text}")
    add("")
    add("## How")
    add("")
    for text in args.method_notes:
        add(f"- {text}")
    add("")
    with open(path, "w") as f:
        f.write("\n".join(lines))


RIVAL_NOTES = {
    "gnome-nibbles": "GTK 3 with Clutter, which draws through OpenGL: under Xvfb Mesa renders it in software, so "
                     "its playing figure holds rendering a GPU would take over on a desktop. It ran as installed "
                     "(LIBGL_ALWAYS_SOFTWARE was not needed). Played as 1 human worm (arrow keys) against 3 "
                     "computer worms at medium speed, reached by clicking Let's Play, Next, Next, Start; when the "
                     "human worm's lives run out it shows its score table and stops moving, which the last column "
                     "leaves out.",
    "ksnakeduel": "Qt 5 with KDE Frameworks; it will not start without a D-Bus session, so the script starts one "
                  "for it as a desktop has. Played against the computer with the arrow keys, which also start "
                  "each new round after a crash.",
}

TUNING_NOTES = [
    "At the intro the 50 ms tick has nothing to do, yet it woke the program 20 times a second: on this "
    "machine each wake-up of a Qt program costs 70–110 µs of CPU (a bare C `poll()` wake-up 35–70 µs, the "
    "virtual machine's timers and cold caches; the instructions run are only ~4,000, counted with callgrind). "
    "The main window now disables TM_MainTimer when a tick finds the game idle, and Start Game enables it "
    "again (app/main_window.cpp). The tick still runs in every other state, also while paused; the countdown "
    "timer runs throughout. Nothing a player sees changes: the only way out of the idle state is Start Game.",
    "Each snake step repaints a few cells. Through X's shared-memory images Qt must know the server has read "
    "the last picture before it paints over it, and so it made a GetInputFocus round trip before nearly every "
    "step's repaint (seen with strace): two more thread wake-ups per step. The toolkit layer now asks Qt to "
    "send the pictures over the connection instead (QT_XCB_NO_MITSHM, set in TApplication::Initialize unless "
    "the user set it; platform/forms.cpp), which for a few 10 × 10 cells is cheaper than the wait.",
    "What remains while playing is the tick itself (20 wake-ups a second, the game's pacing) and Qt's "
    "paint-and-flush of the changed cells, ~80,000 instructions a step. A held key adds X's auto-repeat: past "
    "660 ms every repeat is a release and a press, and Qt answers each press by writing _NET_WM_USER_TIME on "
    "the window, whose PropertyNotify wakes the program once more. With a window manager that supports "
    "_NET_WM_USER_TIME_WINDOW (the usual desktops) Qt writes it on a separate window and that wake-up goes.",
    "The CPU figures vary by ±30 % between runs on this shared machine (other builds run beside it); the "
    "before/after line compares two builds measured one after the other in the same run.",
]

METHOD_NOTES = [
    "Each run uses its own temporary directory holding a copy of the program and its help file, so every "
    "start finds no settings file and opens at (20, 20).",
    "Start-up: `time.monotonic()` just before the process is spawned, then the playfield's 190 × 210 "
    "rectangle is read with X GetImage about every millisecond (bench/xwire.py talks to the X socket "
    "directly; a screenshot tool takes ~100 ms) until it equals the intro picture. The board is read the "
    "same way for the welcome text. The program is killed after each run.",
    "CPU: utime+stime of the process from /proc/<pid>/stat (clock ticks of 10 ms), and the sum of "
    "its threads' run time from /proc/<pid>/task/*/schedstat (ns) for the finer figure. The idle figure "
    "is taken from 2 s after start; the playing figure from 4 s after Ctrl+S (\"GO!\"), while keys are "
    "held and released as a player's would be: an X server repeats a key held longer than its delay "
    "(660 ms in Xvfb, then 25 a second), and each repeat is a release and a press that Qt handles and "
    "answers with a window property change.",
    "Memory: VmHWM from /proc/<pid>/status, after the game.",
    "Pacing: `zumbrax-trace` is the same program (app/main.cpp's two forms and event loop, the same "
    "libraries), built only with `-DZUMBRAX_TRACE_TICKS=ON`, whose screen object passes every call to the "
    "real window and writes a CLOCK_MONOTONIC time stamp for each playfield draw in the playing state "
    "(one per snake step) and each countdown second, to zumbrax.trace beside the program. The player's "
    "program has no such code, option or variable. Steps per second = step intervals / time between the "
    "first and last step of each uninterrupted stretch of play (a lost life or a cleared maze ends a "
    "stretch), summed over at least 30 s of play; seconds the same over runs of consecutive clock values. "
    "The busy run starts one `sh` busy loop per core (`nproc`) before the game and stops them after.",
    "Repaint: the toolkit layer counts, for its image controls, the paint events and the area of their "
    "regions (platform/qt_bridge.h `ImagePaintStats`); the trace writes the running totals at each step, "
    "and the difference between two steps is one step's repaint. Steps where the board showed a new text "
    "are left out.",
]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-perf"))
    ap.add_argument("--no-build", action="store_true", help="use the build directory as it is")
    ap.add_argument("--runs", type=int, default=11, help="start-up runs (median)")
    ap.add_argument("--seconds", type=float, default=30.0, help="length of each idle, playing and pacing figure")
    ap.add_argument("--rivals", action="store_true", help="also measure gnome-nibbles and ksnakeduel")
    ap.add_argument("--install-rivals", action="store_true", help="apt-get install them first (implies --rivals)")
    ap.add_argument("--output", default=os.path.join(ROOT, "docs", "performance.md"))
    ap.add_argument("--json", help="also write the raw figures here")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--baseline", help="another build of the program (e.g. before a change) whose CPU and "
                                       "memory are measured in the same run, for comparison")
    ap.add_argument("--baseline-label", default="baseline")
    args = ap.parse_args()
    args.rivals = args.rivals or args.install_rivals
    args.method_notes = METHOD_NOTES

    if not args.no_build:
        subprocess.run(["cmake", "-S", ROOT, "-B", args.build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DZUMBRAX_TESTS=OFF", "-DZUMBRAX_TRACE_TICKS=ON"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", args.build_dir, "--target", "zumbrax", "zumbrax-trace"], check=True,
                       stdout=subprocess.DEVNULL)
    exe = os.path.join(args.build_dir, "bin", "zumbrax")
    traced = os.path.join(args.build_dir, "bin", "zumbrax-trace")
    if args.install_rivals:
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + list(RIVALS), check=True, env=env)

    m = machine()
    m["wakeup_us"] = wakeup_cost_us()
    x = XServer()
    bus = None
    try:
        print("start-up ...", flush=True)
        z = {"startup": zumbrax_startup(x, exe, args.runs)}
        print(json.dumps(z["startup"]), flush=True)
        print("CPU and memory ...", flush=True)
        z["cpu"] = zumbrax_cpu_and_memory(x, exe, args.seconds, args.seconds, args.seed)
        print(json.dumps(z["cpu"]), flush=True)
        if args.baseline:
            print("baseline CPU and memory ...", flush=True)
            z["baseline"] = zumbrax_cpu_and_memory(x, args.baseline, args.seconds, args.seconds, args.seed)
            z["baseline_label"] = args.baseline_label
            print(json.dumps(z["baseline"]), flush=True)
        print("pacing ...", flush=True)
        pacing = {"quiet": zumbrax_pacing(x, traced, args.seconds, args.seed, False)}
        print(json.dumps(pacing["quiet"]), flush=True)
        pacing["busy"] = zumbrax_pacing(x, traced, args.seconds, args.seed, True)
        print(json.dumps(pacing["busy"]), flush=True)
        rivals = {}
        if args.rivals:
            def zumbrax_start_stop():
                d, copy = copy_program(exe)
                box = {}

                def start():
                    box["p"] = subprocess.Popen([copy], cwd=d, env=x.env, stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
                    return box["p"]

                def stop():
                    box["p"].kill()
                    box["p"].wait()
                    shutil.rmtree(d, ignore_errors=True)
                return start, stop

            z["generic_startup"] = generic_startups(x, max(3, args.runs // 2), zumbrax_start_stop)
            bus, bus_env = session_bus()
            for name in RIVALS:
                if not os.path.exists(RIVALS[name]):
                    rivals[name] = {"error": "not installed (--install-rivals)"}
                    continue
                print(f"{name} ...", flush=True)
                rivals[name] = rival_measure(name, x, dict(x.env, **bus_env), max(3, args.runs // 2),
                                             args.seconds, args.seconds, args.seed)
                print(json.dumps(rivals[name]), flush=True)
        write_report(args.output, m, z, pacing, rivals, args)
        if args.json:
            with open(args.json, "w") as f:
                json.dump({"machine": m, "zumbrax": z, "pacing": pacing, "rivals": rivals}, f, indent=1)
        print(f"written to {args.output}")
    finally:
        if bus:
            bus.kill()
            bus.wait()
        x.close()


if __name__ == "__main__":
    main()
