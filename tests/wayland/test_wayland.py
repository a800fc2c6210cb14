"""The real program on Wayland: a headless weston (pixman renderer) with the game as a native
Wayland client, read back with the compositor's own screenshooter.

Weston's headless backend has no input devices; the drive module (drive_module.c) adds a keyboard
that this test types on, gives that keyboard a layout, and sends the close request that a
window's close button sends.

What cannot be driven here:
- where the window stands: the compositor places it, and a Wayland client can neither move its
  window nor learn where it is, so the stored window position is not checked;
- the pointer: the drive module has no pointer, so nothing is clicked (menus, the title bar);
- other programs taking the keyboard;
- output scales other than 1: one headless output of 800 x 600 at scale 1.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from xharness import Picture, expected_board, intro_picture, tile, wait_for  # noqa: E402

EXECUTABLE = os.environ.get("ZUMBRAX_EXECUTABLE", "")
DRIVE_MODULE = os.environ.get("ZUMBRAX_WESTON_DRIVE", "")

# Linux input event codes (linux/input-event-codes.h).
KEY_Q, KEY_ENTER, KEY_LEFTCTRL, KEY_S, KEY_P, KEY_UP = 16, 28, 29, 31, 25, 103


class Weston:
    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="zumbrax-wayland-")
        os.chmod(self.runtime, 0o700)
        read_end, self.commands = os.pipe()
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, ZUMBRAX_DRIVE_FD=str(read_end))
        self.log = open(os.path.join(self.runtime, "weston.log"), "w")
        # No panel: its clock would change the screen while the test waits for the box.
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\n")
        # --debug lets weston-screenshooter read the output back.
        self.process = subprocess.Popen(
            ["weston", "--config=" + config, "--backend=headless-backend.so", "--use-pixman", "--width=800",
             "--height=600", "--socket=wayland-zumbrax", "--debug", "--modules=" + DRIVE_MODULE],
            env=self.env, pass_fds=(read_end,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(read_end)
        self.env["WAYLAND_DISPLAY"] = "wayland-zumbrax"
        wait_for("weston's socket", lambda: self._up() and os.path.exists(os.path.join(self.runtime, "wayland-zumbrax")))

    def _up(self):
        if self.process.poll() is not None:
            raise AssertionError("weston ended: " + self.output())
        return True

    def output(self):
        self.log.flush()
        with open(os.path.join(self.runtime, "weston.log")) as f:
            return f.read()

    def send(self, *lines):
        os.write(self.commands, "".join(line + "\n" for line in lines).encode())

    def press(self, *codes):
        """Presses the keys in order and lets go of them in reverse, as a chord."""
        self.send(*[f"key {c} 1" for c in codes], *[f"key {c} 0" for c in reversed(codes)])

    def screenshot(self):
        shots = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=shots, check=True, capture_output=True)
        (name,) = os.listdir(shots)
        picture = Picture.load(os.path.join(shots, name))
        shutil.rmtree(shots)
        return picture

    def close(self):
        os.close(self.commands)
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def find(picture, inside):
    """Where `picture` stands in `inside`, as (left, top), or None."""
    first_row = picture.region(0, 0, picture.width, 1).data
    row_bytes = inside.width * 3
    for y in range(inside.height - picture.height + 1):
        row = inside.data[y * row_bytes:(y + 1) * row_bytes]
        at = row.find(first_row)
        while at >= 0:
            if at % 3 == 0:
                x = at // 3
                if x + picture.width <= inside.width and inside.region(x, y, picture.width, picture.height).data == picture.data:
                    return (x, y)
            at = row.find(first_row, at + 1)
    return None


class GameOnWeston(unittest.TestCase):
    """The game on self.weston, from a folder of its own."""

    def start(self):
        folder = tempfile.mkdtemp(prefix="zumbrax-wayland-game-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        executable = os.path.join(folder, "zumbrax")
        shutil.copy2(EXECUTABLE, executable)
        shutil.copy2(os.path.join(os.path.dirname(EXECUTABLE), "zumbrax.hlp"), folder)
        # A Wayland session as a desktop sets it up, with no platform forced: the toolkit must pick
        # Wayland by itself, and with no DISPLAY there is no X server to fall back on. The toolkit's
        # Wayland library keeps some memory to the end; the full stack lets the suppressions name it.
        env = dict(self.weston.env, XDG_SESSION_TYPE="wayland",
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":fast_unwind_on_malloc=0",
                   LSAN_OPTIONS="suppressions=" + os.path.join(HERE, "lsan.supp"),
                   # No sound through the machine's speakers: a server address with nothing behind it.
                   PULSE_SERVER="unix:/nonexistent/zumbrax-no-sound-server")
        log = open(os.path.join(folder, "output.log"), "w")
        self.addCleanup(log.close)
        process = subprocess.Popen([executable], env=env, cwd=folder, stdout=log, stderr=subprocess.STDOUT)

        # What the game wrote but the line that says it plays without sound.
        def output():
            log.flush()
            with open(os.path.join(folder, "output.log")) as f:
                return f.read().replace("zUMbRAX: no sound device; the game plays without sound\n", "", 1)

        def kill():
            if process.poll() is None:
                process.kill()
                process.wait()
        self.addCleanup(kill)
        return process, folder, output


class Wayland(GameOnWeston):
    @classmethod
    def setUpClass(cls):
        if not EXECUTABLE or not DRIVE_MODULE:
            raise unittest.SkipTest("no executable or drive module given")
        cls.weston = Weston()

    @classmethod
    def tearDownClass(cls):
        cls.weston.close()

    def test_runs_natively_steers_with_the_arrows_and_quits_on_a_close_request(self):
        process, folder, output = self.start()

        def intro_on_screen():
            if process.poll() is not None:
                raise AssertionError("the game ended: " + output())
            return find(intro_picture(), self.weston.screenshot())
        left, top = wait_for("the intro picture on the compositor's output", intro_on_screen)

        def board(shot):
            # The message board lies 116 pixels left of the maze view and 229 below its top.
            return shot.region(left - 116, top + 229, 309, 29).data
        self.assertEqual(board(self.weston.screenshot()), expected_board("WELCOME TO zUMbRAX!").data)
        # A shell finds the launcher of a window by its app id, the desktop entry's name.
        self.weston.send("app ids")
        wait_for("the window's app id in weston's log", lambda: "zumbrax drive: app id '" in self.weston.output())
        self.assertIn("zumbrax drive: app id 'io.github.zumbrax.zumbrax'", self.weston.output())

        ready = expected_board("Level 1, READY ...").data
        head_tiles = [tile(18 + d).data for d in range(4)]

        def head():
            shot = self.weston.screenshot()
            for y in range(11, 21):
                for x in range(11, 20):
                    if shot.region(left + (x - 1) * 10, top + (y - 1) * 10, 10, 10).data in head_tiles:
                        return (x, y)
            return None

        # The snake starts heading right along row 20 with column 12 open upwards. A key for up held
        # from before GO! turns it up there; any other runs it on along row 20.
        cases = [
            ("us", KEY_UP, True, "the Up arrow"),
            ("ru", KEY_Q, True, "Russian: the key at the US Q's place"),
            ("fr", KEY_Q, False, "French: the A at the US Q's place, which is down"),
        ]
        for layout, key, turns, why in cases:
            self.weston.press(KEY_LEFTCTRL, KEY_S)
            wait_for(f'{why}: "READY"', lambda: board(self.weston.screenshot()) == ready)
            self.weston.send("layout " + layout, f"key {key} 1")
            if turns:
                wait_for(f"{why}: the head going up column 12",
                         lambda: (lambda h: h and h[0] == 12 and h[1] < 20)(head()), timeout=15)
            else:
                wait_for(f"{why}: the head running on along row 20",
                         lambda: (lambda h: h and h[1] == 20 and h[0] >= 14)(head()), timeout=15)
            self.weston.send(f"key {key} 0")
        self.weston.send("layout us")

        # Paused, nothing moves on screen but the box that the close request brings up.
        self.weston.press(KEY_LEFTCTRL, KEY_P)
        pause = expected_board("PAUSE (HIT A KEY)").data
        wait_for("the pause", lambda: board(self.weston.screenshot()) == pause)
        before = self.weston.screenshot().data
        self.weston.send("close")
        wait_for('"Really quit?" on screen', lambda: self.weston.screenshot().data != before)
        self.weston.press(KEY_ENTER)  # OK
        try:
            status = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the game did not end after OK to the close request")
        self.assertEqual(status, 0, output())
        with open(os.path.join(folder, "ZUMBRAX.INI")) as f:
            self.assertIn("HiScore=2000", f.read())



class CompositorLost(GameOnWeston):
    """The compositor dies under the game: one line, exit status 1, the settings kept."""

    @classmethod
    def setUpClass(cls):
        if not EXECUTABLE or not DRIVE_MODULE:
            raise unittest.SkipTest("no executable or drive module given")

    def setUp(self):
        self.weston = Weston()
        self.addCleanup(self.weston.close)

    def test_the_compositor_killed_under_the_game(self):
        process, folder, output = self.start()
        wait_for("the intro picture on the compositor's output", lambda: find(intro_picture(), self.weston.screenshot()))
        self.weston.press(KEY_LEFTCTRL, KEY_S)
        self.weston.process.kill()
        self.weston.process.wait()
        try:
            status = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the game did not end when its compositor went")
        self.assertEqual(status, 1, output())
        self.assertEqual(output(), 'zUMbRAX: the display "wayland-zumbrax" went away\n')
        with open(os.path.join(folder, "ZUMBRAX.INI")) as f:
            self.assertIn("HiScore=2000", f.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
