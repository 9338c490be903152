#!/usr/bin/python3
"""The LV2 bundle in a lilv host that calls it the way real hosts do: far below the maximum block
length it announced (1024 frames under 8192), with pseudo-random call lengths (some beyond the
maximum), one frame at a time, and with a partial last call. Each render must equal, to rounding,
a render of the same signal in whole blocks by the same process, and the exact convolution:
at 96 kHz with the catalogue's response itself (no resampling there, so the wet path convolves
with the recorded taps), at other rates with the plug-in's own response, taken from an impulse
rendered in whole blocks. Any latency, lost or repeated frame shows up as a large difference."""
import argparse
import os
import struct
import subprocess
import sys

import numpy as np

from lv2_compare import one_line, wav_samples

GAIN = np.float32(0.35481337)  # 9 dB down, the plug-in's output gain
SECONDS = 1.0

# (rate, announced maximum, calls: N frames or "random:MAX", settings, response file at 96 kHz)
CASES = [
    (48000, 8192, "1024", {}, None),
    (44100, 512, "random:700", {"speakerModel": "QX8"}, None),
    (96000, 256, "random:256", {}, "QX4_Natural_Bass_Full_Range"),
    # Minimum-phase responses put their energy in the head, which partial calls compute afresh.
    (96000, 8192, "random:3000", {"speakerModel": "QX9", "phaseModel": "Minimum_Phase"},
     "QX9_Natural_Bass_Minimum_Phase"),
    (48000, 64, "1", {"speakerModel": "QX9", "bassModel": "Linear", "phaseModel": "Minimum_Phase"}, None),
]
OPT_IN = [
    (192000, 8192, "random:3000", {"speakerModel": "QX8"}, None),
    (192000, 1, "1", {"phaseModel": "Minimum_Phase"}, None),
    (88200, 64, "random:64", {"bassModel": "Linear"}, None),
]


def write_wav(path, rate, channels):
    """32-bit float WAV of the given channels (a 2-D array, channels by frames)."""
    data = np.ascontiguousarray(np.asarray(channels, dtype="<f4").T).tobytes()
    count = len(channels)
    fmt = struct.pack("<HHIIHH", 3, count, rate, rate * 4 * count, 4 * count, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_wav(path):
    count, rate, raw = wav_samples(path)
    return rate, np.frombuffer(raw, dtype="<f4").reshape(-1, count).T.astype(np.float64)


def response_from_catalogue(source, name):
    """The taps as the plug-in decodes them: 32-bit PCM over 2^31, in float."""
    data = open(os.path.join(source, "resources", "ir", name + ".wav"), "rb").read()
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHI", data[pos + 8:pos + 16])
        elif tag == b"data":
            body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if fmt is None or fmt[0] != 1 or fmt[2] != 96000 or body is None:
        sys.exit(f"{name}: not 32-bit PCM at 96 kHz ({fmt})")
    return (np.frombuffer(body, dtype="<i4").astype(np.float64) / 2.0**31).astype(np.float32).astype(np.float64)


def convolve(x, h):
    """x * h in double over x's length, through the FFT (exact to double rounding)."""
    n = len(x) + len(h) - 1
    size = 1 << (n - 1).bit_length()
    return np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(h, size), size)[:len(x)]


def rms_relative(got, want):
    return float(np.sqrt(np.sum((got - want) ** 2) / np.sum(want ** 2)))


def run(cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def main():
    p = argparse.ArgumentParser()
    for name in ("--host", "--bundle", "--uri", "--work", "--source"):
        p.add_argument(name, required=True)
    p.add_argument("--opt-in", action="store_true", help="the further cases instead (192 kHz, 88.2 kHz)")
    args = p.parse_args()
    os.makedirs(args.work, exist_ok=True)
    rng = np.random.default_rng(5)

    failures = 0
    cases = OPT_IN if args.opt_in else CASES
    for index, (rate, block, calls, settings, catalogue) in enumerate(cases):
        frames = int(rate * SECONDS)
        # Noise on the left; quieter noise with clicks on the right.
        x = np.stack([rng.uniform(-0.5, 0.5, frames), rng.uniform(-0.1, 0.1, frames)]).astype(np.float32)
        x[1, ::frames // 7] = 0.9
        source = os.path.join(args.work, f"input{index}.wav")
        split_out = os.path.join(args.work, f"split{index}.wav")
        whole_out = os.path.join(args.work, f"whole{index}.wav")
        write_wav(source, rate, x)
        host = [args.host, "--bundle", args.bundle, "--uri", args.uri, "--state", one_line(settings)]
        run(host + ["--input", source, "--output", split_out, "--whole-output", whole_out,
                    "--block", str(block), "--calls", calls])
        _, split = read_wav(split_out)
        _, whole = read_wav(whole_out)
        x = x.astype(np.float64)

        if catalogue is not None:
            h = [response_from_catalogue(args.source, catalogue)] * 2
        else:
            # The plug-in's response at this rate: an impulse in each channel, in whole blocks.
            length = int(rate * 0.35)
            impulse = np.zeros((2, length), dtype=np.float32)
            impulse[:, 0] = 1.0
            impulse_in = os.path.join(args.work, f"impulse{index}.wav")
            impulse_out = os.path.join(args.work, f"response{index}.wav")
            write_wav(impulse_in, rate, impulse)
            run(host + ["--input", impulse_in, "--output", impulse_out, "--block", "512"])
            _, measured = read_wav(impulse_out)
            h = [measured[c] / float(GAIN) for c in range(2)]

        problems, notes = [], []
        if split.shape != x.shape or whole.shape != x.shape:
            problems.append(f"shapes: input {x.shape}, split {split.shape}, whole {whole.shape}")
        else:
            for c in range(2):
                exact = convolve(x[c], h[c]) * float(GAIN)
                vs_whole = rms_relative(split[c], whole[c])
                vs_exact = rms_relative(split[c], exact)
                notes.append(f"ch{c}: {vs_whole:.2g} vs whole, {vs_exact:.2g} vs exact")
                if not vs_whole <= 1e-6:
                    problems.append(f"channel {c} differs from the whole-block render by {vs_whole:.3g} (rms, relative)")
                # The catalogue's own taps are exact; a response rendered through the plug-in carries
                # its float rounding into the reference too.
                if not vs_exact <= (1e-6 if catalogue else 1e-5):
                    problems.append(f"channel {c} differs from the exact convolution by {vs_exact:.3g} (rms, relative)")
        label = f"case {index}: {rate} Hz, maximum {block}, calls {calls}, {settings or 'defaults'}"
        if problems:
            failures += 1
            print(f"FAIL {label}: " + "; ".join(problems))
        else:
            print(f"ok   {label} ({'; '.join(notes)})")
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
