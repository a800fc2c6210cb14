"""The real program in the player's language: German menus under a German locale, the language
chosen in View > Language kept for the next start, English as written without a locale."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import GameTestCase, Game, wait_for  # noqa: E402

EXECUTABLE = os.environ.get("ZUMBRAX_EXECUTABLE", "")


def title_pattern(title):
    """xdotool's pattern for a window name: it fails to match a letter beyond ASCII as itself or as
    any one character, so each such letter is matched by one or more."""
    return "^" + "".join(c if ord(c) < 128 else ".+" for c in title) + "$"


def locale(lang):
    return {"LANG": lang, "LC_ALL": None, "LC_MESSAGES": None, "LANGUAGE": None}


class Languages(GameTestCase):
    def start(self, **kwargs):
        game = Game(self.x, EXECUTABLE, **kwargs)
        self.addCleanup(game.kill)
        return game

    def quit_through_the_file_menu(self, menu_key, quit_key, box_title):
        """Opens the first menu and chooses Quit by their access keys, which differ by language,
        then answers the box by its title."""
        self.x.key(f"alt+{menu_key}")
        self.x.key(quit_key)
        box = wait_for(f'the box "{box_title}"', lambda: self.x.windows(title_pattern(box_title)))[0]
        # A key sent before the box has the keyboard goes to the window behind it.
        wait_for("the box to have the keyboard",
                 lambda: self.x.run("xdotool", "getwindowfocus", "-f", check=False).stdout.strip() == str(box))

    def test_a_game_started_under_a_german_locale_shows_german_menus(self):
        game = self.start(extra_env=locale("de_DE.UTF-8"))
        self.x.key("ctrl+s")
        # Datei > Beenden, and the box asks in German.
        self.quit_through_the_file_menu("d", "b", "Bestätigen")
        self.x.key("Escape")
        wait_for("the box gone", lambda: not self.x.windows(title_pattern("Bestätigen")))
        self.assertTrue(game.alive())
        self.quit_through_the_file_menu("d", "b", "Bestätigen")
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0)
        self.assertNotIn("Language=", game.settings())

    def test_without_a_locale_the_menus_are_english(self):
        game = self.start(extra_env=locale("C"))
        self.quit_through_the_file_menu("f", "q", "Confirm")
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0)

    def test_a_language_chosen_in_the_view_menu_is_kept_for_the_next_start(self):
        game = self.start(extra_env=locale("C"))
        # View > Language > Español, by their access keys.
        self.x.key("alt+v", "l", "p")
        self.quit_through_the_file_menu("a", "s", "Confirmar")
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0)
        self.assertIn("Language=es", game.settings())
        again = self.start(extra_env=locale("C"), settings=game.settings())
        self.quit_through_the_file_menu("a", "s", "Confirmar")
        self.x.key("Return")
        self.assertEqual(again.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
