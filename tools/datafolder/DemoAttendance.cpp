/*
 * Copies member records into attendance rows for one day, taking the area from the team table by
 * team name. ClockInMembers first loads the teams into a map, then walks the members and looks
 * each one up in the roster by day and number before it appends. Table errors end as text in the
 * report. AddDemoAttendance runs this for the default business day and passes on only the
 * failures.
 */
#include "tools/datafolder/DemoAttendance.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/BusinessDay.h"
#include "core/lib/Cp949.h"

#include <QHash>

namespace {

// Gives one part of a search key exactly the width of its field, counted in CP949 bytes. The field
// must exist in the table, as its index is used unchecked.
QByteArray padded(DataSet& ds, const char* field, const QString& value) {
  const int width = ds.table().fields()[std::size_t(ds.table().fieldIndex(field))].width;
  QByteArray b = cp949::encode(value);
  // The cut goes back to a character boundary so that no two-byte character is split; the spaces
  // then make up the difference.
  b.truncate(cp949::boundaryAtOrBefore(b, width));
  return b.leftJustified(width, ' ');
}

}  // namespace

ClockInReport ClockInMembers(const QString& folder, const QString& day) {
  ClockInReport report;
  // Checked before a table is opened, so a bad day writes nothing.
  if (!IsBusinessDayText(day)) {
    report.failed << QStringLiteral("PJG.DBF: 영업일(%1)이 날짜가 아닙니다").arg(day);
    return report;
  }
  try {
    QHash<QString, QString> teamArea;
    {
      DataSet teams;
      OpenTeamTable(folder, teams, false, false);
      xbase::Cursor& c = teams.cursor();
      for (c.first(); !c.eof(); c.next()) teamArea.insert(teams.trimmed("PJT01"), teams.trimmed("PJT41"));
    }
    DataSet members, roster;
    OpenMemberTable(folder, members, false, false);
    OpenAttendanceTable(folder, roster, false, false);
    xbase::Cursor& m = members.cursor();
    xbase::Cursor& r = roster.cursor();
    r.setOrder("PJG00");
    m.setOrder("PJP01");
    for (m.first(); !m.eof(); m.next()) {
      if (members.trimmed("PJP61") == QStringLiteral("제외")) continue;
      const QString number = members.text("PJP01");
      const QByteArray key = padded(roster, "PJG00", day) + padded(roster, "PJG01", number);
      if (r.seek(std::string_view(key.constData(), std::size_t(key.size())), false)) {
        ++report.present;
        continue;
      }
      r.append();
      roster.setText("PJG00", day);
      roster.setText("PJG01", number);
      roster.setText("PJG02", members.trimmed("PJP03"));
      roster.setText("PJG03", members.trimmed("PJP52"));
      roster.setText("PJG04", members.trimmed("PJP53"));
      // A team name missing from the map gives an empty area.
      roster.setText("PJG05", teamArea.value(members.trimmed("PJP50")));
      roster.setText("PJG06", members.trimmed("PJP51"));
      roster.setText("PJG08", members.trimmed("PJP50"));
      roster.setText("PJG21", QStringLiteral("출근"));
      r.setNumber("PJG22", m.getNumber("PJP54"));
      r.setNumber("PJG11", 0);
      r.unlockRecord();
      // Each row is committed by itself: after an error the rows counted so far stay, and another
      // run adds the rest.
      r.commit();
      ++report.added;
    }
  } catch (const xbase::Error& e) {
    report.failed << QStringLiteral("PJG.DBF: %1").arg(QString::fromUtf8(e.what()));
  }
  return report;
}

void AddDemoAttendance(const QString& folder, const QStringList& tables, DemoReport& report) {
  if (!tables.contains(QLatin1String("PJG.DBF"))) return;
  const ClockInReport r = ClockInMembers(folder, DefaultBusinessDay());
  report.failed << r.failed;
}
