#!/usr/bin/env python3
"""Soak: the real game under a long stream of random input, in a real X server (Xvfb).

For a bounded time (10 minutes by default) it holds and releases the steering keys N, Q, M and A,
presses other keys, starts games with Ctrl+S, pauses with Ctrl+P and goes on with a key, opens
the About box with Ctrl+A and closes it with Return, and opens the help window with Ctrl+L or
Ctrl+H, all at random moments. Ctrl+Q comes only at the end. It checks that

  - the program stays alive;
  - it stays responsive: a Ctrl+P hides the playfield and shows the pause text within the bound
    (200 ms; the sanitizer build in the test run gets a wider one), timed from the key to the
    first screen read that shows it;
  - its resident memory stays flat: under 1 MB of growth after the first minute (a run shorter
    than two minutes compares its second half against its first);
  - Ctrl+Q and Return end it with exit code 0 and a valid settings file: Left, Top, HiScore and
    Hi2 = HiScoreCheck(HiScore), the XOR of the score's decimal digits' ASCII codes, squared.

Exits 0 when every check held, 1 otherwise, with the figures on standard output.
"""
import argparse
import configparser
import os
import random
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
sys.path.insert(0, HERE)
from xharness import Game, XServer, expected_board, intro_picture, wait_for  # noqa: E402
from xdisplay import XDisplay, bgrx_of_rgb, masked  # noqa: E402

STEERING = ["n", "q", "m", "a"]
OTHER_KEYS = ["space", "x", "z", "1", "Return", "Escape", "Left", "Up", "F1", "shift"]
ABOUT_TITLE = "^About zUMbRAX \\.\\.\\.$"
MB = 1024  # VmRSS is in kB


def fill_hall_of_fame():
    """In the game's folder before it starts: a hall of fame of ten games no soak game beats, so no
    game over asks for a name in its modal box, which the random input here does not answer."""
    with open("HALLOFFAME.INI", "w") as f:
        for place in range(1, 11):
            f.write(f"[{place}]\nScore=99999999\nName=soak\nLevel=1\nReplay=soak.zumbrax-replay\n")


def hi_score_check(score):
    check = 0
    for ch in str(score):
        check ^= ord(ch)
    return check * check


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


