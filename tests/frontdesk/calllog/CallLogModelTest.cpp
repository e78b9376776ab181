#include "frontdesk/calllog/CallLogModel.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"

#include <QBrush>

namespace {

class CallLogModelTest : public CallLogFolderTest {
 protected:
  // Appends a call with the given date and time; returns its record number.
  quint32 add(const QString& date, const QString& time, const QString& tele, const QString& buff = {},
              const QString& stat = QStringLiteral("T"), const QString& memo = {}) {
    xbase::Cursor& c = table.cursor();
    c.append();
    table.setText("CIDDATE", date);
    table.setText("CIDTIME", time);
    table.setText("CIDTELE", tele);
    table.setText("CIDLINE", QStringLiteral("회선1x1"));
    table.setText("CIDBUFF", buff);
    table.setText("CIDSTAT", stat);
    table.setText("CIDMEMO", memo);
    table.setText("CIDSNUM", QStringLiteral("s") + tele);
    c.commit();
    c.unlockRecord();
    return c.recno();
  }
  DataSet gridTable;
  CallLogModel model;
  void load(int rows = CallLogModel::kChunk) {
    OpenCallLogTable(home.path(), gridTable, false);
    model.reload(&gridTable, rows);
  }
  QStringList teles() {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.cell(r, 2);
    return out;
  }
};

TEST_F(CallLogModelTest, RowsInDateOrderNewestLastWithTheColumnsOfTheGrid) {
  add("2026.03.05", "10:00", "c");
  add("2026.03.04", "09:00", "a");       // recorded later, an earlier date
  add("2026.03.04", "23:59", "b", "B", "S", QStringLiteral("첫 줄\r\n둘째 줄"));
  load();
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(teles(), QStringList({"a", "b", "c"}));
  EXPECT_EQ(model.columnCount(), 14);
  const QStringList titles = {"순번", "수신일시", "전화번호", "회선", "고객명", "고객주소", "고객번호",
                              "cid일련번호", "수신번호", "C", "B", "S", "메모", "위치"};
  for (int c = 0; c < 14; ++c) EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), titles[c]);
  EXPECT_EQ(model.cell(1, 0), "   2");
  EXPECT_EQ(model.cell(1, 1), "2026.03.04 23:59");
  EXPECT_EQ(model.cell(1, 3), QStringLiteral("회선1x1"));
  EXPECT_EQ(model.cell(1, 7), "sb");
  EXPECT_EQ(model.cell(1, 10), "B");
  EXPECT_EQ(model.cell(1, 11), "S");
  EXPECT_EQ(model.cell(1, 12), QStringLiteral("첫 줄\r\n둘째 줄"));
  EXPECT_EQ(model.data(model.index(1, 12)).toString(), QStringLiteral("첫 줄 둘째 줄"));
  EXPECT_EQ(model.cell(1, 13), "3");
  EXPECT_EQ(model.recordAt(0), 2u);
  // Late calls: the date cell yellow; text messages: the line cell lime green.
  EXPECT_EQ(model.data(model.index(1, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
  EXPECT_EQ(model.data(model.index(1, 3), Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 0));
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model.data(model.index(0, 3), Qt::BackgroundRole).isValid());
}

TEST_F(CallLogModelTest, StartsWithTheNewestAndTakesOlderCallsOnRequest) {
  for (int i = 0; i < 25; ++i) add("2026.03.05", QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
  load(10);
  ASSERT_EQ(model.rowCount(), 10);
  EXPECT_EQ(model.cell(9, 2), "24");
  EXPECT_EQ(model.cell(0, 2), "15");
  EXPECT_TRUE(model.canFetchOlder());
  EXPECT_EQ(model.fetchOlder(10), 10);
  EXPECT_EQ(model.cell(0, 2), "5");
  EXPECT_EQ(model.cell(0, 0), "   1");
  EXPECT_EQ(model.cell(19, 2), "24");
  EXPECT_EQ(model.fetchOlder(10), 5);
  EXPECT_FALSE(model.canFetchOlder());
  EXPECT_EQ(model.fetchOlder(10), 0);
  QStringList expected;
  for (int i = 0; i < 25; ++i) expected << QString::number(i);
  EXPECT_EQ(teles(), expected);
}

TEST_F(CallLogModelTest, ArrivingCallsGoIntoTheirPlaceOnce) {
  for (int i = 0; i < 6; ++i) add("2026.03.05", QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
  load(3);
  ASSERT_EQ(teles(), QStringList({"3", "4", "5"}));
  // A call of the same minute as a row, recorded after it: right after it (record
  // order breaks the tie, as in the log's own order).
  const quint32 late = add("2026.03.05", "10:04", "late");
  EXPECT_EQ(model.insertRecord(late), 2);
  EXPECT_EQ(model.insertRecord(late), 2);  // not twice
  EXPECT_EQ(teles(), QStringList({"3", "4", "late", "5"}));
  EXPECT_EQ(model.cell(3, 0), "   4");  // the rows below are numbered on
  EXPECT_EQ(model.keyAt(2).recno, late);
  // Older than every row reached while older ones are still to come: it comes with them.
  const quint32 early = add("2026.03.05", "09:00", "early");
  EXPECT_EQ(model.insertRecord(early), -1);
  EXPECT_EQ(model.rowCount(), 4);
  // A call recorded here shows the date-time text it came with.
  const quint32 own = add("2026.03.05", "11:00", "own");
  EXPECT_EQ(model.insertRecord(own, "2026.03.05 11:00:42"), 4);
  EXPECT_EQ(model.cell(4, 1), "2026.03.05 11:00:42");
  EXPECT_EQ(model.rowOfRecord(late), 2);
  // Scrolling up reaches the older calls, the early one in its place, none twice.
  while (model.canFetchOlder()) model.fetchOlder(2);
  const QStringList grown = teles();
  EXPECT_EQ(grown, QStringList({"early", "0", "1", "2", "3", "4", "late", "5", "own"}));
  // The same order as the log lists itself afresh.
  load();
  EXPECT_EQ(teles(), grown);
}

TEST_F(CallLogModelTest, OnAnEmptyGridOrWithEveryCallReachedACallGoesAtItsPlace) {
  load();
  const quint32 first = add("2026.03.05", "10:00", "first");
  EXPECT_EQ(model.insertRecord(first), 0);
  const quint32 earlier = add("2026.03.04", "18:00", "earlier");
  EXPECT_EQ(model.insertRecord(earlier), 0);  // every call is in the grid: the top is its place
  EXPECT_EQ(teles(), QStringList({"earlier", "first"}));
}

TEST_F(CallLogModelTest, CellsReadTheirRecordsAgainWhenForgotten) {
  const quint32 r = add("2026.03.05", "10:00", "0101234567");
  load();
  EXPECT_EQ(model.cell(0, 4), "");
  table.cursor().go(r);
  table.cursor().lockRecord();
  table.setText("CIDNAME", QStringLiteral("한빛건설"));
  table.setText("CIDSERI", QStringLiteral("S-0001"));
  table.cursor().commit();
  table.cursor().unlockRecord();
  EXPECT_EQ(model.cell(0, 4), "");  // as read
  model.forgetTexts();
  EXPECT_EQ(model.cell(0, 4), QStringLiteral("한빛건설"));
  EXPECT_EQ(model.cell(0, 6), "S-0001");
}

TEST_F(CallLogModelTest, EmptyOrClosedTableGivesNoRows) {
  load();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.canFetchOlder());
  DataSet closed;
  model.reload(&closed);
  EXPECT_EQ(model.rowCount(), 0);
  model.reload(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.cell(0, 1), "");
}

}  // namespace
