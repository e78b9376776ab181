// The demo's post-code sample: written beside a demo data folder, it lets the
// address search and the road-name conversion be tried on demo members.

#include "tools/zipsample/ZipSample.h"

#include "core/data/RoadAddress.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "staffing/search/PostCodeSearch.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Writes the post-code sample beside a demo data folder and uses it through the same functions
// that search post codes and convert addresses. The fixture sets the program folder, creates the
// data folder in it, adds the office and writes the sample last, keeping its report for the tests.
// One test looks at the files and a second writing, the other converts the members' addresses and
// searches both post-code tables.
class ZipSample : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(program.path());
    const QString data = program.file("data");
    QDir().mkpath(data);
    const DataFolderReport r = CreateDataFolder(data);
    ASSERT_TRUE(r.ok());
    AddDemoOffice(data, r.created);
    report = WriteZipSample(program.path(), data);
  }
  // Clears the process-wide program folder, so that later tests don't look for this one's
  // directory.
  void TearDown() override { paths::setProgramFolder({}); }
  TempDir program;
  ZipSampleReport report;
};

TEST_F(ZipSample, WritesFourTablesOnceAndLeavesThemAfterwards) {
  ASSERT_TRUE(report.ok()) << report.failed.join("\n").toStdString();
  EXPECT_EQ(report.created.size(), 4);
  for (const char* name : {"ZIPCODE.DBF", "POSTCODE.DBF", "ZIPSW.DBF", "ZIPGG.DBF"})
    EXPECT_TRUE(QFileInfo::exists(program.file(QStringLiteral("ZIPCODE/") + name))) << name;
  // All four tables exist by now, so a second writing must report each as skipped and create none.
  const ZipSampleReport again = WriteZipSample(program.path(), program.file("data"));
  EXPECT_TRUE(again.created.isEmpty());
  EXPECT_EQ(again.skipped.size(), 4);
}

TEST_F(ZipSample, DemoMembersConvertAndDistrictsAreFound) {
  DataSet members;
  OpenMemberTable(program.file("data"), members, false);
  int converted = 0, tried = 0;
  // tried goes up in the loop's step, so it counts every member, converted or not.
  for (members.cursor().first(); !members.cursor().eof(); members.cursor().next(), ++tried) {
    QString line1, line2, post;
    const QString address = members.trimmed("PJP32") + " " + members.trimmed("PJP33");
    if (ConvertToRoadAddress(program.path(), address, line1, line2, post)) {
      ++converted;
      EXPECT_TRUE(IsCompletePostCode(post)) << post.toStdString();
      EXPECT_FALSE(line1.isEmpty());
    }
  }
  // Every second member's lot number is in the province tables.
  EXPECT_GE(converted, tried / 2);
  // With 50 members, at least 25 must convert but not all 50, so the sample also shows an address
  // that finds no match.
  EXPECT_LT(converted, tried);

  QString line1, line2, post;
  ASSERT_TRUE(ConvertToRoadAddress(program.path(), QStringLiteral("서울 강남구 역삼동 역삼푸른마을아파트 101동 1203호"),
                                   line1, line2, post));
  // The second line starts with a blank before the building and flat, and the district and the
  // apartment's name follow in brackets.
  EXPECT_EQ(line2, QStringLiteral(" 101동 1203호 (역삼동,역삼푸른마을)"));

  DataSet road, lot;
  OpenRoadPostcodeTable(program.path(), road, false);
  OpenLotPostcodeTable(program.file("data"), lot, false);
  EXPECT_EQ(SearchPostCodes(road, true, QStringLiteral("역삼동")).size(), 3u);
  // The same search takes a post code instead of a district name, and the dash is typed with it.
  const auto lots = SearchPostCodes(lot, false, QStringLiteral("135-080"), 1);
  ASSERT_EQ(lots.size(), 1u);
  EXPECT_EQ(lots[0].etc, QStringLiteral("서울 강남구 역삼동"));
  // The table was opened through the data folder, yet it has to come from the ZIPCODE folder
  // beside it.
  EXPECT_EQ(lot.folder(), QDir(program.file("ZIPCODE")).absolutePath());
}

}  // namespace
