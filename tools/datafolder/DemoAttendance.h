#pragma once
// The attendance roster of the demo: its members clocked in for a business day, so
// that the dispatch roster has people to list. The program itself never adds roster
// rows (they come from the office's attendance system); this stands in for it.
//
// A member gets one PJG.DBF row for the day: the day, number, name, age and skill
// class, the area of the member's team, team name and number, "출근" and the advance
// payment. Members excluded from attendance (PJP61 "제외") and members who already
// have a row that day are left out, so running it again adds nothing.

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

struct ClockInReport {
  int added = 0;    // rows written
  int present = 0;  // members who already had a row that day
  QStringList failed;
};

// Clocks in the members of PJP.DBF in folder for day ("YYYY.MM.DD").
ClockInReport ClockInMembers(const QString& folder, const QString& day);

// The demo office's members clocked in for today's business day (13:00 rule) when the
// roster table was created in this run.
void AddDemoAttendance(const QString& folder, const QStringList& tables, DemoReport& report);
