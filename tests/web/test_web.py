"""The page in Debian's headless Chromium, served on 127.0.0.1: what it shows against the window's own
pictures, its commands and keys, its clock driven step by step for the solver's plan, its high score."""
import base64
import collections
import functools
import hashlib
import http.server
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import zlib
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xharness import Picture, expected_board, intro_picture, tile, wait_for  # noqa: E402

try:
    import bidi  # noqa: E402
except ImportError:  # no python3-websockets
    bidi = None

SITE = os.environ.get("ZUMBRAX_SITE", "")
SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
NODE = os.environ.get("ZUMBRAX_NODE", "node")
NODE_GAMES = os.environ.get("ZUMBRAX_NODE_GAMES", "")
TICK_MS = 50
# Maze 1 with no key held: GO! on the 77th tick after Start Game, the first pill on the 87th.
GO_TICK = 77
PILL_TICK = 87


# Files the server holds back for a while (path -> seconds), as a slow line would.
SLOW = {}
# Files the server serves instead of the site's (path -> bytes), as a new build would.
NEW = {}
# Every path the server was asked for, in order.
REQUESTS = []


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?")[0]
        REQUESTS.append(path)
        time.sleep(SLOW.get(path, 0))
        if path not in NEW:
            super().do_GET()
            return
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path if path != "/" else "/index.html"))
        self.send_header("Content-Length", str(len(NEW[path])))
        self.end_headers()
        self.wfile.write(NEW[path])


def fnv32(data):
    """The replay's check: 32-bit FNV-1a."""
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def enlarged(picture, factor):
    """Each pixel as a factor x factor square."""
    rows = []
    for y in range(picture.height):
        row = b"".join(picture.data[(y * picture.width + x) * 3:(y * picture.width + x) * 3 + 3] * factor
                       for x in range(picture.width))
        rows += [row] * factor
    return Picture(picture.width * factor, picture.height * factor, b"".join(rows))


def solver_game():
    """The solver's plan for maze 1 and what the headless game made of it."""
    out = subprocess.run([NODE, NODE_GAMES, "plan"], check=True, capture_output=True, text=True).stdout
    return dict(line.split(" ", 1) for line in out.splitlines())


