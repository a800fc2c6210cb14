"""The page in Debian's headless Chromium, served on 127.0.0.1: what it shows against the window's own
pictures, its commands and keys, its clock driven step by step for the solver's plan, its high score."""
import base64
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import zlib
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xharness import Picture, expected_board, intro_picture, tile, wait_for  # noqa: E402

SITE = os.environ.get("ZUMBRAX_SITE", "")
SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
NODE = os.environ.get("ZUMBRAX_NODE", "node")
NODE_GAMES = os.environ.get("ZUMBRAX_NODE_GAMES", "")
TICK_MS = 50
# Maze 1 with no key held: GO! on the 77th tick after Start Game, the first pill on the 87th.
GO_TICK = 77
PILL_TICK = 87


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def solver_game():
    """The solver's plan for maze 1 and what the headless game made of it."""
    out = subprocess.run([NODE, NODE_GAMES, "plan"], check=True, capture_output=True, text=True).stdout
    return dict(line.split(" ", 1) for line in out.splitlines())


class Page(unittest.TestCase):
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

    def start_browser(self, prefs=None):
        """A browser of its own profile; prefs are Chromium's own settings (a second call replaces the
        browser)."""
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
                    f"--user-data-dir={self.profile.name}", "--autoplay-policy=no-user-gesture-required"]:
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
        rows = []
        for y in range(picture.height):
            row = b"".join(picture.data[(y * picture.width + x) * 3:(y * picture.width + x) * 3 + 3] * zoom
                           for x in range(picture.width))
            rows += [row] * zoom
        return seen, Picture(picture.width * zoom, picture.height * zoom, b"".join(rows)), zoom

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

    def advance(self, ms):
        self.js("zumbraxPage.advance(arguments[0])", ms)

    # ---- The tests.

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
        self.open()
        self.press("p")
        self.wait_board("PAUSE (HIT A KEY)")
        seen, intro, _ = self.on_screen(0, intro_picture())
        self.assertTrue(seen.data != intro.data, "the intro picture still shows")
        self.press(Keys.SPACE)
        self.wait_board("")
        seen, intro, _ = self.on_screen(0, intro_picture())
        self.assertTrue(seen.data == intro.data, "the intro picture is not back")

    def test_solver_plan_as_keys_clears_maze_1_with_the_headless_score_and_the_high_score_outlives_a_reload(self):
        expected = solver_game()
        # A stored high score of 20 with its check value, so that this game beats it.
        self.open("?clock=manual", storage={"HiScore": "20", "Hi2": "4"})
        self.assertEqual(self.label_after("Hi Score:"), "00000020")
        # The headless test's countdown comes after every 20th tick counted from 13: the game
        # starts 325 ms into the page's first second.
        self.advance(325)
        self.press("s")
        self.wait_board("Level 1, READY ...")
        self.advance(int(expected["go"]) * TICK_MS)
        self.wait_board("GO!")
        self.advance(TICK_MS)
        # Each step's key is held from just after the step before it; a step comes every 2nd tick.
        keys = {"N": "n", "Q": "q", "M": "m", "A": "a"}
        down = None
        for step in expected["plan"]:
            want = keys.get(step)
            if want != down:
                chain = ActionChains(self.driver)
                if down:
                    chain.key_up(down)
                if want:
                    chain.key_down(want)
                chain.perform()
                down = want
            self.advance(2 * TICK_MS)
        if down:
            ActionChains(self.driver).key_up(down).perform()
        ready = expected_board("Level 2, READY ...").data
        for _ in range(200):
            if self.board().data == ready:
                break
            self.advance(TICK_MS)
        self.assertEqual(self.board().data, ready)
        self.assertEqual(self.label_after("Score:"), "%08d" % int(expected["score"]))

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

    def test_a_desktop_replay_plays_on_the_page_to_its_score_and_a_page_game_is_the_one_the_desktop_checks(self):
        with open(os.path.join(SOURCE_DIR, "tests", "game", "maze1_clear.zumbrax-replay"), "rb") as f:
            desktop = f.read()
        claim = dict(line.split(" ", 1) for line in desktop.decode().splitlines()[2:5])
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        fragment = "#replay=" + base64.urlsafe_b64encode(packer.compress(desktop) + packer.flush()).decode().rstrip("=")
        self.assertLess(len(fragment), 400)
        self.open("?clock=manual" + fragment)
        wait_for("the link's replay playing", lambda: self.replay_state() == 0)
        self.assertEqual(self.board().data, expected_board("Level 1, READY ...").data)
        for _ in range(2000):
            if self.replay_state() != 0:
                break
            self.advance(TICK_MS)
        self.assertEqual(self.replay_state(), 1, "the replay did not end as it claims")
        self.assertEqual(self.label_after("Score:"), "%08d" % int(claim["score"]))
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
        committed = os.path.join(SOURCE_DIR, "tests", "web", "page_game.zumbrax-replay")
        with open(committed) as f:
            expected = f.read()
        if page_game != expected:
            actual = os.path.join(tempfile.gettempdir(), "page_game.zumbrax-replay")
            with open(actual, "w") as f:
                f.write(page_game)
            self.fail(f"the page's recording differs: diff -u {committed} {actual}")
        wait_for("the hall of fame's entry", lambda: self.js("return zumbraxReplays.hall().length") == 1)
        self.assertEqual(self.js("return window.asked"), 1)
        entry = self.js("return zumbraxReplays.hall()[0]")
        self.assertEqual((entry["name"], entry["score"], entry["replay"]), ("Web", 44, expected))
        self.js("document.querySelector('[data-replay=hall]').click()")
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
                    # Both started at once on the page's manual clock: GO!'s 305 ms are still going out.
                    self.assertGreater(self.js("return zumbraxSound.level()"), 0.1)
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

if __name__ == "__main__":
    unittest.main(verbosity=2)
