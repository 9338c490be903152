#!/usr/bin/python3
"""Writes transform/vm/sincos_tables_32f.inc, sincos_tables_64f.inc and sincos_tables_ep64f.inc:
the bits of 1/pi by exponent window, the sine/cosine tables of the vector sine and cosine, and
the tables of the enhanced-performance double kernels' scalar step, computed with mpmath at far
more precision than any entry needs, then rounded as each table asks.

usage: /usr/bin/python3 tools/gen_sincos_tables.py [output-dir]
       /usr/bin/python3 tools/gen_sincos_tables.py --check   (fails when a checked-in file
                                                              differs from what it writes)
"""
import os
import struct
import sys

import mpmath
from mpmath import mp, mpf

mp.prec = 1600  # the double window reaches 2^1163 / pi and keeps 192 bits below that


def f32_bits(x):
    with mp.workprec(24):
        v = +mpf(x)
    return struct.unpack("<I", struct.pack("<f", float(v)))[0], float(v)


def f64_bits(x):
    with mp.workprec(53):
        v = +mpf(x)
    return struct.unpack("<Q", struct.pack("<d", float(v)))[0], float(v)


def f64_of(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def trunc_bits(x, n):
    """x truncated toward zero to n significant bits (as an exact mpf)."""
    if x == 0:
        return mpf(0)
    m, e = mpmath.frexp(x)
    return mpf(int(m * 2**n)) * mpf(2) ** (e - n)


def window(entries, bias, words, word_bits):
    rows = []
    for e in range(entries):
        sh = e - bias
        w = 0 if sh < 0 else int(mpmath.floor(mpf(2) ** sh / mp.pi)) % (1 << (words * word_bits))
        mask = (1 << word_bits) - 1
        rows.append([(w >> (word_bits * (words - 1 - k))) & mask for k in range(words)])
    return rows


def table_32f():
    rows = []
    for j in range(256):
        th = 2 * mp.pi * j / 256
        s, c = mpmath.sin(th), mpmath.cos(th)
        if j in (64, 192):
            pow2 = mpf(0)
        elif j % 32 == 0:
            pow2 = mpmath.sign(c)  # abs(c) is 1 or sqrt(2)/2: the tie goes to 2^0
        else:
            pow2 = mpmath.sign(c) * mpf(2) ** int(mpmath.nint(mpmath.log(abs(c), 2)))
        rest_b, _ = f32_bits(c - pow2)
        hi_b, hi = f32_bits(s)
        lo_b, _ = f32_bits(s - mpf(hi))
        p2_b, _ = f32_bits(pow2)
        rows.append((rest_b, hi_b, lo_b, p2_b))
    return rows


def pow2_nearest(c):
    """c rounded to one significant bit: between 2^k and 2^(k+1) the midpoint is 1.5 * 2^k."""
    if abs(c) < mpf(2) ** -40:
        return mpf(0)
    a = abs(c)
    k = int(mpmath.floor(mpmath.log(a, 2)))
    p = mpf(2) ** k
    if a >= 1.5 * p:
        p *= 2
    return mpmath.sign(c) * p


def table_64f():
    rows = []
    for j in range(512):
        th = mp.pi * j / 256
        s, c = mpmath.sin(th), mpmath.cos(th)
        if j in (128, 384):
            c = mpf(0)
        if j in (0, 256):
            s = mpf(0)
        pow2 = pow2_nearest(c)
        rest_b, _ = f64_bits(c - pow2)
        p2_b, _ = f64_bits(pow2)
        hi_b, hi = f64_bits(s)
        lo_b, _ = f64_bits(trunc_bits(s - mpf(hi), 24))
        rows.append((rest_b, p2_b, hi_b, lo_b))
    # what the table is known to hold over the first quarter turn
    want = {range(0, 59): 1.0, range(59, 97): 0.5, range(97, 113): 0.25, range(113, 121): 0.125,
            range(121, 125): 2**-4, range(125, 127): 2**-5, range(127, 128): 2**-6,
            range(128, 129): 0.0}
    for r, v in want.items():
        for j in r:
            assert f64_of(rows[j][1]) == v, (j, f64_of(rows[j][1]), v)
    assert rows[0] == (0, 0x3FF0000000000000, 0, 0)
    return rows


def table_z0():
    sin_col, cos_col, packed = [], [], []
    for k in range(16):
        ph = mp.pi * k / 16
        s, c = mpmath.sin(ph), mpmath.cos(ph)
        if k == 0:
            s = mpf(0)
        if k == 8:
            c = mpf(0)
        sb, sv = f64_bits(s)
        cb, cv = f64_bits(c)
        slb, _ = f64_bits(s - mpf(sv))
        clb, _ = f64_bits(c - mpf(cv))
        sin_col.append(sb)
        cos_col.append(cb)
        packed.append((clb & 0xFFFFFFFF00000000) | (slb >> 32))
    return sin_col, cos_col, packed


def round_bits(x, n):
    """x rounded to nearest with n significant bits (as an exact mpf)."""
    if x == 0:
        return mpf(0)
    m, e = mpmath.frexp(x)
    return mpf(int(mpmath.nint(m * 2**n))) * mpf(2) ** (e - n)


def split(x, widths):
    """x as a sum of parts, each the rest so far cut toward zero ('t') or rounded ('r') to the
    given significant bits; the last part is the rest rounded to double."""
    parts = []
    for n, mode in widths:
        p = trunc_bits(x, n) if mode == "t" else round_bits(x, n)
        parts.append(p)
        x -= p
    parts.append(f64_exact(x))
    return parts


def f64_exact(x):
    with mp.workprec(53):
        return +mpf(x)


def bits64(x):
    return struct.unpack("<Q", struct.pack("<d", float(f64_exact(x))))[0]


def ep_rows():
    """Per i*pi/32: slopeLo, valueHi, valueLo, slopeHi. The slope's high part is the power of two
    nearest cos (by absolute difference), zero where cos is; the value's low part keeps 24
    bits. Rows 16 and 48 hold their zero slope as -0.0, row 48 its zero slopeLo too."""
    rows = []
    for i in range(64):
        th = mp.pi * i / 32
        s, c = mpmath.sin(th), mpmath.cos(th)
        if i % 16 == 0:
            s, c = mpf([0, 1, 0, -1][i // 16]), mpf([1, 0, -1, 0][i // 16])
        sh = pow2_nearest(c)
        vh = f64_exact(s)
        row = [bits64(c - sh), bits64(vh), bits64(round_bits(s - vh, 24)), bits64(sh)]
        if i in (16, 48):
            row[3] = NEG_ZERO
        if i == 48:
            row[0] = NEG_ZERO
        rows.append(row)
    assert [f64_of(v) for v in rows[1]] == [-0.004815273327803114, 0.0980171403295606,
                                             -1.6345824060817233e-18, 1.0]
    assert [f64_of(v) for v in rows[8]] == [0.20710678118654752, 0.7071067811865476,
                                             -4.833646783938113e-17, 0.5]
    assert [f64_of(v) for v in rows[15]] == [-0.026982859670439396, 0.9951847266721969,
                                              -4.248691455392459e-17, 0.125]
    # sin(-x) = -sin(x) rests on this: the row of -theta is the row of theta, sine negated.
    # (The exact rows 16 and 48 keep their zeros as they are.)
    for i in set(range(1, 64)) - {16, 32, 48}:
        m = rows[64 - i]
        assert rows[i][0] == m[0] and rows[i][3] == m[3]
        assert rows[i][1] == m[1] ^ NEG_ZERO and rows[i][2] == m[2] ^ NEG_ZERO
    return rows


NEG_ZERO = 1 << 63


def ep_tables():
    pi = mp.pi
    w = split(pi / 32, [(31, "t"), (32, "t")])
    steps = [bits64(32 / pi), 0x4338000000000000] + [bits64(v) for v in w]
    steps += [bits64(mpf(v) / mpmath.factorial(n)) for v, n in
              ((-1, 3), (1, 5), (-1, 7), (1, 9), (-1, 2), (1, 4), (-1, 6), (1, 8))]
    assert steps == [0x40245F306DC9C883, 0x4338000000000000, 0x3FB921FB54400000,
                     0x3D90B4611A600000, 0x3B63198A2E037073, 0xBFC5555555555555,
                     0x3F81111111111111, 0xBF2A01A01A01A01A, 0x3EC71DE3A556C734,
                     0xBFE0000000000000, 0x3FA5555555555555, 0xBF56C16C16C16C17,
                     0x3EFA01A01A01A01A]
    assert abs(sum(f64_exact(f64_of(v)) for v in steps[2:5]) - pi / 32) < mpf("7e-39")
    one, zero, inf = 0x3FF0000000000000, 0, 0x7FF0000000000000
    sin_tail = [0x4360000000000000, 0x3C80000000000000, one, zero, inf]
    cos_tail = [one, zero, inf]

    ph, pl = split(pi / 4, [(23, "t")])
    u = split(pi / 4, [(27, "t"), (28, "r"), (27, "r")])
    v = split(pi / 4, [(20, "t"), (21, "r"), (20, "t"), (20, "r")])
    assert [bits64(p) for p in u] == [0x3FE921FB54000000, 0x3E010B4612000000,
                                      0xBC2676733C000000, 0x3A61701B839A2520]
    assert [bits64(p) for p in v] == [0x3FE921FA00000000, 0x3EA5444300000000,
                                      0xBD373DCA00000000, 0xBBF3B39A00000000,
                                      0x3A845C06E0E68948]
    assert [bits64(ph), bits64(pl)] == [0x3FE921FB40000000, 0x3E64442D18469899]
    four_pi = 4 / pi
    g = [0] + [bits64((int(mpmath.floor(four_pi * mpf(2) ** (25 * k - 1))) % 2**25) *
                      mpf(2) ** (201 - 25 * k)) for k in range(1, 50)]
    assert g[1] == 0x4C745F3060000000 and g[2] == 0x4AEB939100000000
    assert g[49] == 0x016AEAFC20000000
    red = [("odd-octant correction", [zero, 0xBFF0000000000000]),
           ("sign factor", [one, 0xBFF0000000000000]),
           ("1.5 * 2^26, 2^27 (not read)", [0x4198000000000000, 0x41A0000000000000]),
           ("pi/4 in two parts", [bits64(ph), bits64(pl)]),
           ("4/pi, 4096 (not read)", [bits64(four_pi), 0x40B0000000000000]),
           ("pi/4 in four parts", [bits64(p) for p in u]),
           ("pi/4 in five parts", [bits64(p) for p in v]),
           ("all ones", [(1 << 64) - 1]),
           ("the 25-bit chunks of 4/pi, chunk k scaled by 2^(201 - 25k)", g),
           ("zeros", [0] * 6)]
    return ep_rows(), steps, sin_tail, cos_tail, red


def ep_text(rows, steps, sin_tail, cos_tail, red):
    out = []
    fmt = "0x%016XULL"
    for name, kind, spelled, tail in (
            ("kEpSinTable64", "EpSinTable64", "__zvmdSinHATab", sin_tail),
            ("kEpCosTable64", "EpCosTable64", "__zvmdCosHATab", cos_tail)):
        out.append("\n// %s: see %s in sincos_data.h." % (spelled, kind))
        out.append("alignas(64) const %s %s = {" % (kind, name))
        out.append("    {")
        out += ["        {%s}," % ", ".join(fmt % v for v in r) for r in rows]
        out.append("    },")
        out.append("    {")
        out += ["    " + line for line in emit(steps, fmt, 4).split("\n")]
        out.append("    },")
        out.append("    {")
        out += ["    " + line for line in emit(tail, fmt, 4).split("\n")]
        out.append("    },")
        out.append("};")
    out.append("\n// __zvmReductionTab: see EpReduction64 in sincos_data.h.")
    out.append("alignas(64) const EpReduction64 kEpReduction64 = {")
    for what, words in red:
        out.append("    // " + what)
        out.append("    {")
        out += ["    " + line for line in emit(words, fmt, 4).split("\n")]
        out.append("    },")
    out.append("};")
    return "\n".join(out) + "\n"


def emit(rows, fmt, per_line):
    out = []
    flat = [fmt % v for row in rows for v in (row if isinstance(row, (list, tuple)) else [row])]
    for i in range(0, len(flat), per_line):
        out.append("    " + ", ".join(flat[i:i + per_line]) + ",")
    return "\n".join(out)


HEADER = """// Generated by tools/gen_sincos_tables.py; do not edit.
// Included once per build by sincos_data.cpp, inside the build's namespace; sincos_data.h
// declares the tables for every kernel of the build.
"""


def main():
    checked_in = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "transform", "vm")
    check = sys.argv[1:] == ["--check"]
    files = {}
    w32 = window(256, 55, 3, 32)
    assert all(w == [0, 0, 0] for w in w32[:57]) and w32[57] == [0, 0, 1]
    t32 = table_32f()
    with writer(files, "sincos_tables_32f.inc") as f:
        f.write(HEADER)
        f.write("\n// floor(2^(e - 55) / pi) mod 2^96 for each biased exponent e, high word first.\n")
        f.write("alignas(64) const uint32_t kWindow32[256][3] = {\n")
        f.write(emit(w32, "0x%08X", 6) + "\n};\n")
        f.write("\n// Per 2*pi*j/256: cosRest, sinHi, sinLo, cosPow2 (float bit patterns).\n")
        f.write("alignas(64) const uint32_t kSinTable32[256][4] = {\n")
        f.write(emit(t32, "0x%08X", 8) + "\n};\n")
    w64 = window(2048, 884, 3, 64)
    assert all(w == [0, 0, 0] for w in w64[:886]) and w64[886] == [0, 0, 1]
    assert w64[1076][0] == 0x517CC1B727220A94
    t64 = table_64f()
    zs, zc, zp = table_z0()
    with writer(files, "sincos_tables_64f.inc") as f:
        f.write(HEADER)
        f.write("\n// floor(2^(E - 884) / pi) mod 2^192 for each biased exponent E, high word first.\n")
        f.write("alignas(64) const uint64_t kWindow64[2048][3] = {\n")
        f.write(emit(w64, "0x%016XULL", 3) + "\n};\n")
        f.write("\n// Per j*pi/256: cosRest, cosPow2, sinHi, sinLo (double bit patterns).\n")
        f.write("alignas(64) const uint64_t kSinTable64[512][4] = {\n")
        f.write(emit(t64, "0x%016XULL", 4) + "\n};\n")
        f.write("\n// Per k*pi/16: sine, cosine, and the two low parts packed in one word.\n")
        for name, col in (("kSixteenthSin", zs), ("kSixteenthCos", zc), ("kSixteenthLow", zp)):
            f.write("alignas(64) const uint64_t %s[16] = {\n" % name)
            f.write(emit(col, "0x%016XULL", 4) + "\n};\n")

    with writer(files, "sincos_tables_ep64f.inc") as f:
        f.write(HEADER)
        f.write(ep_text(*ep_tables()))

    if check:
        differ = []
        for name, text in files.items():
            with open(os.path.join(checked_in, name)) as fh:
                if fh.read() != text:
                    differ.append(name)
        if differ:
            sys.exit("not what the generator writes: " +
                     ", ".join("transform/vm/" + name for name in differ))
        print("the sine and cosine tables are what the generator writes")
        return
    outdir = sys.argv[1] if len(sys.argv) > 1 else checked_in
    for name, text in files.items():
        with open(os.path.join(outdir, name), "w") as fh:
            fh.write(text)


class writer:
    """Collects one file's text in files[name]."""

    def __init__(self, files, name):
        self.files, self.name, self.parts = files, name, []

    def __enter__(self):
        return self

    def write(self, text):
        self.parts.append(text)

    def __exit__(self, *exc):
        self.files[self.name] = "".join(self.parts)


if __name__ == "__main__":
    main()
