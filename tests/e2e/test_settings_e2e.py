"""End-to-end tests of where the settings live and of leaving when they cannot be kept: the real
program in a real X server, a system install played by an ordinary user, a place off the screen,
a refused write, and a start without a display."""
import configparser
import fcntl
import os
import resource
import signal
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import GameTestCase, Game, XServer, expected_board, wait_for  # noqa: E402

EXECUTABLE = os.path.abspath(os.environ.get("ZUMBRAX_EXECUTABLE", "") or "/nonexistent")
BUILD_DIR = os.environ.get("ZUMBRAX_BUILD_DIR", "")
SESSION_MANAGER = os.environ.get("ZUMBRAX_SESSION_MANAGER", "") or "/nonexistent"
NOBODY = 65534


def read_settings(text):
    parser = configparser.ConfigParser()
    parser.read_string(text)
    return {k.lower(): int(v) for k, v in parser["main"].items()}


def tree(top):
    """Every path under top with its mode, owner and, for files, content."""
    found = {}
    for folder, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            content = None
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            found[os.path.relpath(path, top)] = (st.st_mode, st.st_uid, content)
    return found


class SettingsEndToEnd(GameTestCase):
    def start(self, executable=EXECUTABLE, **kwargs):
        game = Game(self.x, executable, **kwargs)
        self.addCleanup(game.kill)
        return game

    def scratch(self):
        path = tempfile.mkdtemp(prefix="zumbrax-settings-")
        os.chmod(path, 0o755)
        self.addCleanup(shutil.rmtree, path, ignore_errors=True)
        return path

    def confirm_quit(self, game):
        self.x.key("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
        self.x.key("Return")

    def test_a_system_install_played_by_an_ordinary_user_keeps_the_settings_in_their_own_file(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to install for everyone and to play as another user")
        if not BUILD_DIR:
            self.skipTest("no build folder given")
        base = self.scratch()
        prefix = os.path.join(base, "prefix")
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], check=True, capture_output=True)
        program = os.path.join(prefix, "bin", "zumbrax")
        self.assertTrue(os.access(program, os.X_OK), "no bin/zumbrax in the install")
        # What a portable copy left beside the program: readable, and its score is the player's.
        beside = os.path.join(os.path.dirname(os.path.realpath(program)), "ZUMBRAX.INI")
        with open(beside, "w") as f:
            f.write("; from the portable copy\n[main]\nLeft=100\nTop=80\nHiScore=5000\nHi2=25\n")
        # Root's and read-only, as a package manager leaves it.
        for folder, dirs, files in os.walk(prefix):
            os.chmod(folder, 0o555)
            for name in files:
                path = os.path.join(folder, name)
                if not os.path.islink(path):
                    os.chmod(path, os.stat(path).st_mode & 0o555)
        self.addCleanup(subprocess.run, ["chmod", "-R", "u+w", prefix])
        installed = tree(prefix)
        home = os.path.join(base, "home")
        os.mkdir(home, 0o755)
        os.chown(home, NOBODY, NOBODY)
        player = {"HOME": home, "XDG_CONFIG_HOME": None}

        game = self.start(program, user=NOBODY, extra_env=player, copy=False)
        self.assertEqual((game.left, game.top), (100, 80), "the file beside the program was not read")
        self.x.key("ctrl+s")
        wait_for('the board showing "GO!"', lambda: game.board().data == expected_board("GO!").data)
        self.x.run("xdotool", "windowmove", str(game.window), "160", "120")
        wait_for("the window moved", lambda: self.x.geometry(game.window)[:2] == (160, 120))
        self.confirm_quit(game)
        self.assertEqual(game.wait_exit(), 0, game.output())

        own = os.path.join(home, ".config", "zumbrax", "ZUMBRAX.INI")
        self.assertTrue(os.path.exists(own), "no per-user settings file")
        folder = os.stat(os.path.dirname(own))
        self.assertEqual((stat.S_IMODE(folder.st_mode), folder.st_uid), (0o700, NOBODY))
        self.assertEqual(os.stat(own).st_uid, NOBODY)
        with open(own) as f:
            text = f.read()
        self.assertTrue(text.startswith("; from the portable copy\n"), text)
        self.assertEqual(read_settings(text), {"left": 160, "top": 120, "hiscore": 5000, "hi2": 25, "zoom": 1, "windowstate": 0, "sound": 1})
        self.assertEqual(tree(prefix), installed, "the install changed")

        # The next start finds it: the window opens where it was left, and the score stays.
        again = self.start(program, user=NOBODY, extra_env=player, copy=False)
        self.assertEqual((again.left, again.top), (160, 120))
        self.confirm_quit(again)
        self.assertEqual(again.wait_exit(), 0, again.output())
        with open(own) as f:
            self.assertEqual(read_settings(f.read())["hiscore"], 5000)

    def test_a_place_off_every_screen_opens_on_the_screen_and_is_written_back_so(self):
        # The server's one screen is 1024 x 768.
        cases = [
            ("from a larger monitor", (2500, 1300), (20, 20)),
            ("up and left of the screen", (-1000, -500), (20, 20)),
            ("the corner just on the screen", (1024 - 64, 768 - 32), (1024 - 64, 768 - 32)),
            ("a pixel short of the corner", (1024 - 63, 100), (20, 20)),
            ("near the largest place there is", (2147483620, 2147483620), (20, 20)),
        ]
        for name, (left, top), (want_left, want_top) in cases:
            with self.subTest(name):
                game = self.start(settings=f"[main]\nLeft={left}\nTop={top}\nHiScore=5000\nHi2=25\n",
                                  find_playfield=False)
                try:
                    self.assertEqual((game.left, game.top), (want_left, want_top))
                    self.confirm_quit(game)
                    self.assertEqual(game.wait_exit(), 0, game.output())
                    self.assertEqual(read_settings(game.settings()),
                                     {"left": want_left, "top": want_top, "hiscore": 5000, "hi2": 25, "zoom": 1, "windowstate": 0, "sound": 1})
                finally:
                    game.kill()

    def test_a_refused_write_tells_why_and_quit_without_saving_closes_the_window(self):
        home = self.scratch()
        if os.geteuid() == 0:
            # An ordinary user, the program's folder and the home both root's: nowhere to write.
            game = self.start(user=NOBODY, extra_env={"HOME": home, "XDG_CONFIG_HOME": None})
        else:
            # A folder in the file's place beside the program, a plain file as the settings home.
            settings_home = os.path.join(home, "file")
            open(settings_home, "w").close()
            game = self.start(extra_env={"XDG_CONFIG_HOME": settings_home})
            os.mkdir(game.settings_path)
        before = set(self.x.windows("."))
        error_box = lambda: set(self.x.windows(".")) - before - set(self.x.windows("^Confirm$"))

        # Refused, and No to quitting without saving: the game goes on.
        self.confirm_quit(game)
        wait_for("the error box", error_box)
        self.x.key("Return")
        wait_for("the error box gone, the question up", lambda: not error_box() and self.x.windows("^Confirm$"))
        self.x.key("Escape")
        wait_for("the question gone", lambda: not self.x.windows("^Confirm$"))
        self.assertTrue(game.alive())

        # Again, and this time OK: the window closes, with the keyboard alone.
        self.confirm_quit(game)
        wait_for("the error box", error_box)
        self.x.key("Return")
        wait_for("the question", lambda: not error_box() and self.x.windows("^Confirm$"))
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0, game.output())
        self.assertFalse(os.path.isfile(game.settings_path))
        self.assertFalse(os.path.exists(os.path.join(home, ".config")))

    def test_a_signal_while_playing_or_asking_writes_the_settings_without_a_box_and_exits_0(self):
        cases = [
            ("SIGTERM while playing", signal.SIGTERM, False),
            ("SIGHUP while playing", signal.SIGHUP, False),
            ("SIGTERM with the quit box up", signal.SIGTERM, True),
            ("SIGHUP with the quit box up", signal.SIGHUP, True),
        ]
        for name, number, asking in cases:
            with self.subTest(name):
                game = self.start(settings="; kept\n[main]\nHiScore=5000\nHi2=25\n")
                self.x.key("ctrl+s")
                wait_for('the board showing "GO!"', lambda: game.board().data == expected_board("GO!").data)
                self.x.run("xdotool", "windowmove", str(game.window), "150", "110")
                wait_for("the window moved", lambda: self.x.geometry(game.window)[:2] == (150, 110))
                if asking:
                    self.x.key("ctrl+q")
                    wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
                game.process.send_signal(number)
                self.assertEqual(game.wait_exit(), 0, game.output())
                text = game.settings()
                self.assertTrue(text.startswith("; kept\n"), text)
                self.assertEqual(read_settings(text), {"left": 150, "top": 110, "hiscore": 5000, "hi2": 25, "zoom": 1, "windowstate": 0, "sound": 1})
                self.assertNotIn("zUMbRAX:", game.messages())
                game.kill()

    def test_the_session_manager_ending_the_session_writes_the_settings_without_a_box_and_exits_0(self):
        if not os.path.exists(SESSION_MANAGER):
            self.skipTest("no session manager given")
        manager = subprocess.Popen([SESSION_MANAGER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                   bufsize=1)
        def stop_manager():
            manager.kill()
            manager.wait()
            manager.stdin.close()
            manager.stdout.close()
        self.addCleanup(stop_manager)
        address = manager.stdout.readline().strip()
        self.assertTrue(address.startswith("SESSION_MANAGER="), address)
        game = self.start(settings="[main]\nHiScore=5000\nHi2=25\n",
                          extra_env={"SESSION_MANAGER": address.split("=", 1)[1]})
        self.assertEqual(manager.stdout.readline().strip(), "registered")
        self.x.key("ctrl+s")
        self.x.run("xdotool", "windowmove", str(game.window), "140", "100")
        wait_for("the window moved", lambda: self.x.geometry(game.window)[:2] == (140, 100))
        # The save before a logout: the settings are written then, without a box.
        manager.stdin.write("save\n")
        self.assertEqual(manager.stdout.readline().strip(), "save-done")
        self.assertEqual(read_settings(game.settings()), {"left": 140, "top": 100, "hiscore": 5000, "hi2": 25, "zoom": 1, "windowstate": 0, "sound": 1})
        self.assertEqual(self.x.windows("^Confirm$"), [])
        os.unlink(game.settings_path)
        # The end of the session: a quit already confirmed.
        manager.stdin.write("die\n")
        self.assertEqual(game.wait_exit(), 0, game.output())
        self.assertEqual(read_settings(game.settings()), {"left": 140, "top": 100, "hiscore": 5000, "hi2": 25, "zoom": 1, "windowstate": 0, "sound": 1})
        self.assertNotIn("zUMbRAX:", game.messages())

    def test_a_lock_held_on_the_folder_gives_the_refusal_in_bounded_time_and_a_way_out(self):
        game = self.start(settings="[main]\nHiScore=5000\nHi2=25\n")
        folder = os.open(game.dir, os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, folder)
        fcntl.flock(folder, fcntl.LOCK_EX)  # as another program (or user) may hold it, for ever
        before = set(self.x.windows("."))
        error_box = lambda: set(self.x.windows("^zUMbRAX$")) - before
        started = time.monotonic()
        self.confirm_quit(game)
        wait_for("the error box", error_box, timeout=10)
        self.assertLess(time.monotonic() - started, 6, "the quit waited too long for the lock")
        self.x.key("Return")
        wait_for("the question", lambda: not error_box() and self.x.windows("^Confirm$"))
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0, game.output())
        self.assertEqual(game.settings(), "[main]\nHiScore=5000\nHi2=25\n")

    def test_a_folder_whose_name_is_not_utf8_finds_its_help_and_keeps_its_settings(self):
        folder = os.path.join(os.fsencode(self.scratch()), b"caf\xe9 games")  # a Latin-1 e-acute
        os.mkdir(folder)
        program = os.path.join(folder, b"zumbrax")
        shutil.copy2(EXECUTABLE, program)
        shutil.copy2(os.path.join(os.path.dirname(EXECUTABLE), "zumbrax.hlp"), os.fsdecode(folder))
        game = self.start(os.fsdecode(program), copy=False)
        self.x.key("ctrl+h")
        wait_for("the help window", lambda: self.x.windows("^zUMbRAX Help$"))
        self.x.run("xdotool", "windowfocus", str(game.window))
        self.confirm_quit(game)
        self.assertEqual(game.wait_exit(), 0, game.output())
        self.assertEqual(sorted(os.listdir(folder)), [b"ZUMBRAX.INI", b"zumbrax", b"zumbrax.hlp"])
        with open(os.path.join(folder, b"ZUMBRAX.INI")) as f:
            self.assertEqual(read_settings(f.read())["hiscore"], 2000)

    def test_without_a_display_one_line_says_so_and_the_status_is_1(self):
        runtime = self.scratch()
        unused = next(n for n in range(900, 1000) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        cases = [
            ("no display set", {}, 'zUMbRAX: cannot open a display: no display is set (DISPLAY is empty)'),
            ("a display nobody answers", {"DISPLAY": f":{unused}"}, f'zUMbRAX: cannot open the display ":{unused}"'),
            ("a Wayland display nobody answers", {"WAYLAND_DISPLAY": "zumbrax-none", "XDG_RUNTIME_DIR": runtime},
             'zUMbRAX: cannot open the display "zumbrax-none"'),
            ("both", {"WAYLAND_DISPLAY": "zumbrax-none", "XDG_RUNTIME_DIR": runtime, "DISPLAY": f":{unused}"},
             f'zUMbRAX: cannot open the display "zumbrax-none" nor ":{unused}"'),
            ("Wayland asked for, no display named: its default", {"QT_QPA_PLATFORM": "wayland",
                                                                  "XDG_RUNTIME_DIR": runtime},
             'zUMbRAX: cannot open the display "wayland-0"'),
        ]
        for name, variables, line in cases:
            with self.subTest(name):
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
                env.update(variables)
                result = subprocess.run([EXECUTABLE], env=env, capture_output=True, text=True, timeout=60,
                                        cwd=runtime)
                self.assertEqual((result.returncode, result.stderr), (1, line + "\n"), name)



def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


class DisplayLost(unittest.TestCase):
    """The X server dies under the game: one line, exit status 1, no crash and no core file, the
    settings kept as a confirmed quit keeps them."""

    def setUp(self):
        if not os.path.exists(EXECUTABLE):
            self.skipTest("no executable given")

    def test_the_x_server_killed_under_the_game(self):
        for name, asking in [("while playing", False), ("with the quit box up", True)]:
            with self.subTest(name):
                x = XServer()
                runtime = tempfile.mkdtemp(prefix="zumbrax-runtime-")  # so Qt has nothing else to say
                self.addCleanup(shutil.rmtree, runtime, ignore_errors=True)
                game = Game(x, EXECUTABLE, settings="[main]\nHiScore=5000\nHi2=25\n", preexec_fn=allow_core_files,
                            extra_env={"XDG_RUNTIME_DIR": runtime})
                try:
                    x.key("ctrl+s")
                    wait_for('the board showing "GO!"', lambda: game.board().data == expected_board("GO!").data)
                    x.run("xdotool", "windowmove", str(game.window), "130", "90")
                    wait_for("the window moved", lambda: x.geometry(game.window)[:2] == (130, 90))
                    # The server has moved the window; the game knows it once its loop has run past
                    # the move's event: two repaints of its own (the clock, the snake) after it.
                    for _ in range(2):
                        shot = x.screenshot().data
                        wait_for("the game drawing after the move", lambda: x.screenshot().data != shot)
                    if asking:
                        x.key("ctrl+q")
                        wait_for("the confirmation box", lambda: x.windows("^Confirm$"))
                    x.process.kill()
                    x.process.wait()
                    self.assertEqual(game.wait_exit(), 1, game.output())
                    self.assertEqual(game.messages(), f'zUMbRAX: the display "{x.display}" went away\n')
                    self.assertEqual([n for n in os.listdir(game.dir) if n.startswith("core")], [])
                    self.assertEqual(read_settings(game.settings()),
                                     {"left": 130, "top": 90, "hiscore": 5000, "hi2": 25, "zoom": 1, "windowstate": 0, "sound": 1})
                finally:
                    game.kill()


if __name__ == "__main__":
    unittest.main(verbosity=2)
