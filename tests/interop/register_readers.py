#!/usr/bin/env python3
"""The register of respondents read by Debian's dBase readers, and changed by one of them.

dbfread and python3-dbf are told no encoding: the file must say code page 866 itself. A
record that python3-dbf appends in our fields is read by us as whole; a table it rewrites
with a field of its own is read by name and never written by us.
Usage: register_readers.py REGISTER_INTEROP_TOOL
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
FIELDS = ["RESP_ID", "SURNAME", "NAME", "PATRONYMIC", "BIRTHDATE", "SEX", "GROUP_NAME", "NOTE",
          "ADDED"]
PEOPLE = [
    ["Ёлкина", "Анна", "Ивановна", "20100305", "w", "7Б", "левша"],
    ["Петров", "Иван", "", "20091231", "m", "7А", ""],
    ["Удаляемый", "Ян", "", "20100101", "m", "", ""],
]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def run(*args, stdin=""):
    return subprocess.run([TOOL, *args], input=stdin, capture_output=True, text=True)


def date_of(text):
    return datetime.date(int(text[:4]), int(text[4:6]), int(text[6:]))


def as_read(person, rid, added):
    """A person as a reader gives the record: texts trimmed, dates as dates, sex as М or Ж."""
    surname, name, patronymic, birth, sex, group, note = person
    return [rid, surname, name, patronymic, date_of(birth), "М" if sex == "m" else "Ж", group,
            note, added]


def read_by_us(folder):
    out = run("read", folder).stdout.splitlines()
    return int(out[0]), [line.split("\t") for line in out[1:]]


folder = tempfile.mkdtemp(prefix="register.interop.")
try:
    added = run("add", folder, stdin="".join("\t".join(p) + "\n" for p in PEOPLE))
    ids = added.stdout.split()
    check("add", (added.returncode, len(ids)), (0, 3))
    PEOPLE[1][0] = "Петровский"
    check("correct", run("correct", folder, stdin="\t".join([ids[1]] + PEOPLE[1]) + "\n")
          .returncode, 0)
    check("delete", run("delete", folder, ids[2]).returncode, 0)
    damage, entries = read_by_us(folder)
    check("our reading", damage, 0)
    today = date_of(entries[0][8])
    # The corrected record stands last in the file.
    expected = [as_read(PEOPLE[0], ids[0], today), as_read(PEOPLE[1], ids[1], today)]
    path = os.path.join(folder, "respondents.dbf")

    table = dbfread.DBF(path)
    check("encoding (dbfread)", table.encoding, "cp866")
    check("fields (dbfread)", table.field_names, FIELDS)
    check("records (dbfread)", [[r[f] for f in FIELDS] for r in table], expected)
    check("deleted records (dbfread)", len(list(table.deleted)), 0)
    backup = dbfread.DBF(os.path.join(folder, "respondents.bak"))
    check("respondents.bak: the deleted one flagged", [r["NAME"] for r in backup.deleted], ["Ян"])

    # Another tool appends a respondent in our fields: the register stays whole for us.
    table = dbf.Table(path)
    table.open(dbf.READ_WRITE)
    check("code page (dbf)", table.codepage.name, "cp866")
    got = [[(r[f.lower()].rstrip() if isinstance(r[f.lower()], str) else r[f.lower()])
            for f in FIELDS] for r in table]
    check("records (dbf)", got, expected)
    theirs = ["6f9b1c2e-3d4a-4b5c-8d7e-0123456789ab", "Орлова", "Вера", "", datetime.date(2011, 7, 9),
              "Ж", "8А", "от них", datetime.date(2026, 12, 1)]
    table.append(tuple(theirs))
    table.close()
    damage, entries = read_by_us(folder)
    check("their append read by us: whole", damage, 0)
    check("their append read by us", entries[-1],
          [theirs[0], "Орлова", "Вера", "", "20110709", "w", "8А", "от них", "20261201"])
    check("our add after theirs", run("add", folder, stdin="Ли\tЯн\t\t20100101\tm\t\t\n")
          .returncode, 0)
    check("after our add", len(read_by_us(folder)[1]), 4)

    # Another tool's table of its own fields: read by name, never written.
    other = os.path.join(folder, "other.dbf")
    table = dbf.Table(other, "RESP_ID C(36); SURNAME C(40); NAME C(30); PATRONYMIC C(30); "
                      "BIRTHDATE D; SEX C(1); GROUP_NAME C(20); NOTE C(60); ADDED D; MARK N(3,0)",
                      codepage="cp866", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    table.append(tuple(theirs) + (5,))
    table.close()
    os.replace(other, path)
    before = open(path, "rb").read()
    damage, entries = read_by_us(folder)
    check("their own fields: damage", damage, 2)
    check("their own fields read by name", [e[1] for e in entries], ["Орлова"])
    check("our add to their table refused",
          run("add", folder, stdin="Ли\tЯн\t\t20100101\tm\t\t\n").returncode, 1)
    check("their table untouched", open(path, "rb").read() == before, True)
finally:
    shutil.rmtree(folder)

for f in failures:
    print("FAIL", f)
if failures:
    sys.exit(1)
print("dBase readers agree with our register")