class PageTest(unittest.TestCase):
    """The site served, a fresh Chromium profile per test, and what the page shows."""

    @classmethod
    def setUpClass(cls):
        if not SITE or not os.path.exists(os.path.join(SITE, "zumbrax.wasm")):
            raise unittest.SkipTest("no browser build given")
        handler = functools.partial(QuietHandler, directory=SITE)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.driver = None
        self.profiles = []
        self.addCleanup(self.stop_browser)
        self.start_browser()
        # Last: a script error or a missing file anywhere in the test fails it.
        self.addCleanup(self.no_browser_errors)

    def stop_browser(self):
        if self.driver:
            self.driver.quit()
            self.driver = None
        for profile in self.profiles:
            profile.cleanup()

    def start_browser(self, prefs=None, autoplay=True):
        """A browser of its own profile; prefs are Chromium's own settings (a second call replaces the
        browser); without autoplay, sound starts only at a gesture, as in a player's browser."""
        if self.driver:
            self.driver.quit()
        options = webdriver.ChromeOptions()
        if prefs:
            options.add_experimental_option("prefs", prefs)
        options.binary_location = "/usr/bin/chromium"
        self.profile = tempfile.TemporaryDirectory(prefix="zumbrax-web-")
        self.profiles.append(self.profile)
        # Sound from the start, as after the player's first gesture.
        for arg in ["--headless=new", "--window-size=1280,1024", "--disable-gpu", "--no-first-run",
                    f"--user-data-dir={self.profile.name}"] + ["--autoplay-policy=no-user-gesture-required"] * autoplay:
            options.add_argument(arg)
        # Chromium refuses to run as root inside its own sandbox.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    def no_browser_errors(self):
        # The help page, opened on its own here to reach the page's storage, names no icon.
        errors = [e["message"] for e in self.driver.get_log("browser")
                  if e["level"] == "SEVERE" and "/favicon.ico " not in e["message"]]
        self.assertEqual(errors, [])

    # ---- The page and what it shows.

    def open(self, query="", storage=None):
        if storage is not None:
            self.driver.get(self.base + "help.html")
            self.driver.execute_script("localStorage.clear();"
                                       "for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);",
                                       storage)
        self.driver.get(self.base + query)
        self.wait_ready()

    def wait_ready(self):
        wait_for("the page started", lambda: self.js("return !!(window.zumbraxPage && zumbraxPage.ready)"))
        failure = self.js("return document.getElementById('failure').hidden ? '' : document.getElementById('failure').textContent")
        self.assertEqual(failure, "")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def canvas(self, index):
        """The pixels of the playfield (0) or the board (1) as the page holds them."""
        width, height, data = self.js("""
            const c = document.querySelectorAll('#client canvas')[arguments[0]];
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return [c.width, c.height, btoa(s)];""", index)
        return Picture(width, height, base64.b64decode(data))

    def board(self):
        return self.canvas(1)

    def playfield(self):
        return self.canvas(0)

    def on_screen(self, index, picture):
        """The canvas's place in a screenshot, each picture pixel as the zoom's square of screen pixels."""
        left, top = self.js("const r = document.querySelectorAll('#client canvas')[arguments[0]].getBoundingClientRect();"
                            "return [r.left, r.top];", index)
        zoom = self.js("return zumbraxPage.zoom")
        shot = Picture.from_ppm(subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"],
                                               input=self.driver.get_screenshot_as_png(),
                                               check=True, capture_output=True).stdout)
        seen = shot.region(round(left), round(top), picture.width * zoom, picture.height * zoom)
        return seen, enlarged(picture, zoom), zoom

    def wait_board(self, text, timeout=30):
        expected = expected_board(text).data
        wait_for(f'the board showing "{text}"', lambda: self.board().data == expected, timeout)

    def label_after(self, caption):
        return self.js("""
            const labels = [...document.querySelectorAll('#client .label')];
            const i = labels.findIndex(l => l.textContent === arguments[0]);
            return labels[i + 1].textContent;""", caption)

    def head_cell(self):
        field = self.playfield()
        heads = [tile(18 + d).data for d in range(4)]
        for y in range(2, 21):
            for x in range(2, 19):
                if field.region((x - 1) * 10, (y - 1) * 10, 10, 10).data in heads:
                    return (x, y)
        return None

    def press(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def keys(self, *actions):
        """("down", "q"), ("up", "q"): key actions one after the other."""
        chain = ActionChains(self.driver)
        for kind, key in actions:
            (chain.key_down if kind == "down" else chain.key_up)(key)
        chain.perform()

    def clear_maze_1_by_keys_and_keep_the_high_score(self):
        """Maze 1's plan as held keys, cleared with the headless game's score; the high score the game
        makes next is stored and read back after a reload."""
        expected = solver_game()
        # A stored high score of 20 with its check value, so that this game beats it.
        self.open("?clock=manual", storage={"HiScore": "20", "Hi2": "4"})
        self.assertEqual(self.label_after("Hi Score:"), "00000020")
        held = []

        def steer(letter):
            keys = []
            if held:
                keys.append(("up", held.pop()))
            if letter:
                keys.append(("down", letter.lower()))
                held.append(letter.lower())
            self.keys(*keys)

        self.play_plan(expected, lambda: self.press("s"), steer)

        # Without keys both lives run out in maze 2; the score beats 20.
        hiscore = expected_board("NEW HISCORE!").data
        for _ in range(200):
            if self.board().data == hiscore:
                break
            self.advance(1000)
        self.assertEqual(self.board().data, hiscore)
        score = int(self.label_after("Score:"))
        check = 0
        for digit in str(score):
            check ^= ord(digit)
        stored = self.js("return [localStorage.getItem('zumbrax.HiScore'), localStorage.getItem('zumbrax.Hi2')]")
        self.assertEqual(stored, [str(score), str(check * check)])
        self.driver.refresh()
        self.wait_ready()
        self.assertEqual(self.label_after("Hi Score:"), "%08d" % score)

    def advance(self, ms):
        self.js("zumbraxPage.advance(arguments[0])", ms)

    def play_plan(self, expected, start, steer):
        """Maze 1's shortest plan on the page's own clock: the game begun by start(), each step's
        direction (N, Q, M, A or None) handed to steer() just after the step before it, whenever it
        changes; done when level 2 gets ready with the headless game's score."""
        # The headless test's countdown comes after every 20th tick counted from 13: the game
        # starts 325 ms into the page's first second.
        self.advance(325)
        start()
        self.wait_board("Level 1, READY ...")
        self.advance(int(expected["go"]) * TICK_MS)
        self.wait_board("GO!")
        self.advance(TICK_MS)
        # A step comes every 2nd tick.
        down = None
        for step in expected["plan"]:
            want = None if step == "." else step
            if want != down:
                steer(want)
                down = want
            self.advance(2 * TICK_MS)
        if down:
            steer(None)
        ready = expected_board("Level 2, READY ...").data
        for _ in range(200):
            if self.board().data == ready:
                break
            self.advance(TICK_MS)
        self.assertEqual(self.board().data, ready)
        self.assertEqual(self.label_after("Score:"), "%08d" % int(expected["score"]))

    def metrics(self, width, height, scale=1, touch=False):
        """The viewport of a phone, a tablet or a desktop at a display scale, before the page opens."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": touch})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})

    def device_shot(self):
        """A screenshot in device pixels."""
        png = base64.b64decode(self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"])
        return Picture.from_ppm(subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=png,
                                               check=True, capture_output=True).stdout)

    def play_to_game_over(self, before_the_end=None):
        """A game without keys on the page's own clock, until its lives run out; before_the_end runs
        when the last life has started."""
        self.advance(325)
        self.press("s")
        lives = None
        for _ in range(400):
            self.advance(1000)
            if before_the_end and lives != "00" and self.label_after("Lives:") == "00":
                lives = "00"
                before_the_end()
            if not self.js("return zumbraxPage.running()"):
                return
        self.fail("the game did not end")

    def rect(self, selector):
        return self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                       "return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,"
                       " height: r.height};", selector)


class Page(PageTest):
    """The page at a desktop size: its pictures, commands, keys, clock and high score."""


    def test_intro_and_welcome_board_on_screen_are_the_window_pictures_at_a_whole_zoom(self):
        self.open()
        self.assertEqual(self.playfield().data, intro_picture().data)
        self.assertEqual(self.board().data, expected_board("WELCOME TO zUMbRAX!").data)
        for index, picture in ((0, intro_picture()), (1, expected_board("WELCOME TO zUMbRAX!"))):
            seen, expected, zoom = self.on_screen(index, picture)
            self.assertGreaterEqual(zoom, 2, "a 1280 x 1024 window has room for twice the window's size")
            self.assertTrue(seen.data == expected.data, f"canvas {index} on screen is not the picture at zoom {zoom}")

    def test_start_key_gets_ready_goes_and_a_held_q_turns_the_snake_up_column_12(self):
        self.open()
        self.press("s")
        self.wait_board("Level 1, READY ...")
        # As in the window's end-to-end test: with no key held the snake runs right along row 20;
        # holding Q turns it up into column 12, the first open side on its way. Held from before
        # GO!, so a slow poll cannot let the snake pass the column first.
        ActionChains(self.driver).key_down("q").perform()
        try:
            self.wait_board("GO!")
            wait_for("the head going up column 12",
                     lambda: (lambda c: c is not None and c[0] == 12 and c[1] < 20)(self.head_cell()), timeout=10)
        finally:
            ActionChains(self.driver).key_up("q").perform()
        self.assertEqual(self.js("return window.scrollX + window.scrollY"), 0)

    def test_pause_hides_the_maze_and_any_key_brings_it_back(self):
        # P too: on the page P is Pause's own key, and a second P ends the pause it made.
        for key in (Keys.SPACE, "p", "m"):
            with self.subTest(key=key):
                self.open()
                self.press("p")
                self.wait_board("PAUSE (HIT A KEY)")
                seen, intro, _ = self.on_screen(0, intro_picture())
                self.assertTrue(seen.data != intro.data, "the intro picture still shows")
                self.press(key)
                self.wait_board("")
                seen, intro, _ = self.on_screen(0, intro_picture())
                self.assertTrue(seen.data == intro.data, "the intro picture is not back")

    def test_solver_plan_as_keys_clears_maze_1_with_the_headless_score_and_the_high_score_outlives_a_reload(self):
        self.clear_maze_1_by_keys_and_keep_the_high_score()

    def go(self):
        """A game started on the page's own clock, run to its first step."""
        self.open("?clock=manual")
        self.press("s")
        for _ in range(200):
            self.advance(TICK_MS)
            if self.board().data == expected_board("GO!").data:
                return
        self.fail("no GO!")

    def test_a_key_held_when_the_page_loses_the_keyboard_is_let_go(self):
        self.go()
        ActionChains(self.driver).key_down("q").perform()
        self.js("window.dispatchEvent(new Event('blur'))")
        # Held, Q would turn the snake up column 12 within 3 steps; let go, it runs on along row 20.
        self.advance(6 * TICK_MS)
        ActionChains(self.driver).key_up("q").perform()
        head = self.head_cell()
        self.assertIsNotNone(head)
        self.assertEqual(head[1], 20, f"the snake turned up at {head}")

    def test_a_hidden_page_pauses_the_game(self):
        self.go()
        self.js("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange'))")
        self.wait_board("PAUSE (HIT A KEY)")
        self.assertEqual(self.js("return document.querySelector('#client .image').style.visibility"), "hidden")

    def test_a_frame_after_a_stall_makes_up_twenty_ticks_at_most_and_the_clock_goes_on_from_there(self):
        self.go()
        for stall, ticks in ((TICK_MS, 1), (3 * TICK_MS, 3), (15 * TICK_MS, 15), (40 * TICK_MS, 1), (TICK_MS, 1), (TICK_MS // 2, 0)):
            with self.subTest(stall=stall):
                before = self.js("return zumbraxPage.ticks")
                self.js("zumbraxPage.frameAfter(arguments[0])", stall)
                self.assertEqual(self.js("return zumbraxPage.ticks") - before, ticks)

    def test_about_box_over_the_running_game_closes_with_enter(self):
        self.open()
        self.press("s")
        self.wait_board("GO!")
        self.press("i")
        self.assertTrue(self.js("return !document.getElementById('about').hidden"))
        ticks = self.js("return zumbraxPage.ticks")
        wait_for("the game going on behind the box", lambda: self.js("return zumbraxPage.ticks") > ticks + 4, timeout=5)
        self.press(Keys.ENTER)
        self.assertTrue(self.js("return document.getElementById('about').hidden"))

    def test_every_command_has_its_plain_key_and_the_windows_ctrl_key(self):
        def shown(element):
            return lambda: self.js(f"return !document.getElementById('{element}').hidden")

        def help_at(topic):
            return lambda: shown("help")() and self.js("return document.getElementById('help-frame').src").endswith(
                f"help.html#{topic}")

        ready = lambda: self.board().data == expected_board("Level 1, READY ...").data
        paused = lambda: self.board().data == expected_board("PAUSE (HIT A KEY)").data
        cases = [
            ("start", "s", ready), ("start", "ctrl+s", ready),
            ("pause", "p", paused), ("pause", "ctrl+p", paused),
            ("help", "h", help_at(999)), ("help", "ctrl+h", help_at(999)),
            ("how to play", "l", help_at(1000)), ("how to play", "ctrl+l", help_at(1000)),
            # A steers, so About's own letter is I.
            ("about", "i", shown("about")), ("about", "ctrl+a", shown("about")),
        ]
        for command, keys, done in cases:
            with self.subTest(command=command, keys=keys):
                self.open()
                chain = ActionChains(self.driver)
                if keys.startswith("ctrl+"):
                    chain.key_down(Keys.CONTROL).send_keys(keys[5:]).key_up(Keys.CONTROL)
                else:
                    chain.send_keys(keys)
                chain.perform()
                wait_for(f"{command} by {keys}", done, timeout=5)

    def test_a_stored_high_score_is_believed_only_with_its_check_value(self):
        junk = "x" * 1_000_000
        cases = [
            ({"zumbrax.HiScore": "5000", "zumbrax.Hi2": "25"}, "00005000"),
            ({"zumbrax.HiScore": "5000", "zumbrax.Hi2": "4"}, "00002000"),
            ({"zumbrax.HiScore": "5000"}, "00002000"),
            ({"zumbrax.HiScore": "5000\nHi2=25"}, "00002000"),
            ({"zumbrax.HiScore": "lots", "zumbrax.Hi2": "25"}, "00002000"),
            ({}, "00002000"),
            # A bad key spoils only itself.
            ({"zumbrax.Top": junk, "zumbrax.HiScore": "5000", "zumbrax.Hi2": "25"}, "00005000"),
            ({"zumbrax.Left": "1\n[main]", "zumbrax.HiScore": "5000", "zumbrax.Hi2": "25"}, "00005000"),
            # Another page of the site keeps its own keys.
            ({"HiScore": "777", "zumbrax.HiScore": "5000", "zumbrax.Hi2": "25"}, "00005000"),
        ]
        for storage, shown in cases:
            with self.subTest(storage=list(storage)):
                self.open(storage=storage)
                self.assertEqual(self.label_after("Hi Score:"), shown)
                self.assertEqual(self.js("return document.getElementById('storage-note')"), None)

    # ---- Replays: one made on the desktop watched here, one made here checked on the desktop.

    def replay_state(self):
        return self.js("return zumbraxReplays.state()")

    def test_a_game_over_whose_replay_is_near_the_size_limit_enters_the_hall(self):
        # The page's own game, grown by optional lines to just under the limit: far more than the
        # game's stack would hold as a call's argument.
        with open(os.path.join(SOURCE_DIR, "tests", "web", "page_game_v2.zumbrax-replay")) as f:
            lines = f.read().splitlines(keepends=True)
        at = lines.index("rules 1\n") + 1
        pad = ["x-pad " + "z" * 1000 + "\n"] * 1036
        body = "".join(lines[:at] + pad + lines[at:-1])
        big = body + "check %08x\n" % fnv32(body.encode())
        self.assertGreater(len(big), (1 << 20) - 8000)
        self.assertLessEqual(len(big), 1 << 20)
        self.open("?clock=manual")
        self.js("zumbraxReplays.askName = (s, done) => done('Big')")
        self.js("zumbraxReplays.enterHall(arguments[0])", big)
        self.assertEqual(self.js("return document.getElementById('replay-note').textContent"), "")
        entry = self.js("return zumbraxReplays.hall()[0]")
        self.assertEqual((entry["name"], entry["score"], entry["replay"] == big), ("Big", 44, True))
        # The page plays on, and the entry plays as its replay.
        self.press("s")
        self.advance(TICK_MS)
        self.wait_board("Level 1, READY ...")
        self.js("document.querySelector('[data-command=hallOfFame]').click()")
        wait_for("the hall's checked row", lambda: self.js("return !!document.querySelector('#hall-table button')"))
        self.js("document.querySelector('#hall-table button').click()")
        for _ in range(4000):
            if self.replay_state() != 0:
                break
            self.advance(TICK_MS)
        self.assertEqual(self.replay_state(), 1)

    def test_a_desktop_replay_plays_on_the_page_to_its_score_and_a_page_game_is_the_one_the_desktop_checks(self):
        with open(os.path.join(SOURCE_DIR, "tests", "game", "maze1_clear.zumbrax-replay"), "rb") as f:
            desktop = f.read()
        claim = dict(line.split(" ", 1) for line in desktop.decode().splitlines()[2:5])
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        fragment = "#replay=" + base64.urlsafe_b64encode(packer.compress(desktop) + packer.flush()).decode().rstrip("=")
        self.assertLess(len(fragment), 400)
        self.open("?clock=manual" + fragment)
        wait_for("the link's replay playing", lambda: self.replay_state() == 0)
        # It says it is a replay from the first moment, its get-ready too.
        self.assertEqual(self.board().data, expected_board("REPLAY 1X").data)
        for _ in range(2000):
            if self.replay_state() != 0:
                break
            self.advance(TICK_MS)
        self.assertEqual(self.replay_state(), 1, "the replay did not end as it claims")
        self.assertEqual(self.label_after("Score:"), "%08d" % int(claim["score"]))
        # The game's own last text stands a while before the replay says it ended.
        self.advance(2000)
        self.assertEqual(self.board().data, expected_board("END OF REPLAY").data)
        # The page's own link to the same replay is as short.
        link = self.driver.execute_async_script(
            "zumbraxReplays.link(new TextDecoder().decode(Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0))))"
            ".then(arguments[arguments.length - 1])", base64.b64encode(desktop).decode())
        self.assertLess(len(link[link.index("#"):]), 400)

        # A game played here: its recording is the committed file the desktop's tests check, and its
        # game over asks once for a name and enters the browser's hall of fame with the replay.
        self.go()
        self.js("window.asked = 0; zumbraxReplays.askName = (s, done) => { window.asked += 1; done(' Web\\n'); }")
        for key in "qnamqnam":
            ActionChains(self.driver).key_down(key).perform()
            self.advance(7 * TICK_MS)
            ActionChains(self.driver).key_up(key).perform()
            self.advance(3 * TICK_MS)
        for _ in range(300):
            if not self.js("return zumbraxPage.running()"):
                break
            self.advance(1000)
        page_game = self.js("return zumbraxReplays.lastText()")
        committed = os.path.join(SOURCE_DIR, "tests", "web", "page_game_v2.zumbrax-replay")
        with open(committed) as f:
            expected = f.read()
        if page_game != expected:
            actual = os.path.join(tempfile.gettempdir(), "page_game_v2.zumbrax-replay")
            with open(actual, "w") as f:
                f.write(page_game)
            self.fail(f"the page's recording differs: diff -u {committed} {actual}")
        wait_for("the hall of fame's entry", lambda: self.js("return zumbraxReplays.hall().length") == 1)
        self.assertEqual(self.js("return window.asked"), 1)
        entry = self.js("return zumbraxReplays.hall()[0]")
        self.assertEqual((entry["name"], entry["score"], entry["replay"]), ("Web", 44, expected))
        self.js("document.querySelector('[data-command=hallOfFame]').click()")
        self.js("document.querySelector('#hall-table button').click()")
        self.assertTrue(self.js("return document.getElementById('hall').hidden"))
        for _ in range(4000):
            if self.replay_state() != 0:
                break
            self.advance(TICK_MS)
        self.assertEqual(self.replay_state(), 1)

    # ---- Sound.

    def sound_item_checked(self):
        return self.js("return document.getElementById('sound-item').getAttribute('aria-checked')") == "true"

    def test_go_and_the_first_pill_start_their_effects_on_their_ticks_and_nothing_with_sound_off(self):
        for storage, on in (({}, True), ({"zumbrax.Sound": "0"}, False)):
            with self.subTest(sound=on):
                self.open("?clock=manual", storage=storage)
                wait_for("the effects decoded", lambda: self.js(
                    "return zumbraxSound.names.length > 0 && zumbraxSound.decoded === zumbraxSound.names.length"))
                self.assertEqual(self.sound_item_checked(), on)
                self.press("s")
                self.advance(PILL_TICK * TICK_MS)
                self.assertEqual(self.js("return zumbraxSound.asked"), 2, "the game gave GO! and the pill")
                started = self.js("return zumbraxSound.started.map(s => [s.name, s.tick + 1])")
                if on:
                    self.assertEqual(started, [["go", GO_TICK], ["pill", PILL_TICK]])
                    # Both started at once on the page's manual clock: GO!'s 305 ms are still going out
                    # (after the context's wake, where it rested since the player's first gesture).
                    wait_for("GO! heard", lambda: self.js("return zumbraxSound.level()") > 0.1, timeout=2)
                else:
                    self.assertEqual(started, [])
                    self.assertEqual(max(self.js("return zumbraxSound.level()") for _ in range(5)), 0)

    def test_sound_switches_by_its_letter_its_ctrl_key_and_the_view_menu_and_is_kept(self):
        self.open(storage={})
        self.assertTrue(self.sound_item_checked())
        steps = [
            ("o", lambda: self.press("o")),
            ("ctrl+m", lambda: ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("m").key_up(Keys.CONTROL).perform()),
            ("the View menu", lambda: (self.js("[...document.querySelectorAll('.menu > button')].find(b => b.textContent === 'View').click()"),
                                       self.driver.find_element("id", "sound-item").click())),
        ]
        on = True
        for name, switch in steps:
            with self.subTest(by=name):
                switch()
                on = not on
                self.assertEqual(self.sound_item_checked(), on)
                self.assertEqual(self.js("return localStorage.getItem('zumbrax.Sound')"), "1" if on else "0")
        self.assertEqual(self.js("return document.querySelectorAll('.menu.open').length"), 0, "the menu stayed open")
        self.driver.refresh()
        self.wait_ready()
        self.assertEqual(self.sound_item_checked(), on)

    def test_values_under_the_old_names_are_read_once_and_moved(self):
        self.open(storage={"HiScore": "5000", "Hi2": "25", "Left": "3"})
        self.assertEqual(self.label_after("Hi Score:"), "00005000")
        self.assertEqual(self.js("return Object.fromEntries(Object.entries(localStorage))"),
                         {"zumbrax.HiScore": "5000", "zumbrax.Hi2": "25", "zumbrax.Left": "3"})

    def test_the_page_plays_without_storage_when_the_browser_keeps_no_site_data(self):
        # Chromium's own "block sites from saving data": the page's storage throws SecurityError.
        self.start_browser(prefs={"profile.default_content_setting_values.cookies": 2})
        self.driver.get(self.base + "help.html")
        self.assertIn("SecurityError", self.js("try { localStorage.length; return ''; } catch (e) { return e.name; }"))
        self.open("?clock=manual")
        self.assertEqual(self.label_after("Hi Score:"), "00002000")
        note = self.js("return document.getElementById('storage-note').textContent")
        self.assertEqual(note, "Scores will not be kept: this browser keeps no data for this page.")
        self.press("s")
        self.advance(TICK_MS)
        self.wait_board("Level 1, READY ...")
        self.play_to_game_over()

    def test_a_storage_that_refuses_writes_never_stops_the_clock(self):
        self.open("?clock=manual", storage={"zumbrax.HiScore": "0", "zumbrax.Hi2": "2304"})
        self.js("Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.',"
                " 'QuotaExceededError'); };")
        self.play_to_game_over()
        self.assertEqual(self.board().data, expected_board("NEW HISCORE!").data)
        ticks = self.js("return zumbraxPage.ticks")
        self.press("s")
        self.advance(20 * TICK_MS)
        self.assertGreater(self.js("return zumbraxPage.ticks"), ticks, "the page's clock stopped")
        self.wait_board("Level 1, READY ...")
        self.assertEqual(self.js("return document.getElementById('storage-note').textContent"),
                         "Scores will not be kept: the browser's storage refused them (QuotaExceededError).")
        self.assertEqual(self.js("return localStorage.getItem('zumbrax.HiScore')"), "0")

    def test_two_tabs_keep_the_better_score(self):
        self.open("?clock=manual", storage={"zumbrax.HiScore": "0", "zumbrax.Hi2": "2304"})
        first = self.driver.current_window_handle
        # Another tab stores 5000 just before this tab's game ends with a lower new high score, too
        # late for this tab to have heard of it (a write in the tab itself tells it nothing): the
        # write must read the stored score first and keep the better one.
        def another_tab_stores_5000():
            self.js("localStorage.setItem('zumbrax.HiScore', '5000'); localStorage.setItem('zumbrax.Hi2', '25');")
        self.play_to_game_over(before_the_end=another_tab_stores_5000)
        score = int(self.label_after("Score:"))
        self.assertTrue(0 < score < 5000, score)
        self.assertEqual(self.js("return [localStorage.getItem('zumbrax.HiScore'), localStorage.getItem('zumbrax.Hi2')]"),
                         ["5000", "25"])
        self.assertEqual(self.label_after("Hi Score:"), "00005000")
        # A real second tab stores a better score: the first tab shows it at once.
        self.driver.switch_to.new_window("tab")
        self.open()
        self.assertEqual(self.label_after("Hi Score:"), "00005000")
        self.js("localStorage.setItem('zumbrax.HiScore', '9000'); localStorage.setItem('zumbrax.Hi2', '81');")
        self.driver.switch_to.window(first)
        wait_for("the other tab's score shown", lambda: self.label_after("Hi Score:") == "00009000", timeout=10)


class FrontEnds(PageTest):
    """The page's events held to the game shell's own calls: one timed stream (keys at odd moments
    inside ticks, commands from the menus, Help, focus lost, the tab hidden, replays watched) played
    once through the page's entry points as its script calls them and once as real events on the
    page (key events, menu clicks, blur, visibility), on its manual clock; the game's state digest is
    the same after every event. The desktop's widget test holds the window to the same entry points."""

    # (key, code, the desktop's virtual key code, modifier bits), as the browser reports them.
    KEYS = [("n", "KeyN", 78, 0), ("q", "KeyQ", 81, 0), ("m", "KeyM", 77, 0), ("a", "KeyA", 65, 0),
            ("x", "KeyX", 88, 0), ("ArrowUp", "ArrowUp", 38, 0), ("Control", "ControlLeft", 17, 4),
            ("Escape", "Escape", 27, 0), ("s", "KeyS", 83, 0), ("p", "KeyP", 80, 0)]
    COMMANDS = ["start", "pause", "help", "watchDemo", "watchLast", "hallOfFame"]

    def stream(self, seed, end_ms):
        import random
        rnd = random.Random(seed)
        events = [{"kind": "wake", "t": t} for t in range(TICK_MS, end_ms, TICK_MS)]
        events.append({"kind": "command", "t": 3.17, "name": "start"})
        t = 7.0
        while t < end_ms:
            t += rnd.randrange(40, 440) + rnd.random()
            if t % TICK_MS == 0:
                t += 0.5
            r = rnd.randrange(200)
            if r < 12:
                name = self.COMMANDS[0 if r < 3 else 1 if r < 8 else r - 6]
                events.append({"kind": "command", "t": t, "name": name})
            elif r < 15:
                events.append({"kind": "blur", "t": t})
            elif r < 17:
                events.append({"kind": "hidden", "t": t})
                events.append({"kind": "visible", "t": t + 700.25})
            else:
                key = rnd.randrange(len(self.KEYS))
                events.append({"kind": "key", "t": t, "key": key, "down": rnd.random() < 0.6})
        events.sort(key=lambda e: e["t"])
        return events

    RUN = """
        const [events, keys, real] = arguments;
        const page = zumbraxPage;
        let hidden = false;
        Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
        Object.defineProperty(document, "visibilityState", { configurable: true,
                                                             get: () => (hidden ? "hidden" : "visible") });
        const digests = [];
        for (const e of events) {
          if (e.kind === "wake") {
            page.runTo(e.t);
          } else {
            page.setNow(e.t);
            if (e.kind === "key") {
              const [key, code, vk, mods] = keys[e.key];
              if (real) {
                window.dispatchEvent(new KeyboardEvent(e.down ? "keydown" : "keyup",
                  { key, code, ctrlKey: e.down && mods === 4, bubbles: true, cancelable: true }));
              } else if (e.down) {
                page.press(vk, mods);
              } else {
                page.letGo(vk);
              }
            } else if (e.kind === "command") {
              if (real) document.querySelector(`#menubar [data-command=${e.name}]`).click();
              else page.command(e.name);
            } else if (e.kind === "blur") {
              if (real) window.dispatchEvent(new Event("blur"));
              else page.away(2);
            } else if (e.kind === "hidden" || e.kind === "visible") {
              hidden = e.kind === "hidden";
              if (real) document.dispatchEvent(new Event("visibilitychange"));
              else if (hidden) page.away(0);
            }
          }
          digests.push(page.stateDigest());
        }
        return digests;
    """

    def play(self, events, real):
        self.open("?clock=manual", storage={})
        return self.js(self.RUN, events, self.KEYS, real)

    def test_help_pauses_a_game_and_hiding_the_page_in_the_game_over_sweep_does_not(self):
        self.open("?clock=manual", storage={})
        self.press("s")
        self.advance(5000)
        self.assertEqual(self.js("return zumbraxPage.message()"), "GO!", "the game is not in play")
        self.press("h")
        self.assertTrue(self.js("return zumbraxPage.paused()"), "the game ran on behind Help")
        self.js("document.getElementById('help-close').click()")
        self.press("x")
        self.assertFalse(self.js("return zumbraxPage.paused()"))
        # No key held: the clock runs out for each life, then the sweep.
        for _ in range(4000):
            if self.js("return zumbraxPage.message()") == "GAME OVER!":
                break
            self.advance(TICK_MS)
        self.assertEqual(self.js("return zumbraxPage.message()"), "GAME OVER!")
        self.js("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange'))")
        self.assertFalse(self.js("return zumbraxPage.paused()"), "hiding the page paused the sweep")
        self.advance(10_000)
        self.assertFalse(self.js("return zumbraxPage.running()"), "the sweep did not reach the intro")

    def test_the_pages_events_leave_the_game_as_its_entry_points_do_after_every_event(self):
        for seed in (1, 2):
            with self.subTest(seed=seed):
                events = self.stream(seed, 90_000)
                calls = self.play(events, False)
                real = self.play(events, True)
                self.assertGreater(len(set(calls)), 200, "the stream hardly moved the game")
                same = next((i for i, (a, b) in enumerate(zip(calls, real)) if a != b), len(calls))
                self.assertEqual(same, len(calls), f"first difference at event {same}: "
                                 f"{events[same] if same < len(events) else None}")


class RoughEdges(PageTest):
    """The About box, the display scale, the load, the help, the link preview and the page's sleep."""

    def test_about_fits_the_viewport_at_desktop_and_phone_sizes(self):
        for width, height, scale, touch in ((1280, 800, 1, False), (1366, 768, 1, False), (1920, 1080, 1, False),
                                            (1280, 800, 1.25, False), (390, 844, 3, True), (320, 568, 2, True),
                                            (568, 320, 2, True)):
            with self.subTest(size=(width, height, scale)):
                self.metrics(width, height, scale, touch)
                self.open()
                self.js("zumbraxPage.command('about')")
                r = self.rect("#about")
                self.assertGreaterEqual(r["left"], 0)
                self.assertGreaterEqual(r["top"], 0)
                self.assertLessEqual(r["right"], width)
                self.assertLessEqual(r["bottom"], height)
                # As large as the window's zoom makes it, or as the viewport holds.
                zoom = self.js("return zumbraxPage.zoom")
                self.assertLessEqual(r["width"], 327 * zoom + 0.5)
                larger = r["width"] / 327 + 1 / scale
                self.assertTrue(r["width"] >= 327 * zoom - 0.5 or 327 * larger > width - 8 or 392 * larger > height - 8,
                                f"the box is {r['width']} px wide at zoom {zoom}")

    def test_while_about_is_open_only_enter_escape_and_space_are_taken(self):
        self.open()
        cases = [
            # code, key, ctrl, taken
            ("F5", "F5", False, False), ("KeyR", "r", True, False), ("KeyF", "f", True, False),
            ("Equal", "=", True, False), ("Tab", "Tab", False, False), ("KeyS", "s", False, False),
            ("KeyQ", "q", False, False),
            ("Enter", "Enter", False, True), ("Escape", "Escape", False, True), ("Space", " ", False, True),
        ]
        for code, key, ctrl, taken in cases:
            with self.subTest(code=code, ctrl=ctrl):
                self.press("i")
                prevented, still_open = self.js("""
                    const e = new KeyboardEvent('keydown', {code: arguments[0], key: arguments[1], ctrlKey: arguments[2],
                                                            bubbles: true, cancelable: true});
                    window.dispatchEvent(e);
                    window.dispatchEvent(new KeyboardEvent('keyup', {code: arguments[0], key: arguments[1], bubbles: true}));
                    return [e.defaultPrevented, !document.getElementById('about').hidden];""", code, key, ctrl)
                self.assertEqual(prevented, taken)
                self.assertEqual(still_open, not taken)
                if still_open:
                    self.press(Keys.ESCAPE)
        # S and Q went to neither a command nor the game.
        self.assertFalse(self.js("return zumbraxPage.running()"))

    def test_every_picture_pixel_is_a_whole_square_of_device_pixels_at_any_display_scale(self):
        # The largest whole number of device pixels that fits, even where it is less than a CSS pixel.
        for width, height, scale, device_zoom in ((1280, 800, 1.25, 3), (1280, 800, 1.5, 3), (1280, 800, 1.75, 4),
                                                  (1093, 490, 1.25, 1), (911, 427, 1.5, 1), (1366, 768, 1.25, 3)):
            with self.subTest(size=(width, height), scale=scale):
                self.metrics(width, height, scale)
                self.open()
                device = self.js("return zumbraxPage.deviceZoom")
                self.assertEqual(device, device_zoom)
                for index, picture in ((0, intro_picture()), (1, expected_board("WELCOME TO zUMbRAX!"))):
                    left, top = self.js("const r = document.querySelectorAll('#client canvas')[arguments[0]]"
                                        ".getBoundingClientRect(); return [r.left, r.top];", index)
                    seen = self.device_shot().region(round(left * scale), round(top * scale),
                                                     picture.width * int(device), picture.height * int(device))
                    self.assertTrue(seen.data == enlarged(picture, int(device)).data,
                                    f"canvas {index} at scale {scale} is not the picture {device} device pixels a pixel")

    def test_a_slow_load_shows_loading_in_the_windows_place_and_commands_wait_for_it(self):
        SLOW["/zumbrax.wasm"] = 1.5
        self.addCleanup(SLOW.clear)
        self.driver.get(self.base)
        wait_for("the loading state", lambda: self.js("return !!document.getElementById('loading')"))
        self.assertEqual(self.js("return [...document.querySelectorAll('[data-command]')]"
                                 ".map(i => i.getAttribute('aria-disabled'))"), ["true"] * 5)
        loading_at = self.rect("#window")
        # A menu command before start-up does nothing and throws nothing (the cleanup reads the log).
        self.driver.find_element("css selector", ".menu > button").click()
        self.driver.find_element("css selector", "[data-command=start]").click()
        self.press("s")
        self.wait_ready()
        self.assertEqual(self.rect("#window"), loading_at)
        # Started, every command is there but Clear Ghost, with no ghost to clear.
        self.assertEqual(self.js("return [...document.querySelectorAll('[aria-disabled]')].map(i => i.dataset.command)"),
                         ["clearGhost"])
        self.assertFalse(self.js("return zumbraxPage.running()"))
        self.assertEqual(self.board().data, expected_board("WELCOME TO zUMbRAX!").data)

    def test_the_help_is_the_pages_own_first_and_says_its_language(self):
        self.driver.get(self.base + "help.html")
        self.assertEqual(self.js("return document.documentElement.lang"), "en")
        headings = self.js("return [...document.querySelectorAll('h1, h2')].map(h => h.textContent)")
        self.assertEqual(headings[:6], ["zUMbRAX Help", "Keys", "Touch", "Gamepad", "Where the game keeps things",
                                        "Replays, links and the hall of fame"])
        self.assertIn("How to Play", headings)
        self.assertNotIn("Quit", self.js("return document.body.textContent.split('How to Play')[0]"))

    def test_a_shared_link_has_a_description_and_a_preview_picture(self):
        self.open()
        meta = self.js("const m = {}; for (const e of document.querySelectorAll('meta[name], meta[property]'))"
                       " m[e.getAttribute('name') || e.getAttribute('property')] = e.content; return m;")
        self.assertGreater(len(meta.get("description", "")), 50)
        for key in ("og:title", "og:description", "og:image", "og:type"):
            self.assertTrue(meta.get(key), key)
        size = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1]; const i = new Image();"
            "i.onload = () => done([i.naturalWidth, i.naturalHeight]); i.onerror = () => done(null); i.src = arguments[0];",
            meta["og:image"])
        self.assertEqual(size, [int(meta["og:image:width"]), int(meta["og:image:height"])])

    def test_nothing_wakes_the_page_at_the_intro_or_while_paused(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.wakes = 0;
            for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
              const real = window[name].bind(window);
              window[name] = (...args) => { window.wakes += 1; return real(...args); };
            }"""})
        self.open()
        for what, before in (("the intro", lambda: None),
                             ("a pause", lambda: (self.press("s"), self.wait_board("GO!"), self.press("p"),
                                                  self.wait_board("PAUSE (HIT A KEY)")))):
            with self.subTest(what=what):
                before()
                time.sleep(0.2)
                wakes = self.js("return window.wakes")
                time.sleep(1.5)
                self.assertEqual(self.js("return window.wakes"), wakes)
        # And the game goes on when the pause ends.
        ticks = self.js("return zumbraxPage.ticks")
        self.press(Keys.SPACE)
        wait_for("ticks after the pause", lambda: self.js("return zumbraxPage.ticks") > ticks + 4, timeout=5)



class Touch(PageTest):
    """A phone's touch screen: the pad, drags and taps, the layout at 390 and 320 pixels wide."""

    PHONES = ((390, 844, 3), (320, 568, 2), (844, 390, 3), (568, 320, 2))
    DIRECTIONS = {"N": "left", "Q": "up", "M": "right", "A": "down"}

    def phone(self, width=390, height=844, scale=3, query=""):
        self.metrics(width, height, scale, touch=True)
        self.open(query)
        self.touch_ids = iter(range(1, 1000))

    def centre(self, selector):
        r = self.rect(selector)
        return r["left"] + r["width"] / 2, r["top"] + r["height"] / 2

    def touch(self, kind, *points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in points]})

    def one_finger(self, put_down):
        """A steer for play_plan: the finger lifts at every change and put_down(letter, finger id)
        puts it down again for the new direction."""
        down = []

        def steer(letter):
            if down:
                self.touch("touchEnd")
                down.pop()
            if letter:
                put_down(letter, next(self.touch_ids))
                down.append(letter)
        return steer

    def next_frame(self):
        """The browser hands moves to the page with its next animation frame; the clock waits for them."""
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def tap(self, selector):
        x, y = self.centre(selector)
        self.touch("touchStart", (0, (x, y)))
        self.touch("touchEnd")

    def test_the_layout_fits_the_phone_without_scrolling_and_its_buttons_are_large_enough(self):
        for width, height, scale in self.PHONES:
            with self.subTest(size=(width, height)):
                self.phone(width, height, scale)
                self.assertLessEqual(self.js("return document.documentElement.scrollWidth"), width)
                self.assertLessEqual(self.js("return document.documentElement.scrollHeight"), height)
                window, pad = self.rect("#window"), self.rect("#pad")
                for r in (window, pad):
                    self.assertGreaterEqual(min(r["left"], r["top"]), 0)
                    self.assertLessEqual(r["right"], width)
                    self.assertLessEqual(r["bottom"], height)
                # The game no smaller than its own size where it fits, else as wide or as high as the phone
                # has room for beside the pad.
                room = self.rect("#stage")
                self.assertTrue(window["width"] >= min(337, 0.94 * width) or window["height"] >= 0.94 * room["height"],
                                f"the game is {window} in {room}")
                apart = window["bottom"] <= pad["top"] or window["right"] <= pad["left"]
                self.assertTrue(apart, f"the window {window} and the pad {pad} overlap")
                sizes = self.js("return [...document.querySelectorAll('#pad button')]"
                                ".map(b => [b.textContent, b.offsetWidth, b.offsetHeight])")
                self.assertEqual(len(sizes), 8)
                for name, w, h in sizes:
                    self.assertGreaterEqual(min(w, h), 44, name)
                # No keyboard keys on a phone.
                self.assertFalse(self.js("return !!document.getElementById('keys').offsetParent"))

    def test_a_tap_starts_and_the_pads_buttons_steer_maze_1s_plan_to_its_clear(self):
        expected = solver_game()
        for width, height, scale in self.PHONES[:2]:
            with self.subTest(size=(width, height)):
                self.phone(width, height, scale, "?clock=manual")

                def press(letter, finger):
                    self.touch("touchStart", (finger, self.centre(f"#pad .{self.DIRECTIONS[letter]}")))

                self.play_plan(expected, lambda: self.tap("#client canvas"), self.one_finger(press))

    def test_drags_on_the_game_steer_maze_1s_plan_to_its_clear(self):
        expected = solver_game()
        self.phone(query="?clock=manual")
        step = {"N": (-1, 0), "Q": (0, -1), "M": (1, 0), "A": (0, 1)}

        def drag(letter, finger):
            x, y = self.centre("#client canvas")
            self.touch("touchStart", (finger, (x, y)))
            dx, dy = step[letter]
            for d in (10, 30):
                self.touch("touchMove", (finger, (x + d * dx, y + d * dy)))
            self.next_frame()

        self.play_plan(expected, lambda: self.tap("#client canvas"), self.one_finger(drag))

    def test_a_drag_holds_until_the_finger_lifts_and_turns_with_the_finger(self):
        self.phone(query="?clock=manual")
        self.tap("#client canvas")
        for _ in range(200):
            self.advance(TICK_MS)
            if self.board().data == expected_board("GO!").data:
                break
        x, y = self.centre("#client canvas")
        self.touch("touchStart", (1, (x, y)))
        # Right first, then the same finger turns up: up is what the snake gets, and held.
        for point in ((x + 20, y), (x + 40, y), (x + 40, y - 20), (x + 40, y - 40)):
            self.touch("touchMove", (1, point))
        wait_for("the head going up column 12",
                 lambda: (self.advance(TICK_MS), (lambda c: c is not None and c[0] == 12 and c[1] < 20)(
                     self.head_cell()))[1], timeout=10)
        self.touch("touchEnd")
        self.assertEqual(self.js("return window.scrollX + window.scrollY + visualViewport.offsetTop"), 0)

    def test_a_tap_or_the_pause_button_ends_the_pause_the_pause_button_made(self):
        for ending in ("#client canvas", "#pad [data-pad=pause]"):
            with self.subTest(ending=ending):
                self.phone()
                self.tap("#pad [data-pad=start]")
                self.wait_board("GO!")
                self.tap("#pad [data-pad=pause]")
                self.wait_board("PAUSE (HIT A KEY)")
                # The maze is hidden; the tap lands where it was.
                self.tap(ending)
                self.wait_board("")
                self.assertFalse(self.js("return zumbraxPage.paused()"))

    def test_a_tap_starts_the_game_with_its_first_cues_audible_where_sound_waits_for_a_gesture(self):
        self.start_browser(autoplay=False)
        self.phone(query="?clock=manual")
        wait_for("the effects decoded", lambda: self.js(
            "return zumbraxSound.names.length > 0 && zumbraxSound.decoded === zumbraxSound.names.length"))
        self.assertEqual(self.js("return zumbraxSound.state()"), "suspended")
        self.tap("#client canvas")
        wait_for("the sound let out by the tap", lambda: self.js("return zumbraxSound.unlocked"), timeout=5)
        self.advance(PILL_TICK * TICK_MS)
        self.assertEqual(self.js("return zumbraxSound.started.map(s => s.name)"), ["go", "pill"])
        wait_for("GO! heard", lambda: self.js("return zumbraxSound.level()") > 0.1, timeout=2)

    def test_the_sound_rests_between_effects_and_the_next_effect_is_heard(self):
        self.phone(query="?clock=manual")
        wait_for("the effects decoded", lambda: self.js(
            "return zumbraxSound.names.length > 0 && zumbraxSound.decoded === zumbraxSound.names.length"))
        self.tap("#client canvas")
        wait_for("the sound resting after the tap", lambda: self.js("return zumbraxSound.state()") == "suspended",
                 timeout=10)
        self.advance(GO_TICK * TICK_MS)
        self.assertEqual(self.js("return zumbraxSound.started.map(s => s.name)"), ["go"])
        wait_for("GO! heard", lambda: self.js("return zumbraxSound.level()") > 0.1, timeout=2)

    def test_in_play_the_sound_rests_once_an_effect_is_out_and_the_next_effect_wakes_it_and_is_heard(self):
        self.open("?clock=manual")
        wait_for("the effects decoded", lambda: self.js(
            "return zumbraxSound.names.length > 0 && zumbraxSound.decoded === zumbraxSound.names.length"))
        self.press("s")
        self.advance(GO_TICK * TICK_MS)
        wait_for("the sound resting after GO!", lambda: self.js("return zumbraxSound.state()") == "suspended",
                 timeout=5)
        self.assertTrue(self.js("return zumbraxPage.running()"), "the game runs on while the sound rests")
        # The pill's 48 ms, watched from inside the page.
        loudest = self.driver.execute_async_script("""
            const [ms, done] = arguments;
            zumbraxPage.advance(ms);
            let loudest = 0;
            const until = performance.now() + 400;
            (function look() {
              loudest = Math.max(loudest, zumbraxSound.level());
              if (performance.now() < until) setTimeout(look, 1); else done(loudest);
            })();""", (PILL_TICK - GO_TICK) * TICK_MS)
        self.assertEqual(self.js("return zumbraxSound.started.map(s => s.name)"), ["go", "pill"])
        self.assertGreater(loudest, 0.1, "the pill heard")
        wait_for("the sound resting after the pill", lambda: self.js("return zumbraxSound.state()") == "suspended",
                 timeout=5)

    def test_the_sound_button_beside_the_pad_is_the_view_menus_switch(self):
        self.phone()
        button = "#pad [data-pad=sound]"
        for pressed, stored in (("false", "0"), ("true", "1")):
            self.tap(button)
            self.assertEqual(self.js("return [document.querySelector(arguments[0]).getAttribute('aria-pressed'),"
                                     " document.getElementById('sound-item').getAttribute('aria-checked'),"
                                     " localStorage.getItem('zumbrax.Sound')]", button), [pressed, pressed, stored])
        self.assertFalse(self.js("return zumbraxPage.running()"))

    def test_the_menus_and_the_hall_of_fame_fit_a_finger_and_a_small_phone(self):
        for width, height, scale in self.PHONES:
            with self.subTest(size=(width, height)):
                self.phone(width, height, scale)
                self.tap(".menu > button")
                sizes = self.js("return [...document.querySelectorAll('.menu > button, .menu.open li:not([hidden])')]"
                                ".map(e => { const r = e.getBoundingClientRect(); return [e.textContent, r.width, r.height]; })")
                for name, w, h in sizes:
                    self.assertGreaterEqual(min(w, h), 43.9, name)
                self.assertLessEqual(self.rect(".menu.open ul")["bottom"], height)
                self.js("document.querySelector('.menu.open li').click()")
                # The canvas stays on whole pixels below the taller bar.
                self.assertEqual(self.rect("#client")["top"] - self.rect("#window")["top"],
                                 self.rect("#menubar")["height"])
                self.js("document.querySelector('[data-command=hallOfFame]').click()")
                hall = self.rect("#hall")
                self.assertGreaterEqual(min(hall["left"], hall["top"]), 0)
                self.assertLessEqual(hall["right"], width)
                headings = self.js("return [...document.querySelectorAll('#hall th')].map(h => h.textContent)")
                self.assertEqual(headings, ["Place", "Name", "Score", "Level", "Date", "Replay"])

    def test_the_help_opens_over_the_game_and_one_tap_closes_it(self):
        self.phone(320, 568, 2)
        self.tap("#pad [data-pad=help]")
        self.assertEqual(self.rect("#help"), {"left": 0, "top": 0, "right": 320, "bottom": 568, "width": 320,
                                              "height": 568})
        self.tap("#help-close")
        self.assertTrue(self.js("return document.getElementById('help').hidden"))

    def test_no_pinch_or_swipe_over_the_game_zooms_or_scrolls_the_page(self):
        self.phone()
        x, y = self.centre("#client canvas")
        self.touch("touchStart", (1, (x - 10, y)), (2, (x + 10, y)))
        for d in range(20, 120, 20):
            self.touch("touchMove", (1, (x - d, y - d)), (2, (x + d, y + d)))
        self.touch("touchEnd")
        px, py = self.centre("#pad")
        self.touch("touchStart", (3, (px, py)))
        for d in range(20, 300, 40):
            self.touch("touchMove", (3, (px, py - d)))
        self.touch("touchEnd")
        self.assertEqual(self.js("return [visualViewport.scale, window.scrollX, window.scrollY]"), [1, 0, 0])



