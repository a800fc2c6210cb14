"""A few X11 requests spoken straight over the display's socket, for timings finer than a
screenshot tool or xdotool process allows (each of those takes about 100 ms here): reading a
rectangle of the screen (GetImage) and pressing keys (XTEST FakeInput), each in about a
millisecond. Standard library only; local displays without authorisation, as Xvfb runs them.
"""
import os
import socket
import struct

# Keysyms of the keys the benchmarks press.
KEYSYMS = {
    "ctrl": 0xFFE3, "shift": 0xFFE1, "Return": 0xFF0D, "Escape": 0xFF1B, "space": 0x20,
    "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "F1": 0xFFBE,
}


class XWire:
    def __init__(self, display):
        number = display.split(":")[1].split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self._read(8)
        if head[0] != 1:
            reason = self._read(struct.unpack("<H", head[6:8])[0] * 4)[:head[1]]
            raise RuntimeError(f"X server refused the connection: {reason!r}")
        body = self._read(struct.unpack("<H", head[6:8])[0] * 4)
        vendor_len, = struct.unpack("<H", body[16:18])
        formats, = struct.unpack("<B", body[21:22])
        screens = 32 + (vendor_len + 3) // 4 * 4 + formats * 8
        self.root, = struct.unpack("<I", body[screens:screens + 4])
        self.min_keycode, self.max_keycode = body[26], body[27]
        self._keycodes = None
        self._xtest = None

    def _read(self, n):
        data = bytearray()
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("the X server closed the connection")
            data += chunk
        return bytes(data)

    def _reply(self):
        # Replies to our own requests only; events are not asked for, errors are raised.
        while True:
            head = self._read(32)
            if head[0] == 1:
                extra, = struct.unpack("<I", head[4:8])
                return head + self._read(extra * 4)
            if head[0] == 0:
                raise RuntimeError(f"X error {head[1]} on request {head[10]}")

    def get_image(self, x, y, width, height):
        """The rectangle's pixels as BGRX bytes, row after row (a 24-bit screen, 32 bits a pixel)."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, width, height, 0xFFFFFFFF))
        reply = self._reply()
        return reply[32:32 + width * height * 4]

    def _keycode(self, name):
        if self._keycodes is None:
            count = self.max_keycode - self.min_keycode + 1
            self.sock.sendall(struct.pack("<BxHBBxx", 101, 2, self.min_keycode, count))
            reply = self._reply()
            per = reply[1]
            syms = struct.unpack(f"<{count * per}I", reply[32:32 + count * per * 4])
            self._keycodes = {}
            for i in range(count):
                for s in syms[i * per:(i + 1) * per]:
                    self._keycodes.setdefault(s, self.min_keycode + i)
        sym = KEYSYMS.get(name, ord(name.lower()) if len(name) == 1 else None)
        if sym is None or sym not in self._keycodes:
            raise KeyError(name)
        return self._keycodes[sym]

    def _fake(self, kind, keycode):
        if self._xtest is None:
            name = b"XTEST"
            self.sock.sendall(struct.pack("<BxHHxx", 98, 2 + (len(name) + 3) // 4, len(name))
                              + name + b"\0" * (-len(name) % 4))
            reply = self._reply()
            if not reply[8]:
                raise RuntimeError("the X server has no XTEST extension")
            self._xtest = reply[9]
        # FakeInput: type, detail, time 0 (now), root, and no pointer motion.
        self.sock.sendall(struct.pack("<BBHBBxxIIxxxxxxxxhhxxxxxxxx", self._xtest, 2, 9, kind, keycode, 0,
                                      self.root, 0, 0))

    def keydown(self, name):
        self._fake(2, self._keycode(name))

    def keyup(self, name):
        self._fake(3, self._keycode(name))

    def sync(self):
        """Returns once the server has handled every request sent so far (GetInputFocus)."""
        self.sock.sendall(struct.pack("<BxH", 43, 1))
        self._reply()

    def key(self, combo):
        """Presses and releases a combination such as "ctrl+p", as the keyboard would."""
        names = combo.split("+")
        for n in names:
            self.keydown(n)
        for n in reversed(names):
            self.keyup(n)
        self.sync()

    def close(self):
        self.sock.close()


def bgrx_of_rgb(data):
    """RGB bytes (as the e2e harness's pictures hold them) as the BGRX that get_image returns."""
    out = bytearray(len(data) // 3 * 4)
    out[0::4], out[1::4], out[2::4] = data[2::3], data[1::3], data[0::3]
    # The fourth byte of a 24-bit screen's pixel is not defined; callers mask it.
    return bytes(out)


def rgb_of_bgrx(data):
    out = bytearray(len(data) // 4 * 3)
    out[0::3], out[1::3], out[2::3] = data[2::4], data[1::4], data[0::4]
    return bytes(out)
