#!/usr/bin/env python3
"""Draws the four 16 x 16 calendar pictures as GIF files beside this script.

Standard library only: the pictures are drawn as character grids below and written with a plain
GIF encoder. Run it again after changing a grid: python3 resources/icons/make_icons.py
"""
import os
import struct

PALETTE = {
    '.': (255, 255, 255),  # background, written as transparent
    'k': (96, 96, 96),     # outline grey
    'l': (200, 200, 200),  # light grey
    'r': (204, 0, 0),      # red
    'p': (255, 153, 204),  # pink
    'w': (255, 255, 255),  # white (opaque)
    'b': (153, 102, 51),   # cake brown
    'y': (255, 221, 0),    # yellow
    'o': (255, 136, 0),    # orange
    'c': (51, 102, 204),   # blue
    'g': (0, 128, 0),      # green
    'd': (160, 120, 0),    # dark yellow
}

ICONS = {
    'birthday': [
        "................",
        ".......o........",
        "......oyo.......",
        ".......y........",
        ".......c........",
        ".......c........",
        "..pppppppppppp..",
        "..pwpwpwpwpwpp..",
        "..pppppppppppp..",
        "..bbbbbbbbbbbb..",
        "..bbbbbbbbbbbb..",
        "..pppppppppppp..",
        "..bbbbbbbbbbbb..",
        "..bbbbbbbbbbbb..",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    'health': [
        "................",
        "..kkkkkkkkkkkk..",
        "..kwwwwwwwwwwk..",
        "..kwwwrrrrwwwk..",
        "..kwwwrrrrwwwk..",
        "..kwwwrrrrwwwk..",
        "..krrrrrrrrrrk..",
        "..krrrrrrrrrrk..",
        "..krrrrrrrrrrk..",
        "..krrrrrrrrrrk..",
        "..kwwwrrrrwwwk..",
        "..kwwwrrrrwwwk..",
        "..kwwwrrrrwwwk..",
        "..kwwwwwwwwwwk..",
        "..kkkkkkkkkkkk..",
        "................",
    ],
    'breeding': [
        "................",
        "................",
        "..rrr....rrr....",
        ".rrrrr..rrrrr...",
        "rrrrrrrrrrrrrr..",
        "rrrrrrrrrrrrrr..",
        "rrrrrrrrpp.ppp..",
        ".rrrrrrpppppppp.",
        "..rrrrppppppppp.",
        "...rrrrppppppp..",
        "....rrrrpppppp..",
        ".....rr.ppppp...",
        "........pppp....",
        ".........pp.....",
        "................",
        "................",
    ],
    'reminder': [
        "................",
        ".......dd.......",
        "......dyyd......",
        ".....dyyyyd.....",
        "....dyyyyyyd....",
        "....dyyyyyyd....",
        "....dyyyyyyd....",
        "....dyyyyyyd....",
        "...dyyyyyyyyd...",
        "..dyyyyyyyyyyd..",
        ".dyyyyyyyyyyyyd.",
        ".dddddddddddddd.",
        "......dood......",
        ".......oo.......",
        "................",
        "................",
    ],
}


def lzw(indices, min_code_size):
    """Codes of min_code_size + 1 bits: literals only, with a clear code often enough that the
    decoder's table never needs a wider code."""
    clear = 1 << min_code_size
    end = clear + 1
    size = min_code_size + 1
    run = (1 << size) - end - 3
    codes = [clear]
    for i, index in enumerate(indices):
        if i and i % run == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(grid):
    keys = list(PALETTE)
    colours = [PALETTE[k] for k in keys] + [(0, 0, 0)] * (16 - len(keys))
    height, width = len(grid), len(grid[0])
    assert all(len(row) == width for row in grid)
    indices = [keys.index(ch) for row in grid for ch in row]
    data = lzw(indices, 4)
    out = bytearray(b'GIF89a')
    out += struct.pack('<HHBBB', width, height, 0x80 | 0x03, 0, 0)  # 16-colour global table
    for r, g, b in colours:
        out += bytes((r, g, b))
    out += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 0, 0))  # colour 0 is transparent
    out += b',' + struct.pack('<HHHHB', 0, 0, width, height, 0)
    out.append(4)
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out.append(len(block))
        out += block
    out += b'\x00;'
    return bytes(out)


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, grid in ICONS.items():
        with open(os.path.join(here, name + '.gif'), 'wb') as f:
            f.write(gif(grid))
