#!/usr/bin/env python3
"""psyexport's files read back by the programs users read them with, against the reports.

A working folder of a few blanks of each test (with the shipped comment banks), a register
and a sittings table is exported with its reports; the numbers each reader finds must be those
the reports print, and the register's tables those of their CSV.
Usage: read_back.py TOOL PSYEXPORT MAKE_FIXTURE
  TOOL: python (the csv module), r (read.csv and haven::read_sav), pspp (GET FILE,
  DISPLAY DICTIONARY, DESCRIPTIVES), libreoffice (--convert-to of the CSV) or dta (the Stata
  files of an export with --format all, by haven::read_dta, against the CSV and the .sav).
WORKDIR_STAGE holds the shipped comment banks. Exits 77 when the tool is missing.
"""
import csv
import datetime
import glob
import io
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from reading_back import finish, pspp_list

TOOL, PSYEXPORT, MAKE_FIXTURE = sys.argv[1:4]
STAGE = os.environ["WORKDIR_STAGE"]
NEEDS = {"python": None, "r": "Rscript", "pspp": "pspp", "libreoffice": "soffice",
         "dta": "Rscript"}
if NEEDS[TOOL] and shutil.which(NEEDS[TOOL]) is None:
    print(f"skipped: {NEEDS[TOOL]} is not installed (Debian: r-base-core and r-cran-haven, "
          "pspp, libreoffice-calc-nogui)")
    sys.exit(77)

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def column_of(code):
    """The column stem of a scale code: 1.10 -> s1_10."""
    return "s" + code.replace(".", "_")


def expected_from_reports(reports):
    """What the reports print: per test and record number, column -> value."""
    expected = {"yampolsky": {}, "leary": {}, "luscher": {}}
    for path in sorted(glob.glob(os.path.join(reports, "*.txt"))):
        test, rec = re.match(r"([a-z]+)-(\d+)", os.path.basename(path)).groups()
        text = open(path, encoding="utf-8", newline="").read()
        values = expected[test].setdefault(int(rec), {})
        for line in text.split("\r\n"):
            if test == "yampolsky":
                m = re.match(r"^(\d\.\d+)\s*\D.*│([ -]?\d\.\d|\s*-?\d+)║", line)
                if m:
                    kind = "z" if "." in m.group(2) else "pct"
                    values[column_of(m.group(1)) + "_" + kind] = m.group(2).strip()
            elif test == "leary":
                m = re.match(r"^[ >] ([A-P]{1,2}) .*│\s*(\d+)│", line)
                if m:
                    name = m.group(1)
                    sector = "PABCDEFGHIJKLMNO".find(name) if len(name) == 1 else -1
                    octant = ["AP", "BC", "DE", "FG", "HI", "JK", "LM", "NO"].index(name) \
                        if len(name) == 2 else -1
                    column = f"sec{sector + 1:02d}" if sector >= 0 else f"oct{octant + 1}"
                    values[column] = m.group(2)
                    if line.startswith(">"):
                        values["t_octant"] = str(octant + 1)
                m = re.match(r"^(DOM|LOV|AIN|NIC)=\s*(-?\d+)\s*│\s*(-?\d+|--)", line)
                if m:
                    values[m.group(1).lower()] = m.group(2)
                    if m.group(3) != "--":
                        values[m.group(1).lower() + "_norm"] = m.group(3)
            else:
                m = re.match(r"^\s*Строка кода выбора : (.*)$", line)
                if m:
                    values["code"] = m.group(1).strip()
    return expected


def compare(test, rows, expected, reader, number):
    """Each expected value in the rows read back; `number` makes a read value comparable."""
    by_rec = {int(float(r["rec"])): r for r in rows}
    check(sorted(by_rec) == sorted(expected[test]),
          f"{reader} {test}: records {sorted(by_rec)}, reports {sorted(expected[test])}")
    for rec, values in expected[test].items():
        for column, value in values.items():
            got = by_rec.get(rec, {}).get(column)
            want = value if column == "code" else number(value)
            check(got is not None and (got if column == "code" else number(got)) == want,
                  f"{reader} {test} rec {rec} {column}: read {got!r}, the report prints {value!r}")


BLANK_COLUMNS = ["blank_id", "started", "finished", "duration_s", "station"]
# What the companion table beside each of zor's databases holds for each record: the values
# of the blank columns by record number, all empty for a record without a row.
BLANKS = {}


