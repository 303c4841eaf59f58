#!/usr/bin/env python3
"""The programs' JSON against the schemas in doc/: zolvane-verify --json on
passing, failing, missing and unreadable directories and files, with
--map too, zolvane-verify --where --json, and
zolvane-patch show --json on good, bad, missing and unreadable patch files.
Each document must be valid under its schema and give the status the
program exits with.

Usage: json_schema_test.py IMAGES VERIFY PATCH EXAMPLES SCHEMAS"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is missing: install it (tests/run_all.sh lists it)")
    sys.exit(1)

INPUTS = ("zolvane.bin", "patch.bin", "loader.bin")


def record(address, data):
    return struct.pack("<HH", len(data), address) + bytes(data)


def put(path, data):
    with open(path, "wb") as out:
        out.write(data)


def lay(path, offset, data):
    with open(path, "r+b") as out:
        out.seek(offset)
        out.write(bytes(data))


def validator(schemas, name):
    with open(os.path.join(schemas, name), encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def main():
    images, verify, patch, examples, schemas = (os.path.abspath(a) for a in sys.argv[1:6])
    verify_schema = validator(schemas, "zolvane-verify.schema.json")
    show_schema = validator(schemas, "zolvane-patch-show.schema.json")
    where_schema = validator(schemas, "zolvane-verify-where.schema.json")
    failures = []

    def check(what, schema, command, cwd, status):
        run = subprocess.run(command, cwd=cwd, capture_output=True, check=False)
        if run.returncode != status:
            failures.append(f"{what}: exit status {run.returncode}, want {status}")
        try:
            document = json.loads(run.stdout.decode("utf-8"))
        except ValueError as error:
            failures.append(f"{what}: no JSON: {error}: {run.stdout[:200]!r}")
            return
        for error in schema.iter_errors(document):
            path = "/".join(str(p) for p in error.absolute_path)
            failures.append(f"{what}: at /{path}: {error.message}")
        if document.get("status") != run.returncode:
            failures.append(f"{what}: status member {document.get('status')}, exits {run.returncode}")

    with tempfile.TemporaryDirectory() as scratch:

        def run_dir(name, patch_file=None):
            work = os.path.join(scratch, name)
            os.mkdir(work)
            for input_name in INPUTS:
                shutil.copy(os.path.join(examples, input_name), work)
            subprocess.run([images], cwd=work, capture_output=True, check=True)
            if patch_file is not None:
                put(os.path.join(work, "patch.bin"), patch_file)
            return work

        def verified(what, work, status):
            check(what, verify_schema, [verify, "--json", os.path.basename(work)], scratch, status)
            check(what + ", mapped", verify_schema,
                  [verify, "--json", "--map", os.path.basename(work)], scratch, status)

        verified("a good run", run_dir("good"), 0)

        bad = run_dir("faults")
        lay(os.path.join(bad, "zolvane.d88"), 701, [1])  # a reserved byte
        lay(os.path.join(bad, "zolvane.d88"), 26816, [0])  # the fill
        lay(os.path.join(bad, "zolvane.dsk"), 5000, [0x5A, 0xA5])
        lay(os.path.join(bad, "zolvane2.p6"), 16 + 0x4C00 + 45, b"X")  # a screen cell
        with open(os.path.join(bad, "zolvane2.p6"), "ab") as tape:
            tape.write(b"\0" * 3)
        verified("faults in every image", bad, 1)

        short = run_dir("short")
        os.truncate(os.path.join(short, "zolvane.d88"), 1000)
        os.truncate(os.path.join(short, "zolvane.dsk"), 0)
        verified("images cut short", short, 1)

        missing = run_dir("missing")
        os.remove(os.path.join(missing, "loader.bin"))
        os.remove(os.path.join(missing, "zolvane.dsk"))
        verified("a missing input and image", missing, 0)
        no_disk = run_dir("no-disk")
        os.remove(os.path.join(no_disk, "zolvane.dsk"))
        os.remove(os.path.join(no_disk, "zolvane.d88"))
        check("no disk image to map", verify_schema, [verify, "--json", "--map", "no-disk"],
              scratch, 2)

        unreadable = run_dir("unreadable")
        os.remove(os.path.join(unreadable, "zolvane.d88"))
        os.mkdir(os.path.join(unreadable, "zolvane.d88"))
        os.remove(os.path.join(unreadable, "zolvane.bin"))
        os.mkdir(os.path.join(unreadable, "zolvane.bin"))
        verified("an image and an input that are directories", unreadable, 2)

        changed = run_dir("changed", record(0x1007, [1, 2, 3]))
        verified("a patch file changed since the run", changed, 1)
        verified("a bad record", run_dir("bad-record", record(0x5000, [1, 2, 3, 4, 5, 6, 7, 8])), 1)

        check("no such directory", verify_schema, [verify, "--json", "nowhere"], scratch, 2)
        check("no such directory to map", verify_schema, [verify, "--json", "--map", "nowhere"],
              scratch, 2)
        for cell in ("0", "45", "1023", "25,23"):
            check("where cell " + cell, where_schema, [verify, "--json", "--where", cell], scratch,
                  0)
        put(os.path.join(scratch, "plain"), b"")
        check("a file for a directory", verify_schema, [verify, "--json", "plain"], scratch, 2)

        show_cases = [
            ("the samples' patch file", None, 0),
            ("an empty patch file", b"", 0),
            ("every warning", record(0x1007, [1, 2, 3, 4]) + record(0, []) + record(2, [9, 9])
             + record(0x1009, [5, 6]) + record(0x1007, [7, 8]) + record(0x4806, [1, 2, 3])
             + record(0x4807, [4]) + record(5, [1, 2, 3]) + record(0x4C06, [1, 2])
             + record(0x5006, [1]) + bytes([1]), 0),
            ("the end after a length of 0", record(0x1007, [0xFF]) + bytes([0, 0]), 0),
            ("a record that does not fit", record(0x1007, [1]) + record(0x5006, [1, 2]), 1),
            ("a record cut short", record(0x1007, [1]) + bytes([4, 0, 7, 0x10, 1]), 1),
        ]
        for what, data, status in show_cases:
            work = os.path.join(scratch, "show-" + str(len(os.listdir(scratch))))
            os.mkdir(work)
            if data is None:
                shutil.copy(os.path.join(examples, "patch.bin"), work)
            else:
                put(os.path.join(work, "patch.bin"), data)
            check(what, show_schema, [patch, "show", "--json"], work, status)
        check("no such patch file", show_schema, [patch, "show", "--json", "nothing.bin"], scratch, 2)
        check("a directory for a patch file", show_schema, [patch, "show", "--json", "good"],
              scratch, 2)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
