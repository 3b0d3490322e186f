#!/usr/bin/env python3
"""Our blank databases read by Debian's dBase readers, and a database of theirs read by us.

dbfread reads records up to the end marker whatever the header counts; python3-dbf trusts
the count. Neither is told an encoding: the files must say code page 866 themselves.
Usage: dbf_readers.py DBF_INTEROP_TOOL   (WORKDIR_STAGE holds the shipped empty databases)
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import dbf
    import dbfread
except ImportError as e:
    print(f"skipped: python3-dbfread and python3-dbf are needed ({e})")
    sys.exit(77)

TOOL = sys.argv[1]
STAGE = os.environ["WORKDIR_STAGE"]
ANSWERS = "+-" * 100 + " +" + "-" * 55  # 257, a blank inside

BLANKS = [
    ["tya", "Петрова Анна Ивановна", "05.03.91", "13.12.26", "w", ANSWERS],
    ["tya", "Ёлкин Ю.", "  .  .  ", "01.01.00", "m", "+" * 257],
    ["tya", "Удаляемый", "31.12.99", "13.12.26", "m", "-" * 257],
    ["lyr", "1", "Сидоров П. П.", "Сидорова Е. А.", "29.02.96", "13.12.26", "m", "+-" * 64],
    ["lus", "Ким Олег", "31.12.27", "13.12.26", "m", "34251607"],
]
PACK = ["pack", "tya", "2"]  # the third Yampolsky blank goes

FIELDS = {
    "tya": ["FIO", "BIRTHDATE", "FILLDATE", "SEX", "ANS001_128", "ANS129_257"],
    "lyr": ["KIND", "RATER", "RATED", "BIRTHDATE", "FILLDATE", "SEX", "ANSWERS"],
    "lus": ["FIO", "BIRTHDATE", "FILLDATE", "SEX", "CARDORDER"],
}
FILES = {"tya": "tyatest.dbf", "lyr": "lyrtest.dbf", "lus": "lustest.dbf"}
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def date_of(text):
    """The date a reader should see for a text date of a form (the century as stored)."""
    if text.strip(" .") == "":
        return None
    yy = int(text[6:8])
    year = (2000 if yy <= 26 else 1900) + yy
    return datetime.date(year, int(text[3:5]), int(text[0:2]))


def expected_values(blank):
    """A blank as the field values of its record, in the order of the descriptors."""
    kind = blank[0]
    if kind == "tya":
        _, name, birth, fill, sex, answers = blank
        return [name, date_of(birth), date_of(fill), sex, answers[:128], answers[128:]]
    if kind == "lyr":
        _, rk, rater, rated, birth, fill, sex, answers = blank
        return [rk, rater, rated, date_of(birth), date_of(fill), sex, answers]
    _, name, birth, fill, sex, cards = blank
    return [name, date_of(birth), date_of(fill), sex, cards]


def text(value):
    return value.rstrip() if isinstance(value, str) else value


folder = tempfile.mkdtemp(prefix="dbf.interop.")
try:
    for name in FILES.values():
        shutil.copy(os.path.join(STAGE, name), folder)
    lines = ["\t".join(b) for b in BLANKS] + ["\t".join(PACK)]
    subprocess.run([TOOL, "write", folder], input="\n".join(lines) + "\n", text=True,
                   check=True)
    kept = [b for i, b in enumerate(BLANKS) if i != 2]

    for kind, name in FILES.items():
        path = os.path.join(folder, name)
        expected = [expected_values(b) for b in kept if b[0] == kind]
        table = dbfread.DBF(path)
        check(f"{name} encoding (dbfread)", table.encoding, "cp866")
        check(f"{name} fields (dbfread)", table.field_names, FIELDS[kind])
        got = [[text(r[f]) for f in FIELDS[kind]] for r in table]
        check(f"{name} records (dbfread)", got, [[text(v) for v in e] for e in expected])
        check(f"{name} deleted records (dbfread)", len(list(table.deleted)), 0)

        table = dbf.Table(path)
        table.open(dbf.READ_ONLY)
        check(f"{name} code page (dbf)", table.codepage.name, "cp866")
        check(f"{name} count (dbf)", len(table), len(expected))
        got = [[text(r[f.lower()]) for f in FIELDS[kind]] for r in table]
        check(f"{name} records (dbf)", got, [[text(v) for v in e] for e in expected])
        table.close()
    # The backup of the pack holds the database as it was before, the flagged record in it.
    backup = dbfread.DBF(os.path.join(folder, "tyatest.bak"))
    check("tyatest.bak records", (len(backup), len(backup.deleted)), (2, 1))

    # A database written by another dBase program, read and appended to by us.
    theirs = os.path.join(folder, "theirs.dbf")
    table = dbf.Table(theirs, "FIO C(40); BIRTHDATE D; FILLDATE D; SEX C(1); "
                      "ANS001_128 C(128); ANS129_257 C(129)", codepage="cp866",
                      dbf_type="db3")
    table.open(dbf.READ_WRITE)
    table.append(("Орлова Вера", datetime.date(1985, 7, 9), datetime.date(2026, 1, 31), "w",
                  ANSWERS[:128], ANSWERS[128:]))
    table.append(("Без дат", None, None, "m", "", ""))
    table.close()
    out = subprocess.run([TOOL, "read", "tya", theirs], capture_output=True, text=True,
                         check=True).stdout.splitlines()
    check("their records read by us", out, [
        "\t".join(["tya", "Орлова Вера".ljust(40), "09.07.85", "31.01.26", "w", ANSWERS]),
        "\t".join(["tya", "Без дат".ljust(40), "  .  .  ", "  .  .  ", "m", " " * 257]),
    ])
    os.rename(theirs, os.path.join(folder, "tyatest.dbf"))
    subprocess.run([TOOL, "write", folder], input="\t".join(BLANKS[0]) + "\n", text=True,
                   check=True)
    table = dbf.Table(os.path.join(folder, "tyatest.dbf"))
    table.open(dbf.READ_ONLY)
    check("their database after our append (dbf)",
          [text(r["fio"]) for r in table], ["Орлова Вера", "Без дат", BLANKS[0][1]])
    table.close()
finally:
    shutil.rmtree(folder)

for f in failures:
    print("FAIL", f)
if failures:
    sys.exit(1)
print("dBase readers agree with our databases")
