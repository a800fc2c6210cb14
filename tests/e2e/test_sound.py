"""The real game heard through a real sound server: a PulseAudio of the test's own, with a null
sink whose monitor parec records while the game in Xvfb plays to its first pill.

Maze 1 with no key held: GO! comes 77 ticks after Start Game and the first pills are eaten 87,
95 and 99 ticks after it (the committed replay log says so too); each has its cue. More than one
pill, as an effect that sounds only the first time it is played is a fault Qt's own sound effect
has with PulseAudio.
"""
import array
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import NO_SOUND_LINE, GameTestCase, Game, expected_board, wait_for  # noqa: E402

EXECUTABLE = os.environ.get("ZUMBRAX_EXECUTABLE", "")
RATE = 22050
TICK = 0.05
GO_TICK = 77
PILL_TICKS = (87, 95, 99)
# What the effect may take from its tick to the sink: the 50 ms of the budget for the
# desktop's own latency and as much again for the server's buffers.
LATE = 0.100
# Louder than this is sound: -40 dBFS; the null sink's monitor is exact zeros when idle.
THRESHOLD = 328


class SoundServer:
    """A PulseAudio of its own in a temporary folder: no system daemon, no session bus."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="zumbrax-pulse-")
        os.chmod(self.dir, 0o755)
        self.socket = os.path.join(self.dir, "native")
        script = os.path.join(self.dir, "default.pa")
        with open(script, "w") as f:
            f.write(f"load-module module-null-sink sink_name=game rate={RATE} channels=1\n"
                    "set-default-sink game\n"
                    f"load-module module-native-protocol-unix socket={self.socket} auth-anonymous=1\n")
        self.env = dict(os.environ, HOME=self.dir, PULSE_RUNTIME_PATH=os.path.join(self.dir, "run"),
                        PULSE_STATE_PATH=os.path.join(self.dir, "state"), PULSE_SERVER="unix:" + self.socket)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.log = open(os.path.join(self.dir, "pulseaudio.log"), "w")
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=stderr"],
            env=self.env, stdout=self.log, stderr=self.log)
        wait_for("the sound server", lambda: subprocess.run(["pactl", "info"], env=self.env,
                                                            capture_output=True).returncode == 0, timeout=20)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class Recording:
    """The null sink's monitor, 16-bit mono, each sample placed on time.monotonic()."""

    def __init__(self, server):
        self.process = subprocess.Popen(
            ["parec", "--device=game.monitor", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "--latency-msec=5"], env=server.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.samples = array.array("h")
        # The earliest any sample could have been at the sink: the least delayed chunk's arrival,
        # less the time its samples cover.
        self.origin = None
        self.reader = threading.Thread(target=self._read)
        self.reader.start()
        wait_for("the first recorded samples", lambda: len(self.samples) > 0, timeout=10)

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                return
            arrived = time.monotonic()
            pending += chunk
            whole = len(pending) // 2 * 2
            self.samples.frombytes(pending[:whole])
            pending = pending[whole:]
            start = arrived - len(self.samples) / RATE
            self.origin = start if self.origin is None else min(self.origin, start)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.reader.join(timeout=10)
        self.process.wait(timeout=10)
        self.process.stdout.close()

    def onsets(self, gap=0.04):
        """The times at which sound starts after at least `gap` of silence."""
        found, quiet_since = [], 0
        for i, s in enumerate(self.samples):
            if abs(s) > THRESHOLD:
                if i - quiet_since >= gap * RATE or not found:
                    found.append(self.origin + i / RATE)
                quiet_since = i
        return found

    def loudest(self):
        return max((abs(s) for s in self.samples), default=0)


class Sound(GameTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not shutil.which("pulseaudio") or not shutil.which("parec"):
            raise unittest.SkipTest("needs pulseaudio and parec (pulseaudio-utils)")
        cls.server = SoundServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        super().tearDownClass()

    def play_to_the_first_pill(self, settings=None):
        game = Game(self.x, EXECUTABLE, settings=settings, extra_env={"PULSE_SERVER": self.server.env["PULSE_SERVER"]})
        self.addCleanup(game.kill)
        recording = Recording(self.server)
        self.addCleanup(recording.stop)
        time.sleep(0.5)  # the effects load at start-up; this much of silence comes before
        before = time.monotonic()
        self.x.key("ctrl+s")
        after = time.monotonic()
        wait_for('the board showing "GO!"', lambda: game.board().data == expected_board("GO!").data, timeout=10)
        time.sleep((PILL_TICKS[-1] - GO_TICK) * TICK + 0.5)
        recording.stop()
        return game, recording, before, after

    def test_go_and_the_first_pills_are_heard_within_100_ms_of_their_ticks(self):
        game, recording, before, after = self.play_to_the_first_pill()
        self.assertNotIn("no sound device", game.output())
        onsets = recording.onsets()
        ticks = (GO_TICK,) + PILL_TICKS
        # The pill after them may have come too before the recording stopped.
        self.assertGreaterEqual(len(onsets), len(ticks), f"heard at {[round(t - before, 3) for t in onsets]} s")
        names = ["GO!"] + [f"pill {i + 1}" for i in range(len(PILL_TICKS))]
        for name, tick, heard in zip(names, ticks, onsets):
            # The key went down between `before` and `after`; its tick counts from there.
            earliest, latest = before + tick * TICK, after + tick * TICK
            print(f"{name}: heard {1000 * (heard - latest):.1f} to {1000 * (heard - earliest):.1f} ms "
                  f"after its tick", file=sys.stderr)
            self.assertGreater(heard, earliest - 0.010, f"{name} heard before its tick")
            self.assertLess(heard, latest + LATE, f"{name} heard late")

    def test_with_sound_switched_off_the_start_and_the_first_pills_are_silent(self):
        game, recording, _, _ = self.play_to_the_first_pill(settings="[main]\nSound=0\n")
        self.assertGreater(len(recording.samples), RATE * 4)
        self.assertEqual(recording.loudest(), 0)
        self.assertTrue(game.alive())

    def test_without_a_sound_server_the_game_plays_silently_saying_so_once(self):
        # The harness's default: a server address with nothing behind it.
        game = Game(self.x, EXECUTABLE)
        self.addCleanup(game.kill)
        self.x.key("ctrl+s")
        wait_for('the board showing "GO!"', lambda: game.board().data == expected_board("GO!").data, timeout=10)
        lines = [line for line in game.output().splitlines() if "sound" in line.lower() or "pulse" in line.lower()]
        self.assertEqual(lines, [NO_SOUND_LINE.rstrip("\n")])
        self.assertEqual(self.x.windows("^zUMbRAX$"), [game.window], "a box came up")


if __name__ == "__main__":
    unittest.main(verbosity=2)
