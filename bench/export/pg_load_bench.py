#!/usr/bin/env python3
"""Figures of psyexport --to at 1,000,000 Yampolsky blanks, each with its companion row and
stored in a sitting of one of 40,000 respondents of the register.

The first load into an empty schema next to `psql \\copy` of psyexport's CSV of the same blanks
into a table of the same columns (the goal: at most twice as long), the second load of the
unchanged folder (the goal: at most 1 s per 100,000 blanks), and psyexport's peak memory; the
least and the median of three runs, on a server of the benchmark's own.
  pg_load_bench.py [--quick] PSYEXPORT MAKE_FIXTURE
--quick runs each step once on 1,000 blanks, so that a broken benchmark shows in the tests;
BENCH_BLANKS sets another count for the full run.
On three shared cores (load average 2-4), 1M blanks with a register and a sitting each (CSV
930 MB): the first load 29.3 s against 19.0 s of psql's copy (1.55x), the unchanged second
load 8.3 s (0.83 s per 100,000 blanks), the first load's peak 251 MB, the unchanged load's
317 MB, about 64 bytes of them a sitting row; 100,000 blanks so: 1.59x, 0.76 s, 77 MB.
Without a register (1M blanks): 1.29x, 0.52 s per 100,000, 130 MB.
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

quick = sys.argv[1] == "--quick"
PSYEXPORT, MAKE_FIXTURE = sys.argv[2:4] if quick else sys.argv[1:3]
SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support",
                      "pg_server.sh")
BLANKS = 1000 if quick else int(os.environ.get("BENCH_BLANKS", 1000000))
RUNS = 1 if quick else 3


def dbf_header(data):
    count, head, length = struct.unpack("<IHH", data[4:12])
    return head, length


def write_blanks(folder):
    """The fixture's Yampolsky database made of BLANKS varied blanks, every one with a row in
    its companion table, as a store writes them."""
    path = os.path.join(folder, "tyatest.dbf")
    data = open(path, "rb").read()
    head, length = dbf_header(data)
    record = bytearray(data[head:head + length])
    blanks_path = os.path.join(folder, "tyatest_blanks.dbf")
    rows = open(blanks_path, "rb").read()
    bhead, blength = dbf_header(rows)
    with open(path, "wb") as out, open(blanks_path, "wb") as companion:
        out.write(data[:4] + struct.pack("<I", BLANKS) + data[8:head])
        companion.write(rows[:4] + struct.pack("<I", BLANKS) + rows[8:bhead])
        block, cblock = bytearray(), bytearray()
        for i in range(BLANKS):
            # The name and some answers changed from the blank before.
            record[1:41] = f"Respondent {i}".encode("cp866").ljust(40)
            for q in range(8):
                record[58 + (i + q * 31) % 257] = ord("+-"[(i >> q) & 1])
            block += record
            row = (f" {i:08x}-0000-4000-8000-{i:012x}{i + 1:10d}"
                   f"{zlib.crc32(bytes(record[1:])):08x}2026-12-13 10:{i // 60 % 60:02d}:{i % 60:02d}"
                   f"2026-12-13 11:{i // 60 % 60:02d}:{i % 60:02d}{'bench-station':<64}  0"
                   f"{'':19}")
            cblock += row.encode("ascii")
            if len(block) > 8 << 20:
                out.write(block)
                companion.write(cblock)
                block, cblock = bytearray(), bytearray()
        out.write(block + b"\x1a")
        companion.write(cblock + b"\x1a")
    if len(row) != blength:
        sys.exit(f"a companion row of {len(row)} bytes for {blength}")


def write_register(folder):
    """A register of a respondent for every 25 blanks, every blank stored in a sitting of its
    respondent: the register's tables loaded beside the blanks, and each blank's row looked up."""
    people = max(BLANKS // 25, 1)
    for name, rows in (("respondents.dbf", people), ("sittings.dbf", BLANKS)):
        path = os.path.join(folder, name)
        data = open(path, "rb").read()
        head, length = dbf_header(data)
        with open(path, "wb") as out:
            out.write(data[:4] + struct.pack("<I", rows) + data[8:head])
            block = bytearray()
            for i in range(rows):
                r = i % people
                if name == "respondents.dbf":
                    row = (f" {r:08x}-1111-4111-8111-{r:012x}{'Respondent':<30}{r:<30}{'':30}"
                           f"20000101М{r % 100:<20}{'':60}20261213").encode("cp866")
                else:
                    row = (f" {r:08x}-2222-4222-8222-{r:012x}{r:08x}-1111-4111-8111-{r:012x}"
                           f"{i // people % 99 + 1:2d}{'yampolsky':<9}F"
                           f"{i:08x}-0000-4000-8000-{i:012x}2026-12-13 11:00:00").encode("cp866")
                if len(row) != length:
                    sys.exit(f"a row of {name} of {len(row)} bytes for {length}")
                block += row
                if len(block) > 8 << 20:
                    out.write(block)
                    block = bytearray()
            out.write(block + b"\x1a")


def measure(args, env):
    """The wall time and the peak memory (MB) of one run, which must succeed."""
    start = time.monotonic()
    child = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    if status != 0:
        sys.exit(f"failed: {' '.join(args[:2])}: {child.stderr.read().decode()}")
    return seconds, usage.ru_maxrss / 1024


def main():
    root = tempfile.mkdtemp(prefix="pg-load-bench-")
    os.chmod(root, 0o755)
    server_dir = os.path.join(root, "server")
    started = subprocess.run(["bash", SERVER, "start", server_dir], capture_output=True, text=True)
    if started.returncode != 0:
        print(started.stderr.strip())
        sys.exit(started.returncode)
    conninfo = started.stdout.strip()
    env = dict(os.environ, PGPASSFILE=os.path.join(server_dir, "pgpass"))
    try:
        folder = os.path.join(root, "school")
        subprocess.run([MAKE_FIXTURE, folder, "register"], check=True)
        write_blanks(folder)
        write_register(folder)
        out = os.path.join(root, "csv")
        measure([PSYEXPORT, "--format", "csv", "--out", out, folder], env)
        csv_path = os.path.join(out, "yampolsky.csv")

        def sql(statement):
            measure(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", conninfo, "-c", statement], env)

        first, again, copy, peak, peak_again = [], [], [], 0.0, 0.0
        for _ in range(RUNS):
            sql("DROP SCHEMA IF EXISTS psytests CASCADE")
            seconds, mb = measure([PSYEXPORT, "--to", conninfo, folder], env)
            first.append(seconds)
            peak = max(peak, mb)
            seconds, mb = measure([PSYEXPORT, "--to", conninfo, folder], env)
            again.append(seconds)
            peak_again = max(peak_again, mb)
            header = open(csv_path, encoding="utf-8").readline().strip()
            names = ['"' + n + '"' for n in header.split(",")]
            sql("DROP TABLE IF EXISTS plain; CREATE TABLE plain AS SELECT " + ", ".join(names) +
                " FROM psytests.yampolsky WITH NO DATA")
            copy.append(measure(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", conninfo, "-c",
                                 f"\\copy plain ({', '.join(names)}) FROM '{csv_path}' "
                                 "(FORMAT csv, HEADER true)"], env)[0])
        count = subprocess.run(["psql", "-X", "-A", "-t", conninfo, "-c",
                                "SELECT count(*) FROM psytests.yampolsky"], env=env,
                               capture_output=True, text=True).stdout.strip()
        if count != str(BLANKS):
            sys.exit(f"the server holds {count} Yampolsky rows of {BLANKS}")
        linked = subprocess.run(["psql", "-X", "-A", "-t", conninfo, "-c",
                                 "SELECT count(*) FROM psytests.yampolsky WHERE \"group\" IS NOT "
                                 "NULL"], env=env, capture_output=True, text=True).stdout.strip()
        if linked != str(BLANKS):
            sys.exit(f"the server holds {linked} Yampolsky rows with a group of {BLANKS}")
        print(f"{BLANKS} blanks, CSV {os.path.getsize(csv_path) / 1e6:.1f} MB, {RUNS} runs "
              "(least / median)")
        for name, runs in (("psyexport --to, first load", first), ("psql \\copy of the CSV", copy),
                           ("psyexport --to, unchanged", again)):
            print(f"  {name:30} {min(runs):7.2f} s {statistics.median(runs):7.2f} s")
        ratio = "first load / psql \\copy"
        print(f"  {ratio:30} {min(first) / min(copy):7.2f}x "
              f"{statistics.median(first) / statistics.median(copy):7.2f}x")
        print(f"  {'unchanged, per 100,000 blanks':30} {min(again) * 1e5 / BLANKS:7.2f} s")
        print(f"  {'psyexport peak memory':30} {peak:7.1f} MB")
        print(f"  {'the same, unchanged load':30} {peak_again:7.1f} MB")
    finally:
        subprocess.run(["bash", SERVER, "stop", server_dir], capture_output=True)
        shutil.rmtree(root, ignore_errors=True)


main()
