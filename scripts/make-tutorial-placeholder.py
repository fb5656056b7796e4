#!/usr/bin/env python3
"""Draws resources/Tutorial.png, the stand-in picture of the file-mask tutorial.

The tutorial's real picture is a labelled screenshot of the program's main window with
a sample sheet loaded. Until the main window exists, this script draws a plain sketch
of it with the same labels, so that the tutorial window can be built and tried. The
picture is 640 x 430 with an 8-bit palette; its bottom-left colour (the window's green)
is the colour the tutorial window leaves see-through. Only the standard library is used.

Usage: python3 scripts/make-tutorial-placeholder.py [output.png]
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 640, 430

PALETTE = [
    (0, 128, 0),        # 0 see-through green
    (212, 208, 200),    # 1 window face
    (255, 255, 255),    # 2 white
    (0, 0, 0),          # 3 black
    (128, 128, 128),    # 4 shadow
    (10, 36, 106),      # 5 caption blue
    (255, 230, 0),      # 6 label yellow
    (200, 0, 0),        # 7 label red
    (236, 233, 216),    # 8 grid header
    (90, 90, 90),       # 9 sketch text
]

# 5 x 7 glyphs, one string of five characters per row, '#' for ink.
GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "a": ["     ", "     ", " ### ", "    #", " ####", "#   #", " ####"],
    "c": ["     ", "     ", " ### ", "#    ", "#    ", "#   #", " ### "],
    "g": ["     ", " ####", "#   #", "#   #", " ####", "    #", " ### "],
    "n": ["     ", "     ", "#### ", "#   #", "#   #", "#   #", "#   #"],
    "t": [" #   ", " #   ", "#### ", " #   ", " #   ", " #  #", "  ## "],
    "y": ["     ", "#   #", "#   #", "#   #", " ####", "    #", " ### "],
    "%": ["##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"],
    "0": [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    "1": ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    "3": ["#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "],
    "4": ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
    "5": ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    "6": ["  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "],
    "7": ["#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "],
    "8": [" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "],
    ":": ["     ", "  #  ", "     ", "     ", "     ", "  #  ", "     "],
    ".": ["     ", "     ", "     ", "     ", "     ", "     ", "  #  "],
    "-": ["     ", "     ", "     ", "#####", "     ", "     ", "     "],
    "/": ["    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "],
    " ": ["     "] * 7,
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = bytearray([colour]) * (width * height)

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            start = y * self.width
            self.pixels[start + max(0, x0):start + min(self.width, x1)] = bytes([colour]) * max(0, min(self.width, x1) - max(0, x0))

    def frame(self, x0, y0, x1, y1, colour):
        self.fill(x0, y0, x1, y0 + 1, colour)
        self.fill(x0, y1 - 1, x1, y1, colour)
        self.fill(x0, y0, x0 + 1, y1, colour)
        self.fill(x1 - 1, y0, x1, y1, colour)

    def sunken(self, x0, y0, x1, y1):
        self.fill(x0, y0, x1, y1, 2)
        self.fill(x0, y0, x1, y0 + 1, 4)
        self.fill(x0, y0, x0 + 1, y1, 4)

    def text(self, x, y, words, colour, scale=1):
        for char in words:
            glyph = GLYPHS.get(char, GLYPHS[" "])
            for row, bits in enumerate(glyph):
                for column, bit in enumerate(bits):
                    if bit == "#":
                        self.fill(x + column * scale, y + row * scale, x + (column + 1) * scale, y + (row + 1) * scale, colour)
            x += 6 * scale
        return x

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.fill(x - 1, y - 1, x + 1, y + 1, colour)


def field(canvas, x, y, caption, box, value):
    """A caption and its sunken edit box (from box[0] to box[1]) holding a value."""
    canvas.text(x, y + 4, caption, 9)
    canvas.sunken(box[0], y, box[1], y + 14)
    canvas.text(box[0] + 4, y + 4, value, 3)


def label(canvas, x, y, code, target):
    """A large mask code in a yellow box with a line to the field it stands for."""
    width = len(code) * 18 + 10
    canvas.line(x + width // 2, y + 14, target[0], target[1], 7)
    canvas.fill(x, y, x + width, y + 30, 6)
    canvas.frame(x, y, x + width, y + 30, 7)
    canvas.text(x + 6, y + 5, code, 7, scale=3)


def draw():
    c = Canvas(WIDTH, HEIGHT, 0)
    # The window: caption, menu, disc fields, track grid, tags, mask and split controls.
    c.fill(10, 40, 630, 420, 1)
    c.frame(10, 40, 630, 420, 3)
    c.fill(11, 41, 629, 59, 5)
    c.text(16, 46, "KORVALIN V0.6B12 - PLACEHOLDER", 2)
    c.text(16, 64, "FILE   EDIT   VIEW   TOOLS   LANGUAGE   HELP", 3)
    field(c, 20, 80, "ARTIST:", (70, 330), "SAMPLE ARTIST")
    field(c, 340, 80, "TITLE:", (384, 620), "SAMPLE ALBUM")
    # Grid.
    c.sunken(20, 102, 620, 262)
    c.fill(21, 103, 619, 116, 8)
    columns = [(24, "A"), (44, "TRACK"), (100, "ARTIST"), (260, "TITLE"), (480, "LENGTH"), (552, "PREGAP")]
    for x, name in columns:
        c.text(x, 106, name, 3)
    rows = [("01", "SAMPLE ARTIST", "FIRST SONG", "03:12"), ("02", "GUEST", "SECOND SONG", "04:05"),
            ("03", "SAMPLE ARTIST", "THIRD SONG", "02:58"), ("04", "SAMPLE ARTIST", "LAST SONG", "05:31")]
    for i, (number, artist, title, length) in enumerate(rows):
        y = 122 + i * 14
        c.frame(24, y - 1, 32, y + 7, 3)
        c.text(52, y, number, 3)
        c.text(100, y, artist, 3)
        c.text(260, y, title, 3)
        c.text(480, y, length, 3)
    # Tags.
    field(c, 20, 272, "COMMENT:", (76, 330), "RIPPED WITH CARE")
    field(c, 340, 272, "YEAR:", (376, 420), "1999")
    field(c, 430, 272, "GENRE:", (470, 620), "ROCK")
    # Mask and split.
    field(c, 20, 296, "FILE MASK:", (88, 480), "%n - %a - %t")
    c.fill(500, 294, 620, 312, 1)
    c.frame(500, 294, 620, 312, 3)
    c.text(540, 300, "SPLIT", 3)
    c.text(20, 400, "PLACEHOLDER: A LABELLED SCREENSHOT OF THE MAIN WINDOW COMES HERE", 9)

    # The codes at the fields they stand for.
    label(c, 20, 2, "%A", (120, 87))
    label(c, 300, 2, "%T", (440, 87))
    label(c, 560, 2, "%N", (560, 150))
    label(c, 70, 330, "%n", (56, 160))
    label(c, 170, 330, "%a", (150, 146))
    label(c, 270, 330, "%t", (300, 132))
    label(c, 370, 330, "%c", (150, 279))
    label(c, 470, 330, "%y", (398, 279))
    label(c, 560, 330, "%g", (540, 279))
    return c


def png(canvas):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(canvas.pixels[y * canvas.width:(y + 1) * canvas.width]) for y in range(canvas.height))
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 3, 0, 0, 0)
    palette = b"".join(bytes(colour) for colour in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "Tutorial.png"
    output.write_bytes(png(draw()))


if __name__ == "__main__":
    main()
