/*
 * Checks what AppendEventLog writes into the event log: a fixed clock supplies date and time, an
 * INI file in the program folder supplies the user ID, and the caller supplies the rest. The
 * fixture must set the program folder and clock before an event is appended. Tests then read the
 * fields back, whole or cut to width.
 */
#include "core/data/EventLog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <gtest/gtest.h>

namespace {
class EventLog : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(program.path());
    ASSERT_TRUE(CreateDataFolder(data.path()).ok());
    // With 59 seconds on the clock, an expected time of 14:07 also shows that seconds are dropped,
    // not rounded up.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59))));
  }
  void TearDown() override {
    // Clock and program folder are set outside the fixture object, so they must be reset here or
    // later tests would inherit them.
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }
  void setUser(const QByteArray& id) { program.write("LOG/KVSTRING.INI", "[PASS]\r\nID=" + id + "\r\n"); }

  TempDir program;
  TempDir data;
};
}  // namespace

TEST_F(EventLog, RecordsEveryField) {
  setUser("kim");
  DataSet log;
  OpenEventLogTable(data.path(), log, true, false);
  AppendEventLog("PJP", QStringLiteral("수정"), "         7", "", log);
  AppendEventLog("ONE", QStringLiteral("변경"), "         7", "        12", log);
  ASSERT_EQ(log.cursor().recordCount(), 2u);

  // Order 0 walks by record number, so the first append is read first.
  log.cursor().setOrder(0);
  log.cursor().first();
  EXPECT_EQ(log.text("KVEVENT01"), "2024.03.05");
  EXPECT_EQ(log.text("KVEVENT02"), "14:07");
  EXPECT_EQ(log.text("KVEVENT03"), "PJP");
  EXPECT_EQ(log.text("KVEVENT04"), QStringLiteral("수정"));
  EXPECT_EQ(log.text("KVEVENT05"), "         7");
  EXPECT_EQ(log.trimmed("KVEVENT06"), "");
  EXPECT_EQ(log.trimmed("KVEVENT07"), "KIM");  // user IDs read upper-cased
  EXPECT_FALSE(log.cursor().locked());
  log.cursor().next();
  EXPECT_EQ(log.text("KVEVENT03"), "ONE");
  EXPECT_EQ(log.text("KVEVENT06"), "        12");

  // The tag on the number finds both events of record 7.
  log.cursor().setOrder("KVEVENT05");
  EXPECT_TRUE(log.cursor().seek("         7"));
}

TEST_F(EventLog, CutsTextToTheFieldsOnCharacterBoundaries) {
  setUser("A234567890123456");  // 16 bytes into 14
  DataSet log;
  OpenEventLogTable(data.path(), log, false, false);
  struct Case {
    QString action;
    QString stored;  // KVEVENT04, 4 bytes
  };
  const Case cases[] = {
      {QStringLiteral("수정하기"), QStringLiteral("수정")},  // 8 bytes cut to 4
      {QStringLiteral("A가나"), QStringLiteral("A가 ")},     // 나 would be split: left out
      {QStringLiteral("삭제"), QStringLiteral("삭제")},
  };
  for (const Case& c : cases) {
    AppendEventLog("PJSX", c.action, "12345678901", "", log);
    // Each pass appends one record; in record order the last one is the record just written,
    // whatever its number sorts like.
    log.cursor().setOrder(0);
    log.cursor().last();
    // Read untrimmed, so the pad counts: A and 가 fill three of four bytes and a space fills the
    // fourth.
    EXPECT_EQ(log.text("KVEVENT04"), c.stored);
    EXPECT_EQ(log.text("KVEVENT03"), "PJS");
    EXPECT_EQ(log.text("KVEVENT05"), "1234567890");
    EXPECT_EQ(log.text("KVEVENT07"), "A2345678901234");
  }
}

TEST_F(EventLog, NeedsAnOpenLog) {
  DataSet log;
  EXPECT_THROW(AppendEventLog("PJS", QStringLiteral("입력"), "1", "", log), xbase::Error);
}
