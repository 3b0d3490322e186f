#!/usr/bin/env python3
"""psyexport --to with the register and the sittings, and the views over them (pg_support.py).

Usage: pg_register_test.py CASE PSYEXPORT MAKE_FIXTURE
  register   a first load of a folder with a register: the register, the sittings and the
             respondent's columns row for row the folder's
  corrected  a second load after a respondent's correction and another's erasure
  from2      a schema of version 2 brought to this version by a load
  views      the views' rows against figures counted by hand from the fixture
  roles      the roles of the README: a loader owning the schema, a reader of pseudonyms only
Exits 77 when the server's programs are missing (pg_server.sh says so).
"""
import csv
import hashlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pg_support import (PSYEXPORT, check, csv_export, fields, fixture, record,  # noqa: E402
                        run, same_as_csv, server_rows)

PERSON = ["respondent_id", "surname", "name", "patronymic", "birth", "sex", "group", "note",
          "added"]
SITTING = ["sitting_id", "respondent_id", "step", "test", "ideal", "blank_id", "stored"]


def register_folder(root):
    return fixture(os.path.join(root, "school"), "register")


def respondents_csv(folder):
    out = tempfile.mkdtemp(dir=os.path.dirname(folder))
    csv_export(folder, out)
    with open(os.path.join(out, "respondents.csv"), encoding="utf-8", newline="") as f:
        header, *rows = list(csv.reader(f))
    return header, sorted(rows)


def sittings_dbf(folder, ids):
    """The live rows of sittings.dbf of the respondents `ids`, as the server's columns."""
    data, head, length, count, places = fields(os.path.join(folder, "sittings.dbf"))
    rows = []
    for n in range(count):
        at = record(data, head, length, n)
        if data[at] == ord("*"):
            continue
        cell = {name: data[at + o:at + o + w].decode("cp866").rstrip(" ")
                for name, (o, w) in places.items()}
        if cell["RESP_ID"] in ids:
            rows.append([cell["SITTING_ID"], cell["RESP_ID"], str(int(cell["STEP"])),
                         cell["TEST"], "1" if cell["IDEAL"] == "T" else "0", cell["BLANK_ID"],
                         cell["STORED"]])
    return sorted(rows, key=lambda r: r[5])


def same_register(server, folder, what):
    """The server's register and sittings of the folder are the folder's, row for row."""
    header, rows = respondents_csv(folder)
    check(header == PERSON, f"{what}: respondents.csv's columns {header}")
    name = os.path.realpath(folder)
    got = server_rows(server, "psytests", "respondents", name, PERSON, "respondent_id")
    check(got[1:] == rows, f"{what}: the respondents differ:\n{got[1:]}\n{rows}")
    ids = {r[0] for r in rows}
    got = server_rows(server, "psytests", "sittings", name, SITTING, "blank_id")
    want = sittings_dbf(folder, ids)
    check(got[1:] == want, f"{what}: the sittings differ:\n{got[1:]}\n{want}")
    check(len(rows) > 0 and len(want) > 0, f"{what}: the fixture has no register")
    return rows


def load(server, folder, what):
    done = server.load(folder)
    check(done.returncode == 0, f"{what}: status {done.returncode}: {done.stderr}")


def case_register(server, root):
    folder = register_folder(root)
    load(server, folder, "the first load")
    same_as_csv(server, folder, "the first load")
    same_register(server, folder, "the first load")
    # Six of the fixture's blanks were stored in a sitting; its kmt blank and one Yampolsky
    # blank are not in the tables the server has.
    linked = server.sql("SELECT count(*) FROM psytests.blanks WHERE respondent_id IS NOT NULL "
                        "AND \"group\" IS NOT DISTINCT FROM (SELECT \"group\" FROM "
                        "psytests.respondents r WHERE r.respondent_id = blanks.respondent_id)")
    check(linked == "6", f"the blanks of a sitting with their respondent's group: {linked}")
    state = server.state()
    load(server, folder, "an unchanged load")
    check(server.state() == state, "an unchanged load changed the server")


def set_field(path, n, name, text):
    data, head, length, count, places = fields(path)
    at, width = places[name]
    r = record(data, head, length, n)
    data[r + at:r + at + width] = text.encode("cp866").ljust(width)
    open(path, "wb").write(data)


def register_row(server, surname, column="xmin::text"):
    return server.sql(f"SELECT {column} FROM psytests.respondents WHERE surname = '{surname}'")


