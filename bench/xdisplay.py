"""The benchmarks' and the soak's X side over Debian's python3-xlib: reading a rectangle of the
screen (GetImage) and pressing keys (XTEST), each well under a millisecond for the game's
playfield, where a screenshot tool or an xdotool process takes about 100 ms.
"""
import sys

try:
    import Xlib  # noqa: F401
except ImportError:
    # A Python of one's own (pyenv, a venv) does not see the modules Debian installed.
    sys.path.append("/usr/lib/python3/dist-packages")
from Xlib import X, XK, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

# Names the benchmarks use that are not X keysym names.
ALIASES = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}


class XDisplay:
    def __init__(self, name):
        self.display = display.Display(name)
        if not self.display.query_extension("XTEST").present:
            raise RuntimeError("the X server has no XTEST extension")
        self.root = self.display.screen().root

    def get_image(self, x, y, width, height):
        """The rectangle's pixels as BGRX bytes, row after row (a 24-bit screen, 32 bits a pixel)."""
        return self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def _keycode(self, name):
        sym = XK.string_to_keysym(ALIASES.get(name, name))
        code = self.display.keysym_to_keycode(sym) if sym else 0
        if not code:
            raise KeyError(name)
        return code

    def keydown(self, name):
        xtest.fake_input(self.display, X.KeyPress, self._keycode(name))

    def keyup(self, name):
        xtest.fake_input(self.display, X.KeyRelease, self._keycode(name))

    def sync(self):
        """Returns once the server has handled every request sent so far."""
        self.display.sync()

    def key(self, combo):
        """Presses and releases a combination such as "ctrl+p", as the keyboard would."""
        names = combo.split("+")
        for n in names:
            self.keydown(n)
        for n in reversed(names):
            self.keyup(n)
        self.sync()

    def close(self):
        self.display.close()


def bgrx_of_rgb(data):
    """RGB bytes (as the e2e harness's pictures hold them) as the BGRX that get_image returns."""
    out = bytearray(len(data) // 3 * 4)
    out[0::4], out[1::4], out[2::4] = data[2::3], data[1::3], data[0::3]
    return bytes(out)


def masked(bgrx):
    """The pixels with the padding byte of each cleared: a 24-bit screen leaves it undefined."""
    b = bytearray(bgrx)
    b[3::4] = bytes(len(b) // 4)
    return bytes(b)