class Soak:
    def __init__(self, x, game, rng, bound_ms):
        self.x, self.game, self.rng, self.bound_ms = x, game, rng, bound_ms
        self.wire = XDisplay(x.display)
        self.pause_board = masked(bgrx_of_rgb(expected_board("PAUSE (HIT A KEY)").data))
        self.intro = masked(bgrx_of_rgb(intro_picture().data))
        self.held = []
        self.paused = False
        self.help_open = False
        self.counts = {}
        self.latencies = []
        self.rss = []  # (seconds since start, kB)
        self.failures = []
        self.t0 = time.monotonic()

    # ---- looking ----

    def playfield(self):
        o = self.game.origin
        return masked(self.wire.get_image(o[0], o[1], 190, 210))

    def board(self):
        o = self.game.origin
        return masked(self.wire.get_image(o[0] - 116, o[1] + 229, 309, 29))

    def playfield_hidden(self):
        # Hidden, the empty panel shows through: one colour, where the maze and the intro have many.
        p = self.playfield()
        return p == p[:4] * (len(p) // 4) and self.board() == self.pause_board

    def check_alive(self):
        if not self.game.alive():
            raise AssertionError(f"the game ended by itself (exit code {self.game.process.returncode}):\n"
                                 + self.game.output()[-4000:])

    def sample(self):
        self.check_alive()
        self.rss.append((time.monotonic() - self.t0, rss_kb(self.game.process.pid)))
        # At the intro, a new game a moment later.
        if self.rng.random() < 0.5 and self.playfield() == self.intro:
            self.press("ctrl+s")
            self.count("Ctrl+S at the intro")

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    # ---- doing ----

    def release_all(self):
        for k in self.held:
            self.wire.keyup(k)
        self.held = []
        self.wire.sync()

    def press(self, combo):
        self.wire.key(combo)
        # Any key press ends a pause; Ctrl+P sets it again after its Ctrl went down.
        self.paused = combo == "ctrl+p"

    def steer(self):
        if self.held and (len(self.held) >= 3 or self.rng.random() < 0.5):
            k = self.held.pop(self.rng.randrange(len(self.held)))
            self.wire.keyup(k)
        else:
            k = self.rng.choice([s for s in STEERING if s not in self.held])
            self.wire.keydown(k)
            self.held.append(k)
            self.paused = False
        self.wire.sync()
        self.count("steering key")

    def about(self):
        self.release_all()
        self.press("ctrl+a")
        self.paused = False  # the Ctrl went down
        wait_for("the About box", lambda: self.x.windows(ABOUT_TITLE), 20)
        time.sleep(self.rng.uniform(0.0, 1.5))  # the game goes on behind it
        self.check_alive()
        self.answer("Return", lambda: not self.x.windows(ABOUT_TITLE), "the About box gone")
        self.count("About box")

    def answer(self, key, done, what):
        """Presses the key until it has worked: a box may not have the keyboard the moment it shows."""
        for _ in range(10):
            self.wire.key(key)
            try:
                return wait_for(what, done, 2.0)
            except AssertionError:
                if done():
                    return True
                self.check_alive()
        raise AssertionError(f"timed out waiting for {what}")

    def focused_window(self):
        return self.x.run("xdotool", "getwindowfocus", check=False).stdout.strip()

    def after_help_shown(self):
        """The help window takes the keyboard once it is shown; wait for that, then take it back."""
        try:
            wait_for("the help window to take the keyboard",
                     lambda: self.focused_window() != str(self.game.window), 3.0)
        except AssertionError:
            pass  # it had not let go of it, or has it already
        self.focus_game()

    def focus_game(self):
        """Gives the keyboard back to the game's window (there is no window manager to do it)."""
        window = str(self.game.window)

        def focused():
            self.x.run("xdotool", "windowfocus", "--sync", window, check=False)
            return self.focused_window() == window
        wait_for("the keyboard back at the game", focused, 20, 0.1)

    def help(self):
        combo = self.rng.choice(["ctrl+l", "ctrl+h"])
        self.release_all()
        self.press(combo)
        self.paused = False
        wait_for("the help window", lambda: len(self.x.windows(".")) > len(self.windows_before_help), 20)
        self.help_open = True
        time.sleep(self.rng.uniform(0.0, 0.5))
        self.after_help_shown()
        self.count(f"help ({combo})")

    def unpause(self):
        """Makes sure the game runs, so that a Ctrl+P has something to show."""
        for _ in range(10):
            if self.help_open:
                self.focus_game()
            self.wire.key("space")
            try:
                wait_for("the playfield back after a key", lambda: not self.playfield_hidden(), 2.0, 0.005)
                self.paused = False
                return
            except AssertionError:
                self.check_alive()
        raise AssertionError("the playfield did not come back after a key")

    def probe(self):
        """Times a Ctrl+P from the key to the screen showing the playfield hidden."""
        self.release_all()
        self.unpause()
        self.wire.keydown("ctrl")
        self.wire.sync()
        t0 = time.monotonic()
        self.wire.keydown("p")
        self.wire.sync()
        deadline = t0 + max(10.0, self.bound_ms / 1000 * 5)
        while not self.playfield_hidden():
            if time.monotonic() > deadline:
                self.wire.keyup("p")
                self.wire.keyup("ctrl")
                raise AssertionError("Ctrl+P did not hide the playfield within 10 s")
            time.sleep(0.0005)
        latency = (time.monotonic() - t0) * 1000
        self.wire.keyup("p")
        self.wire.keyup("ctrl")
        self.wire.sync()
        self.paused = True
        self.latencies.append(latency)
        if latency > self.bound_ms:
            self.failures.append(f"Ctrl+P took {latency:.1f} ms to hide the playfield (bound {self.bound_ms} ms)")
        self.count("Ctrl+P probe")

    def random_action(self):
        r = self.rng.random()
        if r < 0.45:
            self.steer()
        elif r < 0.55:
            self.press(self.rng.choice(OTHER_KEYS))
            self.count("other key")
        elif r < 0.56:
            # Now and then in the middle of a game; mostly games run to their end (see sample).
            self.press("ctrl+s")
            self.count("Ctrl+S")
        elif r < 0.63:
            self.press("ctrl+p")
            self.count("Ctrl+P")
        elif r < 0.66:
            self.about()
        elif r < 0.69:
            self.windows_before_help = self.x.windows(".")
            if self.help_open:
                self.press(self.rng.choice(["ctrl+l", "ctrl+h"]))
                self.after_help_shown()
                self.count("help again")
            else:
                self.help()
        # else: only wait
        time.sleep(self.rng.uniform(0.02, 0.4))

    def warm_up(self):
        """Each kind of action once, so that the first showing of every window is in the first part."""
        self.press("ctrl+s")
        self.steer()
        time.sleep(0.5)
        self.release_all()
        self.press("ctrl+p")
        time.sleep(0.3)
        self.press("space")
        self.about()
        self.windows_before_help = self.x.windows(".")
        self.help()
        self.probe()
        self.press("ctrl+s")

    def run(self, seconds):
        end = self.t0 + seconds
        next_probe = time.monotonic() + self.rng.uniform(3, 6)
        next_sample = time.monotonic()
        self.warm_up()
        while time.monotonic() < end:
            now = time.monotonic()
            if now >= next_sample:
                self.sample()
                next_sample = now + 1.0
            if now >= next_probe:
                self.probe()
                next_probe = time.monotonic() + self.rng.uniform(3, 6)
            self.random_action()
        self.release_all()
        self.sample()

    def quit(self):
        self.release_all()
        self.press("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"), 20)
        self.answer("Return", lambda: not self.game.alive(), "the game to end after OK")
        code = self.game.wait_exit(60)
        if code != 0:
            self.failures.append(f"the game ended with exit code {code} after Ctrl+Q:\n{self.game.output()[-4000:]}")
            return None
        with open(self.game.settings_path) as f:
            text = f.read()
        parser = configparser.ConfigParser()
        parser.read_string(text)
        values = {k.lower(): v for k, v in parser["main"].items()}
        for key in ("left", "top", "hiscore", "hi2"):
            if key not in values:
                self.failures.append(f"{key} missing from the settings file:\n{text}")
                return text
        try:
            left, top, score, check = (int(values[k]) for k in ("left", "top", "hiscore", "hi2"))
        except ValueError:
            self.failures.append(f"a value in the settings file is not a number:\n{text}")
            return text
        if (left, top) != (self.game.left, self.game.top):
            self.failures.append(f"the settings keep ({left}, {top}), the window stood at "
                                 f"({self.game.left}, {self.game.top})")
        if score < 0:
            self.failures.append(f"HiScore {score} fell below the starting 0")
        if check != hi_score_check(score):
            self.failures.append(f"Hi2 {check} is not HiScoreCheck({score}) = {hi_score_check(score)}")
        return text

    def memory_growth(self, seconds):
        """kB of growth: after the first minute, or the second half against the first."""
        if not self.rss:
            return None, ""
        if seconds >= 120:
            base = [kb for t, kb in self.rss if t <= 60]
            later = [kb for t, kb in self.rss if t > 60]
            how = "after the first minute (its last sample against every later one)"
            return max(later) - base[-1], how
        half = seconds / 2
        first = [kb for t, kb in self.rss if t <= half]
        second = [kb for t, kb in self.rss if t > half]
        if not first or not second:
            return None, ""
        return max(second) - max(first), "second half's peak against the first half's"


