"""Writes a machine font of about 30 MB: 192 RGBA characters of 200 x 200 pixels in the encoded
data, starting from a blank font made by glyphsmith-cli.

    python3 bench/big-font.py GLYPHSMITH_CLI OUT.fnt
"""
import struct
import subprocess
import sys

cli, path = sys.argv[1:3]
subprocess.run([cli, 'new', '1000', path], check=True, stdout=subprocess.DEVNULL)
data = bytearray(open(path, 'rb').read())
w, h = 200, 200
encoded = bytearray()
for code in range(192):
    entry = 264 + 10 * code
    data[entry] = 0x22                               # defined, RGBA pixels
    struct.pack_into('>i', data, entry + 6, len(encoded))
    encoded += struct.pack('>IHH', 0, w + 1, h)
    px = bytes([0xFF, (code * 5) & 0xFF, 0x80, 0xFF])
    encoded += px * (w * h)
struct.pack_into('>i', data, 136 + 98, len(encoded))  # encoded size
data += encoded
struct.pack_into('>i', data, 136 + 94, len(data))     # total size
open(path, 'wb').write(data)