class BoxesAndKeys(PageTest):
    """The name box and the notes over the game, keys typed into a text field, F10 and Escape, links."""

    def covered(self, selector):
        """The parts of an element another one lies over, by its corners and middle."""
        return self.js("""
            const out = [];
            for (const e of document.querySelectorAll(arguments[0])) {
              const r = e.getBoundingClientRect();
              // Inside the rounded corners.
              for (const [x, y] of [[r.left + 8, r.top + 8], [r.right - 8, r.top + 8], [r.left + 8, r.bottom - 8],
                                    [r.right - 8, r.bottom - 8], [(r.left + r.right) / 2, (r.top + r.bottom) / 2]]) {
                const top = document.elementFromPoint(x, y);
                if (!top || !(e === top || e.contains(top))) out.push([e.id || e.className, x, y, top && (top.id || top.tagName)]);
              }
            }
            return out;""", selector)

    def test_the_first_game_over_asks_a_name_over_the_game_and_moves_nothing(self):
        # The first game over always enters the empty hall of fame.
        for width, height, scale, touch, uncovered in ((844, 390, 3, True, "#pad button"),
                                                       (1280, 680, 1, False, "#keys")):
            with self.subTest(size=(width, height)):
                self.metrics(width, height, scale, touch)
                self.open("?clock=manual", storage={})
                before = [self.rect(selector) for selector in ("#window", "#client canvas", uncovered)]
                self.play_to_game_over()
                wait_for("the name box", lambda: self.js("return !document.getElementById('hall-name').hidden"))
                self.assertEqual([self.rect(selector) for selector in ("#window", "#client canvas", uncovered)], before)
                self.assertEqual(self.covered(uncovered), [])
                box = self.rect("#hall-name")
                self.assertGreaterEqual(min(box["left"], box["top"]), 0)
                self.assertLessEqual(box["right"], width)
                self.assertLessEqual(box["bottom"], height)
                self.assertEqual(self.js("return [document.documentElement.scrollWidth <= innerWidth,"
                                         " document.documentElement.scrollHeight <= innerHeight]"), [True, True])
                # Readable: dark text on a light box.
                colours = self.js("const s = getComputedStyle(document.getElementById('hall-name'));"
                                  "return [s.color, s.backgroundColor]")
                self.assertEqual(colours, ["rgb(0, 0, 0)", "rgb(255, 255, 225)"])

    def test_the_game_refits_when_its_stage_changes_size(self):
        self.open()
        zoom = self.js("return zumbraxPage.zoom")
        self.js("document.getElementById('keys').style.paddingBottom = '400px'")
        wait_for("a smaller zoom", lambda: self.js("return zumbraxPage.zoom") < zoom, timeout=5)
        self.assertLessEqual(self.rect("#window")["bottom"], self.rect("#keys")["top"] + 0.5)

    def type_name(self, text):
        """The hall's name box as a game over opens it, typed into and sent with Enter; what it gave."""
        self.js("window.named = null; zumbraxReplays.askName('', (name) => { window.named = name; });"
                "document.getElementById('hall-name-input').focus();")
        self.press(text)
        self.press(Keys.ENTER)
        wait_for("the name sent", lambda: self.js("return window.named") is not None, timeout=5)
        return self.js("return window.named")

    def test_a_name_with_every_letter_is_typed_whole_and_no_key_of_it_is_a_command(self):
        # As long as a name may be.
        names = ["Bob Jones", "the quick brown fox", "jumps over a lazy dog", "PACKED WITH VEXING Q"]
        self.assertEqual(set("abcdefghijklmnopqrstuvwxyz") - set("".join(names).lower()), set())
        for running in (False, True):
            with self.subTest(game_running=running):
                self.open(storage={})
                if running:
                    self.press("s")
                    self.wait_board("Level 1, READY ...")
                for name in names:
                    self.assertEqual(self.type_name(name), name)
                self.assertEqual(self.js("return [document.getElementById('sound-item').getAttribute('aria-checked'),"
                                         " localStorage.getItem('zumbrax.Sound'), document.getElementById('help').hidden,"
                                         " document.getElementById('about').hidden, zumbraxPage.running(),"
                                         " zumbraxPage.paused()]"), ["true", None, True, True, running, False])
                if running:
                    # S, P, N, Q, M and A typed: the game ran on from its own start, unsteered.
                    self.assertEqual(self.board().data, expected_board("Level 1, READY ...").data)

    def focus(self):
        return self.js("const e = document.activeElement; return e.id || e.textContent")

    def test_f10_keeps_the_pause_and_escape_closes_the_help_and_the_hall_of_fame(self):
        self.open()
        self.press("s")
        self.wait_board("GO!")
        self.press("p")
        self.wait_board("PAUSE (HIT A KEY)")
        self.press(Keys.F10)
        self.assertEqual(self.focus(), "menu-0")
        self.press(Keys.F10)
        self.assertEqual(self.js("return document.activeElement === document.body"), True)
        self.assertTrue(self.js("return zumbraxPage.paused()"))
        self.assertEqual(self.board().data, expected_board("PAUSE (HIT A KEY)").data)
        for dialog, opening in (("help", lambda: self.press("h")),
                                ("hall", lambda: self.js("document.querySelector('[data-command=hallOfFame]').click()")),
                                # From inside the help's own page, which keeps its keys from this one.
                                ("help", lambda: (self.press("h"), wait_for("the help loaded", lambda: self.js(
                                    "const d = document.getElementById('help-frame').contentDocument;"
                                    " return !!d && d.readyState === 'complete' && !!d.querySelector('h1')")),
                                                  self.js("document.getElementById('help-frame').focus()")))):
            with self.subTest(dialog=dialog):
                opening()
                wait_for(f"the {dialog} open", lambda: self.js(f"return !document.getElementById('{dialog}').hidden"))
                self.assertTrue(self.js(f"const e = document.getElementById('{dialog}');"
                                        " return e.contains(document.activeElement)"), self.focus())
                self.press(Keys.ESCAPE)
                wait_for(f"the {dialog} closed", lambda: self.js(f"return document.getElementById('{dialog}').hidden"),
                         timeout=5)
                self.assertFalse(self.js(f"const e = document.getElementById('{dialog}');"
                                         " return e.contains(document.activeElement)"))
        self.assertTrue(self.js("return zumbraxPage.paused()"))

    def inflated_link(self, size):
        """A link to size bytes of replay-looking text, packed as the page packs its links."""
        text = ("zumbrax-replay 1\n" + "x" * size).encode()[:size]
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        return "#replay=" + base64.urlsafe_b64encode(packer.compress(text) + packer.flush()).decode().rstrip("=")

    def test_a_refused_link_or_hall_replay_leaves_the_page_playing_and_the_address_forgets_a_link(self):
        too_big = "This link's replay cannot be watched: too big for a replay: more than 1048576 bytes."
        cases = [
            # link, note
            (self.inflated_link(2 << 20), too_big),
            (self.inflated_link(200 << 20), too_big),
            ("#replay=" + "A" * 2_000_000, too_big),
            ("#replay=%%%", "This link's replay is damaged."),
            ("#replay=" + self.inflated_link(5000)[8:], "This replay cannot be watched: truncated: the file ends before its check line."),
        ]
        for link, note in cases:
            with self.subTest(link=link[:40], size=len(link)):
                self.open("?clock=manual" + link)
                wait_for("the note", lambda: self.js("return document.getElementById('replay-note').textContent") == note,
                         timeout=20)
                self.assertEqual(self.js("return location.hash + location.search"), "?clock=manual")
                self.assertEqual(self.replay_state(), -1)
                self.press("s")
                self.advance(TICK_MS)
                self.wait_board("Level 1, READY ...")
        # A replay too big to be one, as a file or a hall row hands it over: refused, the page plays on.
        self.open("?clock=manual")
        self.assertEqual(self.js("return zumbraxReplays.watch('zumbrax-replay 1\\n' + 'z'.repeat(2 << 20))"),
                         "too big for a replay: more than 1048576 bytes")
        self.press("s")
        self.advance(TICK_MS)
        self.wait_board("Level 1, READY ...")

    def replay_state(self):
        return self.js("return zumbraxReplays.state()")

    def test_share_sits_beside_copy_link_where_the_browser_has_a_share_sheet(self):
        for has_share in (False, True):
            with self.subTest(share=has_share):
                if has_share:
                    self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
                        window.shared = [];
                        navigator.share = (data) => { window.shared.push(data); return Promise.resolve(); };"""})
                self.open("?clock=manual")
                items = self.js("return [...document.querySelectorAll('#menubar .menu:nth-child(2) li[data-command]')]"
                                ".filter(i => !i.hidden).map(i => i.dataset.command)")
                self.assertEqual(items, ["watchLast", "watchReplay", "saveLast", "copyLink"] + ["share"] * has_share
                                 + ["watchDemo", "hallOfFame", "raceBest", "raceHallRow", "raceFile", "copyRaceLink",
                                    "clearGhost"])
        self.go_and_stop()
        self.js("document.querySelector('[data-command=share]').click()")
        wait_for("the share sheet", lambda: self.js("return window.shared.length") == 1, timeout=5)
        shared = self.js("return window.shared[0]")
        self.assertEqual(shared["title"], "zUMbRAX")
        self.assertTrue(shared["url"].startswith(self.base + "#replay="), shared["url"])
        text = self.js("return zumbraxReplays.lastText()")
        self.assertEqual(self.driver.execute_async_script(
            "zumbraxReplays.fromLink(arguments[0]).then(arguments[arguments.length - 1])",
            shared["url"][shared["url"].index("#"):]), text)

    def go_and_stop(self):
        """A short game on the page's own clock, dropped by Start Game (Ctrl+S: plain S starts none
        while a game runs) for another."""
        self.press("s")
        self.advance(100 * TICK_MS)
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
        self.advance(TICK_MS)


class Accessibility(PageTest):
    """What a screen reader is told and what the keyboard reaches."""

    def ax_nodes(self):
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        return {n["nodeId"]: n for n in nodes}

    @staticmethod
    def value(node, key):
        return (node.get(key) or {}).get("value")

    def live_text(self):
        """The text inside the page's live regions, as the accessibility tree holds it."""
        nodes = self.ax_nodes()
        texts = []
        for node in nodes.values():
            props = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
            if props.get("live") != "polite":
                continue
            stack = list(node.get("childIds", []))
            while stack:
                child = nodes.get(stack.pop())
                if child:
                    if self.value(child, "role") == "StaticText":
                        texts.append(self.value(child, "name"))
                    stack += child.get("childIds", [])
        return texts

    def test_the_boards_texts_reach_the_accessibility_tree_in_a_polite_live_region(self):
        self.open()
        # The welcome is the page's title already; the game's own messages come from here on.
        self.assertEqual(self.live_text(), [])
        self.press("s")
        self.wait_board("GO!")
        wait_for("GO! in the live region", lambda: self.live_text() == ["GO!"], timeout=5)
        self.press("p")
        wait_for("the pause in the live region", lambda: self.live_text() == ["PAUSE (HIT A KEY)"], timeout=5)

    def test_the_canvases_and_the_menus_have_their_roles_and_names(self):
        self.open()
        found = {(self.value(n, "role"), self.value(n, "name")) for n in self.ax_nodes().values()}
        for role, name in (("image", "Maze"), ("image", "Message board"),
                           ("menubar", "zUMbRAX"), ("menuitem", "File"), ("menuitem", "Help")):
            self.assertIn((role, name), found)
        self.press("s")
        self.wait_board("GO!")
        found = {(self.value(n, "role"), self.value(n, "name")) for n in self.ax_nodes().values()}
        self.assertIn(("image", "Message board: GO!"), found)

    def focused(self):
        return self.js("const e = document.activeElement; return [e.getAttribute('aria-label') || e.textContent,"
                       " [...document.querySelectorAll('.menu.open > button')].map(b => b.textContent).join(),"
                       " getComputedStyle(e).outlineStyle]")

    def test_the_menus_are_opened_walked_and_closed_by_the_keyboard_with_the_focus_shown(self):
        self.open()
        keys = [
            # keys, focused, open menu
            (Keys.TAB, "File", ""),
            (Keys.ARROW_RIGHT, "Game", ""),
            (Keys.ARROW_LEFT, "File", ""),
            (Keys.ARROW_DOWN, "Start Game", "File"),
            (Keys.ARROW_DOWN, "Pause", "File"),
            (Keys.ARROW_DOWN, "Start Game", "File"),  # round again
            (Keys.ARROW_UP, "Pause", "File"),
            (Keys.ARROW_RIGHT, "Watch Last Game", "Game"),
            # The line before Race Ghost's rows is passed over.
            (Keys.END, "Clear Ghost", "Game"),
            (Keys.ARROW_UP, "Copy Race Link", "Game"),
            (Keys.ARROW_UP, "Race a Replay File...", "Game"),
            (Keys.ARROW_UP, "Race a Hall of Fame Row...", "Game"),
            (Keys.ARROW_UP, "Race My Best", "Game"),
            (Keys.ARROW_UP, "Hall of Fame...", "Game"),
            (Keys.ARROW_RIGHT, "Sound", "View"),
            (Keys.ARROW_RIGHT, "Help", "Help"),
            (Keys.END, "About ...", "Help"),
            (Keys.ESCAPE, "Help", ""),
            (Keys.ENTER, "Help", "Help"),
        ]
        for key, focused, menu in keys:
            self.press(key)
            name, open_menu, outline = self.focused()
            self.assertEqual((name, open_menu), (focused, menu), f"after {key!r}")
            self.assertNotEqual(outline, "none", f"no focus shown on {name}")
        # Enter picks the focused command; the arrows walked the menus and steered nothing.
        self.press(Keys.ARROW_DOWN)
        self.assertEqual(self.focused()[0], "How to Play")
        self.press(Keys.ENTER)
        wait_for("How to Play", lambda: self.js("return document.getElementById('help-frame').src").endswith("#1000"))
        self.assertEqual(self.js("return document.querySelectorAll('.menu.open').length"), 0)

    def test_a_menu_opened_by_the_mouse_is_walked_by_arrows_and_closed_by_escape(self):
        self.open()
        self.driver.find_element("css selector", ".menu > button").click()
        self.press(Keys.ARROW_DOWN)
        self.assertEqual(self.focused()[:2], ["Start Game", "File"])
        self.press(Keys.ENTER)
        self.wait_board("Level 1, READY ...")
        self.driver.find_element("css selector", ".menu > button").click()
        self.press(Keys.ESCAPE)
        self.assertEqual(self.focused()[:2], ["File", ""])
        # Back in the game, the keys steer again.
        self.press(Keys.ESCAPE)
        self.assertEqual(self.js("return document.activeElement === document.body"), True)