def case_corrected(server, root):
    folder = register_folder(root)
    load(server, folder, "the first load")
    untouched = register_row(server, "Ёлкин")
    before = register_row(server, "Петрова")
    gone = register_row(server, "Орлова", "respondent_id")
    # Петрова's surname and group corrected in the register; Орлова erased from the folder.
    set_field(os.path.join(folder, "respondents.dbf"), 0, "SURNAME", "Петрова-Смирнова")
    set_field(os.path.join(folder, "respondents.dbf"), 0, "GROUP_NAME", "8А")
    done = subprocess.run([PSYEXPORT, "--erase", "--respondent", gone, "--yes", folder],
                          capture_output=True, text=True)
    check(done.returncode == 0, f"the erasure failed: {done.stderr}")
    load(server, folder, "the second load")
    same_as_csv(server, folder, "the second load")
    rows = same_register(server, folder, "the second load")
    check(len(rows) == 2, f"the register after the erasure: {rows}")
    check(register_row(server, "Ёлкин") == untouched, "an unchanged respondent was written again")
    check(register_row(server, "Петрова-Смирнова") not in ("", before),
          "the corrected respondent was not updated")
    groups = server.sql("SELECT string_agg(DISTINCT \"group\", ',') FROM psytests.blanks "
                        f"WHERE respondent_id = (SELECT respondent_id FROM psytests.respondents "
                        "WHERE surname = 'Петрова-Смирнова')")
    check(groups == "8А", f"the corrected group in her blanks: {groups}")
    # Her colour test blank gives another birth date than the register: the erasure leaves it
    # in the folder, and the server keeps it as the folder does (compared above).
    left = [server.sql(f"SELECT count(*) FROM psytests.{t} WHERE respondent_id = '{gone}'")
            for t in ("respondents", "sittings", "pupil_results")]
    check(left == ["0"] * 3, f"the erased respondent's rows on the server: {left}")


def case_from2(server, root):
    here = os.path.dirname(os.path.abspath(__file__))
    for part in ("pg_schema_v1.sql", "pg_schema_v2_delta.sql"):
        done = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", server.conninfo,
                               "-f", os.path.join(here, part)], capture_output=True, text=True,
                              env=server.env)
        check(done.returncode == 0, f"the schema of version 2: {part}: {done.stderr}")
    server.sql("INSERT INTO psytests.schema_version (version, program) VALUES (2, 'psyexport 2')")
    server.sql("CREATE ROLE reader; GRANT USAGE ON SCHEMA psytests TO reader; "
               "GRANT SELECT ON psytests.blanks TO reader")
    folder = register_folder(root)
    load(server, folder, "the load into version 2")
    versions = server.sql("SELECT string_agg(version::text, ',' ORDER BY version) FROM "
                          "psytests.schema_version")
    check(versions == "2,3", f"the versions: {versions}")
    same_as_csv(server, folder, "the migrated schema")
    same_register(server, folder, "the migrated schema")
    check(server.sql("SELECT has_table_privilege('reader', 'psytests.blanks', 'SELECT')") == "t",
          "the reader lost the view")
    results = server.sql("SELECT count(*) FROM psytests.pupil_results")
    check(results == "6", f"the pupils' results in the migrated schema: {results}")
    state = server.state()
    load(server, folder, "an unchanged load")
    check(server.state() == state, "an unchanged load into the migrated schema changed it")


def case_views(server, root):
    folder = register_folder(root)
    load(server, folder, "the load")
    # Петрова took Leary (and its ideal self), Yampolsky twice and vt3 in sittings, Орлова the
    # colour test; the main figures are those of the blanks' rows in the fixture.
    pupils = server.sql("SELECT surname, test, day, main FROM psytests.pupil_results "
                        "ORDER BY surname, day").split("\n")
    check(len(pupils) == 6, f"the pupils' results: {pupils}")
    expected = [
        "Орлова|luscher|2026-04-01|{\"code\": \"+0+1 x2x3 =4=5 -6-7 +0-7\", \"text1\": 0, "
        "\"text2\": 72, \"text3\": 144, \"text4\": 216, \"text5\": 230}",
        "Петрова|leary|2026-02-28|{\"dom\": 2, \"lov\": -4, \"t_octant\": 3}",
        "Петрова|leary_ideal|2026-03-01|{\"dom\": 3, \"lov\": -1, \"t_octant\": 4}",
        "Петрова|vt3|2026-05-20|{\"e\": 13, \"l\": 5, \"n\": 18}",
    ]
    check([p for p in pupils if "yampolsky" not in p] == expected, f"the results: {pupils}")
    days = [p.split("|")[2] for p in pupils if "yampolsky" in p]
    check(days == ["2026-03-04", "2026-12-13"], f"her Yampolsky days: {days}")
    # Group 7Б: Петрова alone (Ёлкин took nothing; Орлова has no group). Her two Yampolsky
    # blanks have s1_1_pct 40 and 20, s1_1_raw 6 and 3.
    profile = server.sql("SELECT \"group\", test, blanks, means->>'s1_1_pct', "
                         "means->>'s1_1_raw', means->>'dom', means->>'e', means ? 'kind' FROM "
                         "psytests.group_profile ORDER BY test").split("\n")
    check(profile == ["7Б|leary|1|||2.00||f", "7Б|leary_ideal|1|||3.00||f",
                      "7Б|vt3|1||||13.00|f", "7Б|yampolsky|2|30.00|4.50|||f"],
          f"the group's profile: {profile}")
    # Every test's blanks with their scores: the view of all blanks.
    counts = server.sql("SELECT string_agg(test || ':' || n, ',' ORDER BY test) FROM (SELECT "
                        "test, count(*) n FROM psytests.blanks GROUP BY test) c")
    tables = ",".join(f"{t}:{server.sql(f'SELECT count(*) FROM psytests.{t}')}"
                      for t in ("leary", "luscher", "vt3", "yampolsky"))
    check(counts == tables, f"the blanks of each test: {counts} for {tables}")


