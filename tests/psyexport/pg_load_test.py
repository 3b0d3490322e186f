#!/usr/bin/env python3
"""psyexport --to against a PostgreSQL server of the test's own (pg_support.py).

Usage: pg_load_test.py CASE PSYEXPORT MAKE_FIXTURE
  first      a first load, row for row the CSV export, into the default and a quoted schema
  second     a second load after an addition, a copy, a correction and a deletion
  newer      a server schema newer than the program: refused, nothing changed
  refused    a wrong password, an unreachable server, a string libpq cannot read
  killed     the load killed at several points: the folder as before, then as after
  concurrent two folders at once, and one folder twice at once
  items      the items tables, row for row the CSV's, a blank's answers replaced with its row
  erased     a person erased in the folder is gone from every table after the next load
  migrated   a schema of version 1 brought to this version by a load, in its transaction
Exits 77 when the server's programs are missing (pg_server.sh says so).
"""
import os
import signal
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pg_support import (PSYEXPORT, TABLES, check, fields, fixture, record, run,  # noqa: E402
                        same_as_csv, same_items_as_csv)


def change_folder(folder):
    """Deletes Yampolsky record 2, corrects record 1's name as zor would (its companion row's
    checksum follows), appends a new blank and an identical copy of record 4 (neither has an
    identity): what the second load must take."""
    path = os.path.join(folder, "tyatest.dbf")
    data, head, length, count, places = fields(path)
    data[record(data, head, length, 1)] = ord("*")
    at, width = places["FIO"]
    r1 = record(data, head, length, 0)
    data[r1 + at:r1 + at + width] = "Петрова Анна Сергеевна".encode("cp866").ljust(width)
    r4 = record(data, head, length, 3)
    fourth = bytes(data[r4:r4 + length])
    new = bytearray(fourth)
    new[at:at + width] = "Новиков Иван".encode("cp866").ljust(width)
    end = record(data, head, length, count)
    data[end:end] = bytes(new) + fourth
    data[4:8] = struct.pack("<I", count + 2)
    open(path, "wb").write(data)
    blanks = os.path.join(folder, "tyatest_blanks.dbf")
    rows, bhead, blength, bcount, bplaces = fields(blanks)
    recno, crc = bplaces["RECNO"], bplaces["RECCRC"]
    for n in range(bcount):
        r = record(rows, bhead, blength, n)
        if int(rows[r + recno[0]:r + recno[0] + recno[1]]) == 1:
            key = zlib.crc32(bytes(data[r1 + 1:r1 + length]))
            rows[r + crc[0]:r + crc[0] + crc[1]] = b"%08x" % key
    open(blanks, "wb").write(rows)


def big_folder(folder, blanks):
    """The fixture with `blanks` Yampolsky blanks of varied names and no identity."""
    fixture(folder)
    os.remove(os.path.join(folder, "tyatest_blanks.dbf"))
    path = os.path.join(folder, "tyatest.dbf")
    data, head, length, count, places = fields(path)
    at, width = places["FIO"]
    first = bytes(data[record(data, head, length, 0):record(data, head, length, 1)])
    out = bytearray(data[:head])
    out[4:8] = struct.pack("<I", blanks)
    for i in range(blanks):
        r = bytearray(first)
        r[at:at + width] = f"Respondent {i}".encode("cp866").ljust(width)
        out += r
    out += b"\x1a"
    open(path, "wb").write(out)
    return folder


def case_first(server, root):
    folder = fixture(os.path.join(root, "school"))
    done = server.load(folder)
    check(done.returncode == 0, f"the first load: status {done.returncode}: {done.stderr}")
    same_as_csv(server, folder, "the first load")
    version = server.sql("SELECT version FROM psytests.schema_version")
    check(version == "3", f"the schema's version: {version}")
    blanks = server.sql("SELECT count(*) FROM psytests.blanks")
    check(blanks == "13", f"the view of all blanks: {blanks} rows")
    person = server.sql("SELECT test, day, age, scores->>'s1_1_pct' FROM psytests.person_results "
                        "WHERE name = 'Петрова Анна Ивановна' AND birth = '1991-03-05'")
    pct = server.sql("SELECT s1_1_pct FROM psytests.yampolsky WHERE rec = 1")
    check(person == f"yampolsky|2026-03-04|34|{pct}", f"a person's results: {person}")
    # A schema and a folder's name that would break a pasted statement.
    odd = 'Школа "7"; DROP SCHEMA psytests'
    done = server.load(folder, "--schema", odd, "--folder-name", "it's school 7")
    check(done.returncode == 0, f"a quoted schema: status {done.returncode}: {done.stderr}")
    same_as_csv(server, folder, "a quoted schema", '"Школа ""7""; DROP SCHEMA psytests"',
                "it''s school 7")
    check(server.sql("SELECT to_regclass('psytests.yampolsky') IS NOT NULL") == "t",
          "the schema psytests is gone")


