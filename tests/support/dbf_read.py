#!/usr/bin/env python3
"""Prints the records of a dBase file, one line each: the deletion flag, then the fields
named, joined by '|'. Fields are read as CP866 with their trailing blanks dropped; where each
lies is taken from the file's own field descriptors.

Usage: dbf_read.py FILE FIELD...
"""
import struct
import sys


def field_places(data, header_size):
    """Each field's name with its offset in the record and its width."""
    places, offset, at = {}, 1, 32  # the deletion flag comes first
    while at < header_size and data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode("ascii")
        width = data[at + 16]
        places[name] = (offset, width)
        offset += width
        at += 32
    return places


def main():
    path, names = sys.argv[1], sys.argv[2:]
    with open(path, "rb") as f:
        data = f.read()
    count, header_size, record_size = struct.unpack_from("<IHH", data, 4)
    places = field_places(data, header_size)
    missing = [n for n in names if n not in places]
    if missing:
        sys.exit(f"{path} has no field {', '.join(missing)}")
    for i in range(count):
        record = data[header_size + i * record_size:header_size + (i + 1) * record_size]
        values = [chr(record[0])]
        for name in names:
            offset, width = places[name]
            values.append(record[offset:offset + width].decode("cp866").rstrip(" "))
        print("|".join(values))


main()
