#!/usr/bin/env python3
"""Prints how many dB the RMS level of a second render lies above a first's.
Each render is named by a text file listing its channels' 32-bit float WAV
files, one path a line. Exits 1 when a file holds no float data or a render
is silent."""
import struct
import sys
from array import array
from math import log10, sqrt


def samples(path):
    data = open(path, "rb").read()
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if chunk == b"fmt ":
            fmt = data[pos + 8:pos + 8 + size]
        elif chunk == b"data":
            body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if fmt is None or body is None:
        sys.exit(1)
    tag, bits = struct.unpack("<H", fmt[:2])[0], struct.unpack("<H", fmt[14:16])[0]
    if tag == 0xFFFE:
        tag = struct.unpack("<H", fmt[24:26])[0]
    if tag != 3 or bits != 32:
        sys.exit(1)
    values = array("f")
    values.frombytes(body[: len(body) // 4 * 4])
    return values


def rms(listing):
    total, count = 0.0, 0
    for path in open(listing).read().split():
        values = samples(path)
        total += sum(v * v for v in values)
        count += len(values)
    return sqrt(total / max(1, count))


a, b = rms(sys.argv[1]), rms(sys.argv[2])
if a <= 0 or b <= 0:
    sys.exit(1)
print("%+.3f" % (20 * log10(b / a)))
