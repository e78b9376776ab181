/*
 * Creates and opens year planner tables in real temporary folders and looks at the files that
 * result. OpenYearPlannerTable makes the year's table inside a TIME folder below the data folder
 * when it is missing, while CreateYearPlannerTable makes one at an exact path and reports success
 * as a bool. The layout expected on disk is taken from the catalog.
 */
#include "core/data/TableCatalog.h"
#include "core/data/YearPlanner.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class YearPlanner : public ::testing::Test {
 protected:
  // The program folder is a process-wide setting, so TearDown has to clear it before the temporary
  // folder goes away.
  void SetUp() override { paths::setProgramFolder(program.path()); }
  void TearDown() override { paths::setProgramFolder({}); }
  TempDir program;
  TempDir data;
};
}  // namespace

TEST_F(YearPlanner, CreatesTheYearWith65FieldsAndOneTag) {
  ASSERT_FALSE(QFileInfo::exists(data.file("TIME")));
  DataSet planner;
  OpenYearPlannerTable(data.path(), planner, true, false, 2026);
  ASSERT_TRUE(planner.isOpen());
  EXPECT_TRUE(QFileInfo(data.file("TIME/KV2026.DBF")).isFile());
  EXPECT_TRUE(QFileInfo(data.file("TIME/KV2026.NSX")).isFile());

  const auto& fields = planner.table().fields();
  const auto expected = catalog::yearPlannerTable(2026).fields;
  ASSERT_EQ(fields.size(), 65u);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].type, expected[i].type);
    EXPECT_EQ(fields[i].width, expected[i].width);
  }
  ASSERT_EQ(planner.table().tagNames(), std::vector<std::string>{"DATE"});
  EXPECT_EQ(planner.cursor().orderName(), "DATE");
  EXPECT_EQ(planner.cursor().recordCount(), 0u);
  EXPECT_TRUE(planner.cursor().eof());

  // A day written, then found by its tag after reopening.
  planner.cursor().append();
  planner.setText("DATE", "2026.05.05");
  planner.cursor().setMemo("MEMO1", "(생일)홍길동");
  planner.cursor().unlockRecord();
  planner.cursor().commit();
  // Closing first makes the second open read the row and its tag back from the files.
  planner.close();
  OpenYearPlannerTable(data.path(), planner, false, false, 2026);
  EXPECT_EQ(planner.cursor().recordCount(), 1u);
  EXPECT_TRUE(planner.cursor().seek("2026.05.05"));
}

TEST_F(YearPlanner, UsesAnExistingTimeFolderWhateverItsCase) {
  ASSERT_TRUE(QDir().mkpath(data.file("time")));
  DataSet planner;
  OpenYearPlannerTable(data.path(), planner, false, false, 1999);
  EXPECT_TRUE(QFileInfo(data.file("time/KV1999.DBF")).isFile());
  // Tells the two spellings apart only on a case-sensitive file system; there, a second folder
  // would split the planner's data.
  EXPECT_FALSE(QFileInfo::exists(data.file("TIME")));
}

TEST_F(YearPlanner, CreateRefusesAnExistingTable) {
  const QString path = data.file("KV2030.DBF");
  EXPECT_TRUE(CreateYearPlannerTable(path));
  // The bytes are kept so that the refused call can be shown to leave the existing table
  // unchanged.
  const QByteArray first = data.read("KV2030.DBF");
  EXPECT_FALSE(CreateYearPlannerTable(path));
  EXPECT_EQ(data.read("KV2030.DBF"), first);
  // A missing parent folder makes the call fail; it is not created on the way.
  EXPECT_FALSE(CreateYearPlannerTable(data.file("no/such/folder/KV2030.DBF")));
}
