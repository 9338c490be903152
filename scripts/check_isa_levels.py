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
SSSE3_UP_OR_BMI = SSSE3_UP | BMI
PREFIXES = frozenset(("rex", "data16", "lock", "rep", "repz", "repnz", "notrack", "bnd", "cs", "ds"))
# A function's first line, and an instruction's line: mnemonic and operands.
# Spaces and tabs only: in the whole text, \s would run on into the next line.
LINE = re.compile(r"^(?:[0-9a-f]+ <(.*)>:|[ \t]+[0-9a-f]+:[ \t]+(\S+)[ \t]*(.*))$", re.M)
OPERANDS_END = re.compile(r"\s*[<#]")
# What a line holds from its first symbol or comment on (no operand holds either character).
SYMBOL_TAIL = re.compile(r"[<#][^\n]*")


def violations(build, mnemonic, operands):
    base = mnemonic.rstrip("lqwb") if mnemonic[:-1] in SSSE3_UP_OR_BMI else mnemonic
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


def verdict_of(build, mnemonic, operands):
    """(mnemonic, operands, why) of an instruction that breaks the build's rules, else ()."""
    # Symbol names in call targets and in the comments after operands (lambdas, templates nested
    # in templates) carry braces of their own; no AT&T operand holds a '<' or a '#'.
    ops = OPERANDS_END.split(operands, maxsplit=1)[0]
    mn = mnemonic
    if mn in PREFIXES:
        parts = ops.split(None, 1)
        if not parts:
            return ()
        mn, ops = parts[0], parts[1] if len(parts) > 1 else ""
    why = violations(build, mn, ops)
    return (mn, ops, why) if why else ()


def disassemble(objdump, objs, *options):
    return subprocess.run([objdump, "-d", "--no-show-raw-insn", *options, *objs],
                          check=True, capture_output=True, text=True).stdout


def instruction_problems(objdump, build, objs):
    # avx512 may hold every instruction and register there is: nothing to disassemble for.
    if build == "avx512":
        return []
    # First only the distinct instruction texts, without addresses or symbols: a build's code
    # repeats a few tens of thousands of them millions of times (an instrumented build's text
    # runs to 150 MB). The code is read function by function only to say where a broken rule is.
    out = disassemble(objdump, objs, "--no-addresses")
    # avx2's one rule is the EVEX registers, masks and broadcasts: text without any of them
    # anywhere holds no instruction that breaks it.
    if build == "avx2" and not HIGH_REGS.search(out):
        return []
    distinct = set(SYMBOL_TAIL.sub("", out).splitlines())
    del out
    if not any(verdict_of(build, *(line.split(None, 1) + [""])[:2])
               for line in distinct if line.startswith("\t") and line.strip()):
        return []
    out = disassemble(objdump, objs, "-C")
    problems = []
    func = "?"
    # The same instruction text recurs thousands of times: its verdict is worked out once.
    seen = {}
    for m in LINE.finditer(out):
        name, mnemonic, operands = m.groups()
        if name is not None:
            func = name
            continue
        key = (mnemonic, operands)
        verdict = seen.get(key)
        if verdict is None:
            verdict = seen[key] = verdict_of(build, mnemonic, operands)
        if verdict:
            mn, ops, why = verdict
            problems.append(f"{build}: {func}: {mn} {ops}  [{why}]")
    return problems


def check_objects(objdump, nm, build, objs):
    problems = instruction_problems(objdump, build, objs)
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
