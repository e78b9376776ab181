#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <gtest/gtest.h>

namespace {

class DataSetTest : public ::testing::Test {
 protected:
  TempDir home;
  DataSet log;
  void SetUp() override {
    paths::setProgramFolder(home.path());
    CreateDataFolder(home.path());
    OpenCallLogTable(home.path(), log, false);
  }
  void TearDown() override { paths::setProgramFolder({}); }
};

TEST_F(DataSetTest, HandlesReadAndWriteAsNamesDo) {
  const xbase::Field name = log.field("CIDNAME"), tele = log.field("cidtele");
  log.cursor().append();
  log.setText(name, QString::fromUtf8("  홍길동 상사"));
  log.setText("CIDTELE", QStringLiteral("010-1234-5678"));
  log.cursor().unlockRecord();
  EXPECT_EQ(log.text(name), log.text("CIDNAME"));
  EXPECT_EQ(log.trimmed(name), QString::fromUtf8("홍길동 상사"));
  EXPECT_EQ(log.trimmed(tele), QStringLiteral("010-1234-5678"));
  EXPECT_EQ(log.text(tele), log.text("CIDTELE"));
  // Cut to the width on a character boundary, through a handle as by name.
  log.cursor().lockRecord();
  log.setText(name, QString(40, QChar(0xAC00)));  // 80 bytes into the field
  log.cursor().unlockRecord();
  const QString stored = log.trimmed(name);
  EXPECT_EQ(stored, QString(name.width() / 2, QChar(0xAC00)));
}

TEST_F(DataSetTest, HandlesMustBeMadeAgainAfterReopening) {
  EXPECT_THROW(log.field("NOSUCH"), xbase::Error);
  const xbase::Field name = log.field("CIDNAME");
  EXPECT_TRUE(log.table().owns(name));
  OpenCallLogTable(home.path(), log, false);
  EXPECT_FALSE(log.table().owns(name));
  EXPECT_THROW(log.text(name), xbase::Error);
  EXPECT_NO_THROW(log.text(log.field("CIDNAME")));
  log.close();
  EXPECT_THROW(log.field("CIDNAME"), xbase::Error);
  EXPECT_THROW(log.text(name), xbase::Error);
}

}  // namespace