def read_companions(path, records):
    data = open(path, "rb").read()
    count = int.from_bytes(data[4:8], "little")
    header, length = int.from_bytes(data[8:10], "little"), int.from_bytes(data[10:12], "little")
    fields = [("BLANK_ID", 36), ("RECNO", 10), ("RECCRC", 8), ("STARTED", 19),
              ("FINISHED", 19), ("STATION", 64), ("PAUSES", 3), ("CORRECTED", 19)]
    values = {rec: dict.fromkeys(BLANK_COLUMNS, "") for rec in records}
    for r in range(count):
        at, row = header + r * length + 1, {}
        for name, width in fields:
            row[name] = data[at:at + width].decode("ascii").strip()
            at += width
        started = datetime.datetime.fromisoformat(row["STARTED"])
        finished = datetime.datetime.fromisoformat(row["FINISHED"])
        values[int(row["RECNO"])] = {
            "blank_id": row["BLANK_ID"], "started": started.isoformat(),
            "finished": finished.isoformat(),
            "duration_s": str(int((finished - started).total_seconds())),
            "station": row["STATION"]}
    return values


def compare_blanks(test, rows, reader, columns=BLANK_COLUMNS):
    """The blank columns of the rows as the companion table holds them."""
    for row in rows:
        rec = int(float(row["rec"]))
        want = BLANKS[test][rec]
        got = {c: row.get(c) for c in columns}
        check(got == {c: want[c] for c in columns},
              f"{reader} {test} rec {rec}: read {got}, the companion table holds {want}")


ITEM_COLUMNS = ["blank_id", "item", "answer", "ms", "changes", "paused"]
NUMERIC_ITEM_COLUMNS = ["item", "ms", "changes", "paused"]
# What the items table beside each database holds for the exported blanks: the rows the items
# tables must have, in record order and item order.
ITEMS = {}


def read_items(path, ids):
    """The last live row of each identity and item, for the identities `ids` in their order."""
    data = open(path, "rb").read()
    count = int.from_bytes(data[4:8], "little")
    header, length = int.from_bytes(data[8:10], "little"), int.from_bytes(data[10:12], "little")
    last = {}
    for r in range(count):
        row = data[header + r * length:header + (r + 1) * length]
        if row[:1] != b" ":
            continue
        blank, item = row[1:37].decode("ascii"), int(row[37:40])
        last[(blank, item)] = {
            "blank_id": blank, "item": str(item), "answer": row[40:41].decode("ascii").strip(),
            "ms": str(int(row[41:51])), "changes": str(int(row[51:54])),
            "paused": "1" if row[54:55] == b"T" else "0"}
    return [last[key] for blank in ids for key in sorted(k for k in last if k[0] == blank)]


def compare_items(test, rows, reader):
    """The rows of an items table read back, its numbers as whole numbers, as the items table
    holds them."""
    got = [{c: (str(int(float(r[c]))) if c in NUMERIC_ITEM_COLUMNS else r[c])
            for c in ITEM_COLUMNS} for r in rows]
    check(got == ITEMS[test], f"{reader} {test}_items: read {got}, the items table holds "
          f"{ITEMS[test]}")


def export(folder, out):
    subprocess.run([MAKE_FIXTURE, folder, "register"], check=True)
    for bank in glob.glob(os.path.join(STAGE, "*.mbt")):
        shutil.copy(bank, folder)
    result = subprocess.run([PSYEXPORT, "--format", "all" if TOOL == "dta" else "both",
                             "--reports", "--out", out, folder],
                            capture_output=True, text=True)
    check(result.returncode == 0, f"psyexport ended with {result.returncode}: {result.stderr}")


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


NAMES = {"yampolsky": "name", "luscher": "name", "leary": "rated", "vt3": "surname"}
# The text columns, which every reader must take as the texts the csv module reads: names that
# a spreadsheet would take for formulas, the card order with its leading 0.
TEXTS = {"yampolsky": ["name"], "leary": ["rater", "rated"], "luscher": ["name", "cards"],
         "vt3": ["surname", "name", "patronymic", "workplace"]}
# The import line of the README.
LIBREOFFICE_FILTER = "CSV:44,34,76,1,,,true"
CYRILLIC = {"yampolsky": "Петрова Анна Ивановна", "luscher": "Орлова Мария",
            "leary": "Сидорова Е. А.", "vt3": "Петрова"}


def number(text):
    return round(float(text), 1)


