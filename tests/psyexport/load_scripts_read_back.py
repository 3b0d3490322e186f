#!/usr/bin/env python3
"""The export's load.R and load.sps run on a fresh export, against its CSV, codebooks and codes.

A working folder of a few blanks of each test (with the shipped question banks) is exported as
CSV; R sources load.R, PSPP runs load.sps: every column must come with the codebook's label,
every coded column with the codes of its codes file, and the values, typed, must be the CSV's.
Usage: load_scripts_read_back.py TOOL PSYEXPORT MAKE_FIXTURE
  TOOL: r (Rscript) or pspp. WORKDIR_STAGE holds the shipped banks. Exits 77 when the tool is
  missing.
"""
import csv
import datetime
import glob
import io
import os
import shutil
import subprocess
import sys
import tempfile

from reading_back import checker, finish, read_csv

TOOL, PSYEXPORT, MAKE_FIXTURE = sys.argv[1:4]
STAGE = os.environ["WORKDIR_STAGE"]
NEEDS = {"r": "Rscript", "pspp": "pspp"}
if shutil.which(NEEDS[TOOL]) is None:
    print(f"skipped: {NEEDS[TOOL]} is not installed (Debian: r-base-core, pspp)")
    sys.exit(77)

TABLES = ["yampolsky", "leary", "luscher", "vt3", "yampolsky_items", "leary_items",
          "luscher_items", "vt3_items", "respondents", "respondents_wide"]
# Columns of each kind, as the readers must type them.
DATES = {"yampolsky": ["birth", "filled"], "vt3": ["test_date"]}
TIMES = {"yampolsky": ["started", "finished"], "vt3": ["started", "finished"]}
TEXTS = {"yampolsky": ["name", "sex", "blank_id", "q001"], "luscher": ["cards", "sex"],
         "vt3_items": ["blank_id", "answer"]}

failures = []
check = checker(failures)


def export(folder, out):
    subprocess.run([MAKE_FIXTURE, folder, "register"], check=True)
    for bank in glob.glob(os.path.join(STAGE, "*.mbt")):
        shutil.copy(bank, folder)
    result = subprocess.run([PSYEXPORT, "--format", "csv", "--out", out, folder],
                            capture_output=True, text=True)
    check(result.returncode == 0, f"psyexport ended with {result.returncode}: {result.stderr}")


def expected(out, table):
    """The codebook's labels and the value labels of the codes file (the answers' stored
    + and - are texts kept as they are, with no value labels)."""
    labels = {r["variable"]: r["label"] for r in read_csv(os.path.join(out, table + ".codebook.csv"))}
    codes = {}
    for r in read_csv(os.path.join(out, table + ".codes.csv")):
        if not (r["variable"].startswith("q") and r["code"] in "+-"):
            codes.setdefault(r["variable"], set()).add((r["code"], r["label"]))
    return labels, codes


def same_value(got, want):
    """A value as R writes it back: numbers as numbers, "3" for the CSV's "3.0"."""
    try:
        return got == want or float(got) == float(want)
    except ValueError:
        return False


R_DUMP = r"""
source(file.path(commandArgs(trailingOnly = TRUE)[1], "load.R"), chdir = TRUE)
out <- NULL
for (t in names(psy)) for (v in names(psy[[t]])) {
  x <- psy[[t]][[v]]
  codes <- attr(x, "labels")
  text <- if (inherits(x, "POSIXct")) format(x, "%Y-%m-%dT%H:%M:%S") else
    if (inherits(x, "Date")) format(x, "%Y-%m-%d") else as.character(as.vector(x))
  text[is.na(text)] <- ""
  out <- rbind(out, data.frame(table = t, variable = v, class = class(as.vector(x))[1],
    kind = if (inherits(x, "Date")) "Date" else if (inherits(x, "POSIXct")) "POSIXct" else "",
    label = attr(x, "label"),
    codes = if (is.null(codes)) "" else paste(paste0(codes, "=", names(codes)), collapse = "|"),
    values = paste(text, collapse = "|")))
}
write.csv(out, commandArgs(trailingOnly = TRUE)[2], row.names = FALSE, fileEncoding = "UTF-8")
"""


