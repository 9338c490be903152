#!/usr/bin/python3
"""Writes transform/fft/tables_fixed.inc: the constant tables of the FFT layer.

- the order-10 quarter-wave sine tables (double and float), with the double table's deliberate
  one- and two-step deviations from the correctly rounded sines;
- the 64-step table of the one-value sine and cosine (angles j*pi/32) and the 128-step table of
  their fused path (angles k*pi/64);
- the 31-bit groups of 4/pi for the reduction of huge arguments.

usage: tools/gen_fft_tables.py [output]   (default: transform/fft/tables_fixed.inc)
       tools/gen_fft_tables.py --check     (fails when the checked-in file differs)
Needs Debian's python3-mpmath. The output is checked in; run this only to regenerate it.
"""
import os
import struct
import sys

import mpmath
from mpmath import mp, mpf

mp.prec = 400

# The double table keeps the values it has always had: these entries are one step below,
# one step above, or two steps below the correctly rounded sine.
ONE_DOWN = [4, 5, 11, 12, 14, 19, 22, 23, 30, 31, 36, 38, 40, 43, 46, 48, 49, 56, 60, 62, 64, 65,
            69, 70, 73, 75, 81, 85, 86, 88, 91, 92, 97, 98, 102, 103, 105, 109, 120, 124, 128,
            139, 146, 162, 163, 165, 166, 167, 172, 174, 176, 183, 187, 190, 193, 194, 195, 198,
            200, 204, 206, 207, 209, 214, 216, 220, 221, 222, 229, 230, 235, 238, 240, 244, 249]
ONE_UP = [7, 52, 68, 83, 99, 110, 111, 129, 131, 132, 136, 137, 141, 143, 145, 148, 153, 157, 180,
          199, 208, 215, 219, 225, 243]
TWO_DOWN = [41, 82]


