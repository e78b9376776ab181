/*
 * Lays a record source over an open member table and checks that it reads the rows in the table's
 * order and under its filter. Four members go in unsorted, so the names come out as 가, 나, 다 only
 * if the order by PJP01 holds and the fourth is filtered out. The program folder is shared state:
 * it is set before the table is created and cleared at the end.
 */
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Paths.h"
#include "sms/DataSetRecordSource.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <gtest/gtest.h>

namespace {

TEST(DataSetRecordSource, ReadsTheTableAsShownWithoutMovingIt) {
  TempDir home;
  paths::setProgramFolder(home.path());
  CreateDataFolder(home.path());
  DataSet members;
  OpenMemberTable(home.path(), members, false);
  const char* rows[][2] = {{"         3", "다"}, {"         1", "가"}, {"         2", "나"}, {"         4", "라"}};
  for (const auto& r : rows) {
    members.cursor().append();
    members.setText("PJP01", QString::fromUtf8(r[0]));
    members.setText("PJP04", QString::fromUtf8(r[1]));
    members.cursor().unlockRecord();
  }
  members.cursor().setOrder("PJP01");
  members.cursor().setFilter("PJP01 <> \"         4\"");
  members.cursor().first();
  members.cursor().next();  // on member 2
  // Taken before the source exists, so the last check covers both building it and walking it.
  const std::uint32_t shown = members.cursor().recno();

  DataSetRecordSource source(members);
  EXPECT_EQ(source.recordCount(), 4);
  EXPECT_EQ(source.activeCount(), 3);
  EXPECT_TRUE(source.hasField("pjp04"));
  EXPECT_FALSE(source.hasField("NOPE"));
  EXPECT_EQ(source.fieldText("NOPE"), "");
  QStringList names;
  for (bool more = source.first(); more; more = source.next()) names << source.fieldText("PJP04").trimmed();
  EXPECT_EQ(names, (QStringList{QString::fromUtf8("가"), QString::fromUtf8("나"), QString::fromUtf8("다")}));
  EXPECT_EQ(members.cursor().recno(), shown);

  members.cursor().clearFilter();
  DataSetRecordSource all(members);
  // Without a filter the active count is 0, not the 4 records.
  EXPECT_EQ(all.activeCount(), 0);  // no filter in force
  paths::setProgramFolder({});
}

}  // namespace
