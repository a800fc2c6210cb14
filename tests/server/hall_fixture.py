"""A PostgreSQL cluster of the test's own and zumbrax-hall on it, over HTTP on loopback only."""
import argparse
import glob
import hashlib
import http.client
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from urllib.parse import quote as _quote

ARGS = None
LOOPBACK = "127.0.0.1"


def parse_args():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--games", required=True)
    parser.add_argument("--source", required=True)
    ARGS, rest = parser.parse_known_args()
    return [sys.argv[0]] + rest


def quote(text):
    return _quote(text, safe="")


def fnv32(data: bytes) -> int:
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def with_check(body: str) -> str:
    """A replay's text with its check line made for `body` (everything before it)."""
    return body + "check %08x\n" % fnv32(body.encode())


def body_of(replay: str) -> str:
    return replay[: replay.rstrip("\n").rfind("\n") + 1]


def header_value(replay: str, name: str) -> str:
    for line in replay.splitlines():
        if line.startswith(name + " "):
            return line.split(" ", 1)[1]
    raise KeyError(name)


def sha256(text: str) -> str:
    return hashlib.sha256(text.encode()).hexdigest()


def read(path: str) -> str:
    with open(path, encoding="ascii") as f:
        return f.read()


class Postgres:
    """initdb in a folder of its own; as root the cluster runs as Debian's postgres user."""

    def __init__(self, root: str):
        self.root = root
        os.makedirs(root, exist_ok=True)
        self.bin = sorted(glob.glob("/usr/lib/postgresql/*/bin"))[-1]
        self.data = os.path.join(root, "data")
        self.sockets = os.path.join(root, "sockets")
        self.as_db = []
        if os.getuid() == 0:
            pw = pwd.getpwnam("postgres")
            os.chown(root, pw.pw_uid, pw.pw_gid)
            self.as_db = ["runuser", "-u", "postgres", "--"]
        self.run("mkdir", "-p", self.sockets)
        self.run(os.path.join(self.bin, "initdb"), "-D", self.data, "-U", "hall", "-A", "trust", "-E", "UTF8",
                 "--locale=C.UTF-8", "--no-sync", quiet=True)
        with open(os.path.join(self.data, "postgresql.conf"), "a") as conf:
            conf.write("listen_addresses = ''\nunix_socket_directories = '%s'\nfsync = on\n" % self.sockets)
        self.start()
        self.run(os.path.join(self.bin, "createdb"), "-h", self.sockets, "-U", "hall", "hall")
        self.conninfo = "host=%s user=hall dbname=hall" % self.sockets

    def run(self, *cmd, quiet=False, check=True):
        return subprocess.run(self.as_db + list(cmd), check=check, text=True,
                              stdout=subprocess.PIPE if quiet else None, timeout=120)

    def start(self):
        self.run(os.path.join(self.bin, "pg_ctl"), "-D", self.data, "-l", os.path.join(self.root, "postgres.log"),
                 "-w", "-s", "start")

    def stop(self, mode="fast"):
        self.run(os.path.join(self.bin, "pg_ctl"), "-D", self.data, "-m", mode, "-w", "-s", "stop", check=False)

    def sql(self, query: str) -> str:
        out = subprocess.run(self.as_db + [os.path.join(self.bin, "psql"), "-h", self.sockets, "-U", "hall", "-d",
                                           "hall", "-qtAX", "-v", "ON_ERROR_STOP=1", "-c", query],
                             check=True, text=True, stdout=subprocess.PIPE, timeout=60)
        return out.stdout.strip()


class Hall:
    """zumbrax-hall as a child process; its port read from its first line."""

    def __init__(self, database: str, port: int = 0, **settings):
        self.database, self.port_wanted, self.settings = database, port, settings
        self.proc = None
        self.log = tempfile.TemporaryFile(mode="w+")
        self.start()

    def start(self):
        env = dict(os.environ)
        env.update({"ZUMBRAX_HALL_DATABASE": self.database, "ZUMBRAX_HALL_LISTEN": LOOPBACK,
                    "ZUMBRAX_HALL_PORT": str(self.port_wanted), "ZUMBRAX_HALL_TEST_CLOCK": "on"})
        for k, v in self.settings.items():
            env["ZUMBRAX_HALL_" + k.upper()] = str(v)
        self.proc = subprocess.Popen([ARGS.server], env=env, stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("port "):
            self.proc.wait(10)
            self.log.seek(0)
            raise RuntimeError("zumbrax-hall did not start: " + self.log.read())
        self.port = int(line.split()[1])
        self.port_wanted = self.port  # a restart keeps the address the clients know

    def stop(self, sig=signal.SIGTERM, timeout=30):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(sig)
            self.proc.wait(timeout)
        if self.proc:
            self.proc.stdout.close()
        return self.proc.returncode

    def log_text(self):
        self.log.seek(0)
        return self.log.read()

    def request(self, method, path, body=None, headers=None, timeout=30):
        conn = http.client.HTTPConnection(LOOPBACK, self.port, timeout=timeout)
        try:
            data = body if isinstance(body, (bytes, str)) or body is None else json.dumps(body)
            hdrs = {"Content-Type": "application/json"} if data is not None else {}
            hdrs.update(headers or {})
            conn.request(method, path, body=data, headers=hdrs)
            r = conn.getresponse()
            raw = r.read()
            kind = r.getheader("Content-Type", "")
            payload = json.loads(raw) if kind.startswith("application/json") and raw else raw.decode()
            return r.status, dict(r.getheaders()), payload
        finally:
            conn.close()

    # The client's side of a game: a ticket at its start, a commitment at its end, then the file.
    def ticket(self, issued_ms_ago=0):
        status, _, body = self.request("POST", "/v1/tickets", {"test_issued_ms_ago": issued_ms_ago})
        assert status == 200, body
        return body["ticket"]

    def commit(self, ticket, replay):
        status, _, body = self.request("POST", "/v1/commitments", {"ticket": ticket, "digest": sha256(replay)})
        assert status == 200, body
        return body["commitment"]

    def send(self, replay, name, key, ticket=None, commitment=None, timeout=30):
        game = {"replay": replay, "name": name, "key": key}
        if ticket:
            game["ticket"] = ticket
        if commitment:
            game["commitment"] = commitment
        return self.request("POST", "/v1/games", game, timeout=timeout)

    def play(self, replay, name, key, late_ms=400):
        """Sends `replay` as a game that took its own time from ticket to commitment, and a little."""
        ticks = int(header_value(replay, "ticks"))
        ticket = self.ticket(ticks * 50 + late_ms)
        return self.send(replay, name, key, ticket, self.commit(ticket, replay))


def key_for(name: str) -> str:
    return hashlib.sha256(("key of " + name).encode()).hexdigest()


class HallTestCase(unittest.TestCase):
    """One cluster for the whole class, removed afterwards."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zumbrax-hall-test-")
        os.chmod(cls.tmp, 0o755)
        cls.pg = Postgres(os.path.join(cls.tmp, "pg"))

    @classmethod
    def tearDownClass(cls):
        cls.pg.stop("immediate")
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def games(cls, count):
        folder = os.path.join(cls.tmp, "games-%d" % count)
        if not os.path.isdir(folder):
            os.makedirs(folder)
            subprocess.run([ARGS.games, "mix", folder, str(count)], check=True, stdout=subprocess.DEVNULL,
                           timeout=300)
        return [read(p) for p in sorted(glob.glob(os.path.join(folder, "*")))]


def run_tests():
    argv = parse_args()
    unittest.main(argv=argv, verbosity=2)
