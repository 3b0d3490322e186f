#!/usr/bin/env bash
# Reads a Vt3.dbf written by vt3 with python3-dbfread and python3-dbf, giving them no
# encoding: the file itself must name code page 866.
set -u
sample=$1
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "skipped: no python3"; exit 77; }
"$py" -c 'import dbfread, dbf' 2>/dev/null || { echo "skipped: python3-dbfread or python3-dbf is missing"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$sample" "$tmp" || { echo "FAIL: the sample writer failed"; exit 1; }

"$py" - "$tmp/Vt3.dbf" <<'PY'
import datetime, sys
import dbfread, dbf

path = sys.argv[1]
expected = [
    dict(NAME="ИВАНОВ", FAM="ПЕТР", OTS="СЕРГЕЕВИЧ", WORK="ЗАВОД N5", SEX="М", YEAR=1975,
         ENTRO=13, NEYRO=8, DOSTO=4),
    dict(NAME="СИДОРОВА", FAM="АННА", OTS="", WORK="ШКОЛА", SEX="Ж", YEAR=2001,
         ENTRO=24, NEYRO=0, DOSTO=9),
]
names = ["NAME", "FAM", "OTS", "WORK", "SEX", "YEAR", "ENTRO", "NEYRO", "DOSTO"]
failures = []

t = dbfread.DBF(path)
if t.encoding != "cp866":
    failures.append("dbfread: encoding %r" % t.encoding)
if t.field_names != names:
    failures.append("dbfread: fields %r" % t.field_names)
if t.date != datetime.date(2026, 12, 13):
    failures.append("dbfread: date %r" % t.date)
records = list(t)
if len(records) != 2 or len(t) != 2:
    failures.append("dbfread: %d records" % len(records))
for got, want in zip(records, expected):
    for k, v in want.items():
        if got[k] != v:
            failures.append("dbfread: %s = %r, expected %r" % (k, got[k], v))

table = dbf.Table(path)
table.open(dbf.READ_ONLY)
if table.codepage.name != "cp866" and "866" not in str(table.codepage):
    failures.append("dbf: code page %r" % (table.codepage,))
if [f.upper() for f in table.field_names] != names:
    failures.append("dbf: fields %r" % table.field_names)
if len(table) != 2:
    failures.append("dbf: %d records" % len(table))
for rec, want in zip(table, expected):
    for k, v in want.items():
        got = rec[k.lower()]
        if isinstance(got, str):
            got = got.strip()
        if got != v:
            failures.append("dbf: %s = %r, expected %r" % (k, got, v))
table.close()

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print("Vt3.dbf read back field by field by dbfread and dbf")
PY