def case_second(server, root):
    folder = fixture(os.path.join(root, "school"))
    other = fixture(os.path.join(root, "other"))
    for f in (folder, other):
        check(server.load(f).returncode == 0, "a first load failed")
    others = server.state()
    rows = "SELECT row_key, xmin FROM psytests.yampolsky WHERE folder = '%s' AND rec = %d"
    first, fifth = (server.sql(rows % (os.path.realpath(folder), n)) for n in (1, 5))
    change_folder(folder)
    done = server.load(folder)
    check(done.returncode == 0, f"the second load: status {done.returncode}: {done.stderr}")
    same_as_csv(server, folder, "the second load")
    corrected = server.sql(rows % (os.path.realpath(folder), 1))
    check(corrected.split("|")[0] == first.split("|")[0] and corrected != first,
          f"the corrected blank was not updated under its identity: {first} -> {corrected}")
    check(server.sql(rows % (os.path.realpath(folder), 5)) == fifth,
          "an unchanged blank was written again")
    mine = f"folder = '{os.path.realpath(folder)}'"
    copies = server.sql("SELECT string_agg(row_copy::text, ',' ORDER BY row_copy) FROM "
                        f"psytests.yampolsky WHERE {mine} AND row_key = (SELECT row_key FROM "
                        f"psytests.yampolsky WHERE rec = 4 AND {mine})")
    check(copies == "1,2", f"the copy of a blank without identity: {copies}")
    after = server.state()
    check(all(after[t].split("\n")[0] == others[t].split("\n")[0] for t in TABLES),
          "the other folder changed")
    done = server.load(folder)
    check(done.returncode == 0 and server.state() == after, "a load of an unchanged folder "
          "changed the server")


def case_newer(server, root):
    folder = fixture(os.path.join(root, "school"))
    check(server.load(folder).returncode == 0, "the first load failed")
    server.sql("INSERT INTO psytests.schema_version (version, program) VALUES (4, 'later')")
    before = server.state()
    change_folder(folder)
    done = server.load(folder)
    check(done.returncode == 1, f"a newer schema: status {done.returncode}")
    check("версии 4" in done.stderr and "новее" in done.stderr and
          "ничего не изменено" in done.stderr, f"a newer schema: {done.stderr}")
    check(server.state() == before, "a newer schema was changed")


def case_refused(server, root):
    folder = fixture(os.path.join(root, "school"))
    secret = "Wr0ng-Sekret-77"
    host = server.dir
    port = open(os.path.join(host, "port")).read().strip()
    attempts = [
        ("a wrong password", f"host={host} port={port} user=psy dbname=postgres "
                             f"password={secret}", "password authentication failed"),
        ("a wrong password in a URI", f"postgresql://psy:{secret}@/postgres?host={host}&"
                                      f"port={port}", "password authentication failed"),
        ("an unreachable server", f"host={host} port={int(port) + 1} user=psy "
                                  f"password={secret}", "No such file or directory"),
        ("a string libpq cannot read", f"host={host} password={secret} port", "не разобрана"),
    ]
    for what, conninfo, said in attempts:
        done = server.load(folder, conninfo=conninfo)
        check(done.returncode == 1, f"{what}: status {done.returncode}")
        check(said in done.stderr and "ничего не изменено" in done.stderr,
              f"{what}: {done.stderr}")
        check(secret not in done.stdout + done.stderr, f"{what}: the password shown")
    check(server.state() is None, "a refused load made the schema")


