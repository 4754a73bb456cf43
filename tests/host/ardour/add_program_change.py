#!/usr/bin/env python3
"""Puts a MIDI program change (channel 1) on the tick of the first note of
every track of a Standard MIDI file, in place, just before that note: what
a region holds when the user inserts a program change where a phrase starts.
Usage: add_program_change.py FILE.mid PROGRAM"""
import struct
import sys


def number(body, pos):
    """A variable-length quantity: its value and the position after it."""
    value = 0
    while True:
        byte = body[pos]
        value, pos = (value << 7) | (byte & 0x7F), pos + 1
        if byte < 0x80:
            return value, pos


def with_change(body, program):
    """The track's events with the change before the first note-on; the
    delta time of that note moves to the change, the note follows at 0."""
    pos, status = 0, None
    while pos < len(body):
        start = pos
        _, pos = number(body, pos)
        delta_end, first = pos, body[pos]
        if first == 0xFF:
            length, after = number(body, pos + 2)
            pos, status = after + length, None
            continue
        if first in (0xF0, 0xF7):
            length, after = number(body, pos + 1)
            pos, status = after + length, None
            continue
        if first & 0x80:
            status, pos = first, pos + 1
        kind = status & 0xF0
        size = 1 if kind in (0xC0, 0xD0) else 2
        if kind == 0x90 and body[pos + 1] > 0:
            # Running status cannot reach across the change: the note gets its status byte.
            note = bytes([0x00, status]) + body[pos:pos + size]
            return body[:delta_end] + bytes([0xC0, program & 0x7F]) + note + body[pos + size:]
        pos += size
    sys.exit("a track holds no note")


path, program = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
if data[:4] != b"MThd":
    sys.exit("%s is no Standard MIDI file" % path)
out = bytearray(data[: 8 + struct.unpack(">I", data[4:8])[0]])
pos, tracks = len(out), 0
while pos + 8 <= len(data):
    kind, size = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
    body = bytes(data[pos + 8:pos + 8 + size])
    if kind == b"MTrk":
        body = with_change(body, program)
        tracks += 1
    out += kind + struct.pack(">I", len(body)) + body
    pos += 8 + size
if tracks == 0:
    sys.exit("%s holds no track" % path)
open(path, "wb").write(out)
