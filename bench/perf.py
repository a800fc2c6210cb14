#!/usr/bin/env python3
"""Measures the real game as a player's machine runs it, in a real X server (Xvfb), writes the
figures to docs/performance.json and renders docs/performance.md from bench/performance.md.in.

  start-up   process start to the intro picture on the screen, beside bench/bare_window (a plain
             Qt window of the same size built in the same tree), rounds interleaved; median
  CPU        utime+stime (/proc/<pid>/stat) and the threads' schedstat (ns), and wake-ups (the
             main thread's voluntary context switches, /proc/<pid>/task/<pid>/status) at the
             intro, playing with no key held and playing with keys held and released; the median
             of --cpu-runs runs
  memory     VmHWM after the game
  pacing     snake steps and countdown seconds against CLOCK_MONOTONIC, from zumbrax-trace, on a
             quiet machine and with a busy loop on every core
  repaint    pixels the image controls repaint per snake step
  --baseline another build directory (e.g. of the commit before a change): its start-up, CPU,
             wake-ups and pacing in the same run, as the "before" of the report
  --rivals   gnome-nibbles and ksnakeduel measured the same way (--install-rivals apt-gets them)
  --render   only renders docs/performance.md again from the JSON

The browser build's section, docs/performance-web.md from bench/web_perf.py, and the race's,
docs/performance-race.json from bench/race_cost.py, go into the report as they stand. Nothing
here is a pass/fail test; the targets stand beside the figures.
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
from xdisplay import XDisplay, bgrx_of_rgb, masked  # noqa: E402
from xharness import Game, XServer, intro_picture, wait_for  # noqa: E402
from test_sound import SoundServer  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
PLAYFIELD_PIXELS = 190 * 210
RIVALS = {"gnome-nibbles": "/usr/games/gnome-nibbles", "ksnakeduel": "/usr/games/ksnakeduel"}
TEAL = bytes([128, 128, 0, 0])  # bare_window's fill, as masked BGRX


# ---- what the kernel says about a process ----

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def threads(pid):
    return glob.glob(f"/proc/{pid}/task/*")


def cpu_ns(pid):
    total = 0
    for t in threads(pid):
        try:
            with open(t + "/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total


def status_value(path, key):
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return 0


def switches(pid):
    """Voluntary context switches: of the main thread, and of all threads."""
    main = status_value(f"/proc/{pid}/task/{pid}/status", "voluntary_ctxt_switches")
    return main, sum(status_value(t + "/status", "voluntary_ctxt_switches") for t in threads(pid))


class Meter:
    def __init__(self, pid):
        self.pid = pid
        self.t, self.ticks, self.ns, self.sw = time.monotonic(), cpu_ticks(pid), cpu_ns(pid), switches(pid)

    def read(self):
        dt = time.monotonic() - self.t
        sw = switches(self.pid)
        return {"seconds": dt, "stat_percent": 100.0 * (cpu_ticks(self.pid) - self.ticks) / CLK_TCK / dt,
                "sched_percent": 100.0 * max(0, cpu_ns(self.pid) - self.ns) / 1e9 / dt,
                "wakeups_main": (sw[0] - self.sw[0]) / dt, "wakeups_all": max(0, sw[1] - self.sw[1]) / dt}


def status_kb(pid, key):
    return status_value(f"/proc/{pid}/status", key)


class MotionSampler(threading.Thread):
    """Once a second: the CPU time and whether anything on the screen moved, so that a playing
    figure can leave out the seconds after a game ended on a still picture."""

    def __init__(self, display, pid):
        super().__init__(daemon=True)
        self.x, self.pid, self.samples, self.stop_event = XDisplay(display), pid, [], threading.Event()

    def run(self):
        last_t, last_ns, last_shot = time.monotonic(), cpu_ns(self.pid), self.x.get_image(0, 0, 1024, 768)
        while not self.stop_event.wait(1.0):
            t, ns, shot = time.monotonic(), cpu_ns(self.pid), self.x.get_image(0, 0, 1024, 768)
            self.samples.append((t - last_t, max(0, ns - last_ns), shot != last_shot))
            last_t, last_ns, last_shot = t, ns, shot

    def stop(self):
        self.stop_event.set()
        self.join()
        self.x.close()
        moving = [(dt, ns) for dt, ns, moved in self.samples if moved]
        seconds = sum(dt for dt, _ in moving)
        return {"moving_seconds": seconds, "of_seconds": sum(dt for dt, _, _ in self.samples),
                "moving_percent": 100.0 * sum(ns for _, ns in moving) / 1e9 / seconds if seconds else None}


def machine():
    def first(path, prefix):
        with open(path) as f:
            return next((line.split(":", 1)[1].strip() for line in f if line.startswith(prefix)), "unknown")

    def version(package):
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True).stdout

    virt = subprocess.run(["systemd-detect-virt"], capture_output=True, text=True).stdout.strip() \
        if shutil.which("systemd-detect-virt") else ""
    code = "import select,time\np=select.poll();t=time.process_time()\nfor i in range(100): p.poll(50)\n" \
           "print((time.process_time()-t)/100*1e6)\n"
    return {"date": datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), "cpu": first("/proc/cpuinfo", "model name"),
            "cores": os.cpu_count(), "memory_gib": round(int(first("/proc/meminfo", "MemTotal").split()[0]) / 2**20, 1),
            "kernel": platform.release(), "virtualisation": virt or "none detected", "qt": version("libqt6core6"),
            "xvfb": version("xvfb"), "python_xlib": version("python3-xlib"), "python": platform.python_version(),
            "load": os.getloadavg()[0],
            "wakeup_us": float(subprocess.run([sys.executable, "-c", code], capture_output=True, text=True).stdout)}


# ---- driving a game ----

class Player:
    """Holds and releases steering keys at random, the same pattern for every game measured."""

    def __init__(self, x, keys, seed):
        self.x, self.keys, self.rng = x, keys, random.Random(seed)
        self.held_time, self.holds = 0.0, 0

    def play(self, seconds, between=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            key, hold, gap = self.rng.choice(self.keys), self.rng.uniform(0.15, 1.2), self.rng.uniform(0.1, 0.6)
            self.x.keydown(key)
            self.x.sync()
            t = time.monotonic()
            time.sleep(min(hold, max(0.0, end - t)))
            self.x.keyup(key)
            self.x.sync()
            self.held_time += time.monotonic() - t
            self.holds += 1
            if between:
                between()
            time.sleep(min(gap, max(0.0, end - time.monotonic())))


class Screen:
    def __init__(self, x, origin):
        self.x, self.origin = x, origin
        self.intro = masked(bgrx_of_rgb(intro_picture().data))

    def playfield(self):
        return masked(self.x.get_image(self.origin[0], self.origin[1], 190, 210))

    def shows_intro(self):
        return self.playfield() == self.intro

    def shows_bare(self):
        return self.playfield() == TEAL * PLAYFIELD_PIXELS


def copy_program(executable):
    d = tempfile.mkdtemp(prefix="zumbrax-perf-")
    os.chmod(d, 0o755)
    shutil.copy2(executable, d)
    help_file = os.path.join(os.path.dirname(executable), "zumbrax.hlp")
    if os.path.exists(help_file):
        shutil.copy2(help_file, d)
    return d, os.path.join(d, os.path.basename(executable))


def window_place(x, executable):
    """Where the playfield lands and the window's size (the menu bar's height depends on the style)."""
    game = Game(x, executable)
    try:
        window = game._main_window()
        _, _, w, h = x.geometry(window)
        return game.origin, (w, h)
    finally:
        game.kill()


def startups(x, programs, origin, size, rounds):
    """Process start to the program's picture on the screen (the playfield's rectangle showing the
    intro, or bare_window's teal there), polled about every millisecond; rounds interleaved so
    that the machine's ups and downs fall on every program alike."""
    xd = XDisplay(x.display)
    screen = Screen(xd, origin)
    times = {name: [] for name in programs}
    for _ in range(rounds):
        for name, exe in programs.items():
            bare = os.path.basename(exe) == "bare_window"
            shows = screen.shows_bare if bare else screen.shows_intro
            wait_for("the screen clear of the last window", lambda: not screen.shows_intro() and not screen.shows_bare(),
                     10, 0.01)
            d, copy = copy_program(exe)
            args = [copy] + (["--size", f"{size[0]}x{size[1]}"] if bare else [])
            t0 = time.monotonic()
            p = subprocess.Popen(args, cwd=d, env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shown = None
            while time.monotonic() - t0 < 20 and shown is None:
                if shows():
                    shown = time.monotonic() - t0
                time.sleep(0.0005)
            p.kill()
            p.wait()
            shutil.rmtree(d, ignore_errors=True)
            if shown is None:
                raise RuntimeError(f"{name} never showed its picture")
            times[name].append(round(shown * 1000, 1))
    xd.close()
    return {name: {"runs_ms": t, "median_ms": statistics.median(t)} for name, t in times.items()}


def start_game(xd, screen):
    xd.key("ctrl+s")
    wait_for("the maze after Ctrl+S", lambda: not screen.shows_intro(), 10, 0.01)


def zumbrax_cpu(x, executable, idle_s, play_s, seed, sound=None, sound_on=False):
    """With `sound` (a SoundServer) the game plays to it, its Sound switch on or off."""
    extra = {"PULSE_SERVER": sound.env["PULSE_SERVER"]} if sound else {}
    game = Game(x, executable, extra_env=extra, settings=f"[main]\nSound={int(sound_on)}\n")
    try:
        xd = XDisplay(x.display)
        screen = Screen(xd, game.origin)
        pid = game.process.pid
        time.sleep(2)  # start-up work done
        meter = Meter(pid)
        time.sleep(idle_s)
        idle = meter.read()
        start_game(xd, screen)
        time.sleep(4.0)  # "Level 1, READY ..." lasts 3.85 s; the figures start at "GO!"
        meter = Meter(pid)
        time.sleep(min(play_s, 15.0))
        nokey = meter.read()
        restarts = [0]

        def restart_when_over():
            if screen.shows_intro():
                start_game(xd, screen)
                restarts[0] += 1

        player = Player(xd, ["n", "q", "m", "a"], seed)
        meter = Meter(pid)
        motion = MotionSampler(x.display, pid)
        motion.start()
        player.play(play_s, restart_when_over)
        play = meter.read()
        play.update(motion.stop())
        xd.close()
        return {"idle": idle, "nokey": nokey, "play": play, "held_fraction": player.held_time / play["seconds"],
                "holds": player.holds, "restarts": restarts[0], "vmhwm_kb": status_kb(pid, "VmHWM"),
                "vmrss_kb": status_kb(pid, "VmRSS")}
    finally:
        game.kill()


def sound_latency(x, traced, games):
    """Each cue to its sound at the sink, as bench/sound_latency.py measures it (ms)."""
    import sound_latency as latency  # noqa: E402
    server = SoundServer()
    try:
        found = [r for _ in range(games) for r in latency.one_game(x, server, traced, 12.0)]
    finally:
        server.close()
    heard = sorted(ms * 1000 for _, ms in found if ms is not None)
    return {"cues": len(found), "missed": len(found) - len(heard),
            "median_ms": statistics.median(heard) if heard else None, "max_ms": heard[-1] if heard else None}


def median_run(runs):
    """The run whose figure is the median, figure by figure (idle, nokey, play)."""
    out = dict(runs[len(runs) // 2], runs=len(runs))
    for part in ("idle", "nokey", "play"):
        ordered = sorted(runs, key=lambda r: r[part]["sched_percent"])
        out[part] = dict(ordered[len(ordered) // 2][part],
                         all_sched_percent=[round(r[part]["sched_percent"], 3) for r in runs])
    return out


def median_of(readings):
    """The reading whose CPU figure is the median, with every run's figure beside it."""
    ordered = sorted(readings, key=lambda r: r["sched_percent"])
    return dict(ordered[len(ordered) // 2], all_sched_percent=[round(r["sched_percent"], 3) for r in readings])


# The transport and event loop the game picks for itself (TApplication::Initialize); bare_window
# run with them is the floor the game's playing figure stands beside.
GAME_QT_ENV = {"QT_XCB_NO_MITSHM": "1", "QT_NO_GLIB": "1"}


def bare_cells_cpu(x, executable, size, seconds, extra_env=None):
    p = subprocess.Popen([executable, "--size", f"{size[0]}x{size[1]}", "--cells"], env=dict(x.env, **(extra_env or {})),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        meter = Meter(p.pid)
        time.sleep(seconds)
        return meter.read()
    finally:
        p.kill()
        p.wait()


# ---- pacing, from the traced build ----

def read_trace(path):
    steps, seconds, messages = [], [], []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == "step":
                steps.append(tuple(int(v) for v in parts[1:7]))
            elif parts and parts[0] == "second":
                seconds.append((int(parts[1]), int(parts[2])))
            elif parts and parts[0] == "message":
                messages.append((int(parts[1]), line.split(" ", 2)[2].rstrip("\n")))
    # A Start Game during play draws the new maze once while the state is still gsPlaying.
    starts = [t for t, text in messages if text.startswith("Level ")]
    steps = [s for s in steps if not any(0 <= t - s[0] < 5_000_000 for t in starts)]
    return steps, seconds, messages


def runs_of(times, gap_ns, ok=lambda a, b: True):
    runs, current = [], []
    for item in times:
        if current and (item[0] - current[-1][0] > gap_ns or not ok(current[-1], item)):
            runs.append(current)
            current = []
        current.append(item)
    return runs + ([current] if current else [])


def rate(runs):
    intervals = sum(len(r) - 1 for r in runs)
    span = sum(r[-1][0] - r[0][0] for r in runs) / 1e9
    return intervals, span, (intervals / span if span else 0.0)


def percentile(values, p):
    values = sorted(values)
    return values[int(p * (len(values) - 1))]


def zumbrax_pacing(x, executable, play_s, seed, busy):
    loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(os.cpu_count() if busy else 0)]
    game = None
    try:
        game = Game(x, executable)
        xd = XDisplay(x.display)
        screen = Screen(xd, game.origin)
        trace = os.path.join(game.dir, "zumbrax.trace")
        start_game(xd, screen)
        player = Player(xd, ["n", "q", "m", "a"], seed)
        same_life = lambda a, b: b[1] == a[1] - 1  # noqa: E731  consecutive clock values

        def played():
            steps, seconds, _ = read_trace(trace)
            return min(rate(runs_of(steps, 150_000_000))[1], rate(runs_of(seconds, 1_500_000_000, same_life))[1] + 0.5)

        deadline = time.monotonic() + max(4 * play_s, 120)
        while played() < play_s and time.monotonic() < deadline:
            player.play(3.0, lambda: screen.shows_intro() and start_game(xd, screen))
        steps, seconds, messages = read_trace(trace)
        xd.close()
    finally:
        if game:
            game.kill()
        for p in loops:
            p.kill()
            p.wait()
    step_runs = runs_of(steps, 150_000_000)
    n, span, per_s = rate(step_runs)
    intervals = [(b[0] - a[0]) / 1e6 for r in step_runs for a, b in zip(r, r[1:])]
    sn, sspan, sper = rate(runs_of(seconds, 1_500_000_000, same_life))
    # Repaint per step, leaving out the steps where the board also showed a new text.
    message_times = [t for t, _ in messages]
    pixels, events = [], []
    for r in step_runs:
        for a, b in zip(r, r[1:]):
            if not any(a[0] <= t <= b[0] for t in message_times):
                pixels.append(b[5] - a[5])
                events.append(b[4] - a[4])
    return {"busy_loops": len(loops), "steps": n, "seconds_played": span, "steps_per_s": per_s,
            "step_error_percent": 100.0 * (per_s - 10.0) / 10.0,
            "interval_ms": {"median": statistics.median(intervals), "p99": percentile(intervals, 0.99),
                            "max": max(intervals), "min": min(intervals)},
            "countdown_seconds": sn, "countdown_rate": sper,
            "countdown_error_percent": 100.0 * (sper - 1.0) if sspan else None,
            "repaint_pixels": {"median": statistics.median(pixels), "mean": statistics.fmean(pixels),
                               "p99": percentile(pixels, 0.99), "max": max(pixels), "steps": len(pixels)},
            "repaint_events_median": statistics.median(events),
            "moved_steps": sum(1 for r in step_runs for s in r if s[3])}


# ---- rivals ----

def settled_startup(xd, start, settle_s=1.5, timeout=30):
    """The time of a program's first picture and of the last change before the whole screen
    stood still for settle_s."""
    t0 = time.monotonic()
    previous = xd.get_image(0, 0, 1024, 768)
    process = start()
    first = last = None
    while time.monotonic() - t0 < timeout:
        now = time.monotonic()
        shot = xd.get_image(0, 0, 1024, 768)
        if shot != previous:
            last = now - t0
            first = first if first is not None else last
            previous = shot
        elif last is not None and now - t0 - last > settle_s:
            break
        if process.poll() is not None:
            raise RuntimeError("the program ended at start-up")
        time.sleep(0.002)
    return first, last


def settled_startups(x, runs, start, stop):
    xd = XDisplay(x.display)
    firsts, lasts = [], []
    for _ in range(runs):
        try:
            first, last = settled_startup(xd, start)
        finally:
            stop()
        time.sleep(0.5)
        if first is not None:
            firsts.append(first)
            lasts.append(last)
    xd.close()
    return {"first_ms": round(statistics.median(firsts) * 1000, 1),
            "settled_ms": round(statistics.median(lasts) * 1000, 1), "runs": len(firsts)} if firsts else None


class Launcher:
    """Starts and stops one program in a directory (and a HOME) of its own."""

    def __init__(self, command, env, home=None):
        self.command, self.env, self.home = command, env, home
        self.process = None

    def start(self):
        env = dict(self.env, HOME=self.home) if self.home else self.env
        self.process = subprocess.Popen(self.command, env=env, cwd=self.home or os.path.dirname(self.command[0]),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.process

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def rival_measure(name, x, env, runs, idle_s, play_s, seed):
    home = tempfile.mkdtemp(prefix=f"perf-{name}-")
    rival = Launcher([RIVALS[name]], env, home)
    try:
        result = {"startup": settled_startups(x, runs, rival.start, rival.stop)}
        p = rival.start()
        xd = XDisplay(x.display)
        time.sleep(5)
        if p.poll() is not None:
            return {"error": "ended at start-up"}
        meter = Meter(p.pid)
        time.sleep(idle_s)
        result["idle"] = meter.read()
        if name == "gnome-nibbles":
            # Let's Play, Next (1 human, 3 computer worms), Next (medium speed), Start.
            for _ in range(4):
                x.run("xdotool", "mousemove", "369", "636", "click", "1")
                time.sleep(1.0)
            time.sleep(3.5)  # its count-down
        else:
            x.run("xdotool", "mousemove", "350", "250", "click", "1")  # the keyboard to its window
            time.sleep(0.5)
        player = Player(xd, ["Left", "Up", "Right", "Down"], seed)
        meter = Meter(p.pid)
        motion = MotionSampler(x.display, p.pid)
        motion.start()
        player.play(play_s)
        result["play"] = meter.read()
        result["play"].update(motion.stop())
        result["vmhwm_kb"] = status_kb(p.pid, "VmHWM")
        xd.close()
        return result
    finally:
        rival.stop()
        shutil.rmtree(home, ignore_errors=True)


def session_bus():
    """A D-Bus session for the rivals, as a desktop has one (ksnakeduel refuses to start without)."""
    if not shutil.which("dbus-daemon"):
        return None, {}
    p = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return p, {"DBUS_SESSION_BUS_ADDRESS": p.stdout.readline().strip()}


# ---- the report ----

def f(v, digits=2):
    return "–" if v is None else f"{v:.{digits}f}"


def ratio(theirs, ours, digits=1):
    # Against a figure at the measuring floor a ratio says nothing.
    if theirs is None or ours is None or ours < 0.02 or theirs < 0.02:
        return ""
    return f" (× {f(theirs / ours, digits)})"


def cpu_cells(c):
    return f"{f(c['sched_percent'], 3)} %", f"{f(c['wakeups_main'], 1)} ({f(c['wakeups_all'], 1)})"


def figures(data):
    """Everything the template asks for, formatted."""
    m, z, pacing, rivals = data["machine"], data["zumbrax"], data["pacing"], data.get("rivals") or {}
    cpu, st = z["cpu"], z["startup"]
    bare = st["bare_window"]["median_ms"]
    v = {"command": data["command"], "date": m["date"],
         "machine": f"{m['cpu']}, {m['cores']} cores, {m['memory_gib']} GiB, Linux {m['kernel']}, "
                    f"virtualisation: {m['virtualisation']}, load average {f(m['load'], 1)} at the start",
         "software": f"Qt {m['qt']}, Xvfb {m['xvfb']}, Python {m['python']} with python3-xlib {m['python_xlib']}",
         "wakeup_us": f(m["wakeup_us"], 1), "cpu_runs": cpu["runs"], "startup_rounds": len(st["zumbrax"]["runs_ms"]),
         "startup_ms": f(st["zumbrax"]["median_ms"], 1), "bare_ms": f(bare, 1),
         "startup_ratio": f(st["zumbrax"]["median_ms"] / bare, 2),
         "startup_gap_ms": f(st["zumbrax"]["median_ms"] - bare, 1),
         "startup_runs": ", ".join(f(t, 0) for t in st["zumbrax"]["runs_ms"]),
         "bare_runs": ", ".join(f(t, 0) for t in st["bare_window"]["runs_ms"]),
         "held_percent": f(100 * cpu["held_fraction"], 0), "holds": cpu["holds"], "restarts": cpu["restarts"],
         "vmhwm_mb": f(cpu["vmhwm_kb"] / 1024, 1), "vmrss_mb": f(cpu["vmrss_kb"] / 1024, 1)}
    sounding = z.get("cpu_sound")
    for part in ("idle", "nokey", "play"):
        v[f"{part}_cpu"], v[f"{part}_wakeups"] = cpu_cells(cpu[part])
        v[f"{part}_sound_cpu"], v[f"{part}_sound_wakeups"] = (cpu_cells(sounding[part]) if sounding
                                                              else ("not measured", "not measured"))
        v[f"{part}_stat"] = f(cpu[part]["stat_percent"], 3)
        v[f"{part}_all_runs"] = ", ".join(f(p, 3) for p in cpu[part]["all_sched_percent"])
    cells = z["bare_cells"]
    v["bare_cells_cpu"], v["bare_cells_wakeups"] = cpu_cells(cells)
    floor = z.get("bare_cells_game_env")
    v["floor_cpu"], v["floor_wakeups"] = cpu_cells(floor) if floor else ("not measured", "not measured")
    v["nokey_over_floor"] = f(cpu["nokey"]["sched_percent"] / floor["sched_percent"], 2) if floor else "–"
    for label, p in (("quiet", pacing["quiet"]), ("busy", pacing["busy"])):
        iv = p["interval_ms"]
        v.update({f"{label}_steps_per_s": f(p["steps_per_s"], 4), f"{label}_step_error": f"{p['step_error_percent']:+.3f}",
                  f"{label}_seconds": f(p["seconds_played"], 1), f"{label}_countdown": f(p["countdown_rate"], 5),
                  f"{label}_countdown_error": f"{(p['countdown_error_percent'] or 0):+.3f}",
                  f"{label}_counted": p["countdown_seconds"], f"{label}_intervals": p["steps"],
                  f"{label}_iv": f"median {f(iv['median'])} ms, min {f(iv['min'])} ms, 99th percentile "
                                 f"{f(iv['p99'])} ms, max {f(iv['max'])} ms"})
    v["busy_loops"] = pacing["busy"]["busy_loops"]
    sl = data.get("sound_latency")
    v["sound_latency"] = (f"median {f(sl['median_ms'], 1)} ms, max {f(sl['max_ms'], 1)} ms ({sl['cues']} cues, "
                          f"{sl['missed']} not heard)" if sl else "not measured")
    rp = pacing["quiet"]["repaint_pixels"]
    v.update({"repaint_median": f(rp["median"], 0), "repaint_mean": f(rp["mean"], 0), "repaint_p99": rp["p99"],
              "repaint_max": rp["max"], "repaint_steps": rp["steps"], "playfield_pixels": PLAYFIELD_PIXELS,
              "still_steps": pacing["quiet"]["steps"] - pacing["quiet"]["moved_steps"]})

    before = data.get("baseline")
    if before:
        rows = ["| What | Before | After | Goal |", "|---|---|---|---|"]
        bst = before["startup"]["median_ms"]
        rows.append(f"| Start-up to the intro on screen, beside bare_window in the same rounds | {f(bst, 1)} ms "
                    f"(× {f(bst / bare, 2)}, +{f(bst - bare, 1)} ms) | {v['startup_ms']} ms (× {v['startup_ratio']}, "
                    f"+{v['startup_gap_ms']} ms) | within 10 ms of bare_window ({v['bare_ms']} ms) |")
        goals = {"idle": "unchanged", "nokey": "≤ 0.25 %; ≤ 12 wake-ups/s", "play": "≤ 0.35 %"}
        names = {"idle": "at the intro", "nokey": "playing, no key held", "play": "playing, keys held and released"}
        for part in ("idle", "nokey", "play"):
            b, a = before["cpu"][part], cpu[part]
            rows.append(f"| CPU {names[part]} (schedstat); main-thread wake-ups/s (all threads) | "
                        f"{' ; '.join(cpu_cells(b))} | {' ; '.join(cpu_cells(a))} | {goals[part]} |")
        bp = before["pacing"]
        rows.append(f"| Snake steps per second, quiet machine | {f(bp['steps_per_s'], 4)} | {v['quiet_steps_per_s']} "
                    f"| 10.0 ± 0.5 % |")
        rows.append(f"| Countdown seconds per wall second, quiet machine | {f(bp['countdown_rate'], 5)} | "
                    f"{v['quiet_countdown']} | 1 ± 0.2 % |")
        v["before_after"] = (f"`{data['baseline_label']}` against this tree, measured in the same run (CPU: median of "
                             f"{cpu['runs']} runs each).\n\n" + "\n".join(rows))
    else:
        v["before_after"] = "(no `--baseline` in this run)"

    if rivals:
        rows = ["| Program | Start-up (settled) | CPU idle | CPU playing, keys | CPU in the seconds the picture moved "
                "| Peak memory (VmHWM) |", "|---|---|---|---|---|---|"]
        zs, zp = z["settled_startup"], cpu["play"]

        def moving(p):
            if p.get("moving_percent") is None:
                return "no second moved"
            return f"{f(p['moving_percent'], 3)} % ({f(p['moving_seconds'], 0)} of {f(p['of_seconds'], 0)} s)"

        rows.append(f"| zUMbRAX, Sound off | {f(zs['settled_ms'], 0)} ms | {f(cpu['idle']['sched_percent'], 3)} % | "
                    f"{f(zp['sched_percent'], 3)} % | {moving(zp)} | {v['vmhwm_mb']} MB |")
        if sounding:
            sp = sounding["play"]
            rows.append(f"| zUMbRAX, Sound on | (as above) | {f(sounding['idle']['sched_percent'], 3)} % | "
                        f"{f(sp['sched_percent'], 3)} % | {moving(sp)} | {f(sounding['vmhwm_kb'] / 1024, 1)} MB |")
        for name, r in rivals.items():
            if "error" in r:
                rows.append(f"| {name} | {r['error']} | | | | |")
                continue
            s, rp_ = r["startup"], r["play"]
            rows.append(
                f"| {name} | {f(s['settled_ms'], 0)} ms{ratio(s['settled_ms'], zs['settled_ms'])} | "
                f"{f(r['idle']['sched_percent'], 3)} %{ratio(r['idle']['sched_percent'], cpu['idle']['sched_percent'])} | "
                f"{f(rp_['sched_percent'], 3)} %{ratio(rp_['sched_percent'], zp['sched_percent'])} | "
                f"{moving(rp_)}{ratio(rp_.get('moving_percent'), zp.get('moving_percent'))} | "
                f"{f(r['vmhwm_kb'] / 1024, 1)} MB{ratio(r['vmhwm_kb'], cpu['vmhwm_kb'])} |")
        v["rivals_table"] = "\n".join(rows)
    else:
        v["rivals_table"] = "(not measured in this run: `--rivals`)"
    v["web_section"] = ""
    return v


def render(json_path, output, race_json=os.path.join(ROOT, "docs", "performance-race.json")):
    with open(json_path) as fh:
        v = figures(json.load(fh))
    # The browser build's figures are measured by bench/web_perf.py into docs/performance-web.md,
    # a section of its own that starts with its "## " heading.
    web = os.path.join(ROOT, "docs", "performance-web.md")
    if os.path.exists(web):
        with open(web) as fh:
            v["web_section"] = "\n" + fh.read().rstrip("\n") + "\n"
    # Racing a ghost, measured by bench/race_cost.py into a file of its own.
    import race_cost  # noqa: E402  (it measures with this module's meters)
    v["race_section"] = race_cost.section(race_json)
    with open(os.path.join(HERE, "performance.md.in")) as th:
        text = th.read().format_map(v)
    with open(output, "w") as out:
        out.write(text)


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DZUMBRAX_TESTS=OFF", "-DZUMBRAX_TRACE_TICKS=ON", "-DZUMBRAX_WERROR=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "zumbrax", "zumbrax-trace", "bare_window"], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-perf"))
    ap.add_argument("--no-build", action="store_true", help="use the build directory as it is")
    ap.add_argument("--rounds", type=int, default=15, help="start-up rounds (median)")
    ap.add_argument("--cpu-runs", type=int, default=3, help="CPU runs (median)")
    ap.add_argument("--seconds", type=float, default=30.0, help="length of each idle, playing and pacing figure")
    ap.add_argument("--rivals", action="store_true", help="also measure gnome-nibbles and ksnakeduel")
    ap.add_argument("--install-rivals", action="store_true", help="apt-get install them first (implies --rivals)")
    ap.add_argument("--baseline", help="another build directory (bin/zumbrax, bin/zumbrax-trace) to measure as 'before'")
    ap.add_argument("--baseline-label", default="baseline")
    ap.add_argument("--json", default=os.path.join(ROOT, "docs", "performance.json"))
    ap.add_argument("--output", default=os.path.join(ROOT, "docs", "performance.md"))
    ap.add_argument("--render", action="store_true", help="only render --output from --json")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    if args.render:
        render(args.json, args.output)
        return
    args.rivals = args.rivals or args.install_rivals
    if not args.no_build:
        build(args.build_dir)
    binary = lambda d, name: os.path.join(d, "bin", name)  # noqa: E731
    exe, bare = binary(args.build_dir, "zumbrax"), binary(args.build_dir, "bare_window")
    if args.install_rivals:
        subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + list(RIVALS), check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))

    data = {"command": "python3 bench/perf.py" + " --rivals" * args.rivals +
                       (f" --baseline <build of {args.baseline_label}>" if args.baseline else ""),
            "machine": machine()}
    x = XServer()
    bus = None

    def step(what, fn, *a):
        print(what, "...", flush=True)
        result = fn(*a)
        print(json.dumps(result), flush=True)
        return result

    try:
        origin, size = window_place(x, exe)
        programs = {"zumbrax": exe, "bare_window": bare}
        if args.baseline:
            programs["baseline"] = binary(args.baseline, "zumbrax")
        st = step("start-up", startups, x, programs, origin, size, args.rounds)
        z = {"startup": st, "window": {"origin": origin, "size": size}}
        # A sound server of its own, as a desktop has one: the figures with the Sound switch off,
        # then on.
        sound = SoundServer()
        try:
            z["cpu"] = median_run([step(f"CPU run {i + 1}, sound off", zumbrax_cpu, x, exe, args.seconds, args.seconds,
                                        args.seed, sound, False) for i in range(args.cpu_runs)])
            z["cpu_sound"] = median_run([step(f"CPU run {i + 1}, sound on", zumbrax_cpu, x, exe, args.seconds,
                                              args.seconds, args.seed, sound, True) for i in range(args.cpu_runs)])
        finally:
            sound.close()
        z["bare_cells"] = step("bare_window --cells", bare_cells_cpu, x, bare, size, min(args.seconds, 15.0))
        z["bare_cells_game_env"] = median_of(
            [step("bare_window --cells, the game's transport", bare_cells_cpu, x, bare, size, min(args.seconds, 15.0),
                  GAME_QT_ENV) for _ in range(args.cpu_runs)])
        data["zumbrax"] = z
        traced = binary(args.build_dir, "zumbrax-trace")
        data["pacing"] = {"quiet": step("pacing", zumbrax_pacing, x, traced, args.seconds, args.seed, False),
                          "busy": step("pacing, busy", zumbrax_pacing, x, traced, args.seconds, args.seed, True)}
        data["sound_latency"] = step("sound latency", sound_latency, x, traced, 3)
        if args.baseline:
            data["baseline_label"] = args.baseline_label
            data["baseline"] = {
                "startup": st["baseline"],
                "cpu": median_run([step(f"baseline CPU run {i + 1}", zumbrax_cpu, x, programs["baseline"],
                                        args.seconds, args.seconds, args.seed) for i in range(args.cpu_runs)]),
                "pacing": step("baseline pacing", zumbrax_pacing, x, binary(args.baseline, "zumbrax-trace"),
                               args.seconds, args.seed, False)}
        if args.rivals:
            def zumbrax_launcher():
                d, copy = copy_program(exe)
                return Launcher([copy], x.env), d

            zl, zd = zumbrax_launcher()
            z["settled_startup"] = settled_startups(x, max(3, args.rounds // 3), zl.start, zl.stop)
            shutil.rmtree(zd, ignore_errors=True)
            bus, bus_env = session_bus()
            data["rivals"] = {}
            for name, path in RIVALS.items():
                data["rivals"][name] = {"error": "not installed (--install-rivals)"} if not os.path.exists(path) else \
                    step(name, rival_measure, name, x, dict(x.env, **bus_env), max(3, args.rounds // 3),
                         args.seconds, args.seconds, args.seed)
    finally:
        if bus:
            bus.kill()
            bus.wait()
        x.close()
    with open(args.json, "w") as fh:
        json.dump(data, fh, indent=1)
        fh.write("\n")
    render(args.json, args.output)
    print(f"written to {args.json} and {args.output}")


if __name__ == "__main__":
    main()
