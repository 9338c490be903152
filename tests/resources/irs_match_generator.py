#!/usr/bin/python3
"""Regenerates the impulse responses into a temporary folder and compares them byte for byte
with the checked-in files, so a change to the generator or to a file cannot go unnoticed."""
import filecmp
import os
import subprocess
import sys
import tempfile

root = sys.argv[1]
checked_in = os.path.join(root, "resources", "ir")
with tempfile.TemporaryDirectory() as out:
    subprocess.run(["/usr/bin/python3", os.path.join(root, "tools", "generate_irs.py"), "--no-plots", "--out", out],
                   check=True, stdout=subprocess.DEVNULL)
    made = sorted(f for f in os.listdir(out) if f.endswith(".wav"))
    kept = sorted(f for f in os.listdir(checked_in) if f.endswith(".wav"))
    bad = [f for f in made if f not in kept or not filecmp.cmp(os.path.join(out, f), os.path.join(checked_in, f), shallow=False)]
    bad += [f for f in kept if f not in made]
    for f in bad:
        print(f"FAIL {f} differs from the generator's output")
    print(f"{len(made) - len(bad)} passed, {len(bad)} failed")
    sys.exit(1 if bad or len(made) != 24 else 0)
