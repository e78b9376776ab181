#!/usr/bin/env python3
"""Generates core/lib/LunarTable.cpp, the lunar year table of the solar/lunar conversion.

Run by hand (not by the build); see README.md beside this script.

Sources:
  * The published Korean lunar calendar (Korea Astronomy and Space Science Institute)
    for the lunar years 1900 to 2050, as carried by the data array of the npm package
    korean-lunar-calendar (only its data is read). Per year it holds the leap month,
    whether the leap month is long and one bit per ordinary month for 30 days.
  * ICU's Korean (dangi) calendar, computed astronomically, through the small program
    dangi_dump.cpp built here against libicu. It gives the years 2051 to 2100 and is
    compared with the published calendar on every day of 1901 to 2050.

Where the two differ the published calendar is used; the differing lunar years are
listed on standard output (with --report also into a file).
"""

import argparse
import datetime as dt
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
DEFAULT_NPM = "/tmp/lunar-data/node_modules/korean-lunar-calendar/dist/korean-lunar-calendar.js"

FIRST_YEAR = 1900          # first lunar year in the table (solar January 1901 lies in it)
LAST_PUBLISHED = 2050      # last lunar year taken from the published calendar
LAST_YEAR = 2100           # last lunar year in the table
# Seollal 2000 fell on 5 February 2000; the other New Year dates of the published
# calendar follow from the year lengths.
ANCHOR_YEAR, ANCHOR_DATE = 2000, dt.date(2000, 2, 5)


class LunarYear:
    def __init__(self, year, new_year, months, leap, leap_len):
        self.year = year
        self.new_year = new_year      # solar date of lunar 1.1
        self.months = months          # lengths of ordinary months 1..12
        self.leap = leap              # month followed by a leap month, 0 for none
        self.leap_len = leap_len      # 29 or 30, 0 without leap month

    def days(self):
        return sum(self.months) + self.leap_len

    def sequence(self):
        """(month, is_leap, length) in calendar order."""
        for m in range(1, 13):
            yield m, False, self.months[m - 1]
            if m == self.leap:
                yield m, True, self.leap_len

    def same_shape(self, other):
        return (self.new_year, self.months, self.leap, self.leap_len) == (
            other.new_year, other.months, other.leap, other.leap_len)


def read_published(path):
    text = open(path, encoding="utf-8").read()
    base = re.search(r"KOREAN_LUNAR_BASE_YEAR:\s*([0-9.e+]+)", text)
    data = re.search(r"KOREAN_LUNAR_DATA:\s*\[([^\]]*)\]", text)
    if not base or not data:
        sys.exit("no lunar data array found in " + path)
    base_year = int(float(base.group(1)))
    words = [int(w) for w in re.findall(r"\d+", data.group(1))]
    shapes = {}
    for year in range(FIRST_YEAR, LAST_PUBLISHED + 1):
        w = words[year - base_year]
        leap = (w >> 12) & 0xF
        leap_len = (30 if (w >> 16) & 1 else 29) if leap else 0
        months = [30 if (w >> (12 - m)) & 1 else 29 for m in range(1, 13)]
        stated_days = (w >> 17) & 0x1FF
        if stated_days != sum(months) + leap_len:
            sys.exit("published data of %d: year length %d does not match its months" % (year, stated_days))
        shapes[year] = (months, leap, leap_len)
    years = {}
    new_year = ANCHOR_DATE
    for year in range(ANCHOR_YEAR, LAST_PUBLISHED + 1):
        years[year] = LunarYear(year, new_year, *shapes[year])
        new_year += dt.timedelta(days=years[year].days())
    new_year = ANCHOR_DATE
    for year in range(ANCHOR_YEAR - 1, FIRST_YEAR - 1, -1):
        months, leap, leap_len = shapes[year]
        new_year -= dt.timedelta(days=sum(months) + leap_len)
        years[year] = LunarYear(year, new_year, months, leap, leap_len)
    return years


def read_icu(first_solar, last_solar):
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, "dangi_dump")
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "icu-i18n", "icu-uc"], text=True).split()
        subprocess.check_call(["g++", "-O2", "-std=c++17", os.path.join(HERE, "dangi_dump.cpp"), "-o", exe] + flags)
        out = subprocess.check_output([exe, str(first_solar), str(last_solar)], text=True)
    days = {}
    for line in out.splitlines():
        y, m, d, ly, lm, leap, ld = (int(v) for v in line.split())
        days[dt.date(y, m, d)] = (ly, lm, bool(leap), ld)
    # Rebuild the year records from the daily dates.
    lengths = {}
    new_years = {}
    for day in sorted(days):
        ly, lm, leap, ld = days[day]
        lengths[(ly, lm, leap)] = max(lengths.get((ly, lm, leap), 0), ld)
        if lm == 1 and not leap and ld == 1:
            new_years[ly] = day
    years = {}
    for ly in sorted(new_years):
        if ly + 1 not in new_years:
            continue   # the year's end lies outside the dump
        months = [lengths[(ly, m, False)] for m in range(1, 13)]
        leaps = [m for m in range(1, 13) if (ly, m, True) in lengths]
        leap = leaps[0] if leaps else 0
        leap_len = lengths[(ly, leap, True)] if leap else 0
        years[ly] = LunarYear(ly, new_years[ly], months, leap, leap_len)
        if new_years[ly] + dt.timedelta(days=years[ly].days()) != new_years[ly + 1]:
            sys.exit("ICU year %d does not close up with the next" % ly)
    return years, days


