#!/usr/bin/python3
"""Figures of the browser build, measured in Debian's headless Chromium: the size of what a player
downloads, the page's load to the intro picture, the CPU of the page's renderer while playing with
sound beside that of a bare page (bench/web_bare_page.html: three cells drawn every 100 ms) at the
same time, each by thread, in several plays (median and spread), and the snake's steps per second.
Writes docs/performance-web.md.

bench/perf.py puts that file into docs/performance.md as a section of its own, beside the window's
figures; keep its first line a second-level heading. Run with Debian's python3 (python3-selenium):

    /usr/bin/python3 bench/web_perf.py                         # builds build-web/ first
    /usr/bin/python3 bench/web_perf.py --no-build --probe --silent-too --repeat 3 --seconds 15
    /usr/bin/python3 bench/web_perf.py --no-build --trace /tmp/page.json --seconds 15 [--bare]
"""
import argparse
import collections
import datetime
import functools
import gzip
import http.server
import json
import os
import random
import statistics
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def thread_seconds(pid):
    """Each live thread of a process: its name and the CPU it used, keyed by its id."""
    found = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                name = f.read().strip()
            found[task] = (name, cpu_seconds(f"{pid}/task/{task}"))
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return found


def thread_use(before, after, wall):
    """Percent of one core by thread name over a window (Chromium numbers a pool's threads alike);
    threads that ended before its end are counted in the process's figure, not here."""
    use = {}
    for task, (name, seconds) in after.items():
        start = before[task][1] if task in before else 0.0
        use[name] = use.get(name, 0.0) + 100 * (seconds - start) / wall
    return use


def chromium_processes(root_pid):
    """The browser's processes under chromedriver, each with its --type (the browser itself: "browser")."""
    found = {}
    pending = [root_pid]
    while pending:
        pid = pending.pop()
        try:
            # Each thread lists the children it started.
            children = []
            for task in os.listdir(f"/proc/{pid}/task"):
                try:
                    with open(f"/proc/{pid}/task/{task}/children") as f:
                        children += [int(c) for c in f.read().split()]
                except FileNotFoundError:
                    pass  # a thread that ended meanwhile
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                # Chromium rewrites its children's titles into one line of blank-separated words.
                cmd = f.read().replace(b"\0", b" ").split()
        except FileNotFoundError:
            continue
        pending += children
        if cmd and os.path.basename(cmd[0]) == b"chromium":
            kind = next((a.split(b"=", 1)[1].decode() for a in cmd if a.startswith(b"--type=")), "browser")
            if b"--extension-process" in cmd:
                kind = "extension"
            found[pid] = kind
    return found


def package_version(name):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True, text=True)
    return out.stdout or "?"