class Offline(PageTest):
    """Installed and offline: the manifest, the service worker, a reload without a network."""

    def wait_kept(self, other_than=""):
        """The service worker active and the site kept (under a name other than other_than); the name."""
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(async () => {
              for (;;) {
                const names = await caches.keys();
                const active = (await navigator.serviceWorker.getRegistration()).active;
                if (names.length === 1 && names[0] !== arguments[0] && active && active.state === 'activated') {
                  const kept = await (await caches.open(names[0])).keys();
                  if (kept.length > 10) return done(names[0]);
                }
                await new Promise(r => setTimeout(r, 50));
              }
            });""", other_than)

    def test_chromium_finds_the_page_installable(self):
        self.open()
        self.wait_kept()
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [])
        manifest = self.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        self.assertIn("512x512", manifest["data"])

    def test_a_reload_with_the_network_off_plays(self):
        self.open()
        self.assertTrue(self.js("return document.getElementById('update-note').hidden"))
        self.wait_kept()
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.addCleanup(self.driver.execute_cdp_cmd, "Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.assertFalse(self.js("return navigator.onLine"))
        self.driver.refresh()
        self.wait_ready()
        self.press("s")
        self.wait_board("GO!")
        self.press("h")
        wait_for("the help offline", lambda: self.js(
            "const d = document.getElementById('help-frame').contentDocument;"
            "return !!d && d.querySelector('h1') !== null && d.querySelector('h1').textContent === 'zUMbRAX Help'"))

    @unittest.skipUnless(os.path.realpath(SITE) == os.path.realpath(os.path.join(SOURCE_DIR, "build-web", "site")),
                         "the site under test is not the web command's")
    def test_the_web_commands_site_plays_offline(self):
        # Taken away first: the web command itself must make the service worker again.
        os.remove(os.path.join(SITE, "sw.js"))
        with socket.socket() as free:
            free.bind(("127.0.0.1", 0))
            port = free.getsockname()[1]
        web = subprocess.Popen(["bash", os.path.join(SOURCE_DIR, "scripts", "web.sh"), str(port)], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)

        def stop():
            if web.poll() is None:
                os.killpg(web.pid, signal.SIGTERM)
                web.wait(20)
        self.addCleanup(stop)
        url = f"http://127.0.0.1:{port}/"
        serving = threading.Event()

        def read():
            with web.stdout:
                for line in web.stdout:  # read to the end, or the server blocks on its log
                    if url in line:
                        serving.set()
        threading.Thread(target=read, daemon=True).start()
        self.assertTrue(serving.wait(600), "the web command did not serve")
        wait_for("the server", lambda: subprocess.run(["python3", "-c", f"import urllib.request; urllib.request.urlopen('{url}sw.js')"],
                                                      capture_output=True).returncode == 0, timeout=20)
        self.driver.get(url)
        self.wait_ready()
        self.wait_kept()
        stop()
        self.driver.refresh()
        self.wait_ready()
        self.press("s")
        self.wait_board("GO!")

    def test_a_first_visit_fetches_no_file_twice(self):
        REQUESTS.clear()
        self.open()
        self.wait_kept()
        fetched = collections.Counter("/index.html" if path == "/" else path for path in REQUESTS)
        self.assertEqual({path: n for path, n in fetched.items() if n > 1}, {})
        self.assertIn("/zumbrax.wasm", fetched)

    def test_a_new_build_is_kept_under_its_own_name_and_shown_at_the_next_load(self):
        self.open()
        old = self.wait_kept()
        with open(os.path.join(SITE, "sw.js"), "rb") as f:
            worker = f.read()
        with open(os.path.join(SITE, "index.html"), "rb") as f:
            page = f.read()
        NEW["/"] = NEW["/index.html"] = page.replace(b"<title>zUMbRAX</title>", b"<title>zUMbRAX next</title>")
        # As the build writes it: under a new name, with what the new page holds.
        NEW["/sw.js"] = worker.replace(old.encode(), b"zumbrax-nextbuild").replace(
            hashlib.sha256(page).hexdigest().encode(), hashlib.sha256(NEW["/"]).hexdigest().encode())
        self.addCleanup(NEW.clear)
        # This load still shows the build it had; the browser finds the new one meanwhile.
        self.driver.refresh()
        self.wait_ready()
        self.assertEqual(self.driver.title, "zUMbRAX")
        self.assertEqual(self.wait_kept(other_than=old), "zumbrax-nextbuild")
        # The open page says so; the game in it goes on.
        wait_for("the new version's note", lambda: self.js("return !document.getElementById('update-note').hidden"))
        self.assertFalse(self.js("return zumbraxPage.running()"))
        self.driver.refresh()
        self.wait_ready()
        self.assertEqual(self.driver.title, "zUMbRAX next")



class Languages(PageTest):
    """The page in the player's language: each language's texts a file fetched when it is first shown."""

    HEADS = "return [...document.querySelectorAll('#menubar > .menu > button')].map(b => b.textContent)"
    LABELS = "return [...document.querySelectorAll('#client .label')].map(l => l.textContent)"
    # Labels whose text is cut short: the page's labels grow for a longer language, as the window's do.
    CUT = "return [...document.querySelectorAll('#client .label')].filter(l => l.scrollWidth > l.clientWidth)" \
          ".map(l => l.textContent)"

    def wait_language(self, code):
        wait_for(f"the page in {code}", lambda: self.js("return window.zumbraxPage && zumbraxPage.language") == code)

    def wait_site_kept(self):
        """The worker active and the site kept; polled, as both browsers' drivers can."""
        self.js("""window.siteKept = false;
            (async () => {
              for (;;) {
                const names = await caches.keys();
                const r = await navigator.serviceWorker.getRegistration();
                if (names.length === 1 && r && r.active && r.active.state === 'activated' &&
                    (await (await caches.open(names[0])).keys()).length > 10) return (window.siteKept = true);
                await new Promise(r => setTimeout(r, 50));
              }
            })();""")
        wait_for("the site kept", lambda: self.js("return window.siteKept"), timeout=30)

    def test_german_is_fetched_only_when_chosen_and_shows_offline_after(self):
        # A server of the test's own, which it stops for "offline": Firefox has no network switch.
        served = []

        class Counting(QuietHandler):
            def do_GET(self):
                served.append(self.path.split("?")[0])
                super().do_GET()
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Counting, directory=SITE))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.driver.get(f"http://127.0.0.1:{server.server_address[1]}/")
        self.wait_ready()
        self.wait_site_kept()
        self.assertEqual(self.js(self.HEADS), ["File", "Game", "View", "Help"])
        self.assertEqual([p for p in served if p.startswith("/texts/")], [])

        self.js("document.querySelector('#menubar li[data-language=de]').click()")
        self.wait_language("de")
        self.assertEqual([p for p in served if p.startswith("/texts/")], ["/texts/de.json"])
        self.assertEqual(self.js(self.HEADS), ["Datei", "Spiel", "Ansicht", "Hilfe"])
        self.assertIn("Punkte:", self.js(self.LABELS))
        self.assertEqual(self.js(self.CUT), [])
        self.assertEqual(self.js("return document.querySelector('[data-command=start]').textContent"),
                         "Spiel startenCtrl+S, S")
        self.assertEqual(self.js("return document.querySelector('#menubar li[data-language=de]')"
                                 ".getAttribute('aria-checked')"), "true")
        # Kept by the worker, which did not serve this first visit, without a second fetch.
        wait_for("German kept offline", lambda: self.kept("texts/de.json"))
        self.assertEqual([p for p in served if p.startswith("/texts/")], ["/texts/de.json"])

        server.shutdown()
        self.driver.refresh()
        self.wait_ready()
        self.wait_language("de")
        self.assertEqual(self.js(self.HEADS), ["Datei", "Spiel", "Ansicht", "Hilfe"])
        self.assertIn("Leben:", self.js(self.LABELS))
        self.assertEqual(self.js("return document.documentElement.lang"), "de")
        # The page's own texts too: the key legend and a note of a script's.
        self.assertEqual(self.js("return document.getElementById('keys').textContent").split()[0], "Lenken")
        self.js("zumbraxRace.cleared()")
        self.assertEqual(self.js("return document.getElementById('replay-note').textContent"),
                         "Der Geist ist entfernt: das nächste Spiel gehört dir allein.")

    def test_the_systems_language_is_the_first_of_the_browsers_list_the_game_speaks(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            Object.defineProperty(navigator, 'languages', {get: () => ['ja-JP', 'fr-CA', 'de']});"""})
        self.open()
        self.wait_language("fr")
        self.assertEqual(self.js(self.HEADS)[0], "Fichier")
        self.assertEqual(self.js("return document.querySelector('#menubar li[data-language=system]')"
                                 ".getAttribute('aria-checked')"), "true")
        # English chosen, kept across a reload; then the system's again.
        self.js("document.querySelector('#menubar li[data-language=en]').click()")
        self.wait_language("en")
        self.driver.refresh()
        self.wait_ready()
        self.assertEqual(self.js(self.HEADS)[0], "File")
        self.assertEqual(self.js("return document.querySelector('#menubar li[data-language=en]')"
                                 ".getAttribute('aria-checked')"), "true")
        self.js("document.querySelector('#menubar li[data-language=system]').click()")
        self.wait_language("fr")
        self.assertEqual(self.js(self.CUT), [])

    def kept(self, name):
        """Whether the worker's one cache holds a file; polled, as both browsers' drivers can."""
        self.js("window.isKept = null; caches.keys().then(n => n.length === 1 ? caches.open(n[0]) : null)"
                ".then(c => c && c.match(arguments[0])).then(r => { window.isKept = !!r; });", name)
        wait_for("the cache read", lambda: self.js("return window.isKept") is not None)
        return self.js("return window.isKept")

    def test_a_new_build_keeps_the_language_the_player_used_without_fetching_it_again(self):
        self.open()
        old = Offline.wait_kept(self)
        self.js("document.querySelector('#menubar li[data-language=de]').click()")
        self.wait_language("de")
        wait_for("German kept", lambda: self.kept("texts/de.json"))
        self.assertFalse(self.kept("texts/fr.json"))
        with open(os.path.join(SITE, "sw.js"), "rb") as f:
            NEW["/sw.js"] = f.read().replace(old.encode(), b"zumbrax-nextbuild")
        self.addCleanup(NEW.clear)
        REQUESTS.clear()
        self.driver.refresh()
        self.wait_ready()
        self.assertEqual(Offline.wait_kept(self, other_than=old), "zumbrax-nextbuild")
        self.assertTrue(self.kept("texts/de.json"))
        self.assertNotIn("/texts/de.json", REQUESTS)

    # The page's own notes, buttons, touch pad and key legend whose text is cut short or runs out of the page.
    NOTES_CUT = "return [...document.querySelectorAll('#notes .note, #keys, #hall button, #world-bar, #world-bar *, #pad button')]" \
                ".filter(e => e.offsetParent && (e.scrollWidth > e.clientWidth + 1 || e.getBoundingClientRect().right > innerWidth + 0.5))" \
                ".map(e => e.id || e.textContent)"

    def test_the_pages_own_notes_and_legend_speak_french_and_fit(self):
        # A world hall that cannot be reached: its fetches fail as a network's do, without a console error.
        self.addCleanup(NEW.clear)
        NEW["/hall.json"] = b'{"url": "http://hall.invalid/"}'
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            const realFetch = window.fetch;
            window.fetch = (url, ...rest) => String(url).startsWith('http://hall.invalid/') ?
              Promise.reject(new TypeError('Failed to fetch')) : realFetch(url, ...rest);"""})
        self.open(storage={"zumbrax.Language": "fr"})
        self.wait_language("fr")
        self.assertEqual(" ".join(self.js("return document.getElementById('keys').textContent").split()),
                         "Diriger N Q M A ou les flèches · Nouvelle partie S · Pause P · Son oui/non O · Aide H · "
                         "Comment jouer L · À propos I (ou Ctrl avec S, P, M, H, L, A)")
        self.assertEqual(self.js("return document.querySelector('#client canvas').getAttribute('aria-label')"), "Labyrinthe")
        # A note of the scripts' own, and one the game's code gives in English and the script shows.
        self.js("zumbraxRace.cleared()")
        self.assertEqual(self.js("return document.getElementById('replay-note').textContent"),
                         "Le fantôme est retiré\u00a0: la prochaine partie est à vous seul.")
        self.js("zumbraxReplays.showHall(); document.getElementById('world-toggle').click()")
        wait_for("the world hall's answer",
                 lambda: self.js("return document.getElementById('world-note').textContent") != "Lecture du panthéon mondial...")
        self.assertEqual(self.js("return document.getElementById('world-note').textContent"),
                         "Le panthéon mondial est injoignable.")
        self.assertEqual(self.js("return document.getElementById('world-toggle').textContent"), "Local")
        # A world row's replay the hall did not send: the reason, in French, where the replay would play.
        self.js("zumbraxPage.gameCall(g => g.onWorldReplay('', \"The world's hall of fame cannot be reached.\"), true)")
        self.assertEqual(self.js("return document.getElementById('replay-note').textContent"),
                         "Impossible de regarder cet enregistrement\u00a0: Le panthéon mondial est injoignable.")
        self.js("document.getElementById('update-note').hidden = false")
        for code in ("fr", "de", "es"):
            self.js("zumbraxPage.chooseLanguage(arguments[0])", code)
            self.wait_language(code)
            for width, height in ((1280, 800), (360, 740)):
                with self.subTest(language=code, width=width):
                    self.metrics(width, height, touch=width < 500)
                    self.assertEqual(self.js(self.NOTES_CUT), [])
            self.assertEqual(self.js("return [...document.querySelectorAll('#pad .command')].map(b => b.textContent)"),
                             {"fr": ["Jouer", "Pause", "Son", "Aide"], "de": ["Start", "Pause", "Ton", "Hilfe"],
                              "es": ["Jugar", "Pausa", "Sonido", "Ayuda"]}[code])

    def test_a_damaged_catalog_leaves_the_page_in_english_and_playing(self):
        self.addCleanup(NEW.clear)
        for damage in [b"not a catalog", b'{"&File": 5}', b"[]", b'{"&File": "\xff"}']:
            with self.subTest(damage=damage):
                NEW["/texts/es.json"] = damage
                self.open(storage={"zumbrax.Language": "es"})
                wait_for("the catalog asked for", lambda: "/texts/es.json" in REQUESTS)
                self.press("s")
                self.wait_board("GO!")
                self.assertEqual(self.js("return zumbraxPage.language"), "en")
                self.assertEqual(self.js(self.HEADS)[0], "File")
                REQUESTS.clear()