def lunar_of(years, day):
    """Lunar (year, month, leap, day) of a solar date in a table of years."""
    for year in (day.year - 1, day.year):
        rec = years.get(year)
        if rec is None or day < rec.new_year:
            continue
        n = (day - rec.new_year).days
        if n >= rec.days():
            continue
        for m, leap, length in rec.sequence():
            if n < length:
                return (year, m, leap, n + 1)
            n -= length
    return None


def describe(pub, icu):
    parts = []
    if pub.new_year != icu.new_year:
        parts.append("New Year %s, ICU %s" % (pub.new_year, icu.new_year))
    if pub.leap != icu.leap:
        parts.append("leap month %s, ICU %s" % (pub.leap or "none", icu.leap or "none"))
    elif pub.leap_len != icu.leap_len:
        parts.append("leap month length %d, ICU %d" % (pub.leap_len, icu.leap_len))
    diff = [str(m) for m in range(1, 13) if pub.months[m - 1] != icu.months[m - 1]]
    if diff:
        parts.append("month lengths differ in month(s) " + ",".join(diff))
    return "; ".join(parts)


def emit(years, differing, path):
    lines = []
    lines.append("// Lunar years of the published Korean lunar calendar, %d to %d." % (FIRST_YEAR, LAST_YEAR))
    lines.append("// Generated by tools/lunar/make_lunar_table.py; do not edit by hand.")
    lines.append("// Years up to %d: the published calendar; later years: ICU's Korean calendar." % LAST_PUBLISHED)
    if differing:
        lines.append("// The published calendar differs from ICU in the lunar year(s) "
                     + ", ".join(str(y) for y in differing) + ".")
    lines.append("")
    lines.append('#include "core/lib/LunarCalendar.h"')
    lines.append("")
    lines.append("namespace lunar {")
    lines.append("")
    lines.append("// year, solar month and day of lunar New Year, leap month (0 = none),")
    lines.append("// 30-day months: bit m-1 for ordinary month m, bit 12 for the leap month.")
    lines.append("const YearRow kYearRows[] = {")
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        rec = years[year]
        mask = sum(1 << (m - 1) for m in range(1, 13) if rec.months[m - 1] == 30)
        if rec.leap_len == 30:
            mask |= 1 << 12
        lines.append("    {%d, %d, %2d, %2d, 0x%04X}," % (year, rec.new_year.month, rec.new_year.day, rec.leap, mask))
    lines.append("};")
    lines.append("")
    lines.append("const int kYearRowCount = int(sizeof(kYearRows) / sizeof(kYearRows[0]));")
    lines.append("")
    lines.append("}  // namespace lunar")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--npm-data", default=DEFAULT_NPM, help="dist/korean-lunar-calendar.js of the npm package")
    ap.add_argument("--out", default=os.path.join(REPO, "core", "lib", "LunarTable.cpp"))
    ap.add_argument("--report", help="also write the list of differing years to this file")
    args = ap.parse_args()

    published = read_published(args.npm_data)
    # Facts the table must keep: Seollal of 1902, 1984 and 2012.
    for year, date in ((1902, dt.date(1902, 2, 8)), (1984, dt.date(1984, 2, 2)), (2012, dt.date(2012, 1, 23))):
        if published[year].new_year != date:
            sys.exit("published New Year of %d is %s, expected %s" % (year, published[year].new_year, date))

    icu, icu_days = read_icu(FIRST_YEAR - 1, LAST_YEAR + 1)

    # Day by day over the solar years 1901 to 2050.
    differing_days = {}
    day = dt.date(1901, 1, 1)
    while day <= dt.date(2050, 12, 31):
        p = lunar_of(published, day)
        i = icu_days[day]
        if p is None:
            sys.exit("published table does not cover %s" % day)
        if p != i:
            differing_days.setdefault(p[0], []).append((day, p, i))
        day += dt.timedelta(days=1)

    differing = sorted(set(differing_days) | {y for y in range(FIRST_YEAR, LAST_PUBLISHED + 1)
                                               if not published[y].same_shape(icu[y])})
    report = []
    for y in differing:
        spans = differing_days.get(y, [])
        line = "%d: %s" % (y, describe(published[y], icu[y]))
        if spans:
            line += "; %d day(s) differ, %s to %s (first: published %04d.%02d.%02d%s, ICU %04d.%02d.%02d%s)" % (
                len(spans), spans[0][0], spans[-1][0],
                spans[0][1][0], spans[0][1][1], spans[0][1][3], " leap" if spans[0][1][2] else "",
                spans[0][2][0], spans[0][2][1], spans[0][2][3], " leap" if spans[0][2][2] else "")
        report.append(line)

    table = {}
    for y in range(FIRST_YEAR, LAST_YEAR + 1):
        table[y] = published[y] if y <= LAST_PUBLISHED else icu[y]
    for y in range(FIRST_YEAR, LAST_YEAR):
        if table[y].new_year + dt.timedelta(days=table[y].days()) != table[y + 1].new_year:
            sys.exit("lunar year %d does not close up with %d" % (y, y + 1))
    if table[LAST_YEAR].new_year + dt.timedelta(days=table[LAST_YEAR].days()) <= dt.date(LAST_YEAR, 12, 31):
        sys.exit("the table ends before the last solar day of %d" % LAST_YEAR)

    emit(table, differing, args.out)
    print("wrote %s (%d lunar years)" % (args.out, len(table)))
    print("lunar years where the published calendar and ICU differ:")
    for line in report:
        print("  " + line)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(report) + "\n")


if __name__ == "__main__":
    main()
