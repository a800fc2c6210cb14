"""zumbrax-hall under faults, in the middle of a load of real games: PostgreSQL stopped and started
again, the server killed with SIGKILL, the database's disk full. Whatever was acknowledged is in the
database, each game once, and every game is ranked once its client has retried."""
import os
import queue
import signal
import subprocess
import threading
import time
import unittest

import hall_fixture as hf
from hall_fixture import Hall, HallTestCase, header_value, key_for, sha256

CLIENTS = 8
DEADLINE_S = 180


class Load:
    """Clients sending `games`, each retried with its own ticket and commitment until acknowledged."""

    def __init__(self, hall, games, tag):
        self.hall, self.games, self.tag = hall, games, tag
        self.acknowledged = {}  # game index -> entry
        self.answers = []  # every status seen
        self.lock = threading.Lock()
        self.errors = []  # answers no retry can mend
        self.todo = queue.Queue()
        for i, g in enumerate(games):
            self.todo.put((i, g))

    def client(self, n):
        name = "%s%d" % (self.tag, n)
        deadline = time.monotonic() + DEADLINE_S
        while time.monotonic() < deadline:
            try:
                i, game = self.todo.get_nowait()
            except queue.Empty:
                return
            ticket = commitment = None
            while time.monotonic() < deadline:
                try:
                    if ticket is None:
                        ticket = self.hall.ticket(int(header_value(game, "ticks")) * 50 + 300)
                    if commitment is None:
                        commitment = self.hall.commit(ticket, game)
                    status, _, body = self.hall.send(game, name, key_for(name), ticket, commitment, timeout=10)
                except (OSError, AssertionError) as e:  # the server away, or busy at its ticket
                    status, body = repr(e), None
                with self.lock:
                    self.answers.append(status)
                if status in (200, 201):
                    with self.lock:
                        self.acknowledged[i] = body["entry"]
                    break
                if isinstance(status, int) and status not in (503, 429):
                    with self.lock:
                        self.errors.append("game %d: %s %s" % (i, status, body))
                    break
                time.sleep(0.1)

    def run(self, fault, after):
        threads = [threading.Thread(target=self.client, args=(n,)) for n in range(CLIENTS)]
        for t in threads:
            t.start()
        while len(self.acknowledged) < after and any(t.is_alive() for t in threads):
            time.sleep(0.01)
        fault()
        for t in threads:
            t.join(DEADLINE_S + 30)


class LoadCase(HallTestCase):
    def assertNothingLost(self, load, games):
        self.assertEqual(load.errors, [])
        stored = dict(tuple(r.split("|")) for r in self.pg.sql(
            "SELECT id, file_digest FROM entries WHERE name LIKE '%s%%'" % load.tag).splitlines())
        for i, entry in load.acknowledged.items():
            self.assertEqual(stored.get(str(entry["id"])), sha256(games[i]), "game %d acknowledged, not stored" % i)
        self.assertEqual(len(stored), len(load.acknowledged))  # nothing stored twice, nothing unanswered
        self.assertEqual(len(load.acknowledged), len(games), "not every game was ranked after its retries")


