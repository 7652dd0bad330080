#!/usr/bin/python3
"""Writes sounds/expected.txt: what an independent reader (scipy.io.wavfile)
makes of each test sound, for WaveConformanceTest.

Run with Debian's python3, python3-scipy and python3-numpy:
    /usr/bin/python3 make-expected-wav.py
Each line: <path> <channels> <rate> <frames> <crc32 of the samples as 16-bit
little-endian PCM, interleaved>, or <path> refused. Samples are brought to 16
bits as the players get them: 8-bit unsigned v -> (v - 128) * 256; wider
integers keep their top 16 bits (the rest truncated); float x ->
round(x * 32768) (halves to even), clamped to -32768..32767.
"""
import os, zlib, warnings
import numpy as np
from scipy.io import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "sounds")

# Where the reference reader's answer is not the one to hold this system to.
WIDE = "integer samples wider than 32 bits: no recorder writes them, refused by name"
OVERRIDES = {
    "scipy/test-8000Hz-le-3ch-5S-36bit.wav": ("refused", WIDE),
    "scipy/test-8000Hz-le-3ch-5S-45bit.wav": ("refused", WIDE),
    "scipy/test-8000Hz-le-3ch-5S-53bit.wav": ("refused", WIDE),
    "scipy/test-8000Hz-le-3ch-5S-64bit.wav": ("refused", WIDE),
}


def ulaw_verdict(path):
    """mu-law, which the reference does not read: the standard library's
    G.711 expansion instead (audioop, deprecated but present here)."""
    import warnings
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop
    raw = open(path, "rb").read()
    at = raw.index(b"data") + 8
    size = int.from_bytes(raw[at - 4:at], "little")
    pcm = audioop.ulaw2lin(raw[at:at + size], 2)
    channels = int.from_bytes(raw[22:24], "little")
    rate = int.from_bytes(raw[24:28], "little")
    return f"{channels} {rate} {len(pcm) // 2 // channels} {zlib.crc32(pcm) & 0xFFFFFFFF:08x}"


DERIVED = {"scipy/test-8000Hz-le-1ch-1byte-ulaw.wav": ulaw_verdict}


def to16(data):
    kind, size = data.dtype.kind, data.dtype.itemsize
    if kind == "u" and size == 1:
        return ((data.astype(np.int32) - 128) * 256).astype(np.int16)
    if kind == "i":
        # scipy puts odd widths (12, 20, 24 bits...) in the top of its container.
        return (data.astype(np.int64) >> (size * 8 - 16)).astype(np.int16)
    if kind == "f":
        return np.clip(np.round(data.astype(np.float64) * 32768), -32768, 32767).astype(np.int16)
    raise ValueError(f"unexpected sample type {data.dtype}")


def judge(path):
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            rate, data = wavfile.read(path)
    except Exception:
        return "refused"
    if data.ndim == 1:
        data = data[:, None]
    samples = to16(data)
    frames, channels = samples.shape
    crc = zlib.crc32(samples.astype("<i2").tobytes()) & 0xFFFFFFFF
    return f"{channels} {rate} {frames} {crc:08x}"


lines = []
for folder in sorted(os.listdir(ROOT)):
    full = os.path.join(ROOT, folder)
    if not os.path.isdir(full):
        continue
    for name in sorted(os.listdir(full)):
        if not name.lower().endswith(".wav"):
            continue
        rel = f"{folder}/{name}"
        if rel in DERIVED:
            lines.append(f"# {rel}: {DERIVED[rel].__doc__.split(',')[0]}, expanded by another G.711 implementation")
            verdict = DERIVED[rel](os.path.join(full, name))
        elif rel in OVERRIDES:
            verdict, why = OVERRIDES[rel]
            lines.append(f"# {rel}: {why}")
        else:
            verdict = judge(os.path.join(full, name))
        lines.append(f"{rel} {verdict}")
with open(os.path.join(ROOT, "expected.txt"), "w") as out:
    out.write("# Written by make-expected-wav.py from the reference reader; see README.md.\n")
    out.write("\n".join(lines) + "\n")
print(len(lines), "entries")
