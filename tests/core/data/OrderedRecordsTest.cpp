// ListRecordsInOrder gives the sequence the cursor's own walk gives: every order of
// the member table, with deleted records, duplicate keys, Korean keys, filters, a
// numeric tag and a limit.

#include "core/data/OrderedRecords.h"

#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class OrderedRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(dir.path());
    xbase::Table::create(dir.file("PJP.DBF").toStdString(), catalog::memberTable().fields);
    // Opened while still empty, so the tags are filled by the appends that follow, not by one
    // build over finished data.
    OpenMemberTable(dir.path(), members, false);
    // The fixed seed gives the same records on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const QStringList names = {"김민수", "이영희", "박", "KIM", "kim", "", "홍길동", "가나다라마", "최"};
    for (int i = 0; i < 400; ++i) {
      xbase::Cursor& c = members.cursor();
      c.append();
      // 400 records share 120 possible values, so duplicate keys are certain. Padding on the left
      // makes text order agree with number order: 5 sorts before 12.
      members.setText("PJP01", QString::number(int(rng() % 120)).rightJustified(10, ' '));
      members.setText("PJP03", names[int(rng() % names.size())]);
      members.setText("PJP02", QStringLiteral("2025.%1.01").arg(int(rng() % 12) + 1, 2, 10, QLatin1Char('0')));
      members.setText("PJP50", QString::number(int(rng() % 5)));
      c.setNumber("PJP54", double(int(rng() % 2000)) - 1000);
      // Releases the appended record before the next one is added.
      c.unlockRecord();
    }
    // Every seventh record deleted.
    for (std::uint32_t r = 7; r <= 400; r += 7) {
      // r runs 7, 14, up to 399, which makes 57 deleted records and leaves 343.
      members.cursor().go(r);
      members.cursor().remove();
    }
  }
  void TearDown() override { paths::setProgramFolder({}); }

  // What the cursor visits from first() to the end, in the DataSet's order and filter.
  std::vector<std::uint32_t> walk() {
    // A cursor of its own on the same table, so that the walk does not move the DataSet's cursor;
    // order and filter have to be copied over.
    xbase::Cursor c(members.sharedTable());
    c.setOrder(members.cursor().order());
    if (!members.cursor().filter().empty()) c.setFilter(members.cursor().filter());
    std::vector<std::uint32_t> out;
    for (c.first(); !c.eof(); c.next()) out.push_back(c.recno());
    return out;
  }

  // Declared before members and so destroyed after it: the table is let go while its folder still
  // exists.
  TempDir dir;
  DataSet members;
};

TEST_F(OrderedRecords, GivesTheCursorsSequenceInEveryOrder) {
  // Starts at 0, the record order, and includes the last tag, since tags count from 1.
  for (int order = 0; order <= int(members.table().tagNames().size()); ++order) {
    members.cursor().setOrder(order);
    const auto expected = walk();
    EXPECT_EQ(ListRecordsInOrder(members), expected) << "order " << order;
  }
  // Guards against both sides being wrong in the same way, such as two empty lists: 343 live
  // records must be visited.
  EXPECT_EQ(walk().size(), 400u - 57u);
}

TEST_F(OrderedRecords, FollowsTheFilterAndLeavesTheDataSetWhereItWas) {
  members.cursor().setOrder("PJP03");
  // The table's text is in code page 949, so the filter is encoded likewise, or the Korean literal
  // would not match the stored bytes. It picks records whose PJP50 is 3 or whose name contains 김.
  const QByteArray filter = cp949::encode(QStringLiteral("PJP50 = \"3\" .OR. \"김\" $ PJP03"));
  members.cursor().setFilter(filter.toStdString());
  // A known position to compare afterwards; the listing must not leave the cursor elsewhere.
  members.cursor().go(5);
  const auto expected = walk();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ListRecordsInOrder(members), expected);
  EXPECT_EQ(members.cursor().recno(), 5u);
}

// A listing after changes to the table (keys changed, records deleted and appended,
// one deleted record written again) still gives the cursor's sequence: nothing is
// kept from the listing before.
TEST_F(OrderedRecords, FollowsChangesMadeSinceTheLastListing) {
  const QStringList names = {"가", "김민수", "Z", "", "홍길동", "나"};
  std::mt19937 rng(3);
  for (const char* tag : {"PJP03", "PJP01"}) {
    members.cursor().setOrder(tag);
    ASSERT_EQ(ListRecordsInOrder(members), walk()) << tag;
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(std::string(tag) + " round " + std::to_string(round));
      // The changes go through another cursor, so the listing has to notice them without the
      // DataSet's own cursor having made them.
      xbase::Cursor c(members.sharedTable());
      for (int i = 0; i < 5; ++i) {
        // The remainder runs from 0 to the count less one; adding 1 gives a valid record number.
        c.go(std::uint32_t(rng() % c.recordCount()) + 1);
        if (c.deleted()) continue;
        c.setString("PJP03", cp949::encode(names[int(rng() % names.size())]).toStdString());
        // Not padded as in SetUp, so keys aligned left and right stand in the same index.
        c.setString("PJP01", std::to_string(rng() % 120));
        c.unlockRecord();
      }
      for (int i = 0; i < 3; ++i) {
        c.go(std::uint32_t(rng() % c.recordCount()) + 1);
        if (!c.deleted()) c.remove();
      }
      c.append();
      c.setString("PJP03", cp949::encode(names[round]).toStdString());
      c.setString("PJP01", std::to_string(round));
      c.unlockRecord();
      const std::vector<std::uint32_t> expected = walk();
      EXPECT_EQ(ListRecordsInOrder(members), expected);
      // Ten rows are sure to exist: eight rounds over both tags remove at most 24 of the 343 live
      // records.
      EXPECT_EQ(ListRecordsInOrder(members, 10), std::vector<std::uint32_t>(expected.begin(), expected.begin() + 10));
    }
  }
}

TEST_F(OrderedRecords, NumericKeysSortByValue) {
  xbase::Table::create(dir.file("NUM.DBF").toStdString(), {{"N", xbase::FieldType::Numeric, 6, 1}});
  {
    // Tags need exclusive use. The block ends before the shared open below, so that this handle
    // and its cursor are gone by then.
    auto t = xbase::Table::open(dir.file("NUM.DBF").toStdString(), xbase::OpenMode::Exclusive);
    t->buildTags({{"N", "N", false}});
    xbase::Cursor c(t);
    for (double v : {5.0, -2.5, 100.0, 0.0, -40.0, 5.0, 3.3}) {
      c.append();
      c.setNumber("N", v);
      c.unlockRecord();
    }
  }
  DataSet nums;
  nums.attach(dir.path(), "NUM.DBF", xbase::Table::open(dir.file("NUM.DBF").toStdString(), xbase::OpenMode::Shared));
  nums.cursor().setOrder(1);
  // Record numbers by value: -40 is record 5, -2.5 is 2, 0 is 4, 3.3 is 7, then the two fives in
  // record order, 1 and 6, and 100 is 3.
  EXPECT_EQ(ListRecordsInOrder(nums), (std::vector<std::uint32_t>{5, 2, 4, 7, 1, 6, 3}));
}

TEST_F(OrderedRecords, ALimitKeepsTheFirstRowsOfTheOrder) {
  members.cursor().setOrder("PJP03");
  const auto all = walk();
  const auto first = ListRecordsInOrder(members, 25);
  ASSERT_EQ(first.size(), 25u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin()));
  // A limit of 0 means no rows, not no limit.
  EXPECT_TRUE(ListRecordsInOrder(members, 0).empty());
}

}  // namespace