class Gamepad(PageTest):
    """A gamepad in the standard mapping, one the test puts into navigator.getGamepads()."""

    def setUp(self):
        super().setUp()
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.fakePad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                              axes: [0, 0, 0, 0],
                              buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
            navigator.getGamepads = () => [window.fakePad, null, null, null];"""})

    def connect(self, query=""):
        self.open(query)
        self.js("const e = new Event('gamepadconnected'); e.gamepad = fakePad; window.dispatchEvent(e)")

    def pad(self, buttons=(), axes=(0, 0)):
        """The pad's state from now on: the buttons held and the left stick; read at the page's next frame."""
        self.js("""fakePad.buttons.forEach((b, i) => { b.pressed = arguments[0].includes(i); b.value = +b.pressed; });
                   fakePad.axes = [arguments[1][0], arguments[1][1], 0, 0];""", list(buttons), list(axes))
        self.driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def test_the_d_pad_and_the_left_stick_steer_maze_1s_plan_to_its_clear(self):
        expected = solver_game()
        d_pad = {"N": 14, "Q": 12, "M": 15, "A": 13}
        # Half way is not yet a request; a stick off its axis counts by the axis it is nearer.
        stick = {"N": (-0.9, 0.3), "Q": (0.2, -0.6), "M": (1, 0), "A": (-0.4, 0.8)}
        for name, steer in (("d-pad", lambda letter: self.pad([d_pad[letter]] if letter else [])),
                            ("stick", lambda letter: self.pad(axes=stick[letter] if letter else (0.3, -0.4)))):
            with self.subTest(control=name):
                self.connect("?clock=manual")
                self.play_plan(expected, lambda: (self.pad([0]), self.pad()), steer)

    def test_a_or_start_starts_or_plays_on_and_select_pauses(self):
        paused = expected_board("PAUSE (HIT A KEY)").data
        for start in (0, 9):
            with self.subTest(start=start):
                self.connect()
                self.pad([8])  # Select at the intro: no game to pause
                self.pad()
                self.assertFalse(self.js("return zumbraxPage.running()"))
                self.pad([start])
                self.pad()
                self.wait_board("GO!")
                self.pad([8])
                self.wait_board("PAUSE (HIT A KEY)")
                # Held, Select pauses once; Start or A plays on.
                self.pad([8])
                self.pad()
                self.assertEqual(self.board().data, paused)
                self.pad([start])
                self.pad()
                self.wait_board("")
                self.assertFalse(self.js("return zumbraxPage.paused()"))



def ghost_link(text):
    """A race link to a replay's text, packed as the page packs its links."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return "#ghost=" + base64.urlsafe_b64encode(packer.compress(text) + packer.flush()).decode().rstrip("=")


