#!/usr/bin/python3
"""Writes pictures/expected.txt: what an independent decoder (Pillow) makes of
each test picture, as the CRC32 of its pixels, for PictureConformanceTest.

Run with Debian's python3, python3-pil and imagemagick: /usr/bin/python3 make-expected.py
Each line: <path> <width> <height> <crc32 of R,G,B,A bytes, rows top down>,
or <path> refused. A pixel whose alpha is 0 counts as 0,0,0,0: what shows
through a hole is not the picture's. <path> rgb <width> <height> <crc32>
compares colour only (alpha taken as 255 on both sides), for files whose
alpha the reference ignores; <path> decodes <width> <height> checks only that
the file decodes at that size. A line that starts with '#' is a note; files
listed in OVERRIDES keep the judgement written there, and why.
"""
import os, sys, zlib
from PIL import Image, ImageFile
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "pictures")

# Where the reference decoder's answer is not the one to hold this system to.
SUITE = "as the GIF suite's own expected first frame; the reference paints the background colour where no image is"
OVERRIDES = {
    "bmp-js/bit16_565.bmp": ("decodes 100 100", "16-bit: the reference refuses it; this decoder widens 5 bits to the full range (31 -> 255)"),
    "bmp-js/bit16_a444.bmp": ("decodes 100 100", "16-bit with an alpha mask: the reference refuses it"),
    "bmp-js/bit16_a555.bmp": ("decodes 100 100", "16-bit with an alpha mask: the reference refuses it"),
    "bmp-js/bit16_x444.bmp": ("decodes 100 100", "16-bit: the reference refuses it"),
    "bmp-js/bit32.bmp": ("rgb 100 100 92b39eec", "the reference refuses it; colours as the bmp-js package's own decode (its bit32_out.bmp)"),
    "bmp-js/bit32_alpha.bmp": ("rgb 100 100 92b39eec", "the reference ignores a 32-bit BMP's alpha bytes; this decoder keeps them"),
    "go-x-image/yellow_rose-small.bmp": ("rgb 16 12 5c19a83a", "the reference ignores a 32-bit BMP's alpha bytes (its -v5 twin, which declares them, matches in full)"),
    "go-image/video-001.cmyk.jpeg": ("decodes 150 103", "CMYK to RGB rounds 1 apart from the reference in 55 % of pixels"),
    "gif-suite/dispose-restore-background.gif": ("2 2 ffffffff", SUITE),
    "gif-suite/image-inside-bg.gif": ("2 2 dc24fe24", SUITE),
    "gif-suite/image-outside-bg.gif": ("2 2 ecbb4b55", SUITE + " and widens the screen to the image"),
    "gif-suite/image-overlap-bg.gif": ("2 2 1fbca229", SUITE + " and widens the screen to the image"),
    "gif-suite/missing-pixels.gif": ("2 2 ffffffff", SUITE),
    "gif-suite/high-color.gif": ("decodes 32 32", "several images make its first frame; an object shows them one after another, this test takes the first"),
    "gif-suite/images-combine.gif": ("decodes 2 2", "several images make its first frame; an object shows them one after another, this test takes the first"),
    "gif-suite/invalid-colors.gif": ("decodes 1 1", "indices past the palette show black; the suite itself expects no frame, the reference a grey"),
    "gif-suite/max-codes.gif": ("refused", "an LZW code size of 11, above the 8 that GIF allows: giflib does not read it, and the message says so"),
    "gif-suite/max-width.gif": ("refused", "65535 pixels wide: above what an object may be"),
    "gif-suite/max-height.gif": ("refused", "65535 pixels high: above what an object may be"),
}


def magick_verdict(path):
    """Pillow 9.4 misreads run-length move codes: ImageMagick's decode instead"""
    import subprocess
    # It reports the missing end-of-bitmap code of bit8_RLE.bmp and still
    # writes every pixel.
    out = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True).stdout
    with Image.open(path) as im:
        w, h = im.size
    rgba = np.frombuffer(out, np.uint8).reshape(h, w, 4)
    return f"{w} {h} {crc_of(rgba):08x}"


DERIVED = {"bmp-js/bit8_RLE.bmp": magick_verdict, "bmp-js/bit4_RLE.bmp": magick_verdict}


def rgba_of(im):
    if im.mode in ("L", "I", "I;16", "I;16B"):
        raw = np.asarray(im, dtype=np.uint32)
        # 16-bit grey: the high byte, as an 8-bit display shows it.
        a = (raw >> 8 if im.mode != "L" else raw).astype(np.uint8)
        alpha = np.full_like(a, 255)
        # A grey PNG's transparent value (tRNS), which the conversion drops.
        # It is given in the file's own bit depth: 1, 2 and 4-bit grey is
        # widened to 8 bits by the decoder, the value is not.
        key = im.info.get("transparency")
        if isinstance(key, int):
            depth = PNG_DEPTH.get(im.filename, 8)
            if depth < 8:
                key *= 255 // ((1 << depth) - 1)
            alpha[raw == key] = 0
        return np.dstack([a, a, a, alpha])
    return np.asarray(im.convert("RGBA"), dtype=np.uint8)


def crc_of(rgba):
    rgba = rgba.copy()
    rgba[rgba[:, :, 3] == 0] = 0
    return zlib.crc32(rgba.tobytes()) & 0xFFFFFFFF


PNG_DEPTH = {}


def judge(path):
    with open(path, "rb") as f:
        head = f.read(25)
    if head[:8] == b"\x89PNG\r\n\x1a\n":
        PNG_DEPTH[path] = head[24]
    ImageFile.LOAD_TRUNCATED_IMAGES = False
    try:
        with Image.open(path) as im:
            im.seek(0)
            im.load()
            rgba = rgba_of(im)
    except Exception:
        return "refused"
    h, w = rgba.shape[:2]
    return f"{w} {h} {crc_of(rgba):08x}"


lines = []
for folder in sorted(os.listdir(ROOT)):
    full = os.path.join(ROOT, folder)
    if not os.path.isdir(full):
        continue
    for name in sorted(os.listdir(full)):
        rel = f"{folder}/{name}"
        if rel in DERIVED:
            lines.append(f"# {rel}: {DERIVED[rel].__doc__}")
            verdict = DERIVED[rel](os.path.join(full, name))
        elif rel in OVERRIDES:
            verdict, why = OVERRIDES[rel]
            lines.append(f"# {rel}: {why}")
        else:
            verdict = judge(os.path.join(full, name))
        lines.append(f"{rel} {verdict}")
with open(os.path.join(ROOT, "expected.txt"), "w") as out:
    out.write("# Written by make-expected.py from the reference decoder; see README.md.\n")
    out.write("\n".join(lines) + "\n")
print(len(lines), "entries")