def check_r(out, work):
    script, dump = os.path.join(work, "dump.R"), os.path.join(work, "dump.csv")
    open(script, "w", encoding="utf-8").write(R_DUMP)
    result = subprocess.run(["Rscript", script, out, dump], capture_output=True, text=True)
    check(result.returncode == 0, f"R: {result.stderr}")
    if result.returncode != 0:
        return
    got = {(r["table"], r["variable"]): r for r in read_csv(dump)}
    for table in TABLES:
        labels, codes = expected(out, table)
        rows = read_csv(os.path.join(out, table + ".csv"))
        for variable, label in labels.items():
            r = got.get((table, variable))
            check(r is not None and r["label"] == label, f"R {table}.{variable}: label {r}")
            if r is None:
                continue
            pairs = {tuple(p.split("=", 1)) for p in r["codes"].split("|")} if r["codes"] else set()
            check(pairs == codes.get(variable, set()), f"R {table}.{variable}: codes {pairs}")
            values = [row[variable] for row in rows]
            check(all(map(same_value, r["values"].split("|"), values)),
                  f"R {table}.{variable}: {r['values']} for {values}")
        for variable in DATES.get(table, []) + TIMES.get(table, []):
            kind = "Date" if variable in DATES.get(table, []) else "POSIXct"
            check(got[(table, variable)]["kind"] == kind, f"R {table}.{variable}: not a {kind}")
        for variable in TEXTS.get(table, []):
            check(got[(table, variable)]["class"] == "character", f"R {table}.{variable}: text")
    check(got[("leary", "kind")]["class"] == "integer", "R leary.kind: an integer")


def pspp_tables(text):
    """Each table's dictionary: its variables' rows, and its value labels' rows."""
    sections = text.split("Table: Variables\n")[1:]
    found = []
    for section in sections:
        rows = list(csv.reader(io.StringIO(section)))
        variables = [r for r in rows if len(r) == 9 and r[1].isdigit()]
        cut = section.split("Table: Value Labels\n")
        values, variable = [], None
        if len(cut) > 1:
            for r in list(csv.reader(io.StringIO(cut[1])))[1:]:
                if len(r) != 3:
                    break
                variable = r[0] or variable
                values.append((variable, r[1], r[2]))
        found.append((variables, values))
    return found


def pspp_time(text):
    return datetime.datetime.strptime(text, "%d-%b-%Y %H:%M:%S").strftime("%Y-%m-%dT%H:%M:%S")


def check_pspp(out, work):
    syntax = os.path.join(work, "check.sps")
    shown = "".join(f"DATASET ACTIVATE {t}.\nDISPLAY DICTIONARY.\n" for t in TABLES)
    listed = "DATASET ACTIVATE yampolsky.\nLIST VARIABLES=rec birth started cards.\n"
    load = open(os.path.join(out, "load.sps"), encoding="utf-8").read()
    open(syntax, "w", encoding="utf-8").write(load + shown + listed.replace(" cards", ""))
    result = subprocess.run(["pspp", "-O", "format=csv", syntax], capture_output=True,
                            text=True, cwd=out)
    check(result.returncode == 0 and "error" not in result.stdout,
          f"pspp: {result.stdout[:2000]} {result.stderr}")
    dictionaries = pspp_tables(result.stdout)
    check(len(dictionaries) == len(TABLES), f"pspp: {len(dictionaries)} dictionaries shown")
    for table, (variables, values) in zip(TABLES, dictionaries):
        labels, codes = expected(out, table)
        check([v[0] for v in variables] == list(labels), f"pspp {table}: variables in order")
        by_name = {v[0]: v for v in variables}
        for variable, label in labels.items():
            v = by_name.get(variable)
            check(v is not None and v[2] == label, f"pspp {table}.{variable}: label {v}")
        formats = {v[0]: v[7] for v in variables}
        for variable in DATES.get(table, []):
            check(formats.get(variable) == "SDATE10", f"pspp {table}.{variable}: {formats}")
        for variable in TIMES.get(table, []):
            check(formats.get(variable) == "DATETIME20.0", f"pspp {table}.{variable}: time")
        for variable in TEXTS.get(table, []):
            check(formats.get(variable, "").startswith("A"), f"pspp {table}.{variable}: text")
        want = {(labels[v] or v, code, label) for v, pairs in codes.items() for code, label in pairs}
        check(set(values) == want, f"pspp {table}: value labels {values}, the codes file {want}")
    rows = read_csv(os.path.join(out, "yampolsky.csv"))
    text = result.stdout.split("Table: Data List\n")[-1]
    got = [r for r in csv.reader(io.StringIO(text)) if r and r[0].isdigit()]
    want = [[r["rec"], r["birth"].replace("-", "/") or ".", r["started"]] for r in rows]
    got = [[r[0], r[1], pspp_time(r[2]) if r[2] != "." else ""] for r in got]
    check(got == want, f"pspp yampolsky: listed {got}, the CSV {want}")


def main():
    work = tempfile.mkdtemp(prefix="psyexport-load-")
    folder, out = os.path.join(work, "folder"), os.path.join(work, "out")
    try:
        export(folder, out)
        globals()["check_" + TOOL](out, work)
    finally:
        shutil.rmtree(work)
    finish(TOOL, failures)


main()
