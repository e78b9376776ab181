/*
 * Builds the data shared by the order tests: an empty set of tables, attendance rows for one
 * business day and an order that can be saved as it stands. A test makes the folder first, adds
 * roster rows where it needs them, then takes the sample order, changes the fields it is about and
 * passes it to the save or the sheet rules. The dates in the sample all fall on the one business
 * day, so the rows and the order fit together.
 */
#pragma once
// A data folder for the order tests: every table of the catalogue, roster rows of
// one business day, and an order with two members ready to save.

#include "core/data/StaffingOpeners.h"
#include "staffing/orders/OrderSave.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QString>
#include <QStringList>

namespace ordertest {

inline const QString kDay = QStringLiteral("2026.03.14");

// Makes the tables; throws std::runtime_error when the folder cannot be made.
inline void MakeDataFolder(const QString& folder) {
  // The report lists failures instead of throwing, so it is turned into an exception here and no
  // test goes on with half a folder.
  const DataFolderReport r = CreateDataFolder(folder);
  if (!r.ok()) throw std::runtime_error(r.failed.join(QLatin1Char('\n')).toStdString());
}

// Roster rows of a day for the members given.
inline void AddRosterRows(const QString& folder, const QString& day, const QStringList& members,
                          double points = 0) {
  DataSet roster;
  OpenAttendanceTable(folder, roster, false);
  for (const QString& m : members) {
    // Each row is appended, filled and then released, so no record lock is left in the way of a
    // later save.
    roster.cursor().append();
    roster.setText("PJG00", day);
    roster.setText("PJG01", m);
    roster.setText("PJG02", QStringLiteral("멤버") + m);
    roster.setText("PJG21", QStringLiteral("출근"));
    roster.cursor().setNumber("PJG11", points);
    roster.cursor().unlockRecord();
  }
}

// The points are taken as given and not worked out from the times: 08:00 to 17:00 would be 9.0,
// but the default is 0.0.
inline OrderLineInput Line(const QString& memberNo, const QString& name, const QString& points = QStringLiteral("   0.0")) {
  OrderLineInput l;
  l.memberName = name;
  l.area = QStringLiteral("강남");
  l.teamName = QStringLiteral("일팀");
  l.start = QStringLiteral("2026.03.14 08:00");
  l.end = QStringLiteral("2026.03.14 17:00");
  l.points = points;
  l.memberNo = memberNo;
  l.ageClass = QStringLiteral("청년");
  l.skillClass = QStringLiteral("목공");
  l.teamNo = QStringLiteral("T001");
  return l;
}

inline OrderInput SampleOrder(const QString& orderNo) {
  OrderInput o;
  o.entryMode = QStringLiteral("ADD");
  o.orderNo = orderNo;
  o.businessDay = kDay;
  o.orderStatus = QStringLiteral("접수");
  // The chosen status differs from the loaded one, so saving the sample puts the order in
  // progress.
  o.checkedStatus = QStringLiteral("진행");
  o.D02 = QStringLiteral("2026.03.14");
  o.D03 = QStringLiteral("07:30");
  o.D05 = QStringLiteral("2026.03.14");
  o.D06 = QStringLiteral("08:00");
  o.D07 = QStringLiteral("2026.03.14");
  o.D08 = QStringLiteral("17:00");
  o.D11 = QStringLiteral("S000000001");
  o.D12 = QStringLiteral("한빛건설 현장");
  o.D13 = QStringLiteral("강남");
  o.D14 = QStringLiteral("김담당");
  o.D15 = QStringLiteral("02-555-1234");
  o.D16 = QStringLiteral("010-1234-5678");
  o.D17 = QStringLiteral("안전화 지참");
  o.D18 = QStringLiteral("A");
  o.requests = {QStringLiteral("청년"), QStringLiteral("중년"), QString(), QString(), QString(), QStringLiteral("목공")};
  o.headCounts = {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QString(), QStringLiteral("0"), QStringLiteral("1")};
  // These agree with the lines below: the first member matches the first age class, and the
  // second, marked for skill, counts in the sixth place.
  o.dispatched = {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
  o.lines = {Line(QStringLiteral("M000000001"), QStringLiteral("홍길동"), QStringLiteral("   9.5")),
             Line(QStringLiteral("M000000002"), QStringLiteral("김철수"), QStringLiteral("   2.0"))};
  o.lines[1].skill = true;
  return o;
}

}  // namespace ordertest
