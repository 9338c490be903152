#!/usr/bin/python3
"""The command-line renderer: what it writes for good input, and that bad input ends with an
error, a non-zero exit and no output file (an existing one left as it was)."""
import os
import struct
import subprocess
import sys
import tempfile
import wave

render = sys.argv[1]
failures = []


def check(label, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + label + ("" if ok else f": {detail}"))
    if not ok:
        failures.append(label)


def wav_info(path):
    data = open(path, "rb").read()
    pos = 12
    info = {}
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            info["channels"], info["rate"] = struct.unpack("<HI", data[pos + 10:pos + 16])
        elif tag == b"data":
            info["frames"] = size // (4 * info["channels"])
        pos += 8 + size + (size & 1)
    return info


with tempfile.TemporaryDirectory() as work:
    out = os.path.join(work, "out.wav")

    # No input: the built-in 2 s stereo signal at 48 kHz, and the plug-in's own log lines.
    r = subprocess.run([render, "-o", out], capture_output=True, text=True)
    check("built-in signal renders", r.returncode == 0 and wav_info(out) == {"channels": 2, "rate": 48000, "frames": 96000},
          f"{r.returncode} {r.stderr}")
    check("the plug-in's log lines are printed", "loaded IR QX4_Natural_Bass_Full_Range_wav, lengh: 24000 samples" in r.stderr
          and '"speakerModel": "QX4"' in r.stderr, r.stderr)

    # A mono 16-bit file at 44.1 kHz plays at its own rate, mono, all its frames.
    mono = os.path.join(work, "mono.wav")
    with wave.open(mono, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<h", (i * 37) % 2000 - 1000) for i in range(10007)))
    r = subprocess.run([render, mono, "-o", out, "--block", "1000", "--processing", "off", "--speaker", "QX8"],
                       capture_output=True, text=True)
    check("mono file renders mono at its rate", r.returncode == 0 and wav_info(out) == {"channels": 1, "rate": 44100, "frames": 10007},
          f"{r.returncode} {r.stderr} {wav_info(out) if os.path.exists(out) else None}")

    text = os.path.join(work, "notes.txt")
    open(text, "w").write("not audio at all\n")
    broken = os.path.join(work, "broken.wav")
    open(broken, "wb").write(b"RIFF\x10\x00\x00\x00WAVEfmt ")
    errors = [
        ([os.path.join(work, "missing.wav")], "no such file"),
        ([work], "no such file"),
        ([text], "is not a WAV file"),
        ([broken], "is not a WAV file"),
        ([mono, "--rate", "48000"], "differs from the input's rate"),
        (["--speaker", "QX5"], "unknown speaker model 'QX5'"),
        (["--bass", "linear"], "unknown bass model 'linear'"),
        (["--phase", "Full"], "unknown phase model 'Full'"),
        (["--processing", "yes"], "--processing takes on or off"),
        (["--bypass", "1"], "--bypass takes on or off"),
        (["--block", "0"], "--block takes a positive number"),
        (["--block", "12abc"], "--block takes a positive number"),
        (["--rate", "-44100"], "--rate takes a positive number"),
        (["--volume", "3"], "unknown option --volume"),
        (["--speaker"], "needs a value"),
    ]
    for args, message in errors:
        open(out, "wb").write(b"keep")
        r = subprocess.run([render, "-o", out, *args], capture_output=True, text=True)
        leftovers = [f for f in os.listdir(work) if f.startswith("out") and f != "out.wav"]
        check(f"error for {args}", r.returncode != 0 and message in r.stderr and open(out, "rb").read() == b"keep"
              and not leftovers, f"rc {r.returncode}, stderr {r.stderr!r}, leftovers {leftovers}")

print(f"{len(errors) + 3 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
