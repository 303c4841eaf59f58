#!/usr/bin/env python3
"""Runs the README's examples as they are written.

Every indented block of the README follows a marker line (doc/CONTRIBUTING.md
tells the convention): `<!-- not run: WHY -->` for a block that is no run
(the set-up, a synopsis, an install), `<!-- run -->` or `<!-- run:
PREPARATION -->` for one that is. A run block is run in a fresh directory,
with the built programs first on the PATH: first the hidden PREPARATION,
which must succeed, in bash with two helpers (`samples [DIR]` copies the
sample inputs; `fill FILE OFFSET COUNT BYTE` writes COUNT bytes BYTE into
FILE at OFFSET; `record ADDRESS TEXT` prints a patch record); then each
line `$ COMMAND`, in bash, whose standard output and error together must
be the lines below it, where a line `...` stands for any lines. A block
without a marker fails the test. Then the README's uninstall line, run on
a `cmake --install` of the build tree into a fresh prefix, must leave no
file there.

Usage: readme_examples_test.py README PROGRAM_DIR SAMPLES WORK BUILD CMAKE
"""

import os
import re
import shutil
import subprocess
import sys

HELPERS = r'''
samples() { cp "$SAMPLES/zolvane.bin" "$SAMPLES/patch.bin" "$SAMPLES/loader.bin" "${1:-.}"; }
fill() { head -c "$3" /dev/zero | tr '\0' "\\$(printf %03o "$4")" |
  dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
record() { printf "\\$(printf %03o $(( ${#2} % 256 )))\\$(printf %03o $(( ${#2} / 256 )))"
  printf "\\$(printf %03o $(( $1 % 256 )))\\$(printf %03o $(( $1 / 256 )))%s" "$2"; }
'''


def blocks(lines):
    """Yields (line number, marker, block lines) for each indented block."""
    i = 0
    while i < len(lines):
        line = lines[i]
        starts = line.startswith("    ") and (i == 0 or lines[i - 1].strip() == ""
                                             or lines[i - 1].startswith("<!--"))
        if not starts:
            i += 1
            continue
        marker = lines[i - 1] if i > 0 and lines[i - 1].startswith("<!--") else None
        start = i
        while i < len(lines) and lines[i].startswith("    "):
            i += 1
        yield start + 1, marker, [l[4:] for l in lines[start:i]]


def transcript(block):
    """The block's commands, each with the lines shown below it."""
    steps = []
    for line in block:
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif not steps:
            raise ValueError(f"output before any command: {line}")
        else:
            steps[-1][1].append(line)
    return steps


def shown(expected, actual):
    """Whether `actual` (text) is the lines `expected`, `...` any lines."""
    pattern = "".join(r"(?:.*\n)*?" if l == "..." else re.escape(l) + r"\n" for l in expected)
    return re.fullmatch(pattern, actual) is not None


def main():
    readme, programs, samples, work, build, cmake = sys.argv[1:7]
    lines = open(readme, encoding="utf-8").read().split("\n")
    env = dict(os.environ, PATH=programs + os.pathsep + os.environ["PATH"], SAMPLES=samples,
               LC_ALL="C.UTF-8")
    failures = []
    runs = 0
    uninstall = None
    shutil.rmtree(work, ignore_errors=True)
    for number, marker, block in blocks(lines):
        place = f"README.md:{number}"
        match = re.fullmatch(r"<!-- (run|not run)(?:: (.*?))? -->", marker or "")
        if not match:
            failures.append(f"{place}: a block with no marker <!-- run... --> or <!-- not run: ... -->")
            continue
        if match.group(1) == "not run":
            if any("install_manifest.txt" in l for l in block):
                uninstall = block
            continue
        runs += 1
        directory = os.path.join(work, str(number))
        home = os.path.join(directory, "home")
        os.makedirs(home)
        run_env = dict(env, HOME=home)
        if match.group(2):
            done = subprocess.run(["bash", "-c", HELPERS + "set -e\n" + match.group(2)], cwd=directory,
                                  env=run_env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
            if done.returncode != 0:
                failures.append(f"{place}: the preparation failed ({done.returncode}): {done.stderr}")
                continue
        try:
            steps = transcript(block)
        except ValueError as error:
            failures.append(f"{place}: {error}")
            continue
        for command, expected in steps:
            done = subprocess.run(["bash", "-c", command], cwd=directory, env=run_env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=120)
            actual = done.stdout.decode("utf-8", "replace")
            if not shown(expected, actual):
                failures.append(f"{place}: $ {command}\nshows:\n" + "".join(f"  {l}\n" for l in expected)
                                + "prints:\n" + "".join(f"  {l}\n" for l in actual.splitlines()))
    if runs == 0:
        failures.append("the README has no example that is run")

    # The uninstall line, on an install of this tree into a fresh prefix,
    # with command 1's tree named as this one.
    if uninstall is None:
        failures.append("the README has no uninstall line of install_manifest.txt")
    else:
        prefix = os.path.join(work, "prefix")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        installed = [os.path.join(d, f) for d, _, fs in os.walk(prefix) for f in fs]
        if not any(p.endswith("zolvane-verify.schema.json") for p in installed):
            failures.append(f"cmake --install installed no JSON Schema: {installed}")
        for line in uninstall:
            command = line.replace("build/sample/", build.rstrip("/") + "/")
            subprocess.run(["bash", "-c", command], cwd=work, env=env, check=True)
        left = [os.path.join(d, f) for d, _, fs in os.walk(prefix) for f in fs]
        if left or not installed:
            failures.append(f"the uninstall line left {left} of {installed}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
