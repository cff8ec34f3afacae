#!/usr/bin/env python3
"""Draws the two pictures that the program carries, into this folder:

  start_picture.jpg  the Start picture: a baseline JPEG, 250 x 250, three colour components
                     (a blue-green gradient with a target: rings and a crosshair), drawn with
                     ImageMagick's convert;
  target.cur         the Target cursor: one 32 x 32 image at 8 bits per pixel with its hot spot
                     at (15, 15), a red ring with a black crosshair, written byte by byte.

Both files are committed; run this again only to change them.
"""
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def make_start_picture(path):
    subprocess.run(
        ["convert", "-size", "250x250", "gradient:#1E3C72-#2A9D8F",
         "-fill", "none", "-stroke", "#F1FAEE", "-strokewidth", "8", "-draw", "circle 125,125 125,40",
         "-stroke", "#E63946", "-strokewidth", "10", "-draw", "circle 125,125 125,72",
         "-stroke", "none", "-fill", "#E63946", "-draw", "circle 125,125 125,106",
         "-stroke", "#F1FAEE", "-strokewidth", "3",
         "-draw", "line 125,14 125,96", "-draw", "line 125,154 125,236",
         "-draw", "line 14,125 96,125", "-draw", "line 154,125 236,125",
         "-type", "TrueColor", "-colorspace", "sRGB", "-interlace", "none", "-quality", "90",
         "-strip", "jpeg:" + path],
        check=True)


def make_target_cursor(path):
    size, hot = 32, 15
    transparent, black, red, white = None, 0, 1, 2
    palette = [(0, 0, 0), (0xE6, 0x39, 0x46), (0xFF, 0xFF, 0xFF)] + [(0, 0, 0)] * 253
    pixels = [[transparent] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d2 = (x - hot) ** 2 + (y - hot) ** 2
            if 9 ** 2 <= d2 <= 11 ** 2:
                pixels[y][x] = red
    for t in range(1, 30):
        if abs(t - hot) > 3:
            pixels[hot][t] = black
            pixels[t][hot] = black
    pixels[hot][hot] = red
    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
        pixels[hot + dy][hot + dx] = white

    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, size * size + size * 4, 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bottom-up
        xor_rows.append(bytes(0 if p is None else p for p in row))
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p is None else 0)
        and_rows.append(struct.pack(">I", bits))
    image = header + colours + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hot, hot, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


if __name__ == "__main__":
    make_start_picture(os.path.join(HERE, "start_picture.jpg"))
    make_target_cursor(os.path.join(HERE, "target.cur"))
