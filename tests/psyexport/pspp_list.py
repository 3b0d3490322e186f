"""The values of an SPSS file's variables as PSPP's LIST gives them."""
import csv
import io
import subprocess


def pspp_list(sav, columns, syntax):
    """PSPP's complaint (None when it ran) and the rows listed, each a list of values."""
    open(syntax, "w", encoding="utf-8").write(
        f"GET FILE='{sav}'.\nLIST VARIABLES={' '.join(columns)}.\n")
    result = subprocess.run(["pspp", "-O", "format=csv", syntax], capture_output=True,
                            text=True)
    rows = list(csv.reader(io.StringIO(result.stdout)))
    listed = rows[rows.index(columns) + 1:] if columns in rows else []
    return (result.stderr if result.returncode != 0 else None), listed
