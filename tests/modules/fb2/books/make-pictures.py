#!/usr/bin/env python3
"""Writes the small pictures the fixture books embed (plain PNG, made here)."""
import struct
import sys
import zlib


def png(path, width, height, colour):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(colour) * width
    raw = row * height
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


folder = sys.argv[1] if len(sys.argv) > 1 else "."
png(f"{folder}/cover.png", 600, 900, (40, 60, 120))
png(f"{folder}/map.png", 640, 480, (200, 180, 90))
