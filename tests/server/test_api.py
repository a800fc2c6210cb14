"""zumbrax-hall's API against a real PostgreSQL, over HTTP on loopback: what it ranks, what it refuses
and why, and that nothing refused is stored."""
import os
import socket
import threading
import time
import unittest

import hall_fixture as hf
from hall_fixture import Hall, HallTestCase, body_of, key_for, read, sha256, with_check

MAZES = "8ba3629a0cd2b816"


def source(path):
    return read(os.path.join(hf.ARGS.source, path))


class Api(HallTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.hall = Hall(cls.pg.conninfo, address_rate=1000, address_burst=1000, key_rate=1000, key_burst=1000,
                        cors_origins="https://zumbrax.example.org", header_timeout_ms=2000, body_timeout_ms=2000,
                        hall_cache_ms=0)
        cls.desktop = source("tests/game/maze1_clear.zumbrax-replay")
        cls.page = source("tests/web/page_game.zumbrax-replay")

    @classmethod
    def tearDownClass(cls):
        cls.hall.stop()
        super().tearDownClass()

    def rows(self, where="true"):
        return int(self.pg.sql("SELECT count(*) FROM entries WHERE " + where))

    def refused(self, answer, status, reason, words):
        got_status, _, body = answer
        self.assertEqual((got_status, body.get("reason")), (status, reason), body)
        self.assertIn(words, body["error"])

    def test_1_desktop_and_page_games_are_ranked_timed(self):
        status, _, body = self.hall.play(self.desktop, "Desktop", key_for("Desktop"))
        self.assertEqual(status, 201, body)
        entry = body["entry"]
        self.assertEqual((entry["name"], entry["score"], entry["level"], entry["timed"]), ("Desktop", 229, 2, True))
        self.assertIn("format 1", body["check"])
        status, _, body = self.hall.play(self.page, "Page", key_for("Page"))
        self.assertEqual(status, 201, body)
        status, _, hall = self.hall.request("GET", "/v1/hall/" + MAZES)
        self.assertEqual(status, 200)
        names = [(e["rank"], e["name"], e["score"]) for e in hall["entries"] if e["name"] in ("Desktop", "Page")]
        self.assertEqual(names, [(1, "Desktop", 229), (2, "Page", 44)])
        status, headers, replay = self.hall.request("GET", entry["replay"])
        self.assertEqual((status, replay), (200, self.desktop))
        self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
        status, _, best = self.hall.request("GET", "/v1/hall/%s/players/Page" % MAZES)
        self.assertEqual((status, best["entry"]["score"], best["entry"]["rank"]), (200, 44, 2))

    def test_refusals_store_nothing(self):
        base = body_of(self.desktop)
        forged = with_check(base.replace("score 229\n", "score 300\n"))
        damaged = base.replace("score 229\n", "score 300\n") + self.desktop[len(base):]
        long_claim = with_check(base.replace("ticks 617\n", "ticks 100000000\n"))
        cases = [
            ("forged score", forged, 422, "mismatch", "does not reach what it claims"),
            ("damaged", damaged, 422, "bad_replay", "damaged"),
            ("other mazes", with_check(base.replace(MAZES, "0123456789abcdef")), 422, "bad_replay", "other mazes"),
            ("cut short", self.desktop[:-20], 422, "bad_replay", "truncated"),
            ("not a replay", "hello\n", 422, "bad_replay", "not a zUMbRAX replay"),
            ("no points", with_check("zumbrax-replay 1\nmazes %s\nscore 0\nlevel 1\nticks 0\nend left\n0G\n" % MAZES),
             422, "no_score", "without points"),
        ]
        before = self.rows()
        for what, replay, status, reason, words in cases:
            with self.subTest(what):
                self.refused(self.hall.send(replay, "Forger", key_for("Forger")), status, reason, words)
        # Refused before it is played: the claim alone is longer than any game the hall takes.
        started = time.monotonic()
        self.refused(self.hall.send(long_claim, "Forger", key_for("Forger")), 422, "too_long", "minutes of play")
        self.assertLess(time.monotonic() - started, 5)
        self.assertEqual(self.rows(), before)
        self.assertEqual(self.pg.sql("SELECT count(*) FROM players WHERE name = 'Forger'"), "0")

    def test_the_clock_from_ticket_to_commitment(self):
        game = self.games(8)[0]
        ticks = int(hf.header_value(game, "ticks"))
        before = self.rows()
        for what, ago, words in [("impossibly fast", 0, "runs that fast"),
                                 ("slowed down", ticks * 50 * 3 + 20000, "slowed down")]:
            with self.subTest(what):
                ticket = self.hall.ticket(ago)
                self.refused(self.hall.send(game, "Clock", key_for("Clock"), ticket, self.hall.commit(ticket, game)),
                             422, "timing", words)
        # The commitment names the file: another file on it is refused.
        other = self.games(8)[1]
        ticket = self.hall.ticket(ticks * 50)
        commitment = self.hall.commit(ticket, game)
        self.refused(self.hall.send(other, "Clock", key_for("Clock"), ticket, commitment), 422, "wrong_commitment",
                     "not the one committed to")
        self.refused(self.hall.send(game, "Clock", key_for("Clock"), ticket, "c1.1." + "0" * 32), 422,
                     "wrong_commitment", "not the one committed to")
        forged = ticket[:-1] + ("1" if ticket.endswith("0") else "0")
        self.refused(self.hall.send(game, "Clock", key_for("Clock"), forged, commitment), 422,
                     "bad_ticket", "not issued by this hall")
        self.assertEqual(self.rows(), before)

    def test_thinned_countdown_seconds(self):
        lines = self.desktop.splitlines(keepends=True)
        start = lines.index("0G\n")
        thinned, dropped, carry = [], 0, 0
        for line in lines[start:-1]:
            if line.endswith("S\n") and dropped < 3 and len(thinned) > 2:
                carry += int(line[:-2])
                dropped += 1
                continue
            thinned.append("%d%s" % (int(line[:-2]) + carry, line[-2:]))
            carry = 0
        self.assertEqual(dropped, 3)
        path = os.path.join(self.tmp, "thinned")
        with open(path, "w") as f:
            f.write(with_check("".join(lines[:start] + thinned)))
        hf.subprocess.run([hf.ARGS.games, "claim", path, path], check=True)
        self.refused(self.hall.play(read(path), "Thin", key_for("Thin")), 422, "mismatch", "does not reach")
        self.assertEqual(self.rows("name = 'Thin'"), 0)

    def test_tickets_retries_names_and_the_same_game(self):
        a, b = self.games(8)[2:4]
        ticks = int(hf.header_value(a, "ticks"))
        ticket = self.hall.ticket(ticks * 50 + 300)
        commitment = self.hall.commit(ticket, a)
        status, _, first = self.hall.send(a, "Retry", key_for("Retry"), ticket, commitment)
        self.assertEqual(status, 201, first)
        # The answer lost, the same game sent again on its ticket: the same entry, counted once.
        status, _, again = self.hall.send(a, "Retry", key_for("Retry"), ticket, commitment)
        self.assertEqual((status, again["entry"], again["already"]), (200, first["entry"], True))
        self.assertEqual(self.rows("ticket IS NOT NULL AND name = 'Retry'"), 1)
        # Another game on that ticket.
        self.refused(self.hall.send(b, "Retry", key_for("Retry"), ticket, self.hall.commit(ticket, b)), 409,
                     "ticket_used", "already used")
        # The name is Retry's, with Retry's key only.
        self.refused(self.hall.play(b, "Retry", key_for("someone else")), 403, "name_taken", "belongs to another")
        # The same game under another name, as sent and with an input that changes nothing added.
        lines = a.splitlines(keepends=True)
        start = lines.index("0G\n") + 1
        padded = with_check("".join(lines[:start] + ["0X\n"] + lines[start:-1]))
        self.assertNotEqual(sha256(padded), sha256(a))
        for what, replay in [("as it was", a), ("padded", padded)]:
            with self.subTest(what):
                self.refused(self.hall.play(replay, "Copycat", key_for("Copycat")), 409, "game_taken",
                             "already in the hall under another name")
        self.assertEqual(self.rows("name = 'Copycat'"), 0)
        status, _, body = self.hall.play(b, "Retry", key_for("Retry"))
        self.assertEqual(status, 201, body)

    def test_sent_at_once_counted_once(self):
        game, other = self.games(16)[9:11]
        ticks = int(hf.header_value(game, "ticks"))
        ticket = self.hall.ticket(ticks * 50 + 300)
        commitment = self.hall.commit(ticket, game)
        answers = []

        def send(replay, name, key, *rest):
            answers.append((name, self.hall.send(replay, name, key, *rest)))
        # The same game on its ticket eight times at once, and a new name claimed by two keys at once.
        threads = [threading.Thread(target=send, args=(game, "Twice", key_for("Twice"), ticket, commitment))
                   for _ in range(8)]
        threads += [threading.Thread(target=send, args=(other, "Claimed", key_for("Claimed%d" % i))) for i in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(60)
        twice = [a for n, a in answers if n == "Twice"]
        self.assertEqual(sorted(a[0] for a in twice), [200] * 7 + [201], [a[2] for a in twice])
        self.assertEqual(len({a[2]["entry"]["id"] for a in twice}), 1)
        self.assertEqual(self.rows("name = 'Twice'"), 1)
        claimed = sorted(a[0] for n, a in answers if n == "Claimed")
        self.assertEqual(claimed, [201, 403])
        self.assertEqual(self.rows("name = 'Claimed'"), 1)

    def test_names_are_kept_as_they_are(self):
        games = self.games(8)[4:7]
        for name, game in zip(["x'); DROP TABLE e;--", '<b>"Zoë"</b>&amp;', "Ünïcödé ☃ 名前"], games):
            with self.subTest(name):
                status, headers, body = self.hall.play(game, name, key_for(name))
                self.assertEqual((status, body["entry"]["name"]), (201, name), body)
                self.assertTrue(headers["Content-Type"].startswith("application/json"))
                self.assertEqual(self.pg.sql("SELECT count(*) FROM players WHERE name = $$%s$$" % name), "1")
                status, _, best = self.hall.request("GET", "/v1/hall/%s/players/%s" % (MAZES, hf.quote(name)))
                self.assertEqual((status, best["entry"]["name"]), (200, name))
        for bad, words in [(" Ann", "cannot be kept as it is"), ("", "give a name"), ("A" * 23, "at most 22")]:
            with self.subTest(bad):
                self.refused(self.hall.play(games[0], bad, key_for(bad)), 422, "bad_name", words)
        self.refused(self.hall.send(games[0], "Short key", "abc"), 400, "bad_key", "made at random")

    def test_games_without_ticket_are_kept_apart(self):
        game = self.games(8)[7]
        status, _, body = self.hall.send(game, "Offline", key_for("Offline"))
        self.assertEqual((status, body["entry"]["timed"]), (201, False), body)
        _, _, ranked = self.hall.request("GET", "/v1/hall/%s?limit=100" % MAZES)
        self.assertNotIn("Offline", [e["name"] for e in ranked["entries"]])
        _, _, apart = self.hall.request("GET", "/v1/hall/%s?list=untimed" % MAZES)
        self.assertIn("Offline", [e["name"] for e in apart["entries"]])
        # A ticket without its commitment: checked, kept apart, and the ticket is used.
        status, _, body = self.hall.send(self.games(16)[8], "Offline", key_for("Offline"), self.hall.ticket())
        self.assertEqual((status, body["entry"]["timed"]), (201, False), body)

    def test_reading_the_hall(self):
        for path, status in [("/v1/hall/%s?limit=0" % MAZES, 400), ("/v1/hall/%s?limit=101" % MAZES, 400),
                             ("/v1/hall/%s?offset=-1" % MAZES, 400), ("/v1/hall/nothex", 404),
                             ("/v1/replays/0", 404), ("/v1/replays/999999", 404), ("/v2/hall", 404),
                             ("/v1/hall/%s/players/Nobody" % MAZES, 404)]:
            with self.subTest(path):
                got, _, body = self.hall.request("GET", path)
                self.assertEqual(got, status, body)
                self.assertTrue(body["error"])
        _, _, page1 = self.hall.request("GET", "/v1/hall/%s?limit=2" % MAZES)
        _, _, page2 = self.hall.request("GET", "/v1/hall/%s?limit=2&offset=1" % MAZES)
        self.assertEqual(page1["entries"][1], page2["entries"][0])
        scores = [e["score"] for e in page1["entries"]]
        self.assertEqual(scores, sorted(scores, reverse=True))

    def test_bodies_too_big_or_too_slow(self):
        status, _, body = self.hall.request("POST", "/v1/games", b"x" * (1 << 21))
        self.assertEqual(status, 413, body)
        for what, body in [("not JSON", b"{not json"), ("nested a million deep", b"[" * 1_000_000),
                           ("a number for the replay", b'{"replay": 1, "name": "A", "key": "k"}')]:
            with self.subTest(what):
                self.refused(self.hall.request("POST", "/v1/games", body), 400, "bad_request", "could not read")
        # Slow clients hold no worker: while they trickle, the hall answers others, and each is cut
        # off at its deadline (2 s here), a slow header as a slow body.
        slow = []
        for i in range(20):
            s = socket.create_connection((hf.LOOPBACK, self.hall.port))
            s.sendall(b"POST /v1/games HTTP/1.1\r\nHost: x\r\n" +
                      (b"Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n{" if i % 2 else b"Cont"))
            slow.append(s)
        started = time.monotonic()
        self.assertEqual(self.hall.request("GET", "/v1/health")[0], 200)
        self.assertLess(time.monotonic() - started, 2)
        for s in slow:
            s.settimeout(10)
            try:
                while s.recv(4096):
                    pass
            except ConnectionResetError:
                pass
            s.close()
        self.assertLess(time.monotonic() - started, 8)  # cut off, not left to the client's own 10 s

    def test_cross_origin(self):
        _, headers, _ = self.hall.request("GET", "/v1/health", headers={"Origin": "https://zumbrax.example.org"})
        self.assertEqual(headers.get("Access-Control-Allow-Origin"), "https://zumbrax.example.org")
        _, headers, _ = self.hall.request("GET", "/v1/health", headers={"Origin": "https://elsewhere.example"})
        self.assertNotIn("Access-Control-Allow-Origin", headers)
        status, headers, _ = self.hall.request("OPTIONS", "/v1/games", headers={"Origin": "https://zumbrax.example.org"})
        self.assertEqual((status, headers.get("Access-Control-Allow-Methods")), (204, "GET, POST"))

    def test_metrics(self):
        status, headers, text = self.hall.request("GET", "/v1/metrics")
        self.assertEqual(status, 200)
        self.assertIn("# TYPE zumbrax_hall_games_ranked_total counter", text)


class Limits(HallTestCase):
    """A hall with small limits: per address, per key, and the check queue."""

    def test_rate_limits(self):
        hall = Hall(self.pg.conninfo, address_rate=0.01, address_burst=5, key_rate=0.01, key_burst=2)
        try:
            answers = [hall.request("POST", "/v1/tickets", {})[0] for _ in range(8)]
            self.assertEqual(answers[:5], [200] * 5)
            self.assertEqual(answers[5:], [429] * 3)
            status, headers, body = hall.request("POST", "/v1/tickets", {})
            self.assertIn("wait", body["error"])
            self.assertGreaterEqual(int(headers["Retry-After"]), 1)
        finally:
            hall.stop()
        hall = Hall(self.pg.conninfo, address_rate=1000, address_burst=1000, key_rate=0.01, key_burst=2)
        try:
            games = self.games(4)
            answers = [hall.send(g, "Eager", key_for("Eager"))[0] for g in games]
            self.assertEqual(answers, [201, 201, 429, 429])
        finally:
            hall.stop()

    def test_a_full_check_queue_answers_busy(self):
        hall = Hall(self.pg.conninfo, check_workers=1, check_queue=1, address_rate=1000, address_burst=1000,
                    key_rate=1000, key_burst=1000)
        games = sorted(self.games(40), key=lambda g: -int(hf.header_value(g, "ticks")))[:24]
        answers = []
        lock = threading.Lock()

        def send(i, game):
            answer = hall.send(game, "Busy%d" % i, key_for("Busy%d" % i))
            with lock:
                answers.append(answer)
        try:
            threads = [threading.Thread(target=send, args=(i, g)) for i, g in enumerate(games)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(120)
        finally:
            hall.stop()
        busy = [a for a in answers if a[0] == 503]
        ranked = [a for a in answers if a[0] == 201]
        self.assertEqual(len(busy) + len(ranked), len(games), [a[2] for a in answers if a[0] not in (201, 503)])
        self.assertTrue(busy and ranked)
        self.assertEqual(busy[0][2]["reason"], "busy")
        self.assertIn("try again", busy[0][2]["error"])
        self.assertIn("Retry-After", busy[0][1])
        self.assertEqual(int(self.pg.sql("SELECT count(*) FROM entries WHERE name LIKE 'Busy%'")), len(ranked))


if __name__ == "__main__":
    hf.run_tests()
