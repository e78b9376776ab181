/*
 * Builds the data folder and then writes records into its tables through short-lived DataSets, so
 * that tests can afterwards open the same tables themselves. MakeFolder has to run first, because
 * the other helpers open tables that it creates. AddCodes fills the class tables through AddClass,
 * while AddOrder and AddLines are joined only by the order number the caller passes. Nothing
 * checks that the order exists, so a test can write lines alone.
 */
#pragma once
// A data folder for the order board and a site's orders: areas, age and skill
// classes with colours, and orders and their member lines written straight into
// PJD.DBF and PJH.DBF.

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace boardtest {

// Throws with the list of failures, so a test stops here instead of failing later on a missing
// table.
inline void MakeFolder(const QString& folder) {
  const DataFolderReport r = CreateDataFolder(folder);
  if (!r.ok()) throw std::runtime_error(r.failed.join(QLatin1Char('\n')).toStdString());
}

// The opener chooses the table, so one helper serves areas, ages and skills. Colours keep red in
// the lowest byte.
inline void AddClass(void (*open)(const QString&, DataSet&, bool, bool), const QString& folder, int seq,
                     const QString& code, const QString& name, double font, double background) {
  DataSet t;
  open(folder, t, false, false);
  xbase::Cursor& c = t.cursor();
  c.append();
  c.setNumber("SEQ", seq);
  t.setText("CODE", code);
  // Not every class table need have a remark field; without one the name is dropped.
  if (t.table().fieldIndex("BIGO") >= 0) t.setText("BIGO", name);
  c.setNumber("FCOLOR", font);
  c.setNumber("COLOR", background);
  c.unlockRecord();
  c.commit();
}

// Filled by position in the tests, often only the first two or three values, so new fields belong
// at the end.
struct Order {
  QString number;
  QString status;
  QString area = QStringLiteral("강남");
  QString endDate;
  QString endTime;
  QString site = QStringLiteral("한빛건설");
};

inline std::uint32_t AddOrder(const QString& folder, const Order& o) {
  DataSet t;
  OpenOrderTable(folder, t, false, false);
  xbase::Cursor& c = t.cursor();
  c.append();
  t.setText("PJD01", o.number);
  t.setText("PJD03", QStringLiteral("07:10"));
  t.setText("PJD04", o.status);
  t.setText("PJD06", QStringLiteral("08:00"));
  t.setText("PJD07", o.endDate);
  t.setText("PJD08", o.endTime);
  t.setText("PJD12", o.site);
  t.setText("PJD13", o.area);
  t.setText("PJD14", QStringLiteral("김담당"));
  t.setText("PJD15", QStringLiteral("02-555-1234"));
  t.setText("PJD16", QStringLiteral("010-1234-5678"));
  t.setText("PJD18", QStringLiteral("A"));
  // Read while the cursor is still on the new record; a test can return to it by this number, for
  // instance to delete it.
  const std::uint32_t recno = c.recno();
  c.unlockRecord();
  c.commit();
  return recno;
}

// Filled by position as well. A blank mark is an ordinary line; 교체 and 취소 mark replaced and
// cancelled ones.
struct Line {
  QString member;          // PJH22
  QString mark;            // PJH09
  QString age;             // PJH59
  QString skill;           // PJH60
  QString area = QStringLiteral("강남");
  double points = 0;
  QString skillFlag;       // PJH58
};

inline void AddLines(const QString& folder, const QString& orderNo, const QList<Line>& lines) {
  DataSet t;
  OpenOrderLineTable(folder, t, false, false);
  xbase::Cursor& c = t.cursor();
  int n = 0;
  for (const Line& l : lines) {
    c.append();
    t.setText("PJH01", orderNo);
    t.setText("PJH05", QStringLiteral("2026.03.14"));
    t.setText("PJH06", QStringLiteral("08:00"));
    t.setText("PJH07", QStringLiteral("2026.03.14"));
    t.setText("PJH08", QStringLiteral("17:00"));
    t.setText("PJH09", l.mark);
    // Line numbers start at 1 in each call, right-aligned to ten characters. A second call for the
    // same order would repeat them.
    t.setText("PJH21", QStringLiteral("%1").arg(++n, 10));
    t.setText("PJH22", l.member);
    t.setText("PJH23", l.area);
    t.setText("PJH24", QStringLiteral("일팀"));
    c.setNumber("PJH51", l.points);
    t.setText("PJH58", l.skillFlag);
    t.setText("PJH59", l.age);
    t.setText("PJH60", l.skill);
    c.unlockRecord();
  }
  c.commit();
}

// Areas 강남 (red on yellow), 서초, a blank slot, 강남 again; ages 청년/중년 and one
// entry with a blank remark; skills 목공 and one with a blank remark.
inline void AddCodes(const QString& folder) {
  AddClass(OpenAreaTable, folder, 1, QStringLiteral("강남"), {}, 0x0000FF, 0x00FFFF);
  AddClass(OpenAreaTable, folder, 2, QStringLiteral("서초"), {}, 0x000000, 0xFFCC99);
  AddClass(OpenAreaTable, folder, 3, QString(), {}, 0, 0xEBEBEB);
  // Repeats 강남 in other colours, so a lookup that does not stop at the first match shows up as the
  // wrong colour.
  AddClass(OpenAreaTable, folder, 4, QStringLiteral("강남"), {}, 0xFFFFFF, 0x000000);
  AddClass(OpenAgeClassTable, folder, 1, QStringLiteral("Y"), QStringLiteral("청년"), 0xFFFFFF, 0x008000);
  AddClass(OpenAgeClassTable, folder, 2, QStringLiteral("M"), QStringLiteral("중년"), 0x000000, 0xC0C0FF);
  // The blank remark is a trap: a member with a blank age class must not match it and take its
  // code or its red.
  AddClass(OpenAgeClassTable, folder, 3, QStringLiteral("X"), QString(), 0x000000, 0x0000FF);
  AddClass(OpenSkillTable, folder, 1, QStringLiteral("목"), QStringLiteral("목공"), 0, 0xEBEBEB);
  AddClass(OpenSkillTable, folder, 2, QStringLiteral("Z"), QString(), 0, 0xEBEBEB);
}

}  // namespace boardtest
