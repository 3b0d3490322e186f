"""What the tests of psyexport --to share: a PostgreSQL server of the test's own
(tests/support/pg_server.sh), the fixture, the CSV export and the rows the server holds.

The scripts take CASE PSYEXPORT MAKE_FIXTURE and run the function case_CASE of their own.
"""
import csv
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

CASE, PSYEXPORT, MAKE_FIXTURE = sys.argv[1:4]
SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "pg_server.sh")
TABLES = ["yampolsky", "leary", "luscher", "vt3"]
REGISTER = ["respondents", "sittings"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


class Server:
    def __init__(self, root):
        self.dir = os.path.join(root, "server")
        started = subprocess.run(["bash", SERVER, "start", self.dir], capture_output=True,
                                 text=True)
        if started.returncode == 77:
            print(started.stderr.strip())
            sys.exit(77)
        if started.returncode != 0:
            sys.exit("the server did not start: " + started.stderr)
        self.conninfo = started.stdout.strip()
        self.password = open(os.path.join(self.dir, "password")).read().strip()
        # The password reaches the clients through a password file, as the README says.
        self.env = dict(os.environ, PGPASSFILE=os.path.join(self.dir, "pgpass"))

    def stop(self):
        subprocess.run(["bash", SERVER, "stop", self.dir], capture_output=True)

    def sql(self, statement):
        done = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                               self.conninfo, "-c", statement], capture_output=True, text=True,
                              env=self.env)
        if done.returncode != 0:
            raise RuntimeError(statement + ": " + done.stderr)
        return done.stdout.strip()

    def load(self, folder, *options, conninfo=None):
        return subprocess.run([PSYEXPORT, "--to", conninfo or self.conninfo, *options, folder],
                              capture_output=True, text=True, env=self.env)

    def start_load(self, folder, *options):
        return subprocess.Popen([PSYEXPORT, "--to", self.conninfo, *options, folder],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=self.env)

    def state(self, schema="psytests"):
        """Every row of every table, folder by folder: what a load may change."""
        if self.sql(f"SELECT to_regclass('{schema}.yampolsky') IS NULL") == "t":
            return None
        held = [t for t in REGISTER
                if self.sql(f"SELECT to_regclass('{schema}.{t}') IS NOT NULL") == "t"]
        return {t: self.sql(f"SELECT folder, count(*), md5(string_agg(t::text, '|' ORDER BY "
                            f"row_key, row_copy)) FROM {schema}.{t} t GROUP BY folder "
                            "ORDER BY folder") for t in TABLES + held}


def fixture(folder, *mode):
    subprocess.run([MAKE_FIXTURE, folder, *mode], check=True)
    return folder


def csv_export(folder, out):
    done = subprocess.run([PSYEXPORT, "--format", "csv", "--out", out, folder],
                          capture_output=True, text=True)
    check(done.returncode == 0, "the CSV export failed: " + done.stderr)
    tables = {}
    for table in TABLES:
        with open(os.path.join(out, table + ".csv"), encoding="utf-8", newline="") as f:
            tables[table] = list(csv.reader(f))
    return tables


def server_rows(server, schema, table, folder, columns, order="rec, row_copy"):
    """The folder's rows of the table with the CSV's columns, as CSV, in record order."""
    names = ", ".join('"' + c + '"' for c in columns)
    text = server.sql(f"COPY (SELECT {names} FROM {schema}.{table} WHERE folder = "
                      f"'{folder}' ORDER BY {order}) TO STDOUT (FORMAT csv, HEADER true)")
    return list(csv.reader(io.StringIO(text)))


def same_as_csv(server, folder, what, schema="psytests", name=None):
    """Each table's rows of the folder on the server are those of its CSV, one for one."""
    exported = csv_export(folder, tempfile.mkdtemp(dir=os.path.dirname(folder)))
    for table in TABLES:
        header, *rows = exported[table]
        # The CSV writes a time "YYYY-MM-DDTHH:MM:SS", the server "YYYY-MM-DD HH:MM:SS".
        rows = [[re.sub(r"^(\d{4}-\d\d-\d\d)T(\d\d:\d\d:\d\d)$", r"\1 \2", v) for v in r]
                for r in rows]
        got = server_rows(server, schema, table, name or os.path.realpath(folder), header)
        check(got and got[0] == header, f"{what}: {table}: the columns {got[:1]}")
        check(got[1:] == rows, f"{what}: {table}: the rows differ from the CSV's:\n"
                               f"{got[1:]}\n{rows}")
        check(len(rows) > 0, f"{what}: {table}: the fixture has no rows")


def server_items(server, table, folder, schema="psytests"):
    """The folder's rows of the items table as the CSV's cells, in the CSV's order of blanks."""
    text = server.sql(f"COPY (SELECT blank_id, item, answer, ms, changes, paused FROM "
                      f"{schema}.{table}_items WHERE folder = '{folder}' ORDER BY blank_id, "
                      "item) TO STDOUT (FORMAT csv)")
    return list(csv.reader(io.StringIO(text)))


def same_items_as_csv(server, folder, what):
    """Each items table of the folder on the server holds the rows of its CSV."""
    out = tempfile.mkdtemp(dir=os.path.dirname(folder))
    csv_export(folder, out)
    for table in TABLES:
        with open(os.path.join(out, table + "_items.csv"), encoding="utf-8", newline="") as f:
            header, *rows = list(csv.reader(f))
        rows.sort(key=lambda r: (r[0], int(r[1])))
        got = server_items(server, table, os.path.realpath(folder))
        check(len(rows) > 0, f"{what}: {table}_items: the fixture has no answers")
        check(got == rows, f"{what}: {table}_items: the rows differ from the CSV's:\n"
                           f"{got}\n{rows}")


def fields(path):
    """The bytes of a DBF: its header length, record length, count and fields' places."""
    data = bytearray(open(path, "rb").read())
    count, head, length = struct.unpack("<IHH", data[4:12])
    places, at = {}, 1
    for i in range(32, head - 1, 32):
        if data[i] == 0x0D:
            break
        places[data[i:i + 11].split(b"\0")[0].decode()] = (at, data[i + 16])
        at += data[i + 16]
    return data, head, length, count, places


def record(data, head, length, n):
    return head + length * n


def run(cases):
    """Runs the case the command line names on a server of its own; exits 77 without one."""
    root = tempfile.mkdtemp(prefix="psyexport-pg-")
    os.chmod(root, 0o755)
    server = Server(root)
    try:
        cases["case_" + CASE](server, root)
    finally:
        server.stop()
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    shutil.rmtree(root, ignore_errors=True)
    print(f"{CASE}: ok")
