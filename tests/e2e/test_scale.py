"""The real window at screen scales 1, 1.5, 2 and 3 (QT_SCALE_FACTOR), at zoom 1 and 2 on top.

Each picture (the intro picture, the message board, the maze view while the game gets ready) must
lie where the 1x layout puts it and show its committed 1x picture in golden/ scaled by nearest
neighbour (the snake's cells, still appearing, only as solid blocks): picture pixel i
covers the device pixels from the rounded grid line of pixel i to that of pixel i + 1, and the
ring of device pixels around the picture is the frame's face. When one differs, what the screen
showed is written beside the build as <name>_actual.png, with <name>_expected.png to compare.
"""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import GameTestCase, Game, Picture, XServer, wait_for  # noqa: E402

EXECUTABLE = os.environ.get("ZUMBRAX_EXECUTABLE", "")
OUTPUT = os.environ.get("ZUMBRAX_OUTPUT_DIR", os.getcwd())
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
TEAL = (0, 128, 128)
SCALES = ("1", "1.5", "2", "3")
ZOOMS = (1, 2)

# Where the 1x layout puts each picture in the client area, and the frame around it.
PLAYFIELD = (130, 15)
PLAYFIELD_FRAME = (120, 8)
BOARD = (14, 244)
BOARD_FRAME = (8, 240)

# While the board says "Level 1, READY ...", the snake's cells run through their appear animation.
SNAKE_CELLS = ((8, 20), (9, 20), (10, 20), (11, 20))

_goldens = {}


def golden(name):
    if name not in _goldens:
        _goldens[name] = Picture.load(os.path.join(GOLDEN, name + ".png"))
    return _goldens[name]


def with_cells(picture, other, cells):
    """`picture` with the 10 x 10 cells (x, y from 1) taken from `other`."""
    data = bytearray(picture.data)
    for x, y in cells:
        for row in range((y - 1) * 10, y * 10):
            i = (row * picture.width + (x - 1) * 10) * 3
            data[i:i + 30] = other.data[i:i + 30]
    return Picture(picture.width, picture.height, bytes(data))


class ScaledGame(Game):
    """The game at a screen scale and zoom; `menu` is the menu bar's height in logical pixels, as
    read off the screen."""

    def __init__(self, xserver, scale, zoom):
        self.scale, self.zoom = float(scale), zoom
        super().__init__(xserver, EXECUTABLE, settings=f"[main]\nZoom={zoom}\n", extra_env={"QT_SCALE_FACTOR": scale})

    def edge(self, logical):
        """The device pixel, from the window's corner, nearest to a logical grid line."""
        return math.floor(logical * self.scale + 0.5)

    def _find_playfield(self):
        # The window is painted once its client area shows teal under the menu bar, whose height
        # in logical pixels the teal's first device row tells.
        shot = self.x.screenshot()
        for y in range(self.top, min(self.top + self.height, shot.height)):
            if shot.pixel(self.left + 1, y) == TEAL:
                self.menu = round((y - self.top) / self.scale)
                self.menu_edge = y - self.top
                return (self.left, y)
        return None

    def place(self, at, size):
        """The device rectangle a picture at `at` (client logical pixels) of `size` covers."""
        x, y = self.zoom * at[0], self.menu + self.zoom * at[1]
        left, top = self.edge(x), self.edge(y)
        return (self.left + left, self.top + top,
                self.edge(x + self.zoom * size[0]) - left, self.edge(y + self.zoom * size[1]) - top)

    def blocks(self, picture, at):
        """For each device column and row from one before the picture to one after it, the picture
        pixel shown there (-1: the ring)."""
        x, y = self.zoom * at[0], self.menu + self.zoom * at[1]

        def along(origin, count):
            out = [-1]
            for i in range(count):
                out += [i] * (self.edge(origin + self.zoom * (i + 1)) - self.edge(origin + self.zoom * i))
            return out + [-1]

        return along(x, picture.width), along(y, picture.height)

    def expected(self, picture, at, face):
        """`picture` at `at` as the screen must show it, with a ring of the frame's face."""
        columns, rows = self.blocks(picture, at)
        data = bytearray()
        for j in rows:
            if j < 0:
                data += bytes(face) * len(columns)
                continue
            line = picture.data[j * picture.width * 3:(j + 1) * picture.width * 3]
            data += b"".join(bytes(face) if i < 0 else line[i * 3:i * 3 + 3] for i in columns)
        return Picture(len(columns), len(rows), bytes(data))

    def sampled(self, shown, picture, at):
        """The 1x picture read back from what the screen shows: each block's first device pixel."""
        columns, rows = self.blocks(picture, at)
        first_column = [columns.index(i) for i in range(picture.width)]
        data = bytearray()
        for j in range(picture.height):
            line = shown.data[rows.index(j) * shown.width * 3:(rows.index(j) + 1) * shown.width * 3]
            data += b"".join(line[c * 3:c * 3 + 3] for c in first_column)
        return Picture(picture.width, picture.height, bytes(data))

    def shown(self, picture, at, shot):
        left, top, width, height = self.place(at, (picture.width, picture.height))
        return shot.region(left - 1, top - 1, width + 2, height + 2)

    def face(self, frame, shot):
        """The frame's face colour, two logical pixels inside its corner."""
        x, y = self.zoom * (frame[0] + 2), self.menu + self.zoom * (frame[1] + 2)
        return shot.pixel(self.left + self.edge(x), self.top + self.edge(y))