def with_check(body):
    """A replay's text before its check line, with the check line the format asks for."""
    h = 2166136261
    for b in body:
        h = ((h ^ b) * 16777619) % (1 << 32)
    return body + f"check {h:08x}\n".encode()


def ghost_digest(text):
    h = 1469598103934665603
    for b in text:
        h = ((h ^ b) * 1099511628211) % (1 << 64)
    return f"{h:016x}"


class RaceLinks:
    """A #ghost= link round trip: the page takes the ghost, forgets the link, races it from Start Game
    with the ghost's snake over the maze and its score in the column; a ghost of other mazes is refused."""

    GHOST = os.path.join(SOURCE_DIR, "tests", "game", "maze1_clear_v2.zumbrax-replay")
    # The ghost's light outline (resources/ghost.bmp).
    OUTLINE = (224, 224, 255)

    def note(self):
        return self.driver.execute_script("return document.getElementById('replay-note').textContent")

    def test_a_race_link_round_trip(self):
        with open(self.GHOST, "rb") as f:
            text = f.read()
        self.open("?clock=manual" + ghost_link(text))
        wait_for("the ghost taken", lambda: self.note() == "The ghost races you from the next Start Game on.", timeout=20)
        self.assertEqual(self.driver.execute_script("return location.hash + location.search"), "?clock=manual")
        self.assertEqual(self.driver.execute_script("return zumbraxRace.ghostLine()"), ghost_digest(text) + " link")
        self.press("s")
        self.driver.execute_script("zumbraxPage.advance(arguments[0])", 10 * TICK_MS)
        self.assertEqual(self.label_after("Ghost:"), "00000000")
        self.driver.execute_script("zumbraxPage.advance(arguments[0])", 130 * TICK_MS)
        field = self.playfield()
        outline = sum(1 for i in range(0, len(field.data), 3) if tuple(field.data[i:i + 3]) == self.OUTLINE)
        self.assertGreater(outline, 20)
        self.assertNotEqual(self.label_after("Ghost:"), "00000000")
        # The player's replay names the ghost it raced, by digest and the link, and nothing more.
        # The raced game left for the demo.
        self.driver.execute_script("document.querySelector('[data-command=watchDemo]').click()")
        last = self.driver.execute_script("return zumbraxReplays.lastText()")
        self.assertIn("\nghost " + ghost_digest(text) + " link\n", last)
        # A ghost of other mazes is refused with the reason; the one taken before stays.
        body = text.replace(b"mazes 8ba3629a0cd2b816", b"mazes 0123456789abcdef")
        other = with_check(body[:body.rindex(b"check ")])
        self.driver.execute_script("location.hash = arguments[0]", ghost_link(other))
        wait_for("the refusal", lambda: "other mazes" in self.note(), timeout=20)
        self.assertTrue(self.note().startswith("This ghost cannot be raced: played on other mazes: digest 0123456789abcdef"), self.note())
        self.assertEqual(self.driver.execute_script("return zumbraxRace.ghostLine()"), ghost_digest(text) + " link")


