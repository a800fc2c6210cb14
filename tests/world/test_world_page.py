"""The page's World view and queue in headless Chromium against the real zumbrax-hall and a real
PostgreSQL on loopback: the site's hall.json names the hall, which answers CORS for the site's
origin; a game kept from an earlier visit goes at start; the rows are text; Watch plays a row."""
import functools
import http.server
import json
import os
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
import hall_fixture as hf  # noqa: E402
from hall_fixture import Hall, HallTestCase  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

SITE = None
SHOT = os.environ.get("ZUMBRAX_WORLD_PAGE_SHOT")


def wait_for(what, test, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    hall_url = ""

    def do_GET(self):
        if self.path.split("?")[0] == "/hall.json":
            body = json.dumps({"url": self.hall_url}).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class WorldPage(HallTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        handler = functools.partial(SiteHandler, directory=SITE)
        cls.site = http.server.ThreadingHTTPServer((hf.LOOPBACK, 0), handler)
        threading.Thread(target=cls.site.serve_forever, daemon=True).start()
        cls.origin = "http://%s:%d" % (hf.LOOPBACK, cls.site.server_address[1])
        cls.hall = Hall(cls.pg.conninfo, cors_origins=cls.origin, hall_cache_ms=0)
        SiteHandler.hall_url = "http://%s:%d" % (hf.LOOPBACK, cls.hall.port)

    @classmethod
    def tearDownClass(cls):
        cls.hall.stop()
        cls.site.shutdown()
        cls.site.server_close()
        super().tearDownClass()

    def setUp(self):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        self.profile = tempfile.TemporaryDirectory(prefix="zumbrax-world-")
        for arg in ["--headless=new", "--window-size=1280,1024", "--disable-gpu", "--no-first-run",
                    "--user-data-dir=" + self.profile.name]:
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.addCleanup(self.profile.cleanup)
        self.addCleanup(self.driver.quit)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def test_queue_then_world_view_then_watch(self):
        desktop = hf.read(os.path.join(hf.ARGS.source, "tests/game/maze1_clear.zumbrax-replay"))
        status, _, body = self.hall.play(desktop, "<b>Bold</b>", hf.key_for("bold"))
        self.assertEqual(status, 201, body)
        page_game = hf.read(os.path.join(hf.ARGS.source, "tests/web/page_game.zumbrax-replay"))
        # A visit of before: the switch on, a game that could not be sent then.
        self.driver.get(self.origin + "/help.html")
        self.js("localStorage.setItem('zumbrax.world', '[World]\\nSend=1\\nName=Page Player\\n');"
                "localStorage.setItem('zumbrax.worldQueue', JSON.stringify({games: [{seq: 1, replay: arguments[0],"
                " name: 'Page Player', ticket: '', commitment: ''}]}));", page_game)
        self.driver.get(self.origin + "/index.html")
        wait_for("the queue to go", lambda: self.js("return localStorage.getItem('zumbrax.worldQueue')") ==
                 '{"games":[]}\n')
        key = self.js("return localStorage.getItem('zumbrax.worldKey')").strip()
        self.assertEqual(len(key), 43)
        self.assertEqual(self.pg.sql("SELECT count(*) FROM entries WHERE name = 'Page Player' AND NOT timed"), "1")

        self.js("window.zumbraxReplays.showHall()")
        self.assertTrue(self.driver.find_element(By.ID, "world-send").is_selected())
        self.driver.find_element(By.ID, "world-toggle").click()
        wait_for("the world's rows", lambda: "Bold" in self.driver.find_element(By.ID, "hall-table").text)
        cells = [c.text for c in self.driver.find_elements(By.CSS_SELECTOR, "#hall-table tr:first-child td")]
        self.assertEqual(cells[:4], ["1.", "<b>Bold</b>", "229", "2"])
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#hall-table b"), [])
        self.assertEqual(self.driver.find_element(By.ID, "hall-title").text, "WORLD HALL OF FAME")
        # The player's own best is the untimed game: kept apart, so no rank among the timed.
        self.assertEqual(self.driver.find_element(By.ID, "world-own").text, "")
        if SHOT:
            self.driver.save_screenshot(SHOT)
        self.driver.find_element(By.CSS_SELECTOR, "#hall-table tr:first-child button").click()
        wait_for("the row's replay to play",
                 lambda: self.js("return window.zumbraxPage.gameCall((g) => g.ccall('web_replay_state', 'number', [], []), true)") >= 0)
        self.assertTrue(self.driver.find_element(By.ID, "hall").get_attribute("hidden"))
        # A row's Race takes its game as the ghost, named by its rank.
        self.js("window.zumbraxReplays.showHall()")
        self.driver.find_element(By.ID, "world-toggle").click()
        wait_for("the world's rows again", lambda: "Bold" in self.driver.find_element(By.ID, "hall-table").text)
        race = [b for b in self.driver.find_elements(By.CSS_SELECTOR, "#hall-table tr:first-child button")
                if b.text == "Race"]
        self.assertEqual(len(race), 1)
        race[0].click()
        wait_for("the ghost taken", lambda: self.js("return window.zumbraxRace.ghostLine()").endswith(" world 1"))
        self.assertEqual(self.driver.find_element(By.ID, "replay-note").text,
                         "The ghost races you from the next Start Game on.")


def take(option):
    i = sys.argv.index(option)
    value = sys.argv[i + 1]
    del sys.argv[i:i + 2]
    return value


if __name__ == "__main__":
    SITE = take("--site")
    if not os.path.exists(os.path.join(SITE, "zumbrax.wasm")):
        print("no browser build at " + SITE + ": skipped")
        sys.exit(77)
    hf.run_tests()
