#!/usr/bin/env python3
# Exit status 0 when two PNG files hold the same picture (size and RGBA of
# every pixel), whatever their encoding; 1 when they differ. Reads the 8-bit,
# not interlaced pictures the program and morvane-cli write.
# Usage: bench/same_png_pixels.py A.png B.png
import struct, sys, zlib

def pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, palette, trns = 8, b'', None, None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'PLTE':
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b'tRNS':
            trns = body
        elif kind == b'IDAT':
            idat += body
    assert depth == 8 and interlace == 0, 'only 8-bit, not interlaced'
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    out = bytearray()
    for line in rows:
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if colour == 3:
                alpha = trns[px[0]] if trns is not None and px[0] < len(trns) else 255
                out += palette[px[0]] + bytes([alpha])
            elif colour == 0: out += bytes([px[0]] * 3 + [255])
            elif colour == 4: out += bytes([px[0]] * 3 + [px[1]])
            elif colour == 2: out += px + b'\xff'
            else: out += px
    return width, height, bytes(out)

sys.exit(0 if pixels(sys.argv[1]) == pixels(sys.argv[2]) else 1)
