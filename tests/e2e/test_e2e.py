"""End-to-end tests: the real program in a real X server, driven by keys, read by screenshots."""
import configparser
import os
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import GameTestCase, Game, XServer, expected_board, intro_picture, wait_for  # noqa: E402

EXECUTABLE = os.environ.get("ZUMBRAX_EXECUTABLE", "")
HEAD_RIGHT = 18 + 2


def read_settings(text):
    parser = configparser.ConfigParser()
    parser.read_string(text)
    return {k.lower(): int(v) for k, v in parser["main"].items()}


class EndToEnd(GameTestCase):
    def start(self, **kwargs):
        game = Game(self.x, EXECUTABLE, **kwargs)
        self.addCleanup(game.kill)
        return game

    def wait_board(self, game, text, timeout=30):
        expected = expected_board(text)
        wait_for(f'the board showing "{text}"', lambda: game.board().data == expected.data, timeout)

    # Without a session bus libdbus forks a helper to look for one when the first widget is made.
    # A start that forked while another thread of the game held an allocator lock waited for ever.
    # Many starts at once, each thread on an X server of its own so that no start sees another's
    # window.
    def test_many_starts_at_once_without_a_session_bus_all_show_their_window(self):
        failures = []

        def starts(count):
            x = XServer()
            try:
                for _ in range(count):
                    try:
                        Game(x, EXECUTABLE, extra_env={"DBUS_SESSION_BUS_ADDRESS": None}, find_playfield=False).kill()
                    except AssertionError as error:
                        failures.append(str(error))
            finally:
                x.close()

        threads = [threading.Thread(target=starts, args=(20,)) for _ in range(6)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])

    def test_first_start_shows_the_intro_and_the_welcome_text_at_20_20(self):
        game = self.start()
        self.assertEqual((game.left, game.top), (20, 20))
        self.assertEqual(self.x.run("xdotool", "getwindowname", str(game.window)).stdout.strip(), "zUMbRAX")
        # A shell finds the launcher of a window by its class, the desktop entry's StartupWMClass.
        self.assertEqual(self.x.run("xprop", "-id", str(game.window), "WM_CLASS").stdout.strip(),
                         'WM_CLASS(STRING) = "zumbrax", "io.github.zumbrax.zumbrax"')
        self.assertEqual(game.playfield().data, intro_picture().data)
        self.assertEqual(game.board().data, expected_board("WELCOME TO zUMbRAX!").data)

    def test_start_game_gets_ready_goes_and_the_snake_turns_on_a_held_key(self):
        game = self.start()
        # Held from before the start, as a starting game leaves the held keys be: a key pressed
        # after GO! could land, on a loaded machine, once the head had passed column 12.
        self.x.keydown("q")
        try:
            self.x.key("ctrl+s")
            self.wait_board(game, "Level 1, READY ...")
            self.wait_board(game, "GO!")
            # With no key held the snake would run right along row 20; Q held turns it up into
            # column 12, the first open side on its way.
            wait_for("the head going up column 12",
                     lambda: (lambda c: c is not None and c[0] == 12 and c[1] < 20)(game.head()),
                     timeout=10)
        finally:
            self.x.keyup("q")

    def test_pause_hides_the_playfield_and_a_key_brings_it_back(self):
        game = self.start()
        self.x.key("ctrl+p")
        self.wait_board(game, "PAUSE (HIT A KEY)")
        self.assertNotEqual(game.playfield().data, intro_picture().data)
        self.x.key("space")
        wait_for("the intro picture back", lambda: game.playfield().data == intro_picture().data)
        self.wait_board(game, "")

    def test_quit_confirmed_writes_the_default_settings(self):
        game = self.start()
        self.x.key("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(read_settings(game.settings()), {"left": 20, "top": 20, "hiscore": 2000, "hi2": 4, "zoom": 1, "windowstate": 0, "sound": 1})

    def test_quit_answered_with_escape_keeps_the_game_running(self):
        game = self.start()
        self.x.key("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
        self.x.key("Escape")
        wait_for("the box gone", lambda: not self.x.windows("^Confirm$"))
        time.sleep(0.3)
        self.assertTrue(game.alive())
        self.assertFalse(os.path.exists(game.settings_path))

    def test_stored_position_opens_the_window_there(self):
        game = self.start(settings="[main]\nLeft=100\nTop=80\nHiScore=5000\nHi2=25\n")
        self.assertEqual((game.left, game.top), (100, 80))
        self.x.key("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
        self.x.key("Return")
        game.wait_exit()
        self.assertEqual(read_settings(game.settings())["hiscore"], 5000)

    def test_about_box_during_play_and_the_game_goes_on(self):
        game = self.start()
        self.x.key("ctrl+s")
        self.wait_board(game, "GO!")
        self.x.key("ctrl+a")
        wait_for("the About box", lambda: self.x.windows("^About zUMbRAX \\.\\.\\.$"))
        before = game.playfield().data
        wait_for("the snake moving behind the box", lambda: game.playfield().data != before, timeout=5)
        self.x.key("Return")
        wait_for("the About box gone", lambda: not self.x.windows("^About zUMbRAX"))
        self.assertTrue(game.alive())


if __name__ == "__main__":
    unittest.main(verbosity=2)
