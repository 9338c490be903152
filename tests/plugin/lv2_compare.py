#!/usr/bin/python3
"""Renders the same input through the harness and through the LV2 bundle in a lilv host, with
the same settings and block size, and checks that the samples agree bit for bit (the wet path up
to the rounding of the partition plan each process measures for itself) and that the
state the plug-in saves in the host is the one its settings give and survives a round trip."""
import argparse
import json
import os
import struct
import subprocess
import sys

DEFAULTS = {"hardBypass": False, "processingEnabled": True, "phaseModel": "Full_Range",
            "speakerModel": "QX4", "bassModel": "Natural_Bass"}

# (settings, block size)
CASES = [
    ({"processingEnabled": False}, 512),
    ({}, 300),
    ({"hardBypass": True}, 512),
    ({"speakerModel": "QX9", "bassModel": "Linear", "phaseModel": "Minimum_Phase", "processingEnabled": False}, 64),
]

OPTION = {"hardBypass": "--bypass", "processingEnabled": "--processing", "phaseModel": "--phase",
          "speakerModel": "--speaker", "bassModel": "--bass"}


def wav_samples(path):
    """(channels, rate, raw float32 sample bytes) of a float WAV file."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            code, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if code == 0xFFFE:
                code = struct.unpack("<H", body[24:26])[0]
            fmt = (code, channels, rate, bits)
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[0] != 3 or fmt[3] != 32:
        sys.exit(f"{path}: not 32-bit float ({fmt})")
    return fmt[1], fmt[2], samples


def one_line(state):
    return "{" + ", ".join(f"{json.dumps(k)}: {json.dumps(v)}" for k, v in state.items()) + "}"


def run(cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def main():
    p = argparse.ArgumentParser()
    for name in ("--render", "--host", "--bundle", "--uri", "--work"):
        p.add_argument(name, required=True)
    args = p.parse_args()
    os.makedirs(args.work, exist_ok=True)
    source = os.path.join(args.work, "input.wav")
    # Hard bypass passes the harness's built-in test signal through untouched.
    run([args.render, "--bypass", "on", "-o", source])
    _, _, input_samples = wav_samples(source)

    failures = 0
    for index, (settings, block) in enumerate(CASES):
        harness_out = os.path.join(args.work, f"harness{index}.wav")
        host_out = os.path.join(args.work, f"lilv{index}.wav")
        state_out = os.path.join(args.work, f"state{index}.json")
        cmd = [args.render, source, "-o", harness_out, "--block", str(block)]
        for key, value in settings.items():
            cmd += [OPTION[key], ("on" if value else "off") if isinstance(value, bool) else value]
        run(cmd)
        host = run([args.host, "--bundle", args.bundle, "--uri", args.uri, "--input", source, "--output", host_out,
                    "--block", str(block), "--state", one_line(settings), "--state-out", state_out])

        a, b = wav_samples(harness_out), wav_samples(host_out)
        expected_state = one_line({**DEFAULTS, **settings})
        saved_state = open(state_out, encoding="utf-8").read()
        problems = []
        if a[:2] != b[:2]:
            problems.append(f"formats differ: harness {a[:2]}, lilv {b[:2]}")
        if a[2] != b[2]:
            # Each process plans the convolver's partitions from the costs it measures itself; two
            # processes may cut the response differently, which rounds the wet signal differently.
            # Beyond rounding, the renders must still agree; the dry path and bypass stay exact.
            close = False
            # (With processing off, the first block still fades the wet path out.)
            if len(a[2]) == len(b[2]) and not settings.get("hardBypass"):
                x = struct.unpack(f"<{len(a[2]) // 4}f", a[2])
                y = struct.unpack(f"<{len(b[2]) // 4}f", b[2])
                peak = max(abs(v) for v in x)
                worst = max(abs(u - v) for u, v in zip(x, y))
                close = peak > 0 and worst <= 1e-5 * peak
                if close:
                    print(f"note case {index}: wet renders differ by rounding only (largest difference {worst:.3g}, peak {peak:.3g})")
            if not close:
                diff = next(i for i in range(min(len(a[2]), len(b[2]))) if a[2][i] != b[2][i]) if len(a[2]) == len(b[2]) else -1
                problems.append(f"samples differ (lengths {len(a[2])}, {len(b[2])}; first differing byte {diff})")
        if settings.get("hardBypass") and b[2] != input_samples:
            problems.append("hard bypass changed the signal")
        if not settings.get("hardBypass") and b[2] == input_samples:
            problems.append("the signal passed unprocessed")
        if saved_state != expected_state:
            problems.append(f"saved state {saved_state!r}, expected {expected_state!r}")
        label = f"case {index} {settings or 'defaults'} block {block}"
        if problems:
            failures += 1
            print(f"FAIL {label}: " + "; ".join(problems))
            print(host.stdout + host.stderr)
        else:
            print(f"ok   {label}")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
