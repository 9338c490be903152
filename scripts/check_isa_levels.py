#!/usr/bin/python3
"""Fails when a build's objects hold instructions above the build's level, or define a global
symbol outside the build's namespace (which the linker could hand to another build).

usage: check_isa_levels.py --objdump OBJDUMP --nm NM --build NAME OBJ... [--build NAME OBJ...]
"""
import re
import subprocess
import sys

SSSE3_UP = {
    # SSSE3
    "pshufb", "palignr", "phaddw", "phaddd", "phaddsw", "phsubw", "phsubd", "phsubsw",
    "pmaddubsw", "pmulhrsw", "psignb", "psignw", "psignd", "pabsb", "pabsw", "pabsd",
    # SSE4.1
    "blendps", "blendpd", "blendvps", "blendvpd", "pblendw", "pblendvb", "dpps", "dppd",
    "insertps", "extractps", "pextrb", "pextrd", "pextrq", "pinsrb", "pinsrd", "pinsrq",
    "pmaxsb", "pmaxsd", "pmaxuw", "pmaxud", "pminsb", "pminsd", "pminuw", "pminud",
    "pmuldq", "pmulld", "ptest", "roundps", "roundpd", "roundss", "roundsd", "mpsadbw",
    "phminposuw", "packusdw", "pcmpeqq", "movntdqa",
    "pmovsxbw", "pmovsxbd", "pmovsxbq", "pmovsxwd", "pmovsxwq", "pmovsxdq",
    "pmovzxbw", "pmovzxbd", "pmovzxbq", "pmovzxwd", "pmovzxwq", "pmovzxdq",
    # SSE4.2
    "pcmpgtq", "pcmpestri", "pcmpestrm", "pcmpistri", "pcmpistrm", "crc32", "popcnt",
}
BMI = {"andn", "bextr", "blsi", "blsmsk", "blsr", "bzhi", "mulx", "pdep", "pext", "rorx",
       "sarx", "shlx", "shrx", "tzcnt", "lzcnt"}
AVX2_ONLY = re.compile(r"^v(pbroadcast|perm2i128|permd|permq|permps|permpd|inserti128|"
                       r"extracti128|p?gather|pmaskmov|psllv|psrlv|psrav|pblendd|broadcasti128)")
FMA = re.compile(r"^vf(n?m(add|sub)|maddsub|msubadd)")
HIGH_REGS = re.compile(r"%zmm|%[xy]mm(1[6-9]|2\d|3[01])\b|%k[0-7]\b|\{")
YMM = re.compile(r"%ymm")




def violations(build, mnemonic, operands):
    base = mnemonic.rstrip("lqwb") if mnemonic[:-1] in SSSE3_UP | BMI else mnemonic
    if build in ("sse3", "sse3m", "sse42"):
        if mnemonic.startswith("v") and mnemonic not in ("verr", "verw"):
            return "VEX/EVEX instruction"
        if build != "sse42" and (mnemonic in SSSE3_UP or base in SSSE3_UP):
            return "SSSE3/SSE4 instruction"
        if mnemonic in BMI or base in BMI:
            return "BMI instruction"
        return None
    if HIGH_REGS.search(operands) and build != "avx512":
        return "EVEX register, mask or broadcast"
    if build == "avx":
        if FMA.match(mnemonic):
            return "FMA instruction"
        if AVX2_ONLY.match(mnemonic):
            return "AVX2 instruction"
        if mnemonic.startswith("vp") and YMM.search(operands) and not mnemonic.startswith(
                ("vptest", "vpermil", "vperm2f128")):
            return "256-bit integer instruction (AVX2)"
        if mnemonic in BMI or base in BMI:
            return "BMI instruction"
    return None


def check_objects(objdump, nm, build, objs):
    problems = []
    out = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-C", *objs],
                         check=True, capture_output=True, text=True).stdout
    func = "?"
    for line in out.splitlines():
        m = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if m:
            func = m.group(1)
            continue
        m = re.match(r"^\s+[0-9a-f]+:\s+(\S+)\s*(.*)$", line)
        if not m:
            continue
        mnemonic, operands = m.group(1), m.group(2)
        # Symbol names in call targets (lambdas, templates) carry braces of their own, and
        # template arguments nest angle brackets: the name runs to the end of the line.
        operands = re.sub(r"<.*$", "", operands)
        if mnemonic in ("rex", "data16", "lock", "rep", "repz", "repnz", "notrack", "bnd", "cs", "ds"):
            parts = operands.split(None, 1)
            if not parts:
                continue
            mnemonic, operands = parts[0], parts[1] if len(parts) > 1 else ""
        why = violations(build, mnemonic, operands)
        if why:
            problems.append(f"{build}: {func}: {mnemonic} {operands}  [{why}]")
    syms = subprocess.run([nm, "-C", "--defined-only", *objs],
                          check=True, capture_output=True, text=True).stdout
    ns = f"zari::{build}::"
    for line in syms.splitlines():
        parts = line.split(None, 2)
        if len(parts) != 3:
            continue
        kind, name = parts[1], parts[2]
        # AddressSanitizer's one-definition-rule marker of a build's global (the global itself
        # is checked), and the unwinder's reference to the C++ personality routine, the same data
        # whichever build emits it.
        if (name.startswith("__odr_asan.") and f"N4zari{len(build)}{build}" in name) or \
                name.startswith("DW.ref.__gxx_personality_v0"):
            continue
        if kind in "TDBRWVu" and ns not in name:
            problems.append(f"{build}: global symbol outside {ns}: {name} ({kind})")
    return problems


def main(argv):
    objdump, nm, builds, cur = "objdump", "nm", [], None
    it = iter(argv)
    for a in it:
        if a == "--objdump":
            objdump = next(it)
        elif a == "--nm":
            nm = next(it)
        elif a == "--build":
            cur = (next(it), [])
            builds.append(cur)
        elif cur is not None and a.endswith(".o"):
            # A build's object list also names its precompiled header, which is no code.
            cur[1].append(a)
    problems = []
    for build, objs in builds:
        if objs:
            problems += check_objects(objdump, nm, build, objs)
    for p in problems[:200]:
        print(p)
    if problems:
        print(f"{len(problems)} instruction-level or symbol problems", file=sys.stderr)
        return 1
    print(f"instruction levels and symbol namespaces clean in {len(builds)} builds")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