def bits64(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits64(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def to_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def rnd(x):
    """mpf -> nearest double."""
    return float(mpmath.mpf(x))


def hexd(x):
    if x == 0.0:
        return "-0.0" if str(x).startswith("-") else "0.0"
    return float.hex(x)


def fixed_tables():
    assert len(ONE_DOWN) + len(ONE_UP) + len(TWO_DOWN) == 102
    d = []
    for k in range(257):
        v = rnd(mpmath.sin(2 * mp.pi * k / 1024))
        b = bits64(v)
        if k in ONE_DOWN:
            b -= 1
        elif k in ONE_UP:
            b += 1
        elif k in TWO_DOWN:
            b -= 2
        d.append(from_bits64(b))
    assert bits64(d[128]) == 0x3FE6A09E667F3BCC and d[256] == 1.0 and d[0] == 0.0
    f = []
    for k in range(257):
        v = to_float32(d[k])
        # The float table is both the correctly rounded sine and the double entry rounded.
        exact = mpmath.sin(2 * mp.pi * k / 1024)
        assert abs(mpf(v) - exact) <= abs(mpf(to_float32(float(exact))) - exact)
        f.append(v)
    return d, f


def step64_table():
    """Entry j: C_lo, S_hi, S_lo, P for the angle j*pi/32."""
    rows = []
    for j in range(64):
        a = j * mp.pi / 32
        s, c = mpmath.sin(a), mpmath.cos(a)
        if j in (16, 48):
            p = 0.0
            c = mpf(0)
        else:
            cands = [2.0 ** -e for e in range(0, 5)]
            p = min(cands, key=lambda q: abs(abs(c) - q))
            p = p if c > 0 else -p
        if j in (0, 32):
            s = mpf(0)
        s_hi = rnd(s)
        s_lo = rnd(s - s_hi)
        c_lo = rnd(c - p)
        rows.append((c_lo, s_hi, s_lo, p))
    expect = {}
    for j in list(range(0, 8)) + list(range(57, 64)):
        expect[j] = 1.0
    for j in list(range(8, 13)) + list(range(52, 57)):
        expect[j] = 0.5
    for j in (13, 14, 50, 51):
        expect[j] = 0.25
    for j in (15, 49):
        expect[j] = 0.125
    for j in (17, 47):
        expect[j] = -0.125
    for j in (18, 19, 45, 46):
        expect[j] = -0.25
    for j in list(range(20, 25)) + list(range(40, 45)):
        expect[j] = -0.5
    for j in range(25, 40):
        expect[j] = -1.0
    expect[16] = expect[48] = 0.0
    assert all(rows[j][3] == expect[j] for j in range(64)), "P_j"
    assert rows[16][1] == 1.0 and rows[48][1] == -1.0
    return rows


def step128_table():
    """Entry k: C_hi, S_hi, S_lo, C_lo for the angle k*pi/64."""
    rows = []
    for k in range(128):
        a = k * mp.pi / 64
        s, c = mpmath.sin(a), mpmath.cos(a)
        if k % 32 == 0:
            s = mpf([0, 1, 0, -1][k // 32])
            c = mpf([1, 0, -1, 0][k // 32])
        s_hi, c_hi = rnd(s), rnd(c)
        rows.append((c_hi, s_hi, rnd(s - s_hi), rnd(c - c_hi)))
    return rows


def four_on_pi_groups():
    """c_i = floor(4/pi * 2^(31i - 1)) mod 2^31, i = 1..536."""
    mp.prec = 31 * 540 + 64
    fop = 4 / mp.pi
    groups = [int(mpmath.floor(fop * mpf(2) ** (31 * i - 1))) % (1 << 31) for i in range(1, 537)]
    mp.prec = 400
    assert groups[:3] == [0x517CC1B7, 0x1391054A, 0x3F84EAFA]
    return groups


def main():
    checked_in = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "transform", "fft",
                              "tables_fixed.inc")
    check = sys.argv[1:] == ["--check"]
    out = sys.argv[1] if len(sys.argv) > 1 and not check else checked_in
    d, f = fixed_tables()
    s64 = step64_table()
    s128 = step128_table()
    g = four_on_pi_groups()
    lines = ["// Generated by tools/gen_fft_tables.py; do not edit.", ""]
    lines.append("// sin(2*pi*k/1024), k = 0..256, then three zeros nothing reads.")
    lines.append("#define ZARI_FIX_TWIDDLE_64F \\")
    vals = [hexd(x) for x in d] + ["0.0"] * 3
    for i in range(0, len(vals), 4):
        lines.append("  " + ", ".join(vals[i:i + 4]) + ", \\")
    lines.append("")
    lines.append("// The same rounded to float, then seven zeros nothing reads.")
    lines.append("#define ZARI_FIX_TWIDDLE_32F \\")
    vals = [hexd(x) + "f" if x != 0.0 else "0.0f" for x in f] + ["0.0f"] * 7
    for i in range(0, len(vals), 4):
        lines.append("  " + ", ".join(vals[i:i + 4]) + ", \\")
    lines.append("")
    lines.append("// Angle j*pi/32, j = 0..63: C_lo, S_hi, S_lo, P.")
    lines.append("#define ZARI_SINCOS_STEP64 \\")
    for row in s64:
        lines.append("  " + ", ".join(hexd(x) for x in row) + ", \\")
    lines.append("")
    lines.append("// Angle k*pi/64, k = 0..127: C_hi, S_hi, S_lo, C_lo.")
    lines.append("#define ZARI_SINCOS_STEP128 \\")
    for row in s128:
        lines.append("  " + ", ".join(hexd(x) for x in row) + ", \\")
    lines.append("")
    lines.append("// 4/pi in groups of 31 bits: entry i (1..536) is c_i * 2^(218 - 31i); entry 0 and")
    lines.append("// 537..543 are zero.")
    lines.append("#define ZARI_FOUR_ON_PI_31 \\")
    vals = ["0.0L"] + ["0x%XP%+dL" % (c, 218 - 31 * i) if c else "0.0L"
                        for i, c in enumerate(g, start=1)] + ["0.0L"] * 7
    for i in range(0, len(vals), 4):
        lines.append("  " + ", ".join(vals[i:i + 4]) + ", \\")
    lines.append("")
    text = "\n".join(lines) + "\n"
    if check:
        with open(checked_in) as fh:
            if fh.read() != text:
                sys.exit("transform/fft/tables_fixed.inc differs from what the generator writes")
        print("tables_fixed.inc is what the generator writes")
        return
    with open(out, "w") as fh:
        fh.write(text)


if __name__ == "__main__":
    main()
