#!/usr/bin/python3
"""Interop checks of the DBF engine against python3-dbf and python3-dbfread.

  interop.py read TABLE EXPECTED   read TABLE with both libraries and compare every
                                   record with EXPECTED (UTF-8, one record a line,
                                   fields separated by tabs, memo newlines as \\n)
  interop.py write TABLE           write a dBASE III table with a memo file and
                                   Korean text with python3-dbf
  interop.py change TABLE FIELD FIRST LAST
                                   set FIELD of the first record to FIRST and of the
                                   last record to LAST with python3-dbf
  interop.py set TABLE RECNO FIELD VALUE [keep-time]
                                   set FIELD of record RECNO (1 the first) to VALUE
                                   with python3-dbf; keep-time puts the file's time
                                   of change back as it was (as some tools do)
  interop.py delete TABLE RECNO    mark record RECNO deleted with python3-dbf
  interop.py append TABLE FIELD VALUE
                                   append a record with FIELD set to VALUE
  interop.py pack TABLE FIRST COUNT
                                   delete COUNT records from record FIRST on and pack
                                   the table with python3-dbf
  interop.py setmany TABLE FIELD TIME RECNO VALUE [RECNO VALUE...]
                                   set FIELD of several records; TIME keep-time puts
                                   the file's time of change back (anything else: not)

Exit 77 when a library is missing, 1 on a mismatch.
"""
import datetime
import sys

try:
    import dbf
    import dbfread
except ImportError as e:
    print("missing module:", e)
    sys.exit(77)

ROWS = [
    ("홍길동", 1234.5, datetime.date(2024, 1, 31), True, "첫 줄\r\n둘째 줄 뷁"),
    ("ABC 상사", -7.25, datetime.date(1999, 12, 1), False, ""),
    ("꿳쓰", 0.0, None, False, "x" * 700),
]


def norm(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "T" if v else "F"
    if isinstance(v, (datetime.date,)):
        return v.strftime("%Y%m%d")
    if isinstance(v, float) or isinstance(v, int):
        return "%.2f" % v
    return str(v).rstrip(" ").replace("\r", "\\r").replace("\n", "\\n")


def read(path, expected):
    want = []
    with open(expected, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                want.append(line.split("\t"))
    failures = 0
    got1 = []
    for rec in dbfread.DBF(path, encoding="cp949", char_decode_errors="strict"):
        got1.append([norm(v) for v in rec.values()])
    got2 = []
    t = dbf.Table(path, codepage="cp949")
    t.open(mode=dbf.READ_ONLY)
    for rec in t:
        if dbf.is_deleted(rec):
            continue
        got2.append([norm(rec[i]) for i in range(len(t.field_names))])
    t.close()
    for name, got in (("dbfread", got1), ("dbf", got2)):
        if got != want:
            failures += 1
            print(name, "read:", got, "\nwanted:", want)
    return 1 if failures else 0


def write(path):
    t = dbf.Table(path, "NAME C(12); AMOUNT N(10,2); DAY D; OK L; NOTE M", dbf_type="db3", codepage="cp949")
    t.open(mode=dbf.READ_WRITE)
    for name, amount, day, ok, note in ROWS:
        t.append((name, amount, day, ok, note))
    t.close()
    return 0


def change(path, field, first, last):
    t = dbf.Table(path, codepage="cp949")
    t.open(mode=dbf.READ_WRITE)
    for rec, value in ((t[0], first), (t[-1], last)):
        dbf.write(rec, **{field.lower(): value})
    t.close()
    return 0


def set_field(path, recno, field, value, keep=""):
    import os
    before = os.stat(path)
    t = dbf.Table(path, codepage="cp949")
    t.open(mode=dbf.READ_WRITE)
    dbf.write(t[int(recno) - 1], **{field.lower(): value})
    t.close()
    if keep == "keep-time":
        os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))
    return 0


def set_many(path, field, keep, *pairs):
    import os
    before = os.stat(path)
    t = dbf.Table(path, codepage="cp949")
    t.open(mode=dbf.READ_WRITE)
    for recno, value in zip(pairs[0::2], pairs[1::2]):
        dbf.write(t[int(recno) - 1], **{field.lower(): value})
    t.close()
    if keep == "keep-time":
        os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))
    return 0


def pack(path, first, count):
    t = dbf.Table(path, codepage="cp949")
    t.open(mode=dbf.READ_WRITE)
    for i in range(int(first) - 1, int(first) - 1 + int(count)):
        dbf.delete(t[i])
    t.pack()
    t.close()
    return 0


def delete(path, recno):
    t = dbf.Table(path, codepage="cp949")
    t.open(mode=dbf.READ_WRITE)
    dbf.delete(t[int(recno) - 1])
    t.close()
    return 0


def append(path, field, value):
    t = dbf.Table(path, codepage="cp949")
    t.open(mode=dbf.READ_WRITE)
    t.append({field.lower(): value})
    t.close()
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "read":
        sys.exit(read(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "change":
        sys.exit(change(*sys.argv[2:6]))
    if sys.argv[1] == "delete":
        sys.exit(delete(*sys.argv[2:4]))
    if sys.argv[1] == "append":
        sys.exit(append(*sys.argv[2:5]))
    if sys.argv[1] == "pack":
        sys.exit(pack(*sys.argv[2:5]))
    if sys.argv[1] == "setmany":
        sys.exit(set_many(*sys.argv[2:]))
    if sys.argv[1] == "set":
        sys.exit(set_field(*sys.argv[2:7]))
    sys.exit(write(sys.argv[2]))
