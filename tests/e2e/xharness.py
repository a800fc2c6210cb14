"""Drives the real game in a real X server: Xvfb, xdotool and screenshots.

Each Game runs from its own program directory (a copy of the executable and the help file), so
each has its own settings file. Waiting is always polling with a time-out, never a bare sleep.
"""
import atexit
import errno
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import unittest

DEFAULT_TIMEOUT = 30.0
NO_SOUND_SERVER = "unix:/nonexistent/zumbrax-no-sound-server"
NO_SOUND_LINE = "zUMbRAX: no sound device; the game plays without sound\n"


def wait_for(what, predicate, timeout=DEFAULT_TIMEOUT, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


class Picture:
    """RGB pixels, row-major."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            i = (y * self.width + left) * 3
            rows.append(self.data[i:i + width * 3])
        return Picture(width, height, b"".join(rows))

    @staticmethod
    def from_ppm(blob):
        # P6 with a maxval of 255, as ImageMagick writes it.
        parts = []
        pos = 0
        while len(parts) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            parts.append(blob[pos:end])
            pos = end
        pos += 1
        assert parts[0] == b"P6" and parts[3] == b"255", parts
        width, height = int(parts[1]), int(parts[2])
        return Picture(width, height, blob[pos:pos + width * height * 3])

    def save(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.data, check=True)

    @staticmethod
    def load(path):
        blob = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              capture_output=True).stdout
        return Picture.from_ppm(blob)


_suppressions = None
_suppressions_lock = threading.Lock()


def readable_suppressions():
    """The leak suppressions as a file any user can read: a game run as another user cannot read
    them in a source tree under a private home (the sanitizer then aborts before main)."""
    global _suppressions
    with _suppressions_lock:  # games start from several threads at once
        if _suppressions is None:
            fd, path = tempfile.mkstemp(prefix="zumbrax-lsan-", suffix=".supp")
            with os.fdopen(fd, "wb") as f:
                with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp"), "rb") as src:
                    f.write(src.read())
            os.chmod(path, 0o644)
            atexit.register(os.unlink, path)
            _suppressions = path
    return _suppressions


class XServer:
    def __init__(self, size="1024x768"):
        read_fd, write_fd = os.pipe()
        # -noreset: every xdotool or import call is a client, and by default the server resets when
        # the last one leaves; a game connecting during a reset on a loaded machine is refused.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-noreset", "-screen", "0", size + "x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        # The game speaks English whatever the machine's language, unless a test chooses another.
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            self.env.pop(name, None)
        self.env["LANG"] = "C.UTF-8"

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True, text=True)

    def screenshot(self):
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              check=True, capture_output=True).stdout
        return Picture.from_ppm(blob)

    def windows(self, name):
        result = self.run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        return [int(w) for w in result.stdout.split()]

    def geometry(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "30", *keys)

    def keydown(self, key):
        self.run("xdotool", "keydown", key)

    def keyup(self, key):
        self.run("xdotool", "keyup", key)

    def other_program(self, test):
        """The window of another program (xmessage) on this server, gone with `test`."""
        other = subprocess.Popen(["xmessage", "-geometry", "+600+500", "another program"],
                                 env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(other.wait)
        test.addCleanup(other.kill)
        return wait_for("the other program's window", lambda: self.windows("^xmessage$"))[0]

    def pointer_to(self, x, y):
        # Without a window manager X gives the keyboard to the window under the pointer.
        self.run("xdotool", "mousemove", str(x), str(y))

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)



class GameTestCase(unittest.TestCase):
    """A test class whose tests play the program at ZUMBRAX_EXECUTABLE in one X server of its own."""
    SCREEN = "1024x768"

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.environ.get("ZUMBRAX_EXECUTABLE", "") or "/nonexistent"):
            raise unittest.SkipTest("no executable given")
        cls.x = XServer(size=cls.SCREEN)

    @classmethod
    def tearDownClass(cls):
        cls.x.close()

class Game:
    """copy=False runs the executable where it is installed; extra_env changes the environment
    (a value of None takes the variable away); find_playfield=False does not wait for the intro
    picture, for a window that is not wholly on the screen; preexec_fn runs in the child before the
    program starts; prefix is a command the program runs under (a profiler)."""

    def __init__(self, xserver, executable, settings=None, user=None, extra_env=None, copy=True,
                 find_playfield=True, preexec_fn=None, prefix=None):
        self.x = xserver
        self.dir = tempfile.mkdtemp(prefix="zumbrax-e2e-")
        os.chmod(self.dir, 0o755)
        source_dir = os.path.dirname(executable)
        self.executable = os.path.join(self.dir, "zumbrax") if copy else executable
        if copy:
            shutil.copy2(executable, self.executable)
            help_file = os.path.join(source_dir, "zumbrax.hlp")
            if os.path.exists(help_file):
                shutil.copy2(help_file, self.dir)
        self.settings_path = os.path.join(os.path.dirname(os.path.realpath(self.executable)), "ZUMBRAX.INI")
        if settings is not None:
            with open(self.settings_path, "w") as f:
                f.write(settings)
        command = [self.executable]
        if user is not None:
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + command
        command = list(prefix or []) + command
        # A sanitizer build reports leaks at exit, so a clean exit also means our code freed all.
        env = dict(xserver.env, LSAN_OPTIONS="suppressions=" + readable_suppressions())
        # No sound server unless a test brings its own: no effects through the machine's
        # speakers, and no server started on the game's behalf for a user that has none.
        env["PULSE_SERVER"] = NO_SOUND_SERVER
        for name, value in (extra_env or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.log = open(os.path.join(self.dir, "output.log"), "w")
        for attempt in range(100):
            try:
                self.process = subprocess.Popen(command, env=env, cwd=self.dir, stdout=self.log, stderr=self.log,
                                                preexec_fn=preexec_fn)
                break
            except OSError as error:
                # A game started from another thread forked while our copy was still open for
                # writing, and holds it until it runs: the copy is busy for a moment.
                if error.errno != errno.ETXTBSY or attempt == 99:
                    raise
                time.sleep(0.02)
        try:
            self.window = wait_for("the main window", self._main_window)
            self.left, self.top, self.width, self.height = self.x.geometry(self.window)
            self.x.pointer_to(self.left + self.width // 2, self.top + self.height // 2)
            if find_playfield:
                self.origin = wait_for("the intro picture on screen", self._find_playfield)
        except BaseException:
            self.kill()  # a start that hangs must not outlive its test
            raise

    def _main_window(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the game ended at start-up: {self.output()}")
        found = self.x.windows("^zUMbRAX$")
        return found[0] if found else None

    def _find_playfield(self):
        intro = intro_picture()
        shot = self.x.screenshot()
        # The playfield sits 130 pixels right of the client area's left edge; the menu bar
        # height above it depends on the style, so look for the intro picture row by row.
        x0 = self.left + 130
        samples = [(x, y) for y in (0, 50, 105, 160, 209) for x in (0, 37, 95, 150, 189)]
        for top in range(self.top, self.top + 120):
            if all(shot.pixel(x0 + sx, top + sy) == intro.pixel(sx, sy) for sx, sy in samples):
                return (x0, top)
        return None

    def output(self):
        self.log.flush()
        with open(os.path.join(self.dir, "output.log")) as f:
            return f.read()

    def messages(self):
        """What the game wrote but the line that says it plays without sound, which every game on
        the harness's server address with nothing behind it writes."""
        return "".join(line for line in self.output().splitlines(True) if line != NO_SOUND_LINE)

    def alive(self):
        return self.process.poll() is None

    def playfield(self, shot=None):
        shot = shot or self.x.screenshot()
        return shot.region(self.origin[0], self.origin[1], 190, 210)

    def board(self, shot=None):
        shot = shot or self.x.screenshot()
        # IM_Table lies at (14, 244) of the client area, the playfield at (130, 15).
        return shot.region(self.origin[0] - 116, self.origin[1] + 229, 309, 29)

    def cell(self, x, y, shot=None):
        return self.playfield(shot).region((x - 1) * 10, (y - 1) * 10, 10, 10)

    def head(self):
        """The cell (x, y) of the snake's head inside the maze's outer wall, or None."""
        shot = self.x.screenshot()
        heads = [tile(18 + d).data for d in range(4)]
        for y in range(2, 21):
            for x in range(2, 19):
                if self.cell(x, y, shot).data in heads:
                    return (x, y)
        return None

    def settings(self):
        with open(self.settings_path) as f:
            return f.read()

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the game did not end")

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


_cache = {}
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def _resource(name):
    if name not in _cache:
        _cache[name] = Picture.load(os.path.join(RESOURCES, name))
    return _cache[name]


def intro_picture():
    return _resource("intro.bmp")


def tile(code):
    sheet = _resource("tiles.bmp")
    if 18 <= code <= 26:
        return sheet.region(32, (code - 18) * 10, 10, 10)
    return sheet.region(0, code * 10, 10, 10)


def expected_board(text, welcome=False):
    """The board as the game draws it: the dot pattern, then the text centred from the font."""
    letters = _resource("letters.bmp")
    brush = _resource("brush.bmp")
    data = bytearray()
    for y in range(29):
        for x in range(309):
            data += bytes(brush.pixel(x % 8, y % 8))
    board = Picture(309, 29, data)
    n = len(text)
    x = ((309 - n * 14) // 2 // 2) * 2 + 2 if n else 0
    for ch in text:
        t = ord(ch) - 32
        if not 0 <= t < 96:
            t = 0
        gx, gy = (t % 16) * 14, (t // 16) * 18
        for dy in range(18):
            for dx in range(14):
                if 0 <= x + dx < 309 and 4 + dy < 29:
                    i = ((4 + dy) * 309 + x + dx) * 3
                    data[i:i + 3] = bytes(letters.pixel(gx + dx, gy + dy))
        x += 14
    return Picture(309, 29, bytes(data))
