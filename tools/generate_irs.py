#!/usr/bin/python3
"""Writes the 24 phase-correction impulse responses (and their plots) into resources/ir/.

Each response corrects the modelled phase of one loudspeaker model, one bass alignment and one
phase target; resources/ir/README.md describes the model. The output is deterministic: the same
numpy gives the same bytes, and tests/resources checks that the checked-in files still match.

usage: /usr/bin/python3 tools/generate_irs.py [--out DIR] [--no-plots]
"""
import argparse
import os
import struct
import sys

import numpy as np

RATE = 96000
GRID = 1 << 20  # frequency grid of the design, 0.09 Hz apart: far finer than any filter needs

# Loudspeaker models: crossover frequencies (Linkwitz-Riley 4th order) and the bass roll-off of
# each alignment as (order, corner Hz, Q of each second-order section).
SPEAKERS = {
    "QX4": {"crossovers": [2400.0], "Natural_Bass": (4, 52.0), "Linear": (2, 45.0)},
    "QX6": {"crossovers": [1900.0], "Natural_Bass": (4, 44.0), "Linear": (2, 38.0)},
    "QX8": {"crossovers": [520.0, 3300.0], "Natural_Bass": (4, 36.0), "Linear": (2, 31.0)},
    "QX9": {"crossovers": [440.0, 3000.0], "Natural_Bass": (4, 30.0), "Linear": (2, 27.0)},
}

# (frames, main peak) of every filter, by speaker, bass alignment and phase target.
LAYOUT = {
    ("QX4", "Linear"): {"Full_Range": (24000, 12000), "Linear_500Hz": (5000, 500), "Minimum_Phase": (5000, 1000)},
    ("QX4", "Natural_Bass"): {"Full_Range": (24000, 12000), "Linear_500Hz": (5000, 500), "Minimum_Phase": (400, 200)},
    ("QX6", "Linear"): {"Full_Range": (24000, 12000), "Linear_500Hz": (5000, 500), "Minimum_Phase": (3000, 1000)},
    ("QX6", "Natural_Bass"): {"Full_Range": (24000, 12000), "Linear_500Hz": (5000, 500), "Minimum_Phase": (2000, 200)},
    ("QX8", "Linear"): {"Full_Range": (30000, 15000), "Linear_500Hz": (10000, 500), "Minimum_Phase": (5000, 1000)},
    ("QX8", "Natural_Bass"): {"Full_Range": (30000, 15000), "Linear_500Hz": (10000, 500), "Minimum_Phase": (400, 200)},
    ("QX9", "Linear"): {"Full_Range": (30000, 15000), "Linear_500Hz": (10000, 500), "Minimum_Phase": (4000, 800)},
    ("QX9", "Natural_Bass"): {"Full_Range": (30000, 15000), "Linear_500Hz": (6000, 500), "Minimum_Phase": (800, 200)},
}


def smoothstep(f, lo, hi):
    """0 below lo, 1 above hi, a raised cosine in log frequency between."""
    x = np.clip((np.log(np.maximum(f, 1e-9)) - np.log(lo)) / (np.log(hi) - np.log(lo)), 0.0, 1.0)
    return 0.5 - 0.5 * np.cos(np.pi * x)


def second_order(s, w0, q, highpass):
    num = s * s if highpass else w0 * w0
    return num / (s * s + (w0 / q) * s + w0 * w0)


def crossover_allpass(s, fc):
    """Sum of a Linkwitz-Riley 4th-order low and high pass: a second-order all-pass."""
    w0 = 2 * np.pi * fc
    lp = second_order(s, w0, np.sqrt(0.5), False) ** 2
    hp = second_order(s, w0, np.sqrt(0.5), True) ** 2
    return lp + hp


