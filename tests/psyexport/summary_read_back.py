#!/usr/bin/env python3
"""The class summary read back: its workbook through LibreOffice's CSV, its PDF through
pdftotext, against psyexport's own CSV tables of the same folder.

Usage: summary_read_back.py PSYEXPORT MAKE_FIXTURE. Exits 77 when a reader is missing.
"""
import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

PSYEXPORT, MAKE_FIXTURE = sys.argv[1:3]
for tool, package in (("soffice", "libreoffice-calc-nogui"), ("pdftotext", "poppler-utils")):
    if shutil.which(tool) is None:
        print(f"skipped: {tool} is not installed (Debian: {package})")
        sys.exit(77)

work = tempfile.mkdtemp()
folder, out = os.path.join(work, "f"), os.path.join(work, "o")
os.mkdir(folder)
subprocess.run([MAKE_FIXTURE, folder], check=True)
subprocess.run([PSYEXPORT, "--format", "csv", "--out", out, folder], check=True)
subprocess.run([PSYEXPORT, "--summary", "--out", out, folder], check=True)
(xlsx,) = glob.glob(os.path.join(out, "summary", "все-*.xlsx"))
(pdf,) = glob.glob(os.path.join(out, "summary", "все-*.pdf"))

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


# No cell of the workbook is a formula, whatever its text begins with.
with zipfile.ZipFile(xlsx) as book:
    for name in book.namelist():
        if name.startswith("xl/worksheets/"):
            check(b"<f>" not in book.read(name), f"{name} holds a formula")

lo = os.path.join(work, "lo")
subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
                "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,"
                "false,false,-1", "--outdir", lo, xlsx], check=True, capture_output=True, timeout=300)


def sheet(title):
    (path,) = glob.glob(os.path.join(lo, f"*-{title}.csv"))
    with open(path, encoding="utf-8") as f:
        return list(csv.DictReader(f))


def table(name):
    with open(os.path.join(out, name + ".csv"), encoding="utf-8") as f:
        return list(csv.DictReader(f))


def number(text):
    return float(text) if text != "" else None


# Each test's figures are the CSV's, for the latest blank of every person.
CASES = [  # sheet, table, name columns, birth column, {sheet heading part: table column}
    ("Ямпольский", "yampolsky", ["name"], "birth",
     {"1.1 Раздражительность — Z": "s1_1_z", "3.4 Мягкость — Z": "s3_4_z"}),
    ("Лири", "leary", ["rated"], "birth", {"DOM, доминирование, числен.": "dom",
                                           "LOV, дружелюбие, числен.": "lov"}),
    ("vt3", "vt3", ["surname", "name", "patronymic"], "born",
     {"Е, экстраверсия": "e", "Н, нейротизм": "n", "Д, шкала лжи": "l"}),
]
for title, name, names, birth, figures in CASES:
    rows = sheet(title)
    check(len(rows) > 0, f"{title}: no rows")
    source = table(name)
    if name == "leary":
        source = [r for r in source if r["kind"] == "0"]
    for row in rows:
        mine = [r for r in source
                if " ".join(r[c] for c in names if r[c]) == row["Фамилия Имя Отчество"]
                and r[birth] == row["Дата рождения"]]
        check(len(mine) > 0, f"{title}: {row['Фамилия Имя Отчество']} not in {name}.csv")
        if not mine:
            continue
        for heading, column in figures.items():
            check(number(row[heading]) == number(mine[-1][column]),
                  f"{title}: {row['Фамилия Имя Отчество']} {heading} {row[heading]} "
                  f"!= {mine[-1][column]}")

# A name a spreadsheet would take for a formula stays its text.
names = [r["Фамилия Имя Отчество"] for r in sheet("Сводка")]
for formula_like in ("-Смирнова", "@Зуев +7"):
    check(formula_like in names, f"{formula_like} not kept as text: {names}")
overview = sheet("Сводка")
check(overview[0]["Ямпольский: 1.1 Раздражительность — Z, уровень"] in
      ("", "низкий", "ниже среднего", "средний", "выше среднего", "высокий"), "Z level word")

# The PDF: the group, everyone's name and the mean Z of each scale as the workbook gives it.
text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True,
                      text=True).stdout
check("Сводка по группе: все респонденты" in text, "the PDF's title")
check(f"Респондентов: {len(names)}" in text, "the PDF's count")
for n in names:
    check(n.split()[0] in text, f"{n} not in the PDF")
yampolsky = sheet("Ямпольский")
for scale, heading in (("1.1 Раздражительность", "1.1 Раздражительность — Z"),
                       ("3.4 Мягкость", "3.4 Мягкость — Z")):
    mean = sum(float(r[heading]) for r in yampolsky) / len(yampolsky)
    line = next(l for l in text.splitlines() if l.strip().startswith(scale))
    check(abs(float(line.split()[-1]) - mean) <= 0.05 + 1e-9, f"mean of {scale}: {line}")

# R: the workbook itself through readxl where it is installed, else LibreOffice's CSV.
if shutil.which("Rscript") is not None:
    (lo_sheet,) = glob.glob(os.path.join(lo, "*-Ямпольский.csv"))
    script = (
        'a <- commandArgs(TRUE); h <- "1.1 Раздражительность — Z"\n'
        'if (requireNamespace("readxl", quietly = TRUE)) {\n'
        '  d <- as.data.frame(readxl::read_excel(a[1], sheet = "Ямпольский"))\n'
        '} else d <- read.csv(a[2], check.names = FALSE, encoding = "UTF-8")\n'
        'stopifnot(is.numeric(d[[h]]))\n'
        'for (i in seq_len(nrow(d))) cat(d[[1]][i], "\\t", format(d[[h]][i]), "\\n", sep = "")\n')
    got = subprocess.run(["Rscript", "-e", script, xlsx, lo_sheet], capture_output=True,
                         text=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    check(got.returncode == 0, f"R: {got.stderr}")
    source = {r["name"]: r["s1_1_z"] for r in table("yampolsky")}
    lines = [l.split("\t") for l in got.stdout.splitlines() if "\t" in l]
    check(len(lines) == len(yampolsky), f"R read {len(lines)} rows")
    for name, value in lines:
        check(name in source and float(value) == float(source[name]), f"R: {name} {value}")
else:
    print("R part skipped: Rscript is not installed (Debian: r-base-core)")

shutil.rmtree(work)
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
