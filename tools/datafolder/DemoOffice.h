#pragma once
// A small sample office for trying the system: areas, age and skill classes, about
// 20 work sites, 10 teams and 50 members in Seoul and Gyeonggi, and a few code-list
// entries. Phone numbers are stored formatted as the registers store them, and the
// search texts are built as the registers build them, so that a call from any of
// these numbers finds its caller. The same data every time (fixed seed).

#include <QString>
#include <QStringList>

struct DemoPerson {
  QString kind;     // "S" site, "T" team, "P" member
  QString number;   // as stored, right-aligned in 10
  QString name;
  QString phone;    // as stored (formatted)
};

struct DemoReport {
  int sites = 0, teams = 0, members = 0;
  QStringList failed;  // "<table>: <reason>"
  QList<DemoPerson> people;  // every site, team and member written, with one of its numbers
};

// Fills those of the staffing and code-list tables that are named in tables (the
// tables created in this run); tables not named are left alone.
DemoReport AddDemoOffice(const QString& folder, const QStringList& tables);