def write_report(args, seed, soak, growth, how, settings):
    import datetime
    import platform
    lat = sorted(soak.latencies)
    lines = [
        "# Soak",
        "",
        f"Written by `python3 bench/soak.py --seconds {args.seconds:.0f} --report ...` on "
        f"{datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}, Linux {platform.release()}, {os.cpu_count()} cores, "
        f"Xvfb without a window manager; program `{os.path.relpath(args.executable)}`, seed {seed}.",
        "",
        f"- Result: {'every check held' if not soak.failures else 'FAILED: ' + '; '.join(soak.failures)}.",
        "- Actions: " + ", ".join(f"{k} {v}" for k, v in sorted(soak.counts.items())) + ".",
    ]
    if lat:
        lines.append(f"- Ctrl+P to the playfield hidden and the pause text shown: {len(lat)} probes, median "
                     f"{statistics.median(lat):.1f} ms, max {lat[-1]:.1f} ms (bound {args.bound_ms:.0f} ms), timed "
                     "from the P key's press (XTEST) to the first screen read (X GetImage, polled every 0.5 ms) "
                     "showing both.")
    if soak.rss:
        lines.append(f"- VmRSS sampled every second: first {soak.rss[0][1] / MB:.1f} MB, peak "
                     f"{max(kb for _, kb in soak.rss) / MB:.1f} MB, last {soak.rss[-1][1] / MB:.1f} MB; growth "
                     f"{how}: {growth} kB (bound {args.memory_bound_kb} kB).")
    if settings is not None:
        lines.append("- Settings file after Ctrl+Q and Return: `" + " ".join(settings.split()) + "` (it started from "
                     "HiScore=0, Hi2=2304).")
    lines.append("")
    with open(args.report, "w") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--executable", default=os.environ.get("ZUMBRAX_EXECUTABLE")
                    or os.path.join(os.path.dirname(HERE), "build-perf", "bin", "zumbrax"))
    ap.add_argument("--seconds", type=float, default=600.0)
    ap.add_argument("--seed", type=int, default=None, help="random seed (default: from the clock, printed)")
    ap.add_argument("--bound-ms", type=float, default=200.0, help="how long a Ctrl+P may take to show")
    ap.add_argument("--memory-bound-kb", type=int, default=1024)
    ap.add_argument("--verbose", action="store_true", help="also print every memory sample")
    ap.add_argument("--report", help="also write the figures as Markdown to this file (e.g. docs/soak.md)")
    ap.add_argument("--sanitized", action="store_true",
                    help="a sanitizer build: Ctrl+P may take 1000 ms and memory grow 4 MB, since the "
                         "sanitizers slow the program and keep books of their own that grow")
    args = ap.parse_args()
    if args.sanitized:
        args.bound_ms = max(args.bound_ms, 1000.0)
        args.memory_bound_kb = max(args.memory_bound_kb, 4096)
        print("soak: sanitizer build, so the bounds are wider (Ctrl+P 1000 ms, growth 4 MB); the Release "
              "soak holds 200 ms and 1 MB", flush=True)
    seed = args.seed if args.seed is not None else int(time.time())
    print(f"soak: {args.executable}, {args.seconds:.0f} s, seed {seed}, Ctrl+P bound {args.bound_ms:.0f} ms", flush=True)
    if not os.path.exists(args.executable):
        print(f"no executable at {args.executable}", file=sys.stderr)
        return 1

    # A sanitizer build holds freed memory back (256 MB by default) to catch late uses; that would
    # read as growth here, so the game keeps 1 MB of it. Other builds ignore the setting.
    asan = [o for o in os.environ.get("ASAN_OPTIONS", "").split(":") if o and not o.startswith("quarantine_size_mb=")]
    os.environ["ASAN_OPTIONS"] = ":".join(asan + ["quarantine_size_mb=1"])
    x = XServer()
    game = None
    try:
        # A high score of 0 to start from, so that the first game with a point sets a new one and
        # the settings file at the end carries a check value the game worked out itself.
        game = Game(x, args.executable, settings=f"[main]\nLeft=20\nTop=20\nHiScore=0\nHi2={hi_score_check(0)}\n",
                    preexec_fn=fill_hall_of_fame)
        soak = Soak(x, game, random.Random(seed), args.bound_ms)
        try:
            soak.run(args.seconds)
            settings = soak.quit()
        except AssertionError as e:
            soak.failures.append(str(e))
            settings = None
        growth, how = soak.memory_growth(args.seconds)
        if args.seconds < 60:
            # The first seconds hold one-time growth (caches, the first of each window); a shorter
            # run cannot tell that from a trend.
            how += ", not judged in a run under 60 s"
        elif growth is not None and growth >= args.memory_bound_kb:
            soak.failures.append(f"resident memory grew by {growth} kB ({how}); bound {args.memory_bound_kb} kB")

        print("actions: " + ", ".join(f"{k} {v}" for k, v in sorted(soak.counts.items())))
        if soak.latencies:
            lat = sorted(soak.latencies)
            print(f"Ctrl+P to hidden playfield: {len(lat)} probes, median {statistics.median(lat):.1f} ms, "
                  f"max {lat[-1]:.1f} ms (bound {args.bound_ms:.0f} ms)")
        if soak.rss:
            print(f"VmRSS: first {soak.rss[0][1] / MB:.1f} MB, peak {max(kb for _, kb in soak.rss) / MB:.1f} MB, "
                  f"last {soak.rss[-1][1] / MB:.1f} MB over {len(soak.rss)} samples")
        if args.verbose:
            print("VmRSS samples (s, kB): " + " ".join(f"{t:.0f}:{kb}" for t, kb in soak.rss))
        if growth is not None:
            print(f"memory growth {how}: {growth} kB (bound {args.memory_bound_kb} kB)")
        if settings is not None:
            print("settings file: " + " ".join(settings.split()))
        for f in soak.failures:
            print("FAILED: " + f)
        if args.report:
            write_report(args, seed, soak, growth, how, settings)
        print(f"soak: {'1 passed, 0 failed' if not soak.failures else '0 passed, 1 failed'}")
        return 0 if not soak.failures else 1
    finally:
        if game:
            game.kill()
        x.close()


if __name__ == "__main__":
    sys.exit(main())