def wait_for(server, condition, process, what):
    """Waits until the load's session on the server matches the condition."""
    for _ in range(3000):
        if server.sql("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                      f"'psyexport' AND {condition}") != "0":
            return True
        if process.poll() is not None:
            break
        time.sleep(0.01)
    check(False, f"{what}: the load never got there ({process.poll()})")
    return False


def case_killed(server, root):
    folder = big_folder(os.path.join(root, "school"), 1000)
    check(server.load(folder).returncode == 0, "the first load failed")
    before = server.state()
    big_folder(folder, 100000)
    holder = None
    # Each point held by a lock of the test's own session, or (the copy) caught in passing.
    points = [
        ("waiting for the folder", f"SELECT pg_advisory_lock(hashtextextended("
                                   f"'psyexport folder psytests' || chr(10) || "
                                   f"'{os.path.realpath(folder)}', 0))",
         "wait_event = 'advisory'"),
        ("copying", None, "query LIKE 'COPY%' AND state = 'active'"),
        ("at yampolsky's rows", "LOCK TABLE psytests.yampolsky IN SHARE MODE",
         "wait_event = 'relation'"),
        ("after yampolsky, at luscher's rows", "LOCK TABLE psytests.luscher IN SHARE MODE",
         "wait_event = 'relation'"),
    ]
    for what, lock, condition in points:
        if lock is not None:
            holder = subprocess.Popen(["psql", "-X", "-q", server.conninfo], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, text=True, env=server.env)
            holder.stdin.write(f"BEGIN; {lock};\n")
            holder.stdin.flush()
            time.sleep(0.5)
        load = server.start_load(folder)
        if wait_for(server, condition, load, what):
            load.send_signal(signal.SIGKILL)
        load.wait()
        if holder is not None:
            holder.stdin.write("ROLLBACK;\n")
            holder.stdin.close()
            holder.wait()
            holder = None
        for _ in range(1000):
            if server.sql("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                          "'psyexport'") == "0":
                break
            time.sleep(0.01)
        check(server.state() == before, f"killed {what}: the server is not as before")
    done = server.load(folder)
    check(done.returncode == 0, f"the load after the kills: {done.stderr}")
    count = server.sql("SELECT count(*) FROM psytests.yampolsky")
    check(count == "100000", f"after the kills: {count} Yampolsky rows")


def case_concurrent(server, root):
    folders = [big_folder(os.path.join(root, name), 20000) for name in ("a", "b")]
    loads = [server.start_load(f) for f in folders + folders[:1]]
    for load in loads:
        out, err = load.communicate()
        check(load.returncode == 0, f"a load at the same time: {load.returncode}: {err}")
    counts = server.sql("SELECT folder, count(*) FROM psytests.yampolsky GROUP BY folder "
                        "ORDER BY folder")
    expected = "\n".join(f"{os.path.realpath(f)}|20000" for f in folders)
    check(counts == expected, f"the folders loaded at once: {counts}")
    for f in folders:
        same_as_csv(server, f, "loaded at once")


def case_items(server, root):
    folder = fixture(os.path.join(root, "school"))
    check(server.load(folder).returncode == 0, "the first load failed")
    same_items_as_csv(server, folder, "the first load")
    mine = f"folder = '{os.path.realpath(folder)}'"
    ids = "SELECT blank_id FROM psytests.yampolsky WHERE rec = %d AND " + mine
    first, fifth = (server.sql(ids % n) for n in (1, 5))
    check(first and fifth, f"the fixture's blanks 1 and 5 have no identity: {first}, {fifth}")
    answers = ("SELECT count(*), max(xmin::text::bigint) FROM psytests.yampolsky_items WHERE "
               f"{mine} AND blank_id = '%s'")
    before = {b: server.sql(answers % b) for b in (first, fifth)}
    check(not before[first].startswith("0|"), f"blank 1 has no answers on the server")
    change_folder(folder)
    done = server.load(folder)
    check(done.returncode == 0, f"the second load: {done.stderr}")
    same_items_as_csv(server, folder, "the second load")
    after = {b: server.sql(answers % b) for b in (first, fifth)}
    check(after[first] != before[first] and after[first].split("|")[0] ==
          before[first].split("|")[0], f"the corrected blank's answers: {before} -> {after}")
    check(after[fifth] == before[fifth], "an unchanged blank's answers were written again")
    state = [server.sql(f"SELECT count(*), md5(string_agg(t::text, '|' ORDER BY blank_id, "
                        f"item)) FROM psytests.{t}_items t") for t in TABLES]
    check(server.load(folder).returncode == 0 and state == [
        server.sql(f"SELECT count(*), md5(string_agg(t::text, '|' ORDER BY blank_id, item)) "
                   f"FROM psytests.{t}_items t") for t in TABLES],
          "an unchanged load changed the answers")


def case_erased(server, root):
    folder = fixture(os.path.join(root, "school"))
    check(server.load(folder).returncode == 0, "the first load failed")
    person = "name = 'Петрова Анна Ивановна' AND birth = '1991-03-05'"
    blank = server.sql(f"SELECT string_agg(blank_id, ',') FROM psytests.blanks WHERE {person}")
    check(blank and "," not in blank, f"her blanks before the erasure: {blank}")
    items = " + ".join(f"(SELECT count(*) FROM psytests.{t}_items WHERE blank_id = '{blank}')"
                       for t in TABLES)
    check(server.sql(f"SELECT {items}") != "0", "her answers were not on the server")
    done = subprocess.run([PSYEXPORT, "--erase", "--name", "Петрова Анна Ивановна", "--birth",
                           "1991-03-05", "--yes", folder], capture_output=True, text=True)
    check(done.returncode == 0, f"the erasure failed: {done.stderr}")
    done = server.load(folder)
    check(done.returncode == 0, f"the load after the erasure: {done.stderr}")
    left = server.sql(f"SELECT count(*) FROM psytests.blanks WHERE {person} OR blank_id = "
                      f"'{blank}'")
    check(left == "0", f"her blanks on the server after the erasure: {left}")
    check(server.sql(f"SELECT {items}") == "0", "her answers are still on the server")
    same_as_csv(server, folder, "the load after the erasure")
    same_items_as_csv(server, folder, "the load after the erasure")


def case_migrated(server, root):
    v1 = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pg_schema_v1.sql")
    done = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", server.conninfo, "-f", v1],
                          capture_output=True, text=True, env=server.env)
    check(done.returncode == 0, f"the schema of version 1: {done.stderr}")
    server.sql("INSERT INTO psytests.schema_version (version, program) VALUES (1, 'psyexport 1')")
    server.sql("CREATE ROLE reader; GRANT USAGE ON SCHEMA psytests TO reader; "
               "GRANT SELECT ON psytests.blanks, psytests.person_results TO reader")
    folder = fixture(os.path.join(root, "school"))
    # A folder that cannot be read whole: the load, the migration with it, is undone.
    path = os.path.join(folder, "lyrtest.dbf")
    good = open(path, "rb").read()
    data, head, length, count, places = fields(path)
    data[record(data, head, length, 0)] = ord("#")
    open(path, "wb").write(data)
    done = server.load(folder)
    check(done.returncode == 1, f"a damaged folder: status {done.returncode}")
    versions = "SELECT string_agg(version::text, ',' ORDER BY version) FROM psytests.schema_version"
    check(server.sql(versions) == "1", "a failed load left the schema migrated")
    check(server.sql("SELECT to_regclass('psytests.yampolsky_items') IS NULL") == "t",
          "a failed load left an items table")
    open(path, "wb").write(good)
    done = server.load(folder)
    check(done.returncode == 0, f"the load into version 1: {done.stderr}")
    check(server.sql(versions) == "1,3", f"the versions: {server.sql(versions)}")
    same_as_csv(server, folder, "the migrated schema")
    same_items_as_csv(server, folder, "the migrated schema")
    scores = server.sql("SELECT count(*) FROM psytests.blanks WHERE scores ? 'row_hash'")
    check(scores == "0", f"the hash among the scores: {scores}")
    check(server.sql("SELECT has_table_privilege('reader', 'psytests.blanks', 'SELECT')") == "t",
          "the reader lost the view")
    state = server.state()
    check(server.load(folder).returncode == 0 and server.state() == state,
          "an unchanged load into the migrated schema changed it")


run(globals())
