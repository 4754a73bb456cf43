#!/usr/bin/env python3
"""Puts a MIDI program change (channel 1) at the start of every track of a
Standard MIDI file, in place: what a region holds when the user inserts a
program change at its start, or imports a file that carries one.
Usage: add_program_change.py FILE.mid PROGRAM"""
import struct
import sys

path, program = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
if data[:4] != b"MThd":
    sys.exit("%s is no Standard MIDI file" % path)
out = bytearray(data[: 8 + struct.unpack(">I", data[4:8])[0]])
pos, tracks = len(out), 0
while pos + 8 <= len(data):
    kind, size = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
    body = data[pos + 8:pos + 8 + size]
    if kind == b"MTrk":
        # Delta time 0, program change: before every event, so no running
        # status of the track's own reaches across it.
        body = bytes([0x00, 0xC0, program & 0x7F]) + body
        tracks += 1
    out += kind + struct.pack(">I", len(body)) + body
    pos += 8 + size
if tracks == 0:
    sys.exit("%s holds no track" % path)
open(path, "wb").write(out)
