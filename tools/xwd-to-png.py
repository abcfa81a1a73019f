#!/usr/bin/env python3
"""Turns an X window dump (xwd's output, 24 or 32 bits per pixel, read from standard input) into a
PNG file, with nothing but Python's standard library:
    xwd -display :N -root -silent | python3 tools/xwd-to-png.py screen.png
"""
import struct
import sys
import zlib

data = sys.stdin.buffer.read()
h = struct.unpack('>25I', data[:100])
header, width, height, bpp, bpl, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
start, n = header + 12 * ncolors, bpp // 8
rows = bytearray()
for y in range(height):
    line = data[start + y * bpl: start + y * bpl + width * n]
    rows += b'\0' + bytes(c for x in range(width) for c in (line[n*x+2], line[n*x+1], line[n*x]))
chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
with open(sys.argv[1], 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
              + chunk(b'IDAT', zlib.compress(bytes(rows))) + chunk(b'IEND', b''))
