#!/usr/bin/env python3
"""export.json checked against the files it describes.

The register fixture's folder is exported three ways: with every format, a group and the long
tables; with a surname prefix holding a quote and a backslash; pseudonymised with a prefix.
Each export.json must load as JSON, list exactly the tables whose files are in the output
folder with the CSV's header as its columns, the CSV's rows as its count and the codebook's
labels, and tell the version, the filters, the options and the time it was written (UTC).
Usage: export_json_test.py PSYEXPORT MAKE_FIXTURE
"""
import csv
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile

from reading_back import checker, finish

PSYEXPORT, MAKE_FIXTURE = sys.argv[1:3]
failures = []
check = checker(failures)


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def export(folder, out, args):
    before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    result = subprocess.run([PSYEXPORT, *args, "--out", out, folder], capture_output=True,
                            text=True)
    check(result.returncode == 0, f"psyexport {args}: {result.returncode} {result.stderr}")
    after = datetime.datetime.now(datetime.timezone.utc)
    with open(os.path.join(out, "export.json"), encoding="utf-8") as f:
        described = json.load(f)
    written = datetime.datetime.strptime(described["written"], "%Y-%m-%dT%H:%M:%SZ").replace(
        tzinfo=datetime.timezone.utc)
    check(before <= written <= after, f"written {described['written']}, run {before}–{after}")
    return described


def check_tables(out, described, formats):
    """Every table's files are there and are the only ones; its columns, rows and labels are
    those of its CSV and codebook."""
    listed = sorted(f for t in described["tables"] for f in t["files"])
    # The load scripts read the tables and are none of them.
    present = sorted(f for f in os.listdir(out) if f not in ("export.json", "load.R", "load.sps"))
    check(listed == present, f"files listed {listed}, in the folder {present}")
    for table in described["tables"]:
        name = table["name"]
        stats = [f for f in formats if f != "csv" and not name.endswith("_scores_long")]
        beside = [f"{name}{s}" for s in (".scores.csv", ".norms.csv")
                  if os.path.exists(os.path.join(out, name + s))]
        wanted = ([f"{name}.csv", f"{name}.codebook.csv", f"{name}.codes.csv", *beside]
                  if "csv" in formats else []) + [f"{name}.{f}" for f in stats]
        check(table["files"] == wanted, f"{name}: files {table['files']}, wanted {wanted}")
        lines = read_csv(os.path.join(out, name + ".csv"))
        columns = [c["name"] for c in table["columns"]]
        check(columns == lines[0], f"{name}: columns {columns}, the CSV's header {lines[0]}")
        check(table["rows"] == len(lines) - 1, f"{name}: rows {table['rows']}, the CSV "
              f"{len(lines) - 1}")
        book = {r[0]: r for r in read_csv(os.path.join(out, name + ".codebook.csv"))[1:]}
        for column in table["columns"]:
            check(column["label"] == book[column["name"]][1], f"{name} {column['name']}: label")
            for v in column["value_labels"]:
                check(f"{v['code']} — {v['label']}" in book[column["name"]][2],
                      f"{name} {column['name']}: value label {v} not in the codebook")
            check(column["type"] in ("integer", "tenths", "text", "date", "datetime",
                                     "answer", "answer_code"), f"{name}: type {column['type']}")
            check(("stata_name" in column) == ("dta" in formats),
                  f"{name} {column['name']}: the Stata name where a .dta is written")


def main():
    work = tempfile.mkdtemp(prefix="psyexport-json-")
    folder = os.path.join(work, "folder")
    try:
        subprocess.run([MAKE_FIXTURE, folder, "register"], check=True)
        version = subprocess.run([PSYEXPORT, "--version"], capture_output=True,
                                 text=True).stdout.split("\n")[0].split(" ")[1]

        out = os.path.join(work, "all")
        d = export(folder, out, ["--format", "all", "--group", "7Б", "--long-scores"])
        check((d["program"], d["version"], d["folder"]) == ("psyexport", version, folder),
              f"program, version and folder: {d['program']} {d['version']} {d['folder']}")
        check(d["filters"] == {"tests": [], "from": None, "until": None, "name": None,
                               "groups": ["7б"], "respondents": [], "withheld": []},
              f"filters {d['filters']}")
        check(d["options"] == {"formats": ["csv", "sav", "dta"], "reports": False, "pdf": False,
                               "items": True, "numeric_answers": False, "long_scores": True,
                               "pseudonymised": False}, f"options {d['options']}")
        check(len(d["tables"]) == 13 and sum(t["rows"] for t in d["tables"]) > 0,
              f"tables {[(t['name'], t['rows']) for t in d['tables']]}")
        check_tables(out, d, ["csv", "sav", "dta"])
        levels = next(c for t in d["tables"] if t["name"] == "vt3" for c in t["columns"]
                      if c["name"] == "e_level")
        check({"code": "3", "label": "средний"} in levels["value_labels"],
              f"vt3 e_level: {levels}")

        out = os.path.join(work, "quoted")
        d = export(folder, out, ["--format", "csv", "--test", "vt3,leary", "--from",
                                 "2026-01-01", "--name", 'Ё"\\x'])
        check(d["filters"]["name"] == 'е"\\x' and d["filters"]["tests"] == ["vt3", "leary"]
              and d["filters"]["from"] == "2026-01-01", f"filters {d['filters']}")
        check_tables(out, d, ["csv"])

        key = os.path.join(work, "key")
        with open(key, "wb") as f:
            f.write(b"k" * 40)
        os.chmod(key, 0o600)
        out = os.path.join(work, "masked")
        d = export(folder, out, ["--pseudonymise", key, "--format", "sav", "--name", "Пет",
                                 "--respondent", "x"])
        check(d["folder"] is None and d["filters"]["name"] is None
              and d["filters"]["respondents"] == []
              and d["filters"]["withheld"] == ["name", "respondents"]
              and d["options"]["pseudonymised"], f"pseudonymised: {d['folder']} {d['filters']}")
        check(sorted(f for t in d["tables"] for f in t["files"]) ==
              sorted(f for f in os.listdir(out) if f not in ("export.json", "load.R", "load.sps")),
              "pseudonymised files")
    finally:
        shutil.rmtree(work)
    finish("export.json", failures)


main()
