#!/usr/bin/env python3
"""Synthesises the game's short interface sounds as WAV files (assets/Sounds/*.wav).

Standard library only: each sound is a few sine partials under a short attack and an
exponential decay, 16-bit mono at 44.1 kHz. Run from anywhere:  python3 tools/make-sounds.py
"""
import math
import os
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sounds")


def tone(notes, length, decay, volume=0.5):
    """notes: list of (start seconds, frequency Hz); each note rings with two soft overtones."""
    n = int(RATE * length)
    out = [0.0] * n
    for start, freq in notes:
        first = int(start * RATE)
        for i in range(first, n):
            t = (i - first) / RATE
            env = min(t / 0.004, 1.0) * math.exp(-t / decay)
            s = (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
                 + 0.1 * math.sin(6 * math.pi * freq * t))
            out[i] += volume * env * s / 1.4
    # A short fade at the end so the clip never clicks.
    fade = int(0.01 * RATE)
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


def write(name, samples):
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767))
                               for s in samples))
    print("wrote", os.path.relpath(path))


SOUNDS = {
    # Falling fifth: the game stops.
    "pause": lambda: tone([(0.0, 880.0), (0.07, 587.33)], 0.25, 0.06),
    # Rising fifth: the game goes on.
    "resume": lambda: tone([(0.0, 587.33), (0.07, 880.0)], 0.25, 0.06),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        write(name, make())


if __name__ == "__main__":
    main()
