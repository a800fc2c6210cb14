"""The real program under a window manager (openbox in Xvfb), where what happens to the window is
the desktop's business: minimised, another program focused, maximised, full screen, resized by
hand, and the boxes and keys a player tries there.

Each test class has an X server of its own, of the screen size it names.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import Game, XServer, expected_board, intro_picture, wait_for  # noqa: E402

try:
    import Xlib  # noqa: F401
except ImportError:
    sys.path.append("/usr/lib/python3/dist-packages")  # Debian's python3-xlib from a Python of one's own
from Xlib import X, display, protocol  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

EXECUTABLE = os.environ.get("ZUMBRAX_EXECUTABLE", "")
CLIENT = (337, 286)  # the client area at zoom 1
ABOUT = "^About zUMbRAX \\.\\.\\.$"
HELP = "^zUMbRAX Help$"
# X key codes (evdev + 8) of a US keyboard.
KEY_NUM_LOCK, KEY_KP_8, KEY_ZERO = 77, 80, 19


class Desktop(XServer):
    """An X server with openbox managing its windows."""

    def __init__(self, size):
        super().__init__(size=size)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("openbox", lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                             check=False).stdout)
        self.wire = display.Display(self.display)

    def close(self):
        self.wire.close()
        self.wm.terminate()
        self.wm.wait(timeout=10)
        super().close()

    def client_rect(self, window):
        """The window's client area on the screen: left, top, width, height."""
        out = self.run("xwininfo", "-id", str(window)).stdout
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def frame_extents(self, window):
        out = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
        left, right, top, bottom = (int(v) for v in out.split("=")[1].split(","))
        return left, right, top, bottom

    def states(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_STATE").stdout

    def set_state(self, window, add, *states):
        """Asks the window manager for a state, as the title bar's buttons do."""
        atoms = [self.wire.intern_atom(s) for s in states] + [0, 0]
        event = protocol.event.ClientMessage(
            window=self.wire.create_resource_object("window", window),
            client_type=self.wire.intern_atom("_NET_WM_STATE"), data=(32, [1 if add else 0, atoms[0], atoms[1], 1, 0]))
        self.wire.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.wire.flush()

    def keycode(self, code, down):
        xtest.fake_input(self.wire, X.KeyPress if down else X.KeyRelease, code)
        self.wire.sync()


class DesktopTestCase(unittest.TestCase):
    SCREEN = "1024x768"

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(EXECUTABLE or "/nonexistent"):
            raise unittest.SkipTest("no executable given")
        cls.x = Desktop(cls.SCREEN)

    @classmethod
    def tearDownClass(cls):
        cls.x.close()

    def start(self, settings=None, find_playfield=True, extra_env=None):
        game = Game(self.x, EXECUTABLE, settings=settings, find_playfield=False, extra_env=extra_env)
        self.addCleanup(game.kill)
        wait_for("the window managed", lambda: self.x.states(game.window) and self.frame_known(game))
        if find_playfield:
            self.find_playfield(game)
        return game

    def frame_known(self, game):
        return "=" in self.x.run("xprop", "-id", str(game.window), "_NET_FRAME_EXTENTS").stdout

    def find_playfield(self, game):
        # The harness reads the place of a window without a frame; this one has openbox's.
        def found():
            game.left, game.top, game.width, game.height = self.x.client_rect(game.window)
            return game._find_playfield()
        game.origin = wait_for("the intro picture on screen", found)

    def zoom_shown(self, game):
        """The zoom the intro picture shows at, and where: (zoom, left, top), or None."""
        left, top, width, height = self.x.client_rect(game.window)
        intro, shot = intro_picture(), self.x.screenshot()
        samples = [(x, y) for y in (0, 50, 105, 160, 209) for x in (0, 37, 95, 150, 189)]
        for zoom in (4, 3, 2, 1):
            for y0 in range(top, top + height - 210 * zoom):
                for x0 in range(left, left + width - 190 * zoom):
                    if all(shot.pixel(x0 + sx * zoom, y0 + sy * zoom) == intro.pixel(sx, sy) for sx, sy in samples):
                        return zoom, x0, y0
        return None

    def wait_board(self, game, text, timeout=30):
        expected = expected_board(text).data
        wait_for(f'the board showing "{text}"', lambda: game.board().data == expected, timeout)

    def confirm_quit(self, game):
        self.x.key("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0, game.output())

    def settings(self, game):
        return dict(line.split("=", 1) for line in game.settings().split() if "=" in line)


class AwayAndBack(DesktopTestCase):
    def test_minimised_or_another_program_focused_a_game_pauses_and_a_key_goes_on(self):
        game = self.start(settings="[main]\nZoom=1\n")
        self.x.key("ctrl+s")
        self.wait_board(game, "GO!")

        def minimise():
            self.x.run("xdotool", "windowminimize", "--sync", str(game.window))

        def another_program():
            self.x.run("xdotool", "windowactivate", "--sync", str(self.x.other_program(self)))

        for name, away in (("minimised", minimise), ("another program", another_program)):
            with self.subTest(name):
                away()
                time.sleep(1)  # Qt tells of a lost keyboard once 400 ms have passed without it coming back
                self.x.run("xdotool", "windowactivate", "--sync", str(game.window))
                self.wait_board(game, "PAUSE (HIT A KEY)")
                hidden = game.playfield().data
                time.sleep(0.5)
                self.assertEqual(game.playfield().data, hidden, "the game went on")
                self.x.key("space")
                self.wait_board(game, "")
                before = game.playfield().data
                wait_for("the snake moving again", lambda: game.playfield().data != before, timeout=5)

        # The game's own box: the game goes on behind it and is not paused.
        self.x.key("ctrl+a")
        wait_for("the About box", lambda: self.x.windows(ABOUT))
        before = game.playfield().data
        wait_for("the snake moving behind the box", lambda: game.playfield().data != before, timeout=5)
        self.x.key("Escape")
        wait_for("the About box gone by Escape", lambda: not self.x.windows(ABOUT))
        self.assertNotEqual(game.board().data, expected_board("PAUSE (HIT A KEY)").data)

    def test_escape_closes_the_about_box_and_the_help_window(self):
        game = self.start()
        for name, keys, title in (("the About box", "ctrl+a", ABOUT), ("the help window", "ctrl+h", HELP)):
            with self.subTest(name):
                self.x.key(keys)
                box = wait_for(name, lambda: self.x.windows(title))[0]
                if title == ABOUT:
                    # A box of a fixed size: nothing to maximise.
                    actions = self.x.run("xprop", "-id", str(box), "_NET_WM_ALLOWED_ACTIONS").stdout
                    self.assertNotIn("MAXIMIZE", actions)
                self.x.run("xdotool", "windowactivate", "--sync", str(box))
                self.x.key("Escape")
                wait_for(f"{name} gone", lambda: not self.x.windows(title))
        self.assertTrue(game.alive())


class WindowFits(DesktopTestCase):
    def test_f11_fills_the_screen_with_the_game_centred_and_escape_leaves(self):
        game = self.start(settings="[main]\nZoom=1\n")
        self.x.key("F11")
        wait_for("full screen", lambda: "FULLSCREEN" in self.x.states(game.window))
        wait_for("the whole screen", lambda: self.x.client_rect(game.window) == (0, 0, 1024, 768))
        # 1024 x 768 holds zoom 2 under the menu bar, centred across. Until the window manager
        # has made it full screen the window may still show zoom 1.
        zoom, left, _ = wait_for("the game at zoom 2", lambda: (lambda z: z and z[0] == 2 and z)(self.zoom_shown(game)))
        self.assertEqual(left, (1024 - CLIENT[0] * 2) // 2 + 130 * 2)
        self.x.key("Escape")
        wait_for("full screen left", lambda: "FULLSCREEN" not in self.x.states(game.window))
        wait_for("the window back at zoom 1", lambda: self.x.client_rect(game.window)[2] == CLIENT[0])

    def test_a_window_resized_by_hand_shows_the_largest_zoom_that_fits_centred_and_no_less_than_1(self):
        game = self.start(settings="[main]\nZoom=1\n")
        self.x.run("xdotool", "windowsize", "--sync", str(game.window), "900", "700")
        wait_for("the new size", lambda: self.x.client_rect(game.window)[2:] == (900, 700))
        zoom, left, _ = wait_for("the game at zoom 2", lambda: (lambda z: z and z[0] == 2 and z)(self.zoom_shown(game)))
        self.assertEqual(left, self.x.client_rect(game.window)[0] + (900 - CLIENT[0] * 2) // 2 + 130 * 2)
        self.x.run("xdotool", "windowsize", str(game.window), "100", "100")
        time.sleep(1)
        width, height = self.x.client_rect(game.window)[2:]
        self.assertGreaterEqual(width, CLIENT[0], "narrower than zoom 1")
        self.assertGreater(height, CLIENT[1], "lower than zoom 1 and its menu bar")

    def test_quitting_maximised_keeps_the_place_and_the_next_start_is_maximised_again(self):
        game = self.start(settings="[main]\nLeft=100\nTop=80\nZoom=1\n")
        maximised = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")
        self.x.set_state(game.window, True, *maximised)
        wait_for("maximised", lambda: "MAXIMIZED_HORZ" in self.x.states(game.window))
        self.confirm_quit(game)
        stored = self.settings(game)
        self.assertEqual((stored["Left"], stored["Top"], stored["WindowState"]), ("100", "80", "1"))

        again = self.start(settings=game.settings(), find_playfield=False)
        wait_for("maximised again", lambda: "MAXIMIZED_HORZ" in self.x.states(again.window))
        self.x.set_state(again.window, False, *maximised)

        # The frame is read with the place each time: until the window manager has put the window
        # back, the extents may still be those of the maximised window.
        def at_its_place():
            left, _, top, _ = self.x.frame_extents(again.window)
            return self.x.client_rect(again.window)[:2] == (100 + left, 80 + top)
        wait_for("back at its place", at_its_place)

    def test_the_number_pad_steers_with_num_lock_on(self):
        game = self.start(settings="[main]\nZoom=1\n")
        self.x.keycode(KEY_NUM_LOCK, True)
        self.x.keycode(KEY_NUM_LOCK, False)
        self.addCleanup(lambda: (self.x.keycode(KEY_NUM_LOCK, True), self.x.keycode(KEY_NUM_LOCK, False)))
        # Held from before the start: pressed after "READY" on a loaded machine, it could land
        # once the head had passed column 12.
        self.x.keycode(KEY_KP_8, True)  # 8, Num Lock on: up
        try:
            self.x.key("ctrl+s")
            self.wait_board(game, "Level 1, READY ...")
            wait_for("the head going up column 12",
                     lambda: (lambda h: h is not None and h[0] == 12 and h[1] < 20)(game.head()), timeout=15)
        finally:
            self.x.keycode(KEY_KP_8, False)

    def test_on_azerty_ctrl_and_the_0_key_is_actual_size(self):
        game = self.start(settings="[main]\nZoom=2\n", find_playfield=False)
        wait_for("zoom 2", lambda: self.x.client_rect(game.window)[2] == CLIENT[0] * 2)
        self.x.run("setxkbmap", "fr")
        self.addCleanup(self.x.run, "setxkbmap", "us")
        self.x.key("ctrl+agrave")  # the 0 key, which gives "à" without Shift
        wait_for("zoom 1", lambda: self.x.client_rect(game.window)[2] == CLIENT[0])


class Gamepad(DesktopTestCase):
    """A pad made inside the game (SDL's virtual joystick), driven through the test hook's FIFO."""

    def start_with_pad(self):
        folder = tempfile.mkdtemp(prefix="zumbrax-pad-")
        self.addCleanup(shutil.rmtree, folder, True)
        fifo = os.path.join(folder, "pad")
        os.mkfifo(fifo)
        game = self.start(settings="[main]\nZoom=1\n", extra_env={"ZUMBRAX_TEST_GAMEPAD": fifo})
        # Opened for reading and writing, so the game never sees an end of it between lines.
        pad = os.open(fifo, os.O_RDWR)
        self.addCleanup(os.close, pad)
        return game, lambda *lines: os.write(pad, "".join(line + "\n" for line in lines).encode())

    def test_a_starts_the_d_pad_steers_back_pauses_and_start_plays_on(self):
        game, pad = self.start_with_pad()
        pad("attach", "up 1")  # held from before the start, as a key may be
        pad("a 1")
        time.sleep(0.1)
        pad("a 0")
        self.wait_board(game, "Level 1, READY ...")
        self.wait_board(game, "GO!")
        wait_for("the head going up column 12",
                 lambda: (lambda c: c is not None and c[0] == 12 and c[1] < 20)(game.head()), timeout=15)
        pad("up 0", "back 1")
        self.wait_board(game, "PAUSE (HIT A KEY)")
        pad("back 0", "start 1")
        self.wait_board(game, "")
        pad("start 0", "detach")
        self.assertTrue(game.alive())


class FirstStartFullHd(DesktopTestCase):
    SCREEN = "1920x1080"

    def test_without_a_stored_zoom_it_opens_at_zoom_2(self):
        game = self.start(find_playfield=False)
        wait_for("zoom 2", lambda: self.x.client_rect(game.window)[2] == CLIENT[0] * 2)


class FirstStartUltraHd(DesktopTestCase):
    SCREEN = "3840x2160"

    def test_without_a_stored_zoom_it_opens_at_zoom_4(self):
        game = self.start(find_playfield=False)
        wait_for("zoom 4", lambda: self.x.client_rect(game.window)[2] == CLIENT[0] * 4)


class SmallScreen(DesktopTestCase):
    SCREEN = "1366x768"

    def test_a_stored_zoom_4_shows_what_fits_and_is_kept(self):
        game = self.start(settings="[main]\nZoom=4\n", find_playfield=False)
        wait_for("zoom 2, what fits", lambda: self.x.client_rect(game.window)[2] == CLIENT[0] * 2)
        self.confirm_quit(game)
        self.assertEqual(self.settings(game)["Zoom"], "4")


if __name__ == "__main__":
    unittest.main(verbosity=2)