REGISTER_TABLES = ("respondents", "respondents_wide")
# A register's time, date or number as the CSV writes it, from what a reader gives.
PSPP_MONTHS = {m: i + 1 for i, m in enumerate(
    ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"])}


def same_value(got, want):
    if got == want:
        return True
    try:
        return float(got) == float(want)
    except (TypeError, ValueError):
        return False


def compare_register(table, rows, csv_rows, reader, columns=None):
    """The rows of a register's table read back, value for value, as its CSV holds them."""
    want = csv_rows[table]
    check(len(rows) == len(want), f"{reader} {table}: {len(rows)} rows, the CSV {len(want)}")
    for got, row in zip(rows, want):
        for column in columns or row:
            check(same_value(got.get(column), row[column]),
                  f"{reader} {table} {column}: read {got.get(column)!r}, the CSV {row[column]!r}")


def check_register_csv(csv_rows):
    """The register's CSV tables: the people, and each test's rows of a sitting named."""
    people = {r["surname"]: r for r in csv_rows["respondents"]}
    check(sorted(people) == ["Ёлкин", "Орлова", "Петрова"], f"respondents: {sorted(people)}")
    check(people["Петрова"]["note"] == 'левша, "Аня"' and people["Петрова"]["birth"] ==
          "1991-03-05", f"respondents: {people['Петрова']}")
    wide = {r["surname"]: r for r in csv_rows["respondents_wide"]}
    check(sorted(wide) == ["Орлова", "Петрова"], f"respondents_wide: {sorted(wide)}")
    petrova = people["Петрова"]["respondent_id"]
    by_blank = {r["blank_id"]: r for r in csv_rows["yampolsky"] if r["blank_id"]}
    latest = by_blank["a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d"]
    check((latest["respondent_id"], latest["group"]) == (petrova, "7Б"),
          f"yampolsky: the respondent of a sitting's blank, read {latest}")
    alone = by_blank["0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"]
    check((alone["respondent_id"], alone["group"]) == ("", ""),
          f"yampolsky: a blank outside any sitting, read {alone}")
    z = [c for c in latest if c.endswith("_z")]
    check(len(z) == 25 and all(wide["Петрова"]["yampolsky_" + c] == latest[c] for c in z),
          "respondents_wide: the Z of the latest Yampolsky blank")


def compare_texts(test, rows, csv_rows, reader):
    for column in TEXTS[test]:
        got, want = [r.get(column) for r in rows], [r[column] for r in csv_rows[test]]
        check(got == want, f"{reader} {test} {column}: read {got}, the CSV holds {want}")


def main():
    work = tempfile.mkdtemp(prefix="psyexport-read-")
    folder, out = os.path.join(work, "folder"), os.path.join(work, "out")
    try:
        export(folder, out)
        expected = expected_from_reports(os.path.join(out, "reports"))
        check(len(expected["yampolsky"]) == 4 and len(expected["leary"]) == 3
              and len(expected["luscher"]) == 3, f"reports: {sorted(os.listdir(out))}")
        csv_rows = {t: read_csv(os.path.join(out, t + ".csv"))
                    for t in list(NAMES) + list(REGISTER_TABLES)}
        check_register_csv(csv_rows)
        for test, database in (("yampolsky", "tyatest"), ("leary", "lyrtest"),
                               ("luscher", "lustest"), ("vt3", "Vt3")):
            BLANKS[test] = read_companions(os.path.join(folder, database + "_blanks.dbf"),
                                           [int(r["rec"]) for r in csv_rows[test]])
            ITEMS[test] = read_items(os.path.join(folder, database + "_items.dbf"),
                                     [r["blank_id"] for r in csv_rows[test] if r["blank_id"]])
        check([len(ITEMS[t]) for t in NAMES] == [6, 3, 3, 2], f"item rows of the fixture: {ITEMS}")
        check(sum(1 for t in BLANKS.values() for v in t.values() if v["blank_id"]) == 8
              and sum(1 for t in BLANKS.values() for v in t.values() if not v["blank_id"]) == 5,
              f"companion rows of the fixture: {BLANKS}")
        globals()["check_" + TOOL](out, work, expected, csv_rows)
    finally:
        shutil.rmtree(work)
    finish(TOOL, failures)


def check_python(out, work, expected, csv_rows):
    for test in ("yampolsky", "leary", "luscher"):
        compare(test, csv_rows[test], expected, "csv module", number)
    for test, name in NAMES.items():
        check(CYRILLIC[test] in [r[name] for r in csv_rows[test]], f"csv module {test} names")
        book = read_csv(os.path.join(out, test + ".codebook.csv"))
        check([b["variable"] for b in book] == list(csv_rows[test][0].keys()),
              f"codebook of {test} names its columns in order")
    check(csv_rows["yampolsky"][1]["name"] == 'Ёлкин Ю., "Юра"', "quotes and comma in a name")
    check([r["rater"] for r in csv_rows["leary"]][2] == "=1+1", "a formula's text in a name")
    check(csv_rows["luscher"][1]["cards"] == "0 1 2 3 4 5 6 7", "the card order's leading 0")
    for row in csv_rows["luscher"]:
        places = {int(card): i + 1 for i, card in enumerate(row["cards"].split())}
        check(all(row[f"pos_c{c}"] == str(places[c]) for c in range(8)),
              f"csv module luscher: the places of {row['cards']}")
    for test in BLANKS:
        compare_blanks(test, csv_rows[test], "csv module")
        compare_items(test, read_csv(os.path.join(out, test + "_items.csv")), "csv module")
        book = read_csv(os.path.join(out, test + "_items.codebook.csv"))
        check([b["variable"] for b in book] == ITEM_COLUMNS,
              f"codebook of {test}_items names its columns in order")
    check([r["age"] for r in csv_rows["yampolsky"]] == ["34", "", "26", "62"],
          f"csv module yampolsky ages: {[r['age'] for r in csv_rows['yampolsky']]}")
    check([(r["test_date"], r["age"]) for r in csv_rows["vt3"]] ==
          [("2026-05-20", "41"), ("", ""), ("2027-01-02", "42")],
          f"csv module vt3 test dates and ages: {csv_rows['vt3']}")
    check(csv_rows["yampolsky"][0]["sex"] == "Ж" and csv_rows["yampolsky"][0]["birth"] ==
          "1991-03-05", "sex letter and ISO date")
    for table in REGISTER_TABLES:
        book = read_csv(os.path.join(out, table + ".codebook.csv"))
        check([b["variable"] for b in book] == list(csv_rows[table][0].keys()),
              f"codebook of {table} names its columns in order")


R_PRELUDE = r"""
args <- commandArgs(trailingOnly = TRUE)
suppressMessages(library(haven))
# The values of a read_sav as the CSV writes them: times and dates as ISO texts.
plain <- function(s) as.data.frame(lapply(s, function(v) {
  if (inherits(v, "POSIXct")) format(v, "%Y-%m-%dT%H:%M:%S", tz = "UTC")
  else if (inherits(v, "Date")) format(v) else as.vector(v)
}), stringsAsFactors = FALSE)
"""


R_SCRIPT = R_PRELUDE + r"""
for (test in c("yampolsky", "leary", "luscher", "vt3")) {
  d <- read.csv(file.path(args[1], paste0(test, ".csv")), encoding = "UTF-8",
                colClasses = "character")
  write.csv(d, file.path(args[2], paste0(test, ".csv.r")), row.names = FALSE,
            fileEncoding = "UTF-8")
  # As the README reads it, the types left to read.csv.
  d <- read.csv(file.path(args[1], paste0(test, ".csv")), encoding = "UTF-8")
  write.csv(d, file.path(args[2], paste0(test, ".typed.r")), row.names = FALSE,
            fileEncoding = "UTF-8")
  s <- read_sav(file.path(args[1], paste0(test, ".sav")))
  labels <- vapply(s, function(v) { l <- attr(v, "label"); if (is.null(l)) "" else l }, "")
  classes <- vapply(s, function(v) class(v)[1], "")
  writeLines(paste(names(s), classes), file.path(args[2], paste0(test, ".classes.r")))
  s <- plain(s)
  write.csv(s, file.path(args[2], paste0(test, ".sav.r")), row.names = FALSE,
            fileEncoding = "UTF-8", na = "")
  writeLines(labels, file.path(args[2], paste0(test, ".labels.r")), useBytes = TRUE)
  items <- paste0(test, "_items")
  d <- read.csv(file.path(args[1], paste0(items, ".csv")), encoding = "UTF-8",
                colClasses = "character")
  write.csv(d, file.path(args[2], paste0(items, ".csv.r")), row.names = FALSE,
            fileEncoding = "UTF-8")
  s <- as.data.frame(lapply(read_sav(file.path(args[1], paste0(items, ".sav"))), as.vector),
                     stringsAsFactors = FALSE)
  write.csv(s, file.path(args[2], paste0(items, ".sav.r")), row.names = FALSE,
            fileEncoding = "UTF-8", na = "")
}
for (table in c("respondents", "respondents_wide")) {
  s <- read_sav(file.path(args[1], paste0(table, ".sav")))
  writeLines(paste(names(s), vapply(s, function(v) class(v)[1], "")),
             file.path(args[2], paste0(table, ".classes.r")))
  s <- plain(s)
  write.csv(s, file.path(args[2], paste0(table, ".sav.r")), row.names = FALSE,
            fileEncoding = "UTF-8", na = "")
}
"""


R_NUMERIC = r"""
args <- commandArgs(trailingOnly = TRUE)
suppressMessages(library(haven))
for (test in c("yampolsky", "leary")) {
  s <- read_sav(file.path(args[1], paste0(test, ".sav")))
  l <- attr(s$q001, "labels")
  writeLines(c(class(s$q001)[1], typeof(s$q001), paste(names(l), l)),
             file.path(args[2], paste0(test, ".numeric.classes.r")), useBytes = TRUE)
  write.csv(as.data.frame(lapply(s, as.vector), stringsAsFactors = FALSE),
            file.path(args[2], paste0(test, ".numeric.r")), row.names = FALSE,
            fileEncoding = "UTF-8", na = "")
}
for (test in c("yampolsky", "leary", "vt3")) {
  d <- read.csv(file.path(args[1], paste0(test, "_scores_long.csv")), encoding = "UTF-8")
  write.csv(d, file.path(args[2], paste0(test, ".long.r")), row.names = FALSE,
            fileEncoding = "UTF-8", na = "")
}
"""

# The columns of a scale's values in the long table, and the wide column's ending for each.
LONG_VALUES = {"raw": "_raw", "pct": "_pct", "z": "_z", "norm": "_norm", "level": "_level"}


def export_numeric(folder, out):
    """The same folder exported again with the answers as numbers."""
    result = subprocess.run([PSYEXPORT, "--numeric-answers", "--long-scores", "--format", "both",
                             "--out", out, folder], capture_output=True, text=True)
    check(result.returncode == 0, f"psyexport --numeric-answers: {result.stderr}")


def value_of(text):
    """A number as read back; None for an empty cell."""
    return None if text in ("", "NA") else round(float(text), 1)


def answer_code(stored):
    return {"+": "1", "-": "0"}.get(stored, "")


def check_long(test, rows, wide, reader):
    """Each long row's values are those of its blank's wide row, under the scale's columns."""
    per_blank = len(rows) // max(len(wide), 1)
    check(len(rows) == per_blank * len(wide) and per_blank > 0,
          f"{reader} {test}_scores_long: {len(rows)} rows for {len(wide)} blanks")
    for i, row in enumerate(rows):
        blank = wide[i // per_blank]
        check(str(int(float(row["rec"]))) == blank["rec"], f"{reader} {test} long rec")
        for value, ending in LONG_VALUES.items():
            column = row["scale"] + ending if row["scale"] + ending in blank else (
                row["scale"] if value == "raw" else None)
            want = blank[column] if column else ""
            check(value_of(row[value]) == value_of(want),
                  f"{reader} {test} long {row['scale']} {value}: {row[value]!r}, wide {want!r}")


def check_numeric_r(work, csv_rows):
    numeric = os.path.join(work, "numeric")
    export_numeric(os.path.join(work, "folder"), numeric)
    run_r(work, "numeric.R", R_NUMERIC, numeric)
    for test in ("yampolsky", "leary"):
        classes = open(os.path.join(work, f"{test}.numeric.classes.r"), encoding="utf-8").read()
        check(classes.split("\n")[:4] == ["haven_labelled", "double", "да 1", "нет 0"],
              f"R read_sav {test}: q001 a labelled number, read {classes!r}")
        rows = read_csv(os.path.join(work, f"{test}.numeric.r"))
        answers = [k for k in csv_rows[test][0] if re.fullmatch(r"q\d{3}", k)]
        check([[value_of(r[q]) for q in answers] for r in rows] ==
              [[value_of(answer_code(r[q])) for q in answers] for r in csv_rows[test]],
              f"R read_sav {test}: the answers as 1, 0 and missing")
    for test in ("yampolsky", "leary", "vt3"):
        check_long(test, read_csv(os.path.join(work, f"{test}.long.r")), csv_rows[test], "R")


def run_r(work, name, text, out):
    """Runs the R script `text` on the files of `out`, its own written into `work`; a missing
    haven skips the test."""
    script = os.path.join(work, name)
    open(script, "w", encoding="utf-8").write(text)
    result = subprocess.run(["Rscript", script, out, work], capture_output=True, text=True,
                            env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"))
    if "there is no package called" in result.stderr:
        print("skipped: haven is not installed (Debian: r-cran-haven)")
        sys.exit(77)
    check(result.returncode == 0, f"Rscript {name}: {result.stderr}")


def check_r(out, work, expected, csv_rows):
    run_r(work, "read.R", R_SCRIPT, out)
    for test in NAMES:
        for source in ("csv", "sav"):
            rows = read_csv(os.path.join(work, f"{test}.{source}.r"))
            if test != "vt3":
                compare(test, rows, expected, f"R {source}", number)
                compare_blanks(test, rows, f"R {source}")
            check(CYRILLIC[test] in [r[NAMES[test]] for r in rows], f"R {source} {test} names")
            check([(r["rec"], r["sex"]) for r in rows] ==
                  [(str(int(float(r["rec"]))), r["sex"]) for r in csv_rows[test]],
                  f"R {source} {test}: the rows and sexes of the CSV")
        for source in ("typed", "sav"):
            compare_texts(test, read_csv(os.path.join(work, f"{test}.{source}.r")), csv_rows,
                          f"R {source}")
        for source in ("csv", "sav"):
            compare_items(test, read_csv(os.path.join(work, f"{test}_items.{source}.r")),
                          f"R {source}")
    sav = read_csv(os.path.join(work, "yampolsky.sav.r"))
    check(sav[0]["birth"] == "1991-03-05" and sav[1]["birth"] == "",
          f"R read_sav dates: {sav[0]['birth']!r}, {sav[1]['birth']!r}")
    for test in BLANKS:
        classes = open(os.path.join(work, f"{test}.classes.r"), encoding="utf-8").read()
        check("started POSIXct" in classes and "finished POSIXct" in classes,
              f"R read_sav {test}: the times as date-times, read {classes}")
        check(test != "vt3" or "test_date Date" in classes,
              f"R read_sav vt3: the test date as a date, read {classes}")
    labels = open(os.path.join(work, "yampolsky.labels.r"), encoding="utf-8").read()
    check("1.1 Раздражительность — %" in labels and "Начало теста" in labels
          and "Возраст при тестировании, полных лет" in labels, "R read_sav variable labels")
    vt3 = read_csv(os.path.join(work, "vt3.sav.r"))
    check([r["e_level"] for r in vt3] == [r["e_level"] for r in csv_rows["vt3"]],
          "R read_sav vt3 levels")
    for table in REGISTER_TABLES:
        compare_register(table, read_csv(os.path.join(work, f"{table}.sav.r")), csv_rows,
                         "R read_sav")
    classes = open(os.path.join(work, "respondents_wide.classes.r"), encoding="utf-8").read()
    check("birth Date" in classes and "yampolsky_stored POSIXct" in classes
          and "kmt_score numeric" in classes, f"R read_sav respondents_wide: types {classes}")
    check_numeric_r(work, csv_rows)


def check_pspp_blanks(test, rows):
    """The LIST of the blank columns: the times as SPSS date-times, a missing number as "."."""
    header = ["rec"] + BLANK_COLUMNS
    check(any(r[:1] == ["started"] and "DATETIME20.0" in r for r in rows),
          f"pspp {test}: started is a DATETIME20 variable")
    listed = rows[rows.index(header) + 1:] if header in rows else []
    check(len(listed) == len(BLANKS[test]), f"pspp {test}: LIST of {listed}")
    for row in listed:
        values = dict(zip(header, row))
        for column in ("started", "finished"):
            values[column] = "" if values[column] == "." else datetime.datetime.strptime(
                values[column], "%d-%b-%Y %H:%M:%S").isoformat()
        values["duration_s"] = "" if values["duration_s"] == "." else values["duration_s"]
        compare_blanks(test, [values], "pspp")


def pspp_value(text):
    """A value PSPP lists, as the CSV writes it: "." for a missing number, dates 1991/03/05,
    times 05-MAR-1991 10:00:00."""
    text = text.strip()
    if re.match(r"^\d{4}/\d\d/\d\d$", text):
        return text.replace("/", "-")
    m = re.match(r"^(\d\d)-([A-Z]{3})-(\d{4})(?: (\d\d:\d\d:\d\d))?$", text)
    if m:
        day = f"{m.group(3)}-{PSPP_MONTHS[m.group(2)]:02d}-{m.group(1)}"
        return day + ("T" + m.group(4) if m.group(4) else "")
    return "" if text == "." else text


def run_pspp(syntax, text, what):
    """PSPP's CSV output of the syntax `text`, written to the file `syntax`."""
    open(syntax, "w", encoding="utf-8").write(text)
    result = subprocess.run(["pspp", "-O", "format=csv", syntax], capture_output=True, text=True)
    check(result.returncode == 0, f"pspp {what}: {result.stderr}")
    return result.stdout


def check_pspp_register(out, work, csv_rows):
    """The register's SPSS files LISTed by PSPP, against their CSV."""
    for table, columns in (("respondents", ["respondent_id", "surname", "birth", "group", "added"]),
                           ("respondents_wide", ["respondent_id", "yampolsky_s1_1_z",
                                                 "yampolsky_stored", "leary_ideal_dom",
                                                 "luscher_code", "vt3_e", "kmt_score"])):
        text = run_pspp(os.path.join(work, table + ".sps"),
                        f"GET FILE='{os.path.join(out, table + '.sav')}'.\n"
                        f"LIST VARIABLES={' '.join(columns)}.\n", table)
        rows = list(csv.reader(io.StringIO(text)))
        listed = rows[rows.index(columns) + 1:] if columns in rows else []
        compare_register(table, [dict(zip(columns, map(pspp_value, r))) for r in listed],
                         csv_rows, "pspp", columns)


def cronbach_alpha(rows):
    """Of the items' columns of the rows, by sample variances."""
    k = len(rows[0])
    items = sum(statistics.variance(column) for column in zip(*rows))
    return k / (k - 1) * (1 - items / statistics.variance([sum(r) for r in rows]))


def check_numeric_pspp(work, csv_rows):
    """RELIABILITY on the numeric answers of the Yampolsky blanks, on the items that every
    blank answered, against the alpha of the CSV's answers."""
    numeric = os.path.join(work, "numeric")
    export_numeric(os.path.join(work, "folder"), numeric)
    rows = csv_rows["yampolsky"]
    items = [k for k in rows[0] if re.fullmatch(r"q\d{3}", k) and all(r[k] for r in rows)]
    want = cronbach_alpha([[int(answer_code(r[q])) for q in items] for r in rows])
    text = run_pspp(os.path.join(work, "numeric.sps"),
                    f"GET FILE='{os.path.join(numeric, 'yampolsky.sav')}'.\n"
                    f"DISPLAY DICTIONARY /VARIABLES={items[0]}.\n"
                    f"RELIABILITY /VARIABLES={' '.join(items)} /MODEL=ALPHA.\n", "numeric")
    check(re.search(rf"^{items[0]},\d+,.*,F1\.0,F1\.0$", text, re.M) is not None,
          f"pspp numeric: {items[0]} a number F1.0, read {text}")
    check(re.search(r",0,нет\n,1,да", text) is not None, "pspp numeric: the answers' labels")
    # Printed with two decimals.
    got = re.search(r"Cronbach's Alpha,N of Items\n(-?[\d.]+),(\d+)", text)
    check(got is not None and abs(float(got.group(1)) - want) <= 0.005 + 1e-9
          and int(got.group(2)) == len(items),
          f"pspp RELIABILITY: alpha {got and got.groups()}, of the CSV {want:.3f}")


def check_pspp(out, work, expected, csv_rows):
    for test in ("yampolsky", "leary", "luscher", "vt3"):
        syntax = os.path.join(work, test + ".sps")
        sav = os.path.join(out, test + ".sav")
        numeric = {"yampolsky": "s1_1_pct s1_1_z s3_2_pct", "leary": "dom lov_norm ain",
                   "luscher": "text1 text5", "vt3": "e n l"}[test]
        listed = "rec " + " ".join(BLANK_COLUMNS) if test in BLANKS else "rec"
        text = run_pspp(syntax,
                        f"GET FILE='{sav}'.\nSYSFILE INFO FILE='{sav}'.\nDISPLAY DICTIONARY.\n"
                        f"DESCRIPTIVES VARIABLES={numeric}.\nLIST VARIABLES={listed}.\n", test)
        check(re.search(r"Encoding,UTF-8", text) is not None, f"pspp {test}: UTF-8 declared")
        check(re.search(r"Compression,SAV", text) is not None, f"pspp {test}: compressed by rows")
        check("мужской" in text and "женский" in text, f"pspp {test}: value labels of sex")
        rows = list(csv.reader(io.StringIO(text)))
        labels = {r[0]: r[2] for r in rows if len(r) > 2 and r[1].isdigit()}
        stats = {r[0]: r for r in rows if len(r) == 6 and r[1].isdigit()}
        for variable in numeric.split():
            label = labels.get(variable)
            row = stats.get(label)
            check(row is not None, f"pspp {test}: DESCRIPTIVES of {variable} ({label})")
            if row is None:
                continue
            values = [number(r[variable]) for r in csv_rows[test]]
            check(round(float(row[2]), 2) == round(statistics.mean(values), 2),
                  f"pspp {test} {variable}: mean {row[2]}, of the rows {statistics.mean(values)}")
            check((number(row[4]), number(row[5])) == (min(values), max(values)),
                  f"pspp {test} {variable}: minimum and maximum {row[4]}, {row[5]}")
        if test in BLANKS:
            check_pspp_blanks(test, rows)
        if test == "leary":
            check("Реальная оценка" in text and "Оценка идеала" in text,
                  "pspp leary: value labels of the kind")
        failed, listed = pspp_list(os.path.join(out, test + "_items.sav"), ITEM_COLUMNS, syntax)
        check(failed is None, f"pspp {test}_items: {failed}")
        compare_items(test, [dict(zip(ITEM_COLUMNS, r)) for r in listed], "pspp")
    check_pspp_register(out, work, csv_rows)
    # The report's numbers were the CSV's (python test); the PSPP means are those of the rows.
    compare("yampolsky", csv_rows["yampolsky"], expected, "csv for pspp", number)
    check_numeric_pspp(work, csv_rows)


R_DTA = R_PRELUDE + r"""
# Each variable's name, class, label and value labels, one a line.
described <- function(s) vapply(names(s), function(n) {
  v <- s[[n]]
  l <- attr(v, "label"); if (is.null(l)) l <- ""
  codes <- attr(v, "labels")
  paste(n, class(v)[1], l, paste(codes, names(codes), sep = "=", collapse = "|"), sep = "\t")
}, "")
for (file in list.files(args[1], pattern = "[.]dta$")) {
  table <- sub("[.]dta$", "", file)
  s <- read_dta(file.path(args[1], file))
  write.csv(plain(s), file.path(args[2], paste0(table, ".dta.r")), row.names = FALSE,
            fileEncoding = "UTF-8", na = "")
  writeLines(described(s), file.path(args[2], paste0(table, ".dta.meta")), useBytes = TRUE)
  writeLines(described(read_sav(file.path(args[1], paste0(table, ".sav")))),
             file.path(args[2], paste0(table, ".sav.meta")), useBytes = TRUE)
}
"""


def read_meta(path):
    """A table's variables as R describes them: name to (class, label, value labels)."""
    with open(path, encoding="utf-8") as f:
        return {n: (c, l, v) for n, c, l, v in (line.rstrip("\n").split("\t") for line in f)}


def check_dta(out, work, expected, csv_rows):
    """Every table with a .sav has a .dta: its values those of the CSV, its labels those of
    the codebook, the value labels of its numbers those of the .sav."""
    run_r(work, "read_dta.R", R_DTA, out)
    sav = sorted(f[:-4] for f in os.listdir(out) if f.endswith(".sav"))
    dta = sorted(f[:-4] for f in os.listdir(out) if f.endswith(".dta"))
    check(dta == sav and len(dta) == 10, f"the .dta files {dta}, the .sav files {sav}")
    for table in dta:
        rows = read_csv(os.path.join(out, table + ".csv"))
        compare_register(table, read_csv(os.path.join(work, table + ".dta.r")), {table: rows},
                         "R read_dta")
        book = {b["variable"]: b for b in read_csv(os.path.join(out, table + ".codebook.csv"))}
        meta = read_meta(os.path.join(work, table + ".dta.meta"))
        sav_meta = read_meta(os.path.join(work, table + ".sav.meta"))
        check(list(meta) == list(book), f"R read_dta {table}: the names {list(meta)}")
        for name, (kind, label, values) in meta.items():
            check(label == book[name]["label"][:80], f"R read_dta {table} {name}: label {label!r}")
            numeric = kind != "character"
            want = sav_meta[name][2] if numeric else ""
            # Stata keeps a set's labels in the order of their values.
            check(sorted(values.split("|")) == sorted(want.split("|")),
                  f"R read_dta {table} {name}: value labels {values!r}, the .sav {want!r}")
            check(numeric or not sav_meta[name][2] or
                  "в .dta без меток значений" in book[name]["codes"],
                  f"codebook of {table}: {name}'s value labels not told as left out")
    classes = {n: c for n, (c, _, _) in read_meta(os.path.join(work, "yampolsky.dta.meta")).items()}
    check((classes["birth"], classes["started"], classes["q001"]) ==
          ("Date", "POSIXct", "character"), f"R read_dta yampolsky: types {classes}")
    levels = read_meta(os.path.join(work, "vt3.dta.meta"))["e_level"]
    check(levels[0] == "haven_labelled" and "3=средний" in levels[2],
          f"R read_dta vt3 e_level: {levels}")


def convert_by_libreoffice(out, work, table):
    """The CSV of the table imported as the README says and saved again; its rows."""
    converted = os.path.join(work, "converted")
    result = subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"),
         "--headless", f"--infilter={LIBREOFFICE_FILTER}", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", converted,
         os.path.join(out, table + ".csv")],
        capture_output=True, text=True, timeout=300, env=dict(os.environ, HOME=work))
    check(result.returncode == 0, f"libreoffice {table}: {result.stderr}")
    return read_csv(os.path.join(converted, table + ".csv"))


def check_libreoffice(out, work, expected, csv_rows):
    for test in ("yampolsky", "leary", "luscher", "vt3"):
        rows = convert_by_libreoffice(out, work, test)
        check(CYRILLIC[test] in [r[NAMES[test]] for r in rows],
              f"libreoffice {test}: Cyrillic names intact, read {[r[NAMES[test]] for r in rows]}")
        if test != "vt3":
            compare(test, rows, expected, "libreoffice", number)
            compare_blanks(test, rows, "libreoffice")
        compare_texts(test, rows, csv_rows, "libreoffice")
        compare_items(test, convert_by_libreoffice(out, work, test + "_items"), "libreoffice")


main()
