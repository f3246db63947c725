# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds a recording in a raw stream of SDL's disk audio driver (stereo signed
16-bit little-endian, 44.1 kHz). With "make WAV", writes the recording instead:
half a second of noise no voice file holds, mono 16-bit at 44.1 kHz.
  phrase_in_stream.py make WAV
  phrase_in_stream.py find STREAM [FROM_BYTE]
prints the byte where the whole recording starts (each sample within 2 steps,
as SDL's conversion may round), or -1; and the loudest sample after FROM_BYTE."""
import array
import struct
import sys

RATE = 44100


def recording():
    x = 12345
    out = []
    for _ in range(RATE // 2):
        x = (x * 1664525 + 1013904223) & 0xFFFFFFFF
        out.append((x >> 16) % 24000 - 12000)
    return out


if sys.argv[1] == "make":
    s = recording()
    data = struct.pack("<%dh" % len(s), *s)
    with open(sys.argv[2], "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)
    sys.exit(0)

start = int(sys.argv[3]) if len(sys.argv) > 3 else 0
data = array.array("h")
try:
    with open(sys.argv[2], "rb") as f:
        raw = f.read()
    raw = raw[start - start % 4:]
    data.frombytes(raw[: len(raw) - len(raw) % 4])
except FileNotFoundError:
    pass
if sys.byteorder != "little":
    data.byteswap()
left = data[0::2]
rec = recording()
found = -1
first = rec[0]
for i in range(len(left) - len(rec) + 1):
    if abs(left[i] - first) > 2:
        continue
    if all(abs(left[i + k] - rec[k]) <= 2 for k in range(len(rec))):
        found = start - start % 4 + 4 * i
        break
peak = max((abs(v) for v in left), default=0)
print(found, peak)
