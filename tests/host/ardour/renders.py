#!/usr/bin/env python3
"""Compares renders. Each render is named by a text file listing its
32-bit float WAV files, one path a line (a bounce writes one a channel, an
export one for all).
  renders.py level A B  prints how many dB B's RMS level lies above A's
  renders.py same A B   prints whether A and B hold the same samples
  renders.py like A REF prints where A starts to sound against REF and the
                        largest difference of their levels, 10 ms at a
                        time over the next 0.5 s
Exits 1 when a file holds no float data, a render is silent, or (same, like)
the renders differ: not the same samples; not starting on the same sample or
more than 3 dB apart."""
import struct
import sys
from array import array
from math import log10, sqrt


def samples(path):
    """The file's channels."""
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
    tag, count, bits = struct.unpack("<H", fmt[:2])[0], struct.unpack("<H", fmt[2:4])[0], struct.unpack("<H", fmt[14:16])[0]
    if tag == 0xFFFE:
        tag = struct.unpack("<H", fmt[24:26])[0]
    if tag != 3 or bits != 32:
        sys.exit(1)
    values = array("f")
    values.frombytes(body[: len(body) // (4 * count) * 4 * count])
    return [values[c::count] for c in range(count)]


def channels(listing):
    return [c for path in open(listing).read().split() for c in samples(path)]


def rms(listing):
    total, count = 0.0, 0
    for values in channels(listing):
        total += sum(v * v for v in values)
        count += len(values)
    return sqrt(total / max(1, count))


def mono(listing):
    chans = channels(listing)
    n = min(len(c) for c in chans)
    return [sum(c[i] for c in chans) / len(chans) for i in range(n)]


def onset(x, level=1e-5):
    return next((i for i, v in enumerate(x) if abs(v) > level), -1)


def level_db(x, start, length):
    part = x[start:start + length]
    return 10 * log10(sum(v * v for v in part) / max(1, len(part)) + 1e-30)


what, a, b = sys.argv[1:4]
if what == "level":
    ra, rb = rms(a), rms(b)
    if ra <= 0 or rb <= 0:
        sys.exit(1)
    print("%+.3f" % (20 * log10(rb / ra)))
elif what == "same":
    ca, cb = channels(a), channels(b)
    differ = sum(1 for x, y in zip(ca, cb) for u, v in zip(x, y) if u != v)
    differ += sum(abs(len(x) - len(y)) for x, y in zip(ca, cb)) + abs(len(ca) - len(cb))
    print("%d samples differ" % differ)
    sys.exit(1 if differ or rms(a) <= 0 else 0)
elif what == "like":
    x, ref = mono(a), mono(b)
    at, ref_at = onset(x), onset(ref)
    if at < 0 or ref_at < 0:
        print("silent")
        sys.exit(1)
    window, worst = 480, 0.0
    for w in range(0, 24000, window):
        r = level_db(ref, ref_at + w, window)
        if r > -70:
            worst = max(worst, abs(level_db(x, at + w, window) - r))
    print("starts at sample %d (the reference at %d), levels within %.2f dB" % (at, ref_at, worst))
    sys.exit(0 if at == ref_at and worst <= 3.0 else 1)
else:
    sys.exit("unknown comparison " + what)
