#!/usr/bin/env python3
"""Makes the game's nine interface sounds as short 16-bit mono PCM wave files: each a few decaying sine partials.
The files are committed under data/Audio/UI/ as sources; run this again after changing a sound:

    python3 tools/interface-sounds/MakeInterfaceSounds.py data/Audio/UI

The same script always writes the same bytes."""
import math
import struct
import sys
import wave

RATE = 22050

# name: (length in seconds, decay per second, [(frequency in Hz, amplitude), ...], frequency glide per second)
SOUNDS = {
    "Alert": (0.30, 9.0, [(880.0, 0.5), (1320.0, 0.25)], 0.0),
    "ButtonDown": (0.05, 60.0, [(1200.0, 0.45)], 0.0),
    "ButtonUp": (0.05, 60.0, [(900.0, 0.35)], 0.0),
    "BeginDrag": (0.08, 35.0, [(600.0, 0.4)], 2000.0),
    "EndDrag": (0.08, 35.0, [(760.0, 0.4)], -2000.0),
    "PlacementMove": (0.04, 80.0, [(1500.0, 0.25)], 0.0),
    "PlacementThunk": (0.20, 18.0, [(110.0, 0.6), (220.0, 0.3)], -150.0),
    "PlacementError": (0.25, 10.0, [(180.0, 0.45), (190.0, 0.45)], 0.0),
    "Warning": (0.40, 6.0, [(660.0, 0.4), (495.0, 0.3)], 0.0),
}


def samples(length, decay, partials, glide):
    count = int(length * RATE)
    out = []
    phases = [0.0] * len(partials)
    for n in range(count):
        t = n / RATE
        envelope = math.exp(-decay * t) * min(1.0, n / 32.0) * min(1.0, (count - n) / 64.0)
        value = 0.0
        for k, (frequency, amplitude) in enumerate(partials):
            phases[k] += 2.0 * math.pi * max(20.0, frequency + glide * t) / RATE
            value += amplitude * math.sin(phases[k])
        out.append(max(-32767, min(32767, int(round(value * envelope * 32767.0)))))
    return out


def main(folder):
    for name, (length, decay, partials, glide) in SOUNDS.items():
        with wave.open(f"{folder}/{name}.wav", "wb") as file:
            file.setnchannels(1)
            file.setsampwidth(2)
            file.setframerate(RATE)
            file.writeframes(b"".join(struct.pack("<h", s) for s in samples(length, decay, partials, glide)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/Audio/UI")