def psql(conninfo, env, statement):
    return subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", conninfo,
                           "-c", statement], capture_output=True, text=True, env=env)


def case_roles(server, root):
    port = open(os.path.join(server.dir, "port")).read().strip()
    # The administrator's part of the README, the passwords set as \password would.
    server.sql("CREATE ROLE psy_load LOGIN PASSWORD 'load-Sekret'")
    server.sql("CREATE ROLE psy_read LOGIN PASSWORD 'read-Sekret'")
    server.sql("CREATE DATABASE psyservice OWNER psy_load")
    server.sql("REVOKE ALL ON DATABASE psyservice FROM PUBLIC")
    server.sql("GRANT CONNECT ON DATABASE psyservice TO psy_load, psy_read")
    pgpass = os.path.join(root, "pgpass")
    with open(pgpass, "w") as f:
        for user, secret in (("psy_load", "load-Sekret"), ("psy_read", "read-Sekret"),
                             ("psy", server.password)):
            f.write(f"{server.dir}:{port}:*:{user}:{secret}\n")
    os.chmod(pgpass, 0o600)
    env = dict(os.environ, PGPASSFILE=pgpass)
    at = f"host={server.dir} port={port} dbname=psyservice user="
    folder = register_folder(root)
    done = subprocess.run([PSYEXPORT, "--to", at + "psy_load", folder], capture_output=True,
                          text=True, env=env)
    check(done.returncode == 0, f"the loader's load: {done.stderr}")
    granted = psql(at + "psy_load", env, "GRANT USAGE ON SCHEMA psytests TO psy_read; GRANT "
                   "SELECT ON psytests.pseudonymised_results, psytests.group_profile TO psy_read")
    check(granted.returncode == 0, f"the owner's grants: {granted.stderr}")
    for view, rows in (("pseudonymised_results", "13"), ("group_profile", "4")):
        done = psql(at + "psy_read", env, f"SELECT count(*) FROM psytests.{view}")
        check(done.stdout.strip() == rows, f"the reader's {view}: {done.stdout}{done.stderr}")
    for table in ("respondents", "blanks", "pupil_results", "yampolsky", "sittings",
                  "pseudonym_key"):
        done = psql(at + "psy_read", env, f"SELECT * FROM psytests.{table}")
        check(done.returncode != 0 and "permission denied" in done.stderr,
              f"the reader read {table}: {done.returncode} {done.stderr}")
    columns = psql(at + "psy_load", env, "SELECT string_agg(column_name, ',' ORDER BY "
                   "ordinal_position) FROM information_schema.columns WHERE table_name = "
                   "'pseudonymised_results'").stdout.strip()
    check(columns == "folder,test,respondent,blank,born,sex,group,day,age,main,scores",
          f"the pseudonymised columns: {columns}")
    text = psql(at + "psy_read", env, "COPY psytests.pseudonymised_results TO STDOUT").stdout
    people = psql(at + "psy_load", env, "SELECT surname, name, birth FROM psytests.respondents "
                  "UNION ALL SELECT name, '', birth FROM psytests.blanks").stdout.split("\n")
    named = [p for row in people for p in row.split("|") if p and p in text]
    check(named == [], f"names or birth dates in the pseudonymised view: {named}")
    # The keyed hash: the key on the server, the respondent's identifier after it.
    secret = psql(at + "psy", env, "SELECT secret FROM psytests.pseudonym_key").stdout.strip()
    petrova = psql(at + "psy_load", env, "SELECT respondent_id FROM psytests.respondents WHERE "
                   "surname = 'Петрова'").stdout.strip()
    pseudonym = hashlib.sha256((secret + " respondent " + petrova).encode()).hexdigest()
    hers = psql(at + "psy_read", env, "SELECT count(*) FROM psytests.pseudonymised_results "
                f"WHERE respondent = '{pseudonym}'").stdout.strip()
    check(len(secret) == 72 and hers == "5", f"her pseudonym's blanks: {hers}")
    check(petrova not in text, "an identifier in the pseudonymised view")


run(globals())
