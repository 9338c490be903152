#!/usr/bin/env python3
"""Checks that the shards of a test program (VELMORA_TEST_SHARD, support/main.cpp) together run
each of its cases exactly once, and keep every instance of a parameterised test in one shard."""
import os
import subprocess
import sys


def cases(program, shard=None):
    env = dict(os.environ)
    env.pop("VELMORA_TEST_SHARD", None)
    if shard is not None:
        env["VELMORA_TEST_SHARD"] = shard
    out = subprocess.run([program, "--gtest_list_tests"], env=env, check=True,
                         capture_output=True, text=True).stdout
    # Each case with its test: a parameterised case (listed with "# GetParam()") is named
    # <test>/<parameter>, as support/main.cpp reads it.
    found, suite = {}, None
    for line in out.splitlines():
        if not line.strip() or line.startswith("Running main()"):
            continue
        name = line.split("#")[0].strip()
        if not line.startswith(" "):
            suite = name
        else:
            case = suite + name
            found[case] = case.rsplit("/", 1)[0] if "# GetParam()" in line else case
    return found


def main():
    program, count = sys.argv[1], int(sys.argv[2])
    every = cases(program)
    seen, shard_of_test = {}, {}
    for index in range(count):
        for case, test in cases(program, f"{index}/{count}").items():
            if case in seen:
                sys.exit(f"{case} runs in shards {seen[case]} and {index}")
            seen[case] = index
            if shard_of_test.setdefault(test, index) != index:
                sys.exit(f"{test} is split between shards {shard_of_test[test]} and {index}")
    missing = [c for c in every if c not in seen]
    if missing or len(seen) != len(every):
        sys.exit(f"{len(missing)} cases run in no shard, e.g. {missing[:3]}")
    if len(set(seen.values())) < min(count, len(shard_of_test)):
        sys.exit("a shard that could have had tests has none")
    print(f"{len(every)} cases of {len(shard_of_test)} tests in {count} shards")


main()
