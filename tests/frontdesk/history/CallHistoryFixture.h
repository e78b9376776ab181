#pragma once
// A program folder that is also the data folder, holding both call logs (the older
// KVCID.DBF and the current KVCIDT.DBF) made from the catalogue; a fixed clock (5
// March 2026) and a scripted prompter. Calls are written straight into the logs.

#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Table.h"
#include "frontdesk/history/CallHistory.h"
#include "tests/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace callhistory {

struct TestCall {
  QString date;        // CIDDATE
  QString time = "09:00";
  QString tele = "010-1111-2222";
  QString seri;        // customer number as stored
  QString mode = "N";
  QString name;
  QString snum;        // serial; empty: one is made
  QString buff;
  QString data;        // empty: the telephone's digits
};

// Creates the log file when missing (tags are built by the opener on first open).
inline void MakeLog(const QString& folder, CallLogKind log) {
  const xbase::TableDef& def = log == CallLogKind::Older ? catalog::oldCallLogTable() : catalog::callLogTable();
  const QString path = folder + "/" + QString::fromStdString(def.fileName);
  if (!QFile::exists(path)) xbase::Table::create(QFile::encodeName(path).toStdString(), def.fields);
}

// Appends calls to the open log; returns the first new record number.
inline quint32 AppendCalls(DataSet& log, const QList<TestCall>& calls) {
  static int serial = 0;
  xbase::Cursor& c = log.cursor();
  quint32 first = 0;
  for (const TestCall& t : calls) {
    c.append();
    if (first == 0) first = c.recno();
    log.setText("CIDDATE", t.date);
    log.setText("CIDTIME", t.time);
    log.setText("CIDTELE", t.tele);
    log.setText("CIDSERI", t.seri);
    log.setText("CIDMODE", t.mode);
    log.setText("CIDNAME", t.name);
    log.setText("CIDLINE", "LINE1");
    log.setText("CIDDATA", t.data.isEmpty() ? QString(t.tele).remove('-') : t.data);
    log.setText("CIDBUFF", t.buff);
    log.setText("CIDSTAT", "T");
    log.setText("CIDSNUM", t.snum.isEmpty() ? QString("t%1").arg(++serial, 9, 10, QLatin1Char('0')) : t.snum);
    c.unlockRecord();
  }
  c.commit();
  return first;
}

class CallHistoryTest : public ::testing::Test {
 protected:
  TempDir home;
  DataSet older, current;
  ScriptedPrompter* prompts = nullptr;

  void SetUp() override {
    paths::setProgramFolder(home.path());
    MakeLog(home.path(), CallLogKind::Older);
    MakeLog(home.path(), CallLogKind::Current);
    OpenOldCallLogTable(home.path(), older, false);
    OpenCallLogTable(home.path(), current, false);
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)), 7));
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));
  }
  void TearDown() override {
    older.close();
    current.close();
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  DataSet& log(CallLogKind kind) { return kind == CallLogKind::Older ? older : current; }
  // Live (not deleted) records of a log.
  int live(DataSet& t) {
    int n = 0;
    xbase::Cursor& c = t.cursor();
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next()) ++n;
    return n;
  }
  CallRecordText at(DataSet& t, quint32 recno) {
    t.cursor().go(recno);
    return ReadCallRecord(t);
  }
};

}  // namespace callhistory
