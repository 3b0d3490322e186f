#!/usr/bin/env python3
"""Stations sharing one database, each a process of its own.

A Lüscher database: 8 stations store 500 blanks each while a ninth stores a blank, flags it and
packs the file every 0.2 s, and a tenth opens the list and reads every row, over and over.
Afterwards every blank of the eight is in the file exactly once and whole, the packer's are
gone, the count is the file's, and python3-dbfread and python3-dbf read the same; the
companion table holds one row per blank, keyed to it, no identity twice. Then Vt3.dbf,
made by no one beforehand: 8 stations append 500 results each, read back the same way.
Usage: shared_databases.py STATIONS_TOOL
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

try:
    import dbf
    import dbfread
except ImportError as e:
    print(f"skipped: python3-dbfread and python3-dbf are needed ({e})")
    sys.exit(77)

TOOL = sys.argv[1]
WORKERS = 8
BLANKS = 500
failures = []


def check(what, got, expected):
    if got == expected:
        return
    if isinstance(got, list) and isinstance(expected, list):
        missing = sorted(set(expected) - set(got))
        twice = sorted({n for n in got if got.count(n) > 1}) if len(got) < 20000 else []
        extra = sorted(set(got) - set(expected))
        failures.append(f"{what}: {len(got)} of {len(expected)}; missing {missing[:10]} "
                        f"({len(missing)}), twice {twice[:10]}, not expected {extra[:10]}")
    else:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def run_all(commands, during=()):
    """Starts `during` and `commands` together; when `commands` are done, stops `during`."""
    stop = os.path.join(folder, "stop")
    started = time.monotonic()
    others = [subprocess.Popen([TOOL] + c + [stop], stdout=subprocess.PIPE, text=True)
              for c in during]
    workers = [subprocess.Popen([TOOL] + c, stdout=subprocess.PIPE, text=True)
               for c in commands]
    for p in workers:
        out, _ = p.communicate()
        check(f"station {p.args[1:]} status", p.returncode, 0)
    open(stop, "w").close()
    for p in others:
        out, _ = p.communicate()
        check(f"station {p.args[1:3]} status", p.returncode, 0)
        print(out.strip())
    os.remove(stop)
    return time.monotonic() - started


def file_check(path, name_of, expected_names):
    data = open(path, "rb").read()
    count, head, size = struct.unpack_from("<IHH", data, 4)
    check(f"{path} length", len(data), head + count * size + 1)
    check(f"{path} end marker", data[-1:], b"\x1a")
    records = [data[head + i * size: head + (i + 1) * size] for i in range(count)]
    check(f"{path} flags", {r[:1] for r in records}, {b" "})
    names = sorted(name_of(r) for r in records)
    check(f"{path} blanks, each once", names, sorted(expected_names))
    return count


def companion_check(path, db):
    """One row per blank of the database, keyed to it, every identity once."""
    data = open(db, "rb").read()
    count, head, size = struct.unpack_from("<IHH", data, 4)
    crcs = [zlib.crc32(data[head + i * size + 1: head + (i + 1) * size]) for i in range(count)]
    rows = list(dbfread.DBF(path))
    check(f"{path} deleted rows", len(list(dbfread.DBF(path).deleted)), 0)
    ids = [r["BLANK_ID"] for r in rows]
    check(f"{path} identities, each once", len(set(ids)), len(ids))
    keyed = sorted(int(r["RECNO"]) for r in rows
                   if 1 <= int(r["RECNO"]) <= count and crcs[int(r["RECNO"]) - 1] ==
                   int(r["RECCRC"], 16))
    check(f"{path} rows keyed to their blanks", keyed, list(range(1, count + 1)))
    return ids


def items_check(path, ids):
    """Eight item rows for every identity, places 1 to 8 in order, and none for any other."""
    table = dbfread.DBF(path)
    check(f"{path} deleted rows", len(list(table.deleted)), 0)
    places = {}
    for r in table:
        places.setdefault(r["BLANK_ID"], []).append(int(r["ITEM"]))
    check(f"{path} identities", sorted(places), sorted(ids))
    wrong = [i for i, p in places.items() if p != list(range(1, 9))]
    check(f"{path} identities without their eight places", wrong, [])


def readers_check(path, fields, count, expected_names):
    """The names the readers see: the fields given, stripped and joined by "-"."""
    def name(value_of):
        return "-".join(str(value_of(f)).rstrip() for f in fields)
    table = dbfread.DBF(path)
    got = [name(lambda f: r[f]) for r in table]
    check(f"{path} read by dbfread", sorted(got), sorted(expected_names))
    check(f"{path} deleted records (dbfread)", len(list(table.deleted)), 0)
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    check(f"{path} count (dbf)", len(table), count)
    got = [name(lambda f: r[f.lower()]) for r in table]
    check(f"{path} read by dbf", sorted(got), sorted(expected_names))
    table.close()


folder = tempfile.mkdtemp(prefix="stress.")
try:
    expected = [f"W{w}-{n}" for w in range(WORKERS) for n in range(BLANKS)]

    # The blank databases of zor, through its storage layer.
    db = os.path.join(folder, "lustest.dbf")
    check("init", subprocess.run([TOOL, "init", db]).returncode, 0)
    seconds = run_all([["append", db, str(w), str(BLANKS)] for w in range(WORKERS)],
                      during=[["pack", db], ["read", db]])
    count = file_check(db, lambda r: r[1:41].decode("cp866").rstrip(), expected)
    readers_check(db, ["FIO"], count, expected)
    ids = companion_check(os.path.join(folder, "lustest_blanks.dbf"), db)
    items_check(os.path.join(folder, "lustest_items.dbf"), ids)
    print(f"lustest.dbf: {count} blanks from {WORKERS} stations in {seconds:.1f} s")

    # vt3's results, made by whichever station comes first.
    seconds = run_all([["vt3", folder, str(w), str(BLANKS)] for w in range(WORKERS)])
    vt3 = os.path.join(folder, "Vt3.dbf")
    count = file_check(vt3, lambda r: r[1:17].decode("cp866").rstrip() + "-" +
                       r[17:33].decode("cp866").rstrip(), expected)
    readers_check(vt3, ["NAME", "FAM"], count, expected)
    print(f"Vt3.dbf: {count} results from {WORKERS} stations in {seconds:.1f} s")
finally:
    subprocess.run(["rm", "-rf", folder])

for f in failures[:20]:
    print("FAIL", f)
if failures:
    sys.exit(1)
print("every blank stored exactly once, whole; the readers agree")
