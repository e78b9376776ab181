#pragma once
// A program folder that is also the data folder, with an empty KVCIDT.DBF made
// from the catalogue and opened as the main bar opens it; a fixed clock and a
// scripted prompter. For the tests of the call log.

#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Table.h"
#include "frontdesk/calllog/CallerLib.h"
#include "tests/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

// A prompter whose Yes/No box runs something while it is "open" (a nested event
// loop delivering a call), then answers from its queue; its OK box runs something
// once the text is told.
struct AskingPrompter : ScriptedPrompter {
  std::function<void()> whileAsked;
  std::function<void()> whileTold;
  bool messageYesNo(const QString& text) override {
    if (auto f = std::exchange(whileAsked, nullptr)) f();
    return ScriptedPrompter::messageYesNo(text);
  }
  void messageOk(const QString& text) override {
    ScriptedPrompter::messageOk(text);
    if (auto f = std::exchange(whileTold, nullptr)) f();
  }
};

// The caller a lookup finds for a building site's number.
inline TCallerData siteCaller() {
  TCallerData d;
  d.CustomerNo = "S-0001";
  d.CustomerName = QStringLiteral("한빛건설");
  d.Address1 = QStringLiteral("서울 중구");
  d.Address2 = QStringLiteral("세종대로 110");
  d.InfoText = QStringLiteral(" 현장번호 : S-0001\r\n 현장상호 : 한빛건설");
  d.Mode = "S";
  return d;
}

class CallLogFolderTest : public ::testing::Test {
 protected:
  TempDir home;
  DataSet table;
  FixedClock* clock = nullptr;
  ScriptedPrompter* prompts = nullptr;
  AskingPrompter* asking = nullptr;  // the same prompter

  void SetUp() override {
    paths::setProgramFolder(home.path());
    MakeCallLog(home.path());
    OpenCallLogTable(home.path(), table, false);
    auto c = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 123)), 7);
    clock = c.get();
    appclock::install(std::move(c));
    auto p = std::make_unique<AskingPrompter>();
    asking = p.get();
    prompts = p.get();
    prompter::install(std::move(p));
    // No serial ports in tests unless a test asks.
    settings("CIDP1=N\r\n");
  }
  void TearDown() override {
    table.close();
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  static void MakeCallLog(const QString& folder) {
    const QString path = folder + QStringLiteral("/KVCIDT.DBF");
    if (!QFile::exists(path)) xbase::Table::create(QFile::encodeName(path).toStdString(), catalog::callLogTable().fields);
  }
  // [SET] lines of <program>\LOG\KVCALLER.INI (CRLF ends), given as UTF-8, stored as CP949.
  void settings(const QByteArray& lines) {
    home.write("LOG/KVCALLER.INI", cp949::encode(QStringLiteral("[SET]\r\n") + QString::fromUtf8(lines)));
  }

  // Field text of a record, trimmed.
  QString field(quint32 recno, const char* name) {
    table.cursor().go(recno);
    return table.trimmed(name);
  }
  quint32 records() { return table.table().recordCount(); }
};
