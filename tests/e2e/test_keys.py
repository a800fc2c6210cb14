"""Steering keys in the real program under Xvfb: the arrows, keyboard layouts, and keys let go
while another window has the keyboard.

In maze 1 the snake starts heading right along row 20 with its head in column 11; column 12 is
open upwards and to the right, the wall is below. A key for up held when GO! comes turns it up
column 12; with no such key it runs on along row 20.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import GameTestCase, Game, XServer, expected_board, wait_for  # noqa: E402

EXECUTABLE = os.environ.get("ZUMBRAX_EXECUTABLE", "")


class Keys(GameTestCase):
    def start(self, layout="us"):
        game = Game(self.x, EXECUTABLE)
        self.addCleanup(game.kill)
        # While the game is connected: the server resets its keyboard when its last client leaves.
        self.x.run("setxkbmap", layout)
        self.addCleanup(self.x.run, "setxkbmap", "us")
        return game

    def wait_board(self, game, text, timeout=30):
        expected = expected_board(text).data
        wait_for(f'the board showing "{text}"', lambda: game.board().data == expected, timeout)

    def start_and_hold(self, game, key, start="ctrl+s"):
        """Start Game, and hold `key` down while the snake appears."""
        self.x.key(start)
        self.wait_board(game, "Level 1, READY ...")
        self.x.keydown(key)
        self.addCleanup(self.x.keyup, key)

    def expect_turn_up(self, game, why):
        def seen():
            h = game.head()
            if h and h[1] == 20 and h[0] > 12:
                self.fail(f"{why}: the snake ran on past column 12")
            return h and h[0] == 12 and h[1] < 20
        wait_for(f"{why}: the head going up column 12", seen, timeout=15)

    def expect_no_turn(self, game, why):
        def seen():
            h = game.head()
            if h and h[0] == 12 and h[1] < 20:
                self.fail(f"{why}: the snake turned up column 12")
            return h and h[1] == 20 and h[0] >= 14
        wait_for(f"{why}: the head running on along row 20", seen, timeout=15)

    def test_arrows_and_letters_on_each_layout(self):
        # The X key names: each is the one key that gives that symbol on its layout. On the Russian
        # layout Start Game is Ctrl and the key at the US S's place, which gives Cyrillic YERU.
        cases = [
            ("us", "Up", True, "the Up arrow"),
            ("us", "KP_Up", True, "the number pad's Up, Num Lock off"),
            ("ru", "Cyrillic_shorti", True, "Russian: the key at the US Q's place"),
            ("ru", "Up", True, "Russian: the Up arrow"),
            ("fr", "q", True, "French: the Q, at the US A's place"),
            ("fr", "a", False, "French: the A, at the US Q's place, is down"),
        ]
        for layout, key, turns, why in cases:
            with self.subTest(why):
                game = self.start(layout)
                self.start_and_hold(game, key, "ctrl+Cyrillic_yeru" if layout == "ru" else "ctrl+s")
                self.wait_board(game, "GO!")
                if turns:
                    self.expect_turn_up(game, why)
                else:
                    self.expect_no_turn(game, why)
                self.x.keyup(key)
                self.doCleanups()

    def test_a_key_let_go_while_another_window_has_the_keyboard_steers_no_more(self):
        def about_box(game):
            self.x.key("ctrl+a")
            wait_for("the About box", lambda: self.x.windows("^About zUMbRAX"))
            return lambda: (self.x.key("Return"),
                            wait_for("the About box gone", lambda: not self.x.windows("^About zUMbRAX")))

        def quit_box(game):
            self.x.key("ctrl+q")
            wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
            return lambda: (self.x.key("Escape"),
                            wait_for("the box gone", lambda: not self.x.windows("^Confirm$")))

        def help_window(game):
            self.x.key("ctrl+h")
            wait_for("the help window", lambda: self.x.windows("^zUMbRAX Help$"))
            return lambda: self.x.run("xdotool", "windowfocus", "--sync", str(game.window))

        def another_program(game):
            self.x.run("xdotool", "windowfocus", "--sync", str(self.x.other_program(self)))
            # Qt on X11 tells a window it has lost the keyboard to another program only once 400 ms
            # have passed without it coming back.
            time.sleep(0.6)
            return lambda: self.x.run("xdotool", "windowfocus", "--sync", str(game.window))

        # The game's own boxes keep the game going behind them; the help window and another
        # program pause it, and a key in the game window goes on.
        for name, take, pauses in [("the About box", about_box, False), ("the quit box", quit_box, False),
                                   ("the help window", help_window, True), ("another program", another_program, True)]:
            with self.subTest(name):
                game = self.start()
                # Up, not Q: Ctrl+Q for the quit box needs a Q that is not held down already.
                self.start_and_hold(game, "Up")
                give_back = take(game)
                self.x.keyup("Up")  # let go while the other window has the keyboard
                give_back()
                if pauses:
                    self.wait_board(game, "PAUSE (HIT A KEY)")
                    self.x.key("space")
                self.wait_board(game, "GO!")
                self.expect_no_turn(game, f"Up let go while {name} had the keyboard")
                self.doCleanups()


if __name__ == "__main__":
    unittest.main(verbosity=2)