def bass_rolloff(s, order, fc):
    """Butterworth high pass of the cabinet: 2nd order for a sealed, 4th for a vented box."""
    w0 = 2 * np.pi * fc
    h = np.ones_like(s)
    for k in range(order // 2):
        q = 1.0 / (2.0 * np.sin(np.pi * (2 * k + 1) / (2 * order)))
        h = h * second_order(s, w0, q, True)
    return h


def phase_to_correct(speaker, bass, target, f):
    """The unwrapped phase (radians) that the filter takes away, as a function of frequency."""
    s = 2j * np.pi * f
    model = SPEAKERS[speaker]
    xo = np.ones_like(s)
    for fc in model["crossovers"]:
        xo = xo * crossover_allpass(s, fc)
    order, fb = model[bass]
    hp = bass_rolloff(s, order, fb)
    xo_phase = np.unwrap(np.angle(xo))
    hp_phase = np.unwrap(np.angle(hp))
    # The bass roll-off's phase runs to +pi (sealed) or +2pi (vented) at 0 Hz, where the speaker
    # gives nothing; correcting it there would only flip the filter's DC sign, so the correction
    # fades out an octave below the corner.
    hp_phase = hp_phase - hp_phase[-1]
    hp_phase = hp_phase * smoothstep(f, fb / 2, fb)
    if bass == "Linear":
        # The extended alignment's bass is linearised along with the crossovers.
        phase = xo_phase + hp_phase
    else:
        # The natural alignment keeps its bass phase; only the crossovers' excess phase goes.
        phase = xo_phase
    if target == "Linear_500Hz":
        phase = phase * smoothstep(f, 250.0, 500.0)
    elif target == "Minimum_Phase":
        # Only the all-pass (excess) part is undone, leaving a minimum-phase speaker; with the
        # short anticipation that the peak position allows, the correction is partial in the bass.
        phase = xo_phase + (0.5 * hp_phase if bass == "Linear" else 0.0)
    return phase


def taper(n, peak):
    """Flat around the peak, raised-cosine tails at both ends."""
    w = np.ones(n)
    left = max(peak // 2, 1)
    right = max((n - peak) // 2, 1)
    w[:left] = 0.5 - 0.5 * np.cos(np.pi * (np.arange(left) + 0.5) / left)
    w[n - right:] = 0.5 + 0.5 * np.cos(np.pi * (np.arange(right) + 0.5) / right)
    return w


def design(speaker, bass, target):
    frames, peak = LAYOUT[(speaker, bass)][target]
    f = np.arange(GRID // 2 + 1) * (RATE / GRID)
    phase = phase_to_correct(speaker, bass, target, f)
    spectrum = np.exp(-1j * (phase + 2 * np.pi * f * peak / RATE))
    h = np.fft.irfft(spectrum, GRID)[:frames] * taper(frames, peak)
    # Gain at 0 Hz exactly 1 before quantisation.
    return h / h.sum(), peak


def to_int32(h):
    return np.clip(np.round(h * 2.0 ** 31), -(2 ** 31), 2 ** 31 - 1).astype("<i4")


def wav_bytes(samples):
    data = samples.tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 4, 4, 32)
    header += b"data" + struct.pack("<I", len(data))
    return header + data


def check(name, q, peak):
    full = 2.0 ** 31
    total = q.astype(np.float64).sum() / full
    top = int(np.argmax(np.abs(q)))
    height = abs(int(q[top])) / full
    if top != peak or not (0.83 <= total <= 1.07) or not (0.60 <= height <= 1.0):
        sys.exit(f"{name}: peak {height:.3f} at {top} (want {peak}), sum {total:.3f}")
    return total, height


def plot(path, title, q):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    h = q.astype(np.float64) / 2.0 ** 31
    n = 1 << 18
    spec = np.fft.rfft(h, n)
    ramp = np.fft.rfft(h * np.arange(len(h)), n)
    f = np.arange(n // 2 + 1) * RATE / n
    band = (f >= 10) & (f <= 24000)
    mag = 20 * np.log10(np.maximum(np.abs(spec[band]), 1e-12))
    delay = np.real(ramp[band] / spec[band]) / RATE * 1000.0
    fig, (a, b) = plt.subplots(2, 1, figsize=(6.4, 4.8), sharex=True)
    a.semilogx(f[band], mag)
    a.set_ylabel("magnitude (dB)")
    a.set_ylim(-3, 3)
    a.set_title(title)
    a.grid(True, which="both", alpha=0.3)
    b.semilogx(f[band], delay)
    b.set_ylabel("group delay (ms)")
    b.set_xlabel("frequency (Hz)")
    b.grid(True, which="both", alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=72, metadata={"Software": None})
    plt.close(fig)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "ir"))
    parser.add_argument("--no-plots", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if not args.no_plots:
        os.makedirs(os.path.join(args.out, "plots"), exist_ok=True)
    for (speaker, bass), targets in sorted(LAYOUT.items()):
        for target in targets:
            name = f"{speaker}_{bass}_{target}"
            h, peak = design(speaker, bass, target)
            q = to_int32(h)
            total, height = check(name, q, peak)
            with open(os.path.join(args.out, name + ".wav"), "wb") as out:
                out.write(wav_bytes(q))
            if not args.no_plots:
                plot(os.path.join(args.out, "plots", name + ".png"), name, q)
            print(f"{name}: {len(q)} frames, peak {height:.3f} at {peak}, sum {total:.4f}")


if __name__ == "__main__":
    main()