class Faults(LoadCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.mix = cls.games(360)

    def setUp(self):
        self.hall = Hall(self.pg.conninfo, address_rate=100000, address_burst=100000, key_rate=100000,
                         key_burst=100000, db_connections=4)

    def tearDown(self):
        self.hall.stop(signal.SIGKILL)

    def test_postgres_stopped_and_started_mid_load(self):
        games = self.mix[0:120]
        load = Load(self.hall, games, "Pg")

        def fault():
            self.pg.stop("immediate")  # as a crash: no checkpoint, recovery from the log
            time.sleep(1.5)
            self.pg.start()
        load.run(fault, after=40)
        self.assertNothingLost(load, games)
        self.assertTrue(any(s == 503 for s in load.answers), "the outage was never seen")
        self.assertIn("database:", self.hall.log_text())

    def test_server_killed_mid_load(self):
        games = self.mix[120:240]
        load = Load(self.hall, games, "Kill")

        def fault():
            self.hall.stop(signal.SIGKILL)
            time.sleep(0.5)
            self.hall.start()
        load.run(fault, after=40)
        self.assertNothingLost(load, games)
        self.assertTrue(any(isinstance(s, str) for s in load.answers), "the kill was never seen")

    def test_sigterm_drains(self):
        games = self.mix[240:264]
        load = Load(self.hall, games, "Term")
        code = []

        def fault():
            code.append(self.hall.stop(signal.SIGTERM))
            self.hall.start()
        load.run(fault, after=8)
        self.assertEqual(code, [0])
        self.assertIn("drained; stopping", self.hall.log_text())
        self.assertNothingLost(load, games)


@unittest.skipUnless(os.getuid() == 0, "a small file system for the database needs root to mount")
class DiskFull(LoadCase):
    """The hall's tables on a tmpfs 256 kB larger than they are empty: inserts fail with "No space left
    on device"."""

    def setUp(self):
        self.small = os.path.join(self.tmp, "small")
        os.makedirs(self.small, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=0700", "zumbrax-hall-test", self.small],
                       check=True)
        os.chown(self.small, *self.pg_owner())
        self.pg.sql("CREATE TABLESPACE small LOCATION '%s'" % self.small)
        self.hall = Hall(self.pg.conninfo, address_rate=100000, address_burst=100000, key_rate=100000,
                         key_burst=100000)
        for table in ["replays", "entries", "players"]:
            self.pg.sql("ALTER TABLE %s SET TABLESPACE small" % table)
        self.pg.sql("ALTER INDEX ALL IN TABLESPACE pg_default SET TABLESPACE small")
        self.pg.sql("ALTER TABLE replays ALTER body SET STORAGE EXTERNAL")
        # Room for a few games beyond what the empty tables take, whatever that is.
        fs = os.statvfs(self.small)
        used = (fs.f_blocks - fs.f_bfree) * fs.f_frsize
        subprocess.run(["mount", "-o", "remount,size=%d" % (used + 256 * 1024), self.small], check=True)

    def pg_owner(self):
        import pwd
        pw = pwd.getpwnam("postgres")
        return pw.pw_uid, pw.pw_gid

    def tearDown(self):
        self.hall.stop(signal.SIGKILL)
        self.pg.stop("immediate")
        subprocess.run(["umount", self.small], check=False)

    def test_disk_full(self):
        games = sorted(self.games(360)[::-1], key=lambda g: -len(g))[:200]
        # One client first, so that the tables grow a page at a time (under contention PostgreSQL
        # extends them by many pages at once): games are ranked until the disk is full.
        early = []
        for i, game in enumerate(games):
            status, _, body = self.hall.play(game, "Early", key_for("Early"))
            if status == 503:
                break
            self.assertEqual(status, 201, body)
            early.append((i, body["entry"]["id"]))
        else:
            self.fail("the disk never filled")
        self.assertTrue(early, "the disk was full before the first game")
        self.assertEqual(body["reason"], "store_unavailable")
        self.assertIn("No space left on device", self.hall.log_text())
        # Then the rest from many clients, each retried while the disk is full, until there is room.
        rest = games[len(early):]
        load = Load(self.hall, rest, "Late")

        def fault():
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and sum(1 for s in load.answers if s == 503) < 20:
                time.sleep(0.05)
            subprocess.run(["mount", "-o", "remount,size=64m", self.small], check=True)
        load.run(fault, after=0)
        self.assertTrue(any(s == 503 for s in load.answers))
        self.assertNothingLost(load, rest)
        stored = self.pg.sql("SELECT id, file_digest FROM entries WHERE name = 'Early' ORDER BY id")
        self.assertEqual(stored.splitlines(), ["%d|%s" % (id, sha256(games[i])) for i, id in early])

if __name__ == "__main__":
    hf.run_tests()
