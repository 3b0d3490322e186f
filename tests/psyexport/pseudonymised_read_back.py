#!/usr/bin/env python3
"""The pseudonymised export read back, and its refusals told by the program's exit status.

Usage: pseudonymised_read_back.py TOOL PSYEXPORT MAKE_FIXTURE
  TOOL: cli (the refusals: status 2 and a Russian message), pspp (GET FILE and LIST) or r
  (haven::read_sav). The .sav files must hold what the CSV holds: the pseudonyms, the years
  of birth, the name columns empty; the items tables' pseudonyms those of the main tables.
Exits 77 when the tool is missing.
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

from reading_back import finish, pspp_list

TOOL, PSYEXPORT, MAKE_FIXTURE = sys.argv[1:4]
NEEDS = {"cli": None, "pspp": "pspp", "r": "Rscript"}
if NEEDS[TOOL] and shutil.which(NEEDS[TOOL]) is None:
    print(f"skipped: {NEEDS[TOOL]} is not installed")
    sys.exit(77)

TABLES = ["yampolsky", "leary", "luscher", "vt3"]
# The columns compared in each table: the pseudonym, the year of birth, a name emptied.
COLUMNS = {"yampolsky": ["blank_id", "birth_year", "age", "name"],
           "leary": ["blank_id", "birth_year", "age", "rated"],
           "luscher": ["blank_id", "birth_year", "age", "name"],
           "vt3": ["blank_id", "born", "age", "surname"]}
R_SCRIPT = r"""
args <- commandArgs(trailingOnly = TRUE)
suppressMessages(library(haven))
for (name in strsplit(args[3], ",")[[1]]) {
  d <- read_sav(file.path(args[1], paste0(name, ".sav")))
  d[] <- lapply(d, function(x) { x <- as.character(zap_labels(x)); x[is.na(x)] <- ""; x })
  write.csv(d, file.path(args[2], paste0(name, ".r")), row.names = FALSE, na = "")
}
"""
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def run(args):
    return subprocess.run([PSYEXPORT] + args, capture_output=True, text=True,
                          env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"))


def key_file(path, mode, size=40):
    with open(path, "wb") as f:
        f.write(os.urandom(size))
    os.chmod(path, mode)
    return path


def check_cli(work, folder, out):
    key = os.path.join(work, "key")
    cases = [(["--reports"], key, "отчётов"), (["--pdf"], key, "PDF"),
             (["--summary"], key, "сводки"),
             ([], key_file(os.path.join(work, "open"), 0o644), "chmod 600"),
             ([], key_file(os.path.join(work, "short"), 0o600, 16), "16 байт"),
             ([], work, "не обычный файл")]
    for extra, keyfile, told in cases:
        result = run(["--pseudonymise", keyfile, "--out", os.path.join(work, "refused")]
                     + extra + [folder])
        check(result.returncode == 2 and told in result.stderr,
              f"{extra} {keyfile}: status {result.returncode}, told {result.stderr!r}")
    check(not os.path.exists(os.path.join(work, "refused")), "a refused export wrote files")


def pspp_rows(sav, columns, work):
    failed, listed = pspp_list(sav, columns, os.path.join(work, "list.sps"))
    check(failed is None, f"pspp {sav}: {failed}")
    return [{c: ("" if v == "." else v.strip()) for c, v in zip(columns, r)} for r in listed]


def read_sav(out, work):
    """Each table's .sav and its items table's, as the tool reads them."""
    if TOOL == "pspp":
        return {name: pspp_rows(os.path.join(out, name + ".sav"),
                                COLUMNS.get(name, ["blank_id", "item"]), work)
                for name in TABLES + [t + "_items" for t in TABLES]}
    script = os.path.join(work, "read.R")
    open(script, "w", encoding="utf-8").write(R_SCRIPT)
    names = TABLES + [t + "_items" for t in TABLES]
    result = subprocess.run(["Rscript", script, out, work, ",".join(names)], capture_output=True,
                            text=True, env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"))
    if "there is no package called" in result.stderr:
        print("skipped: haven is not installed (Debian: r-cran-haven)")
        sys.exit(77)
    check(result.returncode == 0, f"Rscript: {result.stderr}")
    return {name: read_csv(os.path.join(work, name + ".r")) for name in names}


def check_sav(work, out):
    read = read_sav(out, work)
    for test in TABLES:
        want = [{c: r[c] for c in COLUMNS[test]} for r in read_csv(os.path.join(out, test + ".csv"))]
        got = [{c: r.get(c, "") for c in COLUMNS[test]} for r in read[test]]
        check(got == want, f"{TOOL} {test}: read {got}, the CSV holds {want}")
        check(all(len(r["blank_id"]) in (0, 36) for r in want) and
              any(r["blank_id"] for r in want) and
              all(r[COLUMNS[test][3]] == "" for r in want), f"{test}: the CSV is not masked")
        ids = {r["blank_id"] for r in want if r["blank_id"]}
        items = [r["blank_id"] for r in read[test + "_items"]]
        check(items and set(items) <= ids, f"{TOOL} {test}_items: {items} not all in {ids}")


def main():
    work = tempfile.mkdtemp(prefix="psyexport-pseudo-")
    folder, out = os.path.join(work, "folder"), os.path.join(work, "out")
    try:
        subprocess.run([MAKE_FIXTURE, folder], check=True)
        key = key_file(os.path.join(work, "key"), 0o600)
        result = run(["--pseudonymise", key, "--out", out, folder])
        check(result.returncode == 0, f"psyexport ended with {result.returncode}: {result.stderr}")
        if TOOL == "cli":
            check_cli(work, folder, out)
        else:
            check_sav(work, out)
    finally:
        shutil.rmtree(work)
    finish(TOOL, failures)


main()
