"""Counts the call bell's rings in a raw stream of SDL's disk audio driver
(stereo signed 16-bit little-endian): a ring starts where the sound is louder
than BELL_LEVEL after at least QUIET_S of quieter sound. Prints the number of
rings and the loudest sample. Only the bell is that loud: the cues are soft."""
import array
import sys

RATE = 44100
BELL_LEVEL = int(0.6 * 32767)
QUIET_S = 0.7

data = array.array("h")
try:
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    data.frombytes(raw[: len(raw) - len(raw) % 4])
except FileNotFoundError:
    pass
if sys.byteorder != "little":
    data.byteswap()

rings = 0
peak = 0
last_loud = -10 * RATE
# Every fourth frame: a ring is far longer than that.
for frame in range(0, len(data) // 2, 4):
    v = abs(data[2 * frame])
    if v > peak:
        peak = v
    if v > BELL_LEVEL:
        if frame - last_loud > QUIET_S * RATE:
            rings += 1
        last_loud = frame
print(rings, peak)