def start_browser(profile, size="1280,1024", extra=()):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless=new", f"--window-size={size}", "--disable-gpu", "--no-first-run",
                f"--user-data-dir={profile}", *extra]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service("/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options), service


def wait(driver, script, timeout=30):
    deadline = time.monotonic() + timeout
    while not driver.execute_script(script):
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for: {script}")
        time.sleep(0.01)


def page_renderer(processes, before, after):
    """The renderer process that worked the most between two readings."""
    renderers = [p for p, kind in processes.items() if kind == "renderer" and p in before and p in after]
    return max(renderers, key=lambda p: after[p] - before[p])


class CountingHandler(QuietHandler):
    """Notes each file it serves, to sum what a first visit costs."""
    served = []

    def do_GET(self):
        CountingHandler.served.append(self.path.split("?")[0])
        super().do_GET()


def first_visit(site, profile):
    """What a new player's browser fetches until the page plays offline, and a little longer for what
    the worker still fetches: each request's path."""
    CountingHandler.served = []
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(CountingHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver, _ = start_browser(profile)
    try:
        driver.get(f"http://127.0.0.1:{server.server_address[1]}/")
        wait(driver, "return window.zumbraxPage && zumbraxPage.ready")
        driver.set_script_timeout(60)
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(async () => {
              for (;;) {
                const names = await caches.keys();
                const active = (await navigator.serviceWorker.getRegistration()).active;
                if (names.length === 1 && active && active.state === 'activated') return setTimeout(done, 1000);
                await new Promise(r => setTimeout(r, 50));
              }
            });""")
    finally:
        driver.quit()
        server.shutdown()
    return list(CountingHandler.served)


def gzip_size(site, path):
    name = "index.html" if path == "/" else path.lstrip("/")
    with open(os.path.join(site, name), "rb") as f:
        return len(gzip.compress(f.read(), 9))


def together(*jobs):
    """Runs each job in a thread of its own, all at once; their results."""
    results = [None] * len(jobs)

    def run(i, job):
        results[i] = job()
    threads = [threading.Thread(target=run, args=(i, job)) for i, job in enumerate(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def downloads(site, runs):
    """What a player fetches: the program's size, a first visit's files, the loads to the intro."""
    sizes = {}
    for name in ("zumbrax.wasm", "zumbrax.js"):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        sizes[name] = (len(data), len(gzip.compress(data, 9)))
    server, url = serve(site)
    profiles = [tempfile.TemporaryDirectory(prefix="zumbrax-webperf-") for _ in range(2)]
    try:
        served = first_visit(site, profiles[0].name)
        # The loads in a browser of their own: its cache off and a dozen pages behind it would weigh on play.
        load_driver, _ = start_browser(profiles[1].name)
        try:
            load_driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            loads = []
            for _ in range(runs):
                load_driver.get(url)
                wait(load_driver, "return window.zumbraxPage && zumbraxPage.introShownAt !== null")
                loads.append(load_driver.execute_script("return zumbraxPage.introShownAt"))
        finally:
            load_driver.quit()
    finally:
        server.shutdown()
        for profile in profiles:
            profile.cleanup()
    fetched = {}
    for path in served:
        key = "/index.html" if path == "/" else path
        fetched[key] = fetched.get(key, 0) + 1
    return {
        "first_visit_gzip": sum(gzip_size(site, path) for path in served),
        "first_visit_files": len(served),
        "fetched_twice": sorted(path for path, n in fetched.items() if n > 1),
        "sizes": sizes,
        "loads_ms": loads,
    }


def play(site, seconds, idle_seconds, seed, sound=True, pace=False):
    """The game played and the bare page drawn at the same time, each in a browser of its own; the
    CPU of both renderers by thread, and with `pace` the snake's steps timed after that."""
    server, url = serve(site)
    bare_server, bare_root = serve(os.path.dirname(os.path.abspath(__file__)))
    bare_url = bare_root + "web_bare_page.html"
    profiles = [tempfile.TemporaryDirectory(prefix="zumbrax-webperf-") for _ in range(2)]
    driver, service = start_browser(profiles[0].name)
    bare_driver, bare_service = start_browser(profiles[1].name)
    restarts = 0
    try:

        def hold_keys(d, rng, until, note=lambda deadline: time.sleep(max(0.0, deadline - time.monotonic()))):
            """Random steering keys held and let go until `until`; how long keys were held."""
            nonlocal restarts
            held = 0.0
            while time.monotonic() < until:
                key = rng.choice("nqma")
                hold = rng.uniform(0.15, 1.2)
                ActionChains(d).key_down(key).perform()
                note(time.monotonic() + hold)
                ActionChains(d).key_up(key).perform()
                held += hold
                note(time.monotonic() + rng.uniform(0.1, 0.6))
                # Each call into a page costs its renderer too: the bare page gets as many.
                if not d.execute_script("return window.zumbraxPage ? zumbraxPage.running() : true"):
                    ActionChains(d).send_keys("s").perform()
                    restarts += 1
            return held

        driver.get(url)
        wait(driver, "return window.zumbraxPage && zumbraxPage.introShownAt !== null")
        if not sound:
            driver.execute_script("zumbraxPage.command('sound')")
        bare_driver.get(bare_url)
        wait(bare_driver, "return window.frames > 2")
        processes = chromium_processes(service.process.pid)
        bare_processes = chromium_processes(bare_service.process.pid)

        # At the intro the page's clock rests.
        idle_before = {p: cpu_seconds(p) for p in processes}
        idle_wall0 = time.monotonic()
        time.sleep(idle_seconds)
        idle_wall = time.monotonic() - idle_wall0
        idle_after = {p: cpu_seconds(p) for p in processes if os.path.exists(f"/proc/{p}")}

        ActionChains(driver).send_keys("s").perform()
        wait(driver, "return zumbraxPage.steps > 0")
        # CPU first, with nothing but the keys and the game-over check reaching either page: both
        # pages at once, the same stream of keys and calls to each, so that the machine's load and
        # the harness's own cost fall on both alike.
        every = {**processes, **bare_processes}
        renderers = [p for p in every if every[p] == "renderer"]
        before = {p: cpu_seconds(p) for p in every}
        threads_before = {p: thread_seconds(p) for p in renderers}
        load = os.getloadavg()[0]
        steps0, ticks0, frames0, cues0, t0 = driver.execute_script(
            "return [zumbraxPage.steps, zumbraxPage.ticks, zumbraxPage.frames, zumbraxSound.started.length,"
            " performance.now()]")
        bare_frames0 = bare_driver.execute_script("return window.frames")
        wall0 = time.monotonic()
        held_time, _ = together(lambda: hold_keys(driver, random.Random(seed), wall0 + seconds),
                                lambda: hold_keys(bare_driver, random.Random(seed), wall0 + seconds))
        wall = time.monotonic() - wall0
        threads_after = {p: thread_seconds(p) for p in renderers if os.path.exists(f"/proc/{p}")}
        after = {p: cpu_seconds(p) for p in every if os.path.exists(f"/proc/{p}")}
        steps1, ticks1, frames1, cues1, t1, audio = driver.execute_script(
            "return [zumbraxPage.steps, zumbraxPage.ticks, zumbraxPage.frames, zumbraxSound.started.length,"
            " performance.now(), zumbraxSound.state()]")
        bare_frames1 = bare_driver.execute_script("return window.frames")

        # Then the pace: the page notes the frame time of each step, polled often enough to see every one.
        step_times = []
        last = None

        def note_steps(until):
            nonlocal last
            while True:
                count, at = driver.execute_script("return [zumbraxPage.steps, zumbraxPage.lastStepAt]")
                if count != last:
                    step_times.append((count, at))
                    last = count
                if time.monotonic() >= until:
                    return
                time.sleep(0.02)

        if pace:
            hold_keys(driver, random.Random(seed + 1), time.monotonic() + seconds, note_steps)
    finally:
        driver.quit()
        bare_driver.quit()
        server.shutdown()
        bare_server.shutdown()
        for profile in profiles:
            profile.cleanup()

    page_seconds = (t1 - t0) / 1000
    cpu = {kind: 0.0 for kind in set(processes.values())}
    for p, kind in processes.items():
        if p in after:
            cpu[kind] += after[p] - before[p]
    # Each page's renderer is the one of its browser that worked the most while the game ran.
    page_pid = page_renderer(processes, before, after)
    bare_pid = page_renderer(bare_processes, before, after)
    idle_percent = 100 * (idle_after[page_pid] - idle_before[page_pid]) / idle_wall
    # Steps seen one at a time, in runs of play (a crash, a new life or a new maze breaks a run).
    step_count, step_seconds = 0, 0.0
    for (n0, a0), (n1, a1) in zip(step_times, step_times[1:]):
        if n1 == n0 + 1 and a1 - a0 < 250:
            step_count += 1
            step_seconds += (a1 - a0) / 1000
    return {
        "sound": sound,
        "audio_state": audio,
        "effects": cues1 - cues0,
        "idle_percent": idle_percent,
        "idle_seconds": idle_wall,
        "step_count": step_count,
        "step_seconds": step_seconds,
        "page_cpu_percent": 100 * (after[page_pid] - before[page_pid]) / wall,
        "bare_cpu_percent": 100 * (after[bare_pid] - before[bare_pid]) / wall,
        "page_threads": thread_use(threads_before[page_pid], threads_after[page_pid], wall),
        "bare_threads": thread_use(threads_before[bare_pid], threads_after[bare_pid], wall),
        "bare_frames": (bare_frames1 - bare_frames0) / wall,
        "browser_cpu_percent": {k: 100 * v / wall for k, v in cpu.items()},
        "wall_seconds": wall,
        "page_seconds": page_seconds,
        "steps": steps1 - steps0,
        "ticks": ticks1 - ticks0,
        "frames": frames1 - frames0,
        "load": load,
        "held_fraction": held_time / wall,
        "restarts": restarts,
    }


def spread(values):
    """Median, lowest and highest, and the quartiles' distance."""
    q = statistics.quantiles(values, n=4, method="inclusive") if len(values) > 1 else [values[0]] * 3
    return statistics.median(values), min(values), max(values), q[2] - q[0]


# The renderer's threads as Chromium names them, grouped by what they do.
THREAD_KINDS = (("main thread (script, style, layout, paint)", ("chromium", "CrRendererMain")),
                ("compositor", ("Compositor",)), ("raster and other workers", ("ThreadPoolForeg", "CompositorTileW")),
                ("audio", ("AudioOutputDevi", "AudioOutputDevice", "WebAudio", "AudioWorklet")),
                ("IPC", ("Chrome_ChildIOT",)))


def by_kind(use):
    kinds = {name: 0.0 for name, _ in THREAD_KINDS}
    kinds["other"] = 0.0
    for thread, percent in use.items():
        kind = next((name for name, prefixes in THREAD_KINDS if thread.startswith(prefixes)), "other")
        kinds[kind] += percent
    return kinds


def write_report(path, fetched, plays, runs):
    """The plays' CPU as median and spread, each play's figures, and the downloads."""
    ratio = lambda r: r["page_cpu_percent"] / r["bare_cpu_percent"]
    sounding = [r for r in plays if r["sound"]]
    silent = [r for r in plays if not r["sound"]]
    paced = next(r for r in plays if r["step_count"])
    wasm, js = fetched["sizes"]["zumbrax.wasm"], fetched["sizes"]["zumbrax.js"]
    gz = wasm[1] + js[1]
    steps_per_second = paced["step_count"] / paced["step_seconds"]
    ratios = spread([ratio(r) for r in sounding])
    page = spread([r["page_cpu_percent"] for r in sounding])
    bare = spread([r["bare_cpu_percent"] for r in sounding])
    loads = [r["load"] for r in plays]
    seconds = statistics.median(r["wall_seconds"] for r in sounding)
    lines = [
        "## In the browser",
        "",
        "The WebAssembly build (`bash scripts/web.sh`; Emscripten " + package_version("emscripten") + ", Release) in "
        "Debian's headless Chromium " + package_version("chromium") + ", measured by `/usr/bin/python3 bench/web_perf.py` "
        f"on {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}, {os.cpu_count()} cores, load average "
        f"{min(loads):.1f} to {max(loads):.1f} at the start of the plays. Software rendering, no GPU.",
        "",
        "| What | Figure | Target |",
        "|---|---|---|",
        f"| Download: `zumbrax.wasm` + `zumbrax.js`, gzip -9 | {gz / 1000:.1f} kB ({wasm[1] / 1000:.1f} + "
        f"{js[1] / 1000:.1f}; {wasm[0] / 1000:.1f} + {js[0] / 1000:.1f} kB as served) | < 100 kB |",
        f"| First visit until the page plays offline: {fetched['first_visit_files']} files fetched, gzip -9 | "
        f"{fetched['first_visit_gzip'] / 1000:.1f} kB | <= 350 kB |",
        f"| Files fetched twice on that visit | {len(fetched['fetched_twice'])}"
        + (f" ({', '.join(fetched['fetched_twice'])})" if fetched["fetched_twice"] else "") + " | 0 |",
        f"| Page load to the intro picture on screen, median of {runs} (cache off) | "
        f"{statistics.median(fetched['loads_ms']):.1f} ms | |",
        f"| CPU of the page's renderer process while playing with sound, {seconds:.0f} s, median of "
        f"{len(sounding)} plays (lowest to highest) | {page[0]:.2f} % ({page[1]:.2f} to {page[2]:.2f}) | |",
        f"| CPU of a bare page's renderer drawing three cells every 100 ms, at the same time in a browser of its "
        f"own, the same keys | {bare[0]:.2f} % ({bare[1]:.2f} to {bare[2]:.2f}) | |",
        f"| Playing CPU over the bare page's, median of {len(sounding)} plays (lowest to highest; quartiles "
        f"{ratios[3]:.2f} apart) | {ratios[0]:.2f} ({ratios[1]:.2f} to {ratios[2]:.2f}) | <= 1.2 |",
    ]
    if silent:
        quiet = spread([ratio(r) for r in silent])
        lines.append(f"| The same with the sound switched off, {len(silent)} plays between those | "
                     f"{quiet[0]:.2f} ({quiet[1]:.2f} to {quiet[2]:.2f}) | |")
    lines += [
        f"| CPU of the same process at the intro, {paced['idle_seconds']:.0f} s, median of the plays | "
        f"{statistics.median(r['idle_percent'] for r in plays):.2f} % | |",
        f"| Snake steps per second, {paced['step_seconds']:.1f} s of play (each step's frame time) | "
        f"{steps_per_second:.4f} ({100 * (steps_per_second / 10 - 1):+.3f} %) | 10.0 ± 0.5 % |",
        "",
        "Where the two renderers' time goes, by thread (percent of a core, median of the plays with sound, each "
        "row's median on its own; a thread's time from /proc/<pid>/task/<tid>/stat):",
        "",
        "| Thread | Playing page | Bare page |",
        "|---|---|---|",
    ]
    def kinds(r, side):
        use = by_kind(r[f"{side}_threads"])
        use["threads that ended within the play (the audio's, as the sound rests)"] = max(
            0.0, r[f"{side}_cpu_percent"] - sum(r[f"{side}_threads"].values()))
        return use
    page_kinds = [kinds(r, "page") for r in sounding]
    bare_kinds = [kinds(r, "bare") for r in sounding]
    for kind in page_kinds[0]:
        lines.append(f"| {kind} | {statistics.median(k[kind] for k in page_kinds):.2f} % | "
                     f"{statistics.median(k[kind] for k in bare_kinds):.2f} % |")
    lines += [
        "",
        "- Every play, in order (sound on or off; the page's renderer, the bare page's, the ratio; the load average "
        "at its start; the effects started): " + "; ".join(
            f"{'on' if x['sound'] else 'off'} {x['page_cpu_percent']:.2f} %, {x['bare_cpu_percent']:.2f} %, "
            f"{ratio(x):.2f} (load {x['load']:.1f}, {x['effects']} effects)" for x in plays)
        + ". Each play starts both browsers afresh, lets the intro rest, then holds the same random steering keys "
        f"in both for {seconds:.0f} s (keys held {100 * statistics.median(r['held_fraction'] for r in plays):.0f} % "
        "of the time) and asks each page as often whether a game runs; S starts a new game after a game over.",
        f"- Loads (ms, from navigation start to the first frame after the intro was drawn): "
        + ", ".join(f"{v:.1f}" for v in fetched["loads_ms"]) + ". The four pictures and the help file come as files "
        "beside the page; the BMP files are decoded by the browser, as Qt decodes them for the window.",
        f"- The first play: {paced['steps']} steps and {paced['ticks']} main ticks in {paced['page_seconds']:.1f} s "
        f"on the page's clock ({paced['ticks'] / paced['page_seconds']:.3f} ticks a second, 20 wanted); "
        f"{sum(r['restarts'] for r in plays)} restarts in all the plays. All of the browser's processes over that "
        "play, by kind: " + ", ".join(f"{k} {v:.2f} %" for k, v in sorted(paced["browser_cpu_percent"].items()))
        + ". The page asks for an animation frame only once a tick with work is due, one frame a tick: "
        f"{paced['frames'] / paced['page_seconds']:.1f} frames a second while playing, none at the intro; headless "
        f"Chromium composites them in software. The bare page (`bench/web_bare_page.html`) took "
        f"{paced['bare_frames']:.1f} frames a second.",
        f"- Steps per second: {paced['step_count']} step intervals inside runs of play, each measured between the "
        "animation frames that ran the steps (so each carries up to a frame, 16.7 ms, of jitter; the sum does not). "
        "The page runs every due 50 ms tick in the next animation frame, at most 4 at once after a stall.",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))


TRACE_CATEGORIES = "devtools.timeline,toplevel,blink,v8,cc,webaudio,audio,disabled-by-default-devtools.timeline"


def trace(page_url, seconds, out, play_game):
    """One page alone in Chromium's own trace (its startup tracing, as JSON): the intro left to rest,
    then `seconds` of the same random keys; the busiest renderer's threads, each by the self time
    (thread time) of its events over the last `seconds` of the trace, are printed."""
    settle = 10
    profile = tempfile.TemporaryDirectory(prefix="zumbrax-webperf-")
    if os.path.exists(out):
        os.remove(out)
    driver, _ = start_browser(profile.name, extra=[
        f"--trace-startup={TRACE_CATEGORIES}", f"--trace-startup-file={out}", "--trace-startup-format=json",
        f"--trace-startup-duration={int(seconds + settle + 5)}"])
    try:
        driver.get(page_url)
        if play_game:
            wait(driver, "return window.zumbraxPage && zumbraxPage.introShownAt !== null")
        time.sleep(settle)
        if play_game:
            ActionChains(driver).send_keys("s").perform()
        rng = random.Random(1)
        # Until the browser writes the trace out.
        while not os.path.exists(out) or not os.path.getsize(out):
            key = rng.choice("nqma")
            ActionChains(driver).key_down(key).perform()
            time.sleep(rng.uniform(0.15, 1.2))
            ActionChains(driver).key_up(key).perform()
            time.sleep(rng.uniform(0.1, 0.6))
            driver.execute_script("return window.zumbraxPage ? zumbraxPage.running() : true")
        time.sleep(3)
    finally:
        driver.quit()
        profile.cleanup()
    with open(out) as f:
        events = json.load(f)["traceEvents"]
    names = {(e["pid"], e["tid"]): e["args"]["name"] for e in events if e.get("ph") == "M" and e["name"] == "thread_name"}
    timed = [e for e in events if e.get("ph") == "X" and "tdur" in e]
    end = max(e["ts"] for e in timed) - 1e6
    window = [e for e in timed if end - seconds * 1e6 <= e["ts"] <= end]
    functions = collections.Counter(e["pid"] for e in window if e["name"] == "FunctionCall")
    renderer = functions.most_common(1)[0][0] if functions else None
    threads = collections.defaultdict(list)
    for e in window:
        if e["pid"] == renderer:
            threads[names.get((e["pid"], e["tid"]), "?")].append(e)
    percent = lambda us: 100 * us / 1e6 / seconds
    for name, evs in sorted(threads.items(), key=lambda t: -sum(e["tdur"] for e in t[1])):
        evs.sort(key=lambda e: (e["ts"], -e["dur"]))
        own, count, stack, busy = collections.Counter(), collections.Counter(), [], 0
        for e in evs:
            while stack and stack[-1]["ts"] + stack[-1]["dur"] <= e["ts"]:
                stack.pop()
            if stack:
                own[stack[-1]["name"]] -= e["tdur"]
            else:
                busy += e["tdur"]
            own[e["name"]] += e["tdur"]
            count[e["name"]] += 1
            stack.append(e)
        print(f"{name}: {percent(busy):.3f} %")
        for event, us in own.most_common(12):
            print(f"    {event[:60]:60s} {percent(us):7.3f} % {count[event]:6d}")
    calls = collections.Counter()
    for e in window:
        if e["pid"] == renderer and e["name"] == "FunctionCall":
            data = e.get("args", {}).get("data", {})
            calls[f"{data.get('url', '').rsplit('/', 1)[-1]}:{data.get('lineNumber')} {data.get('functionName')}"] += e["tdur"]
    print("Script entered from the browser, by function:")
    for call, us in calls.most_common(10):
        print(f"    {call[:60]:60s} {percent(us):7.3f} %")


def summary(r):
    """One run's CPU in a line: both renderers, their ratio and their busiest threads."""
    top = lambda use: ", ".join(f"{n} {v:.2f}" for n, v in sorted(use.items(), key=lambda x: -x[1])[:7])
    return (f"{'sound' if r['sound'] else 'silent'}: page {r['page_cpu_percent']:.2f} %, bare {r['bare_cpu_percent']:.2f} %, "
            f"ratio {r['page_cpu_percent'] / r['bare_cpu_percent']:.2f}, load {r['load']:.1f}, {r['effects']} effects, "
            f"audio {r['audio_state']}\n  page threads: {top(r['page_threads'])}\n  bare threads: {top(r['bare_threads'])}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-web"), help="the web preset's build")
    ap.add_argument("--no-build", action="store_true", help="use the build directory as it is")
    ap.add_argument("--runs", type=int, default=11, help="loads timed")
    ap.add_argument("--seconds", type=float, default=30.0)
    ap.add_argument("--idle-seconds", type=float, default=10.0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--repeat", type=int, default=5, help="side-by-side plays, each in fresh browsers")
    ap.add_argument("--silent-too", action="store_true",
                    help="after each play with sound, one with the sound switched off")
    ap.add_argument("--probe", action="store_true", help="only the plays, printed; no report written")
    ap.add_argument("--trace", metavar="FILE", help="the playing page (or with --bare the bare page) in Chromium's "
                    "own trace, written to FILE; its renderer's threads by event printed")
    ap.add_argument("--bare", action="store_true", help="with --trace: the bare page")
    ap.add_argument("--output", default=os.path.join(ROOT, "docs", "performance-web.md"))
    args = ap.parse_args()
    if not args.no_build:
        env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
        subprocess.run(["cmake", "--preset", "web"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL, env=env)
        subprocess.run(["cmake", "--build", "--preset", "web", "--target", "web", "web_offline"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL, env=env)
    site = os.path.join(args.build_dir, "site")
    if args.trace:
        server, url = serve(os.path.dirname(os.path.abspath(__file__)) if args.bare else site)
        try:
            trace(url + ("web_bare_page.html" if args.bare else ""), args.seconds, args.trace, not args.bare)
        finally:
            server.shutdown()
        return
    plays = []
    for i in range(args.repeat):
        for sound in (True, False) if args.silent_too else (True,):
            plays.append(play(site, args.seconds, args.idle_seconds, args.seed + i, sound, pace=i == 0 and sound))
            print(summary(plays[-1]), flush=True)
    if args.probe:
        return
    write_report(args.output, downloads(site, args.runs), plays, args.runs)
    print(open(args.output).read())


if __name__ == "__main__":
    main()