class ScreenScale(GameTestCase):
    SCREEN = "2100x1900"  # large enough for the window at 3 x 2

    def start(self, scale, zoom):
        game = ScaledGame(self.x, scale, zoom)
        self.addCleanup(game.kill)
        return game

    def assert_shows(self, game, pictures, timeout=20):
        """Waits until one screenshot shows each golden picture of `pictures` (name, place, frame,
        cells whose pixels may be any) in its frame, else writes what the last one showed and fails.
        The cells left open must still be solid blocks."""
        seen, scaled = {}, {}

        def matches():
            shot = self.x.screenshot()
            for name, at, frame, open_cells in pictures:
                picture = golden(name)
                actual = game.shown(picture, at, shot)
                face = game.face(frame, shot)
                if open_cells:
                    picture = with_cells(picture, game.sampled(actual, picture, at), open_cells)
                    expected = game.expected(picture, at, face)
                else:  # the same in every screenshot, so built once
                    if (name, face) not in scaled:
                        scaled[(name, face)] = game.expected(picture, at, face)
                    expected = scaled[(name, face)]
                seen[name] = (expected, actual)
                if actual.data != expected.data:
                    seen["wrong"] = name
                    return False
            return True

        try:
            wait_for(" and ".join(p[0] for p in pictures) + " on the screen", matches, timeout)
        except AssertionError:
            name = seen["wrong"]
            os.makedirs(OUTPUT, exist_ok=True)
            stem = os.path.join(OUTPUT, f"{name}_scale{game.scale:g}_zoom{game.zoom}")
            seen[name][1].save(stem + "_actual.png")
            seen[name][0].save(stem + "_expected.png")
            self.fail(f"{name} at scale {game.scale:g} and zoom {game.zoom} is not the golden picture "
                      f"{os.path.join(GOLDEN, name + '.png')} scaled; what the screen showed is in\n"
                      f"  {stem}_actual.png\n  compare {stem}_expected.png {stem}_actual.png diff.png")

    def test_every_picture_fills_its_frame_at_every_scale_and_zoom(self):
        for scale in SCALES:
            for zoom in ZOOMS:
                with self.subTest(scale=scale, zoom=zoom):
                    game = self.start(scale, zoom)
                    try:
                        self.assertEqual(game.edge(game.menu), game.menu_edge, "the client area starts off the grid")
                        self.assertEqual((game.width, game.height),
                                         (game.edge(337 * zoom), game.edge(game.menu + 286 * zoom)))
                        self.assert_shows(game, [("intro", PLAYFIELD, PLAYFIELD_FRAME, ()),
                                                 ("welcome_board", BOARD, BOARD_FRAME, ())])
                        self.x.key("ctrl+s")
                        self.assert_shows(game, [("ready_board", BOARD, BOARD_FRAME, ()),
                                                 ("maze_ready", PLAYFIELD, PLAYFIELD_FRAME, SNAKE_CELLS)])
                    finally:
                        game.kill()  # the next game's window must be the only one

    def test_the_zoom_keys_size_the_window_and_quitting_keeps_the_zoom(self):
        game = self.start("1", 1)
        steps = [("ctrl+equal", 2), ("ctrl+plus", 3), ("ctrl+KP_Add", 4), ("ctrl+plus", 4), ("ctrl+minus", 3),
                 ("ctrl+KP_Subtract", 2), ("ctrl+0", 1), ("ctrl+minus", 1), ("ctrl+shift+equal", 2)]
        for key, zoom in steps:
            self.x.key(key)
            wait_for(f"zoom {zoom} after {key}",
                     lambda: self.x.geometry(game.window)[2:] == (337 * zoom, game.menu + 286 * zoom), timeout=10)
        self.x.key("ctrl+q")
        wait_for("the confirmation box", lambda: self.x.windows("^Confirm$"))
        self.x.key("Return")
        self.assertEqual(game.wait_exit(), 0)
        self.assertIn("Zoom=2\n", game.settings())


if __name__ == "__main__":
    unittest.main(verbosity=2)
