#pragma once
// The demo's post-code tables: a small made-up sample in <program>\ZIPCODE of the
// tables an office installs from outside — ZIPCODE.DBF (road names), POSTCODE.DBF
// (lot numbers; the lot search reads it there once ZIPCODE.DBF exists) and the
// province tables ZIPSW.DBF and ZIPGG.DBF — for the Seoul and Gyeonggi districts of
// the demo office. The province rows are keyed on the lot numbers of the members of
// the data folder given (every second member), so that the road-name conversion can
// be tried on demo members. Road names and post codes are invented.
//
// A table that exists already is reported and left as it is.

#include <QString>
#include <QStringList>

struct ZipSampleReport {
  QStringList created;  // "ZIPCODE.DBF: 42 rows"
  QStringList skipped;  // tables that were there
  QStringList failed;   // "<table>: <reason>"
  bool ok() const { return failed.isEmpty(); }
};

// dataFolder may be empty (then the province tables hold the district rows only).
ZipSampleReport WriteZipSample(const QString& programFolder, const QString& dataFolder);