class Race(RaceLinks, PageTest):
    """Race links and the Game menu's race commands in Chromium."""

    def item_state(self, name):
        return self.driver.execute_script(
            "const i = document.querySelector(`#menubar [data-command=${arguments[0]}]`);"
            "return [i.getAttribute('aria-disabled') === 'true', i.getAttribute('aria-checked')]", name)

    def click_item(self, name):
        self.driver.execute_script("document.querySelector(`#menubar [data-command=${arguments[0]}]`).click()", name)

    def test_the_race_commands_follow_the_ghost_chosen(self):
        with open(self.GHOST, "rb") as f:
            text = f.read().decode()
        self.open("?clock=manual")
        # Nothing to clear yet; an empty hall has no best to race.
        self.assertEqual(self.item_state("clearGhost"), [True, None])
        self.assertEqual(self.item_state("raceBest"), [False, "false"])
        self.click_item("raceBest")
        self.assertEqual(self.note(), "The hall of fame holds no game to race yet.")
        self.assertEqual(self.item_state("clearGhost"), [True, None])
        # Taken as the hall's best would be: its row ticked, Clear Ghost there to clear it.
        self.assertEqual(self.driver.execute_script("return zumbraxRace.race(arguments[0], 0, 1)", text), "")
        self.assertEqual(self.item_state("clearGhost"), [False, None])
        self.assertEqual(self.item_state("raceBest"), [False, "true"])
        self.assertEqual(self.item_state("raceFile"), [False, "false"])
        # Race a Hall of Fame Row... opens the hall, whose rows have their Race buttons.
        self.click_item("raceHallRow")
        self.assertFalse(self.driver.execute_script("return document.getElementById('hall').hidden"))
        self.driver.execute_script("document.getElementById('hall-close').click()")
        self.click_item("clearGhost")
        self.assertEqual(self.note(), "The ghost is cleared: the next game is yours alone.")
        self.assertEqual(self.item_state("clearGhost"), [True, None])
        self.assertEqual(self.item_state("raceBest"), [False, "false"])
        self.assertEqual(self.driver.execute_script("return zumbraxRace.ghostLine()"), "")

    def test_the_race_speaks_the_pages_language(self):
        with open(self.GHOST, "rb") as f:
            text = f.read().decode()
        self.open("?clock=manual")
        self.driver.execute_script("document.querySelector('#menubar li[data-language=de]').click()")
        wait_for("the page in German", lambda: self.driver.execute_script("return zumbraxPage.language") == "de")
        self.assertEqual(self.driver.execute_script("return zumbraxRace.race(arguments[0], 0, 1)", text), "")
        self.press("s")
        # The board, blank in play, tells the race's standing in German.
        self.driver.execute_script("zumbraxPage.advance(arguments[0])", 200 * TICK_MS)
        board = self.driver.execute_script("return zumbraxPage.message()")
        self.assertRegex(board, r"^(VORN UM \d+!|HINTEN UM \d+!|KOPF AN KOPF!)$")
        self.assertNotEqual(self.label_after("Geist:"), "00000000")


