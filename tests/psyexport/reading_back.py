"""What the read-back scripts share: PSPP's listing of an SPSS file, a CSV's rows, and their
end."""
import csv
import io
import subprocess
import sys


def pspp_list(sav, columns, syntax):
    """PSPP's complaint (None when it ran) and the rows listed, each a list of values."""
    open(syntax, "w", encoding="utf-8").write(
        f"GET FILE='{sav}'.\nLIST VARIABLES={' '.join(columns)}.\n")
    result = subprocess.run(["pspp", "-O", "format=csv", syntax], capture_output=True,
                            text=True)
    rows = list(csv.reader(io.StringIO(result.stdout)))
    listed = rows[rows.index(columns) + 1:] if columns in rows else []
    return (result.stderr if result.returncode != 0 else None), listed


def read_csv(path):
    """The rows of a CSV in UTF-8, each by the names of its header."""
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def checker(failures):
    """A check that keeps the text of each failure in `failures`."""
    def check(ok, what):
        if not ok:
            failures.append(what)
    return check


def finish(tool, failures):
    """Each failure told, and the script's status."""
    for f in failures:
        print("FAIL:", f)
    print(f"{tool}: {'failed' if failures else 'passed'}")
    sys.exit(1 if failures else 0)
