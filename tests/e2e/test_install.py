"""The Debian package as shipped: unpacked with dpkg-deb into a temporary root, its program played
there under Xvfb by an ordinary user (uid 65534) with an empty home, and its settings found in that
user's own folder, nothing written into the installed tree; root too, who could write there."""
import configparser
import glob
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import Game, XServer, expected_board, tile, wait_for  # noqa: E402

DEB_DIR = os.environ.get("ZUMBRAX_DEB_DIR", "")
NOBODY = 65534


class InstalledGame(Game):
    """A Game started in place from the unpacked package, as `user` with `home` as HOME."""

    def __init__(self, xserver, executable, home, user):  # pylint: disable=super-init-not-called
        self.x = xserver
        self.dir = home
        self.executable = executable
        self.settings_path = os.path.join(home, ".config", "zumbrax", "ZUMBRAX.INI")
        env = dict(xserver.env, HOME=home)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
        self.log = open(os.path.join(tempfile.gettempdir(), f"zumbrax-install-{os.getpid()}.log"), "w+")
        self.process = subprocess.Popen(
            ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", executable],
            env=env, cwd=home, stdout=self.log, stderr=self.log)
        self.window = wait_for("the main window", self._main_window)
        self.left, self.top, self.width, self.height = self.x.geometry(self.window)
        self.x.pointer_to(self.left + self.width // 2, self.top + self.height // 2)
        self.origin = wait_for("the intro picture on screen", self._find_playfield)

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()
        self.log.close()
        os.unlink(self.log.name)


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        debs = glob.glob(os.path.join(DEB_DIR, "*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"expected one .deb in {DEB_DIR!r}, found {debs}")
        cls.scratch = tempfile.mkdtemp(prefix="zumbrax-install-")
        os.chmod(cls.scratch, 0o755)
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg-deb", "-x", debs[0], cls.root], check=True)
        cls.shipped = files_under(cls.root)
        cls.x = XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_an_ordinary_user_plays_and_quits_and_the_settings_land_in_their_config_folder(self):
        self.play_and_quit_as(NOBODY)

    def test_root_too_keeps_the_settings_in_the_home_folder_not_in_usr_games(self):
        self.play_and_quit_as(0)

    def test_the_replay_check_beside_the_game_checks_a_recorded_clear_and_refuses_a_broken_file(self):
        check = os.path.join(self.root, "usr/games/zumbrax-replay-check")
        good = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game", "maze1_clear.zumbrax-replay")
        broken = os.path.join(self.scratch, "broken.zumbrax-replay")
        with open(broken, "w") as f:
            f.write("not a replay\n")
        run = subprocess.run([check, good], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("matches", run.stdout)
        run = subprocess.run([check, good, broken], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertEqual(len(run.stdout.splitlines()), 2, run.stdout)

    def play_and_quit_as(self, user):
        home = os.path.join(self.scratch, f"home-{user}")
        os.mkdir(home, 0o700)
        os.chown(home, user, user)
        game = InstalledGame(self.x, os.path.join(self.root, "usr/games/zumbrax"), home, user)
        self.addCleanup(game.kill)

        # The help comes from /usr/share/zumbrax/, there being none beside the program.
        self.x.key("ctrl+h")
        help_window = wait_for("the help window", lambda: self.x.windows("^zUMbRAX Help$"), 20)
        self.x.run("xdotool", "windowmove", str(help_window[0]), str(game.left + game.width + 20), "0")
        self.x.pointer_to(game.left + game.width // 2, game.top + game.height // 2)
        self.x.run("xdotool", "windowfocus", "--sync", str(game.window), check=False)

        self.x.key("ctrl+s")
        go = expected_board("GO!").data
        wait_for('the board showing "GO!"', lambda: game.board().data == go, 30)
        heads = [tile(18 + d).data for d in range(4)]

        def head_in_maze():
            shot = self.x.screenshot()
            return any(game.cell(x, y, shot).data in heads for y in range(1, 22) for x in range(1, 20))
        wait_for("the snake's head in the maze", head_in_maze, 10)
        self.x.key("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0, game.output())

        settings = os.path.join(home, ".config", "zumbrax", "ZUMBRAX.INI")
        self.assertTrue(os.path.isfile(settings), f"no settings at {settings}: {game.output()}")
        info = os.stat(settings)
        self.assertEqual((info.st_uid, info.st_gid), (user, user))
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(settings)).st_mode), 0o700)
        parser = configparser.ConfigParser()
        with open(settings) as f:
            parser.read_string(f.read())
        self.assertEqual(int(parser["main"]["HiScore"]), 2000)
        self.assertEqual(files_under(self.root), self.shipped, "the game wrote into the installed tree")
        self.assertEqual(files_under(os.path.join(home, ".config")), ["zumbrax/ZUMBRAX.INI"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