@unittest.skipUnless(bidi and os.path.exists(bidi.FIREFOX), "no Firefox ESR or no python3-websockets")
class FirefoxEsr(PageTest):
    """The page in Debian's headless Firefox ESR, over WebDriver BiDi."""

    def setUp(self):
        self.profile = tempfile.TemporaryDirectory(prefix="zumbrax-firefox-")
        self.addCleanup(self.profile.cleanup)
        self.driver = bidi.Firefox(self.profile.name)
        self.addCleanup(self.driver.quit)
        self.addCleanup(lambda: self.assertEqual(self.driver.errors(), []))

    def press(self, keys):
        self.driver.keys(*[(kind, key) for key in keys for kind in ("down", "up")])

    def keys(self, *actions):
        self.driver.keys(*actions)

    test_german_is_fetched_only_when_chosen_and_shows_offline_after = \
        Languages.test_german_is_fetched_only_when_chosen_and_shows_offline_after
    wait_language = Languages.wait_language
    wait_site_kept = Languages.wait_site_kept
    kept = Languages.kept
    HEADS, LABELS, CUT = Languages.HEADS, Languages.LABELS, Languages.CUT
    test_a_race_link_round_trip = RaceLinks.test_a_race_link_round_trip
    note = RaceLinks.note
    GHOST = RaceLinks.GHOST
    OUTLINE = RaceLinks.OUTLINE

    def test_it_starts_and_shows_the_intro_and_the_welcome(self):
        self.open()
        self.assertEqual(self.playfield().data, intro_picture().data)
        self.assertEqual(self.board().data, expected_board("WELCOME TO zUMbRAX!").data)

    def test_maze_1s_plan_as_keys_clears_it_and_the_high_score_outlives_a_reload(self):
        self.clear_maze_1_by_keys_and_keep_the_high_score()

    # The same keys in a text field, F10 and Escape, as Chromium has them.
    type_name = BoxesAndKeys.type_name
    focus = BoxesAndKeys.focus
    test_a_name_with_every_letter_is_typed_whole_and_no_key_of_it_is_a_command = \
        BoxesAndKeys.test_a_name_with_every_letter_is_typed_whole_and_no_key_of_it_is_a_command
    test_f10_keeps_the_pause_and_escape_closes_the_help_and_the_hall_of_fame = \
        BoxesAndKeys.test_f10_keeps_the_pause_and_escape_closes_the_help_and_the_hall_of_fame

    def test_a_reload_with_the_server_gone_plays(self):
        # Firefox has no network switch over BiDi: the site's own server stops instead.
        handler = functools.partial(QuietHandler, directory=SITE)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.driver.get(f"http://127.0.0.1:{server.server_address[1]}/")
        self.wait_ready()
        wait_for("the site kept", lambda: self.driver.execute_promise("""
            const names = await caches.keys();
            const active = (await navigator.serviceWorker.getRegistration()).active;
            return names.length === 1 && !!active && active.state === 'activated' &&
                   (await (await caches.open(names[0])).keys()).length > 10;"""), timeout=30)
        server.shutdown()
        server.server_close()
        self.driver.refresh()
        self.wait_ready()
        self.press("s")
        self.wait_board("GO!")


if __name__ == "__main__":
    unittest.main(verbosity=2)
