"""The game's world-hall client (shell rules over Qt Network) against the real zumbrax-hall and a
real PostgreSQL on loopback: games kept while the hall is out of reach go when it is back, in
order, and a game sent again after a lost answer makes no second entry."""
import glob
import os
import shutil
import socket
import stat
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
import hall_fixture as hf  # noqa: E402
from hall_fixture import Hall, HallTestCase  # noqa: E402

CLIENT = None
MAZES = "8ba3629a0cd2b816"


def free_port():
    with socket.socket() as s:
        s.bind((hf.LOOPBACK, 0))
        return s.getsockname()[1]


class WorldClient(HallTestCase):
    def client(self, folder, url, what, seconds, *files):
        out = subprocess.run([CLIENT, folder, url, what, str(seconds), *files], check=True, text=True,
                             stdout=subprocess.PIPE, timeout=seconds + 30).stdout
        return out

    def hall_rows(self, hall, untimed=False):
        status, _, body = hall.request("GET", "/v1/hall/%s?limit=100%s" % (MAZES, "&list=untimed" if untimed else ""))
        self.assertEqual(status, 200, body)
        return [(e["name"], e["score"], e["timed"]) for e in body["entries"]]

    def test_2_queue_waits_for_the_hall_then_goes_in_order(self):
        games = self.games(3)
        files = sorted(glob.glob(os.path.join(self.tmp, "games-3", "*")))
        folder = os.path.join(self.tmp, "player")
        port = free_port()
        url = "http://%s:%d" % (hf.LOOPBACK, port)
        # Nothing listens: each game has neither ticket nor commitment and waits.
        out = self.client(folder, url, "play", 3, "Queue Tester", *files)
        self.assertIn("waiting 3", out)
        key_file = os.path.join(folder, "WORLDKEY")
        self.assertEqual(stat.S_IMODE(os.stat(key_file).st_mode), 0o600)
        with open(key_file) as f:
            key = f.read().strip()
        hall = Hall(self.pg.conninfo, port=port, hall_cache_ms=0)
        try:
            # A copy of the queue, as a client whose answer was lost would still hold it.
            lost = os.path.join(self.tmp, "lost-answer")
            shutil.copytree(folder, lost)
            out = self.client(folder, url, "resume", 60)
            self.assertIn("waiting 0", out)
            self.assertNotIn("note", out)
            # Kept apart as untimed (nothing says they were not slowed down), in the order played.
            ids = self.pg.sql("SELECT string_agg(score::text, ',' ORDER BY id) FROM entries WHERE NOT timed")
            scores = [int(hf.header_value(g, "score")) for g in games]
            self.assertEqual(ids, ",".join(map(str, scores)))
            self.assertNotIn("Queue Tester", [name for name, _, _ in self.hall_rows(hall)])
            self.assertEqual(len(self.hall_rows(hall, untimed=True)), 3)
            # The same games again on their own (empty) tickets: the hall finds them, no second entry.
            out = self.client(lost, url, "resume", 60)
            self.assertIn("waiting 0", out)
            self.assertEqual(self.pg.sql("SELECT count(*) FROM entries WHERE name = 'Queue Tester'"), "3")
            # The hall keeps only the key's hash.
            self.assertEqual(self.pg.sql("SELECT count(*) FROM players WHERE position('%s' in players::text) > 0" % key),
                             "0")
        finally:
            hall.stop()

    def test_1_a_game_played_while_the_hall_answers_is_ranked_timed(self):
        hall = Hall(self.pg.conninfo, hall_cache_ms=0)
        try:
            replay = os.path.join(hf.ARGS.source, "tests/game/maze1_clear.zumbrax-replay")
            out = self.client(os.path.join(self.tmp, "timed"), "http://%s:%d/" % (hf.LOOPBACK, hall.port), "play", 30,
                              "Timed Tester", replay)
            self.assertIn("waiting 0", out)
            self.assertNotIn("note", out)
            self.assertIn(("Timed Tester", 229, True), self.hall_rows(hall))
        finally:
            hall.stop()

    def test_3_world_view_on_widgets(self):
        # Over the hall as the tests before left it: "Timed Tester" first, from test 1.
        hall = Hall(self.pg.conninfo, hall_cache_ms=0)
        try:
            page_game = hf.read(os.path.join(hf.ARGS.source, "tests/web/page_game.zumbrax-replay"))
            status, _, body = hall.play(page_game, "<i>Marked</i>", hf.key_for("marked"))
            self.assertEqual(status, 201, body)
            env = dict(os.environ, ZUMBRAX_HALL_URL="http://%s:%d" % (hf.LOOPBACK, hall.port))
            env.setdefault("QT_QPA_PLATFORM", "offscreen")
            run = subprocess.run([VIEW], env=env, text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=120)
            self.assertEqual(run.returncode, 0, run.stdout)
        finally:
            hall.stop()


def take(option):
    i = sys.argv.index(option)
    value = sys.argv[i + 1]
    del sys.argv[i:i + 2]
    return value


if __name__ == "__main__":
    CLIENT = take("--client")
    VIEW = take("--view")
    hf.run_tests()
