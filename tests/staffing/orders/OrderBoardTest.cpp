// The order board's rows without a window: open orders by area, statuses and their
// colours, members (replaced and cancelled lines passed over, at most ten, blank
// classes adding nothing), every open order listed; the remaining time under a fixed
// clock; the rows of a site's orders.

#include "staffing/orders/OrderBoard.h"

#include "core/lib/Clock.h"
#include "staffing/orders/SiteOrderLines.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/orders/OrderBoardFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using boardtest::AddLines;
using boardtest::AddOrder;
using boardtest::Line;
using boardtest::Order;

QString No(int i) { return QStringLiteral("260314-07000%1").arg(i, 4, 10, QLatin1Char('0')); }

class OrderBoardRows : public ::testing::Test {
 protected:
  void SetUp() override {
    boardtest::MakeFolder(folder());
    boardtest::AddCodes(folder());
    // Written out of number order: the board lists them by number.
    AddOrder(folder(), {No(5), QStringLiteral("보류"), QStringLiteral("강남")});
    AddOrder(folder(), {No(1), QStringLiteral("접수"), QStringLiteral("강남")});
    AddOrder(folder(), {No(3), QStringLiteral("완료"), QStringLiteral("강남")});
    AddOrder(folder(), {No(2), QStringLiteral("진행"), QStringLiteral("서초")});
    AddOrder(folder(), {No(4), QStringLiteral("취소"), QStringLiteral("서초")});
    AddOrder(folder(), {No(6), QStringLiteral("진행"), QString()});
    QList<Line> twelve;
    for (int i = 1; i <= 12; ++i)
      twelve << Line{QStringLiteral("m%1").arg(i), i == 3 ? QStringLiteral("교체") : i == 6 ? QStringLiteral("취소") : QString()};
    AddLines(folder(), No(1), twelve);
    QList<Line> thirteen = twelve;
    thirteen << Line{QStringLiteral("m13")};
    AddLines(folder(), No(2), thirteen);
    AddLines(folder(), No(5), {Line{QStringLiteral("공란"), {}, {}, {}},
                               Line{QStringLiteral("홍길동"), {}, QStringLiteral("청년"), QStringLiteral("목공")},
                               Line{QStringLiteral("없는반"), {}, QStringLiteral("노년"), QStringLiteral("용접")}});
    codes = LoadOrderBoardCodes(folder());
    OpenOrderTable(folder(), orders, true, false);
    OpenOrderLineTable(folder(), lines, false, false);
  }
  QString folder() const { return env.home.path(); }
  std::vector<OrderBoardRow> load(const QString& area) { return LoadOrderBoardRows(orders, lines, codes, area); }

  ProgramFolder env;
  OrderBoardCodes codes;
  DataSet orders, lines;
};

struct AreaCase {
  const char* area;
  std::vector<int> orders;
};

class OrderBoardAreas : public OrderBoardRows, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(OrderBoardAreas, OpenOrdersOfTheAreaInNumberOrder) {
  const AreaCase& c = GetParam();
  const std::vector<OrderBoardRow> rows = load(QString::fromUtf8(c.area));
  QStringList got, want;
  for (const OrderBoardRow& r : rows) got << r.orderNo;
  for (int i : c.orders) want << No(i);
  EXPECT_EQ(got, want) << c.area;
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].cells[0].text, QString::number(i + 1).rightJustified(4, QLatin1Char(' ')));
}

INSTANTIATE_TEST_SUITE_P(Board, OrderBoardAreas,
                         ::testing::Values(AreaCase{"전체", {1, 2, 5, 6}}, AreaCase{"강남", {1, 5}},
                                           AreaCase{"서초", {2}}, AreaCase{"마포", {}}, AreaCase{"", {1, 2, 5, 6}}));

TEST_F(OrderBoardRows, CellsStatusAndAreaColours) {
  const std::vector<OrderBoardRow> rows = load(QStringLiteral("전체"));
  ASSERT_EQ(rows.size(), 4u);
  const OrderBoardRow& r = rows[0];
  EXPECT_EQ(r.cells[boardcol::Site].text, QStringLiteral("(A)한빛건설"));
  EXPECT_EQ(r.cells[boardcol::Contact].text.trimmed(), QStringLiteral("김담당"));
  EXPECT_EQ(r.cells[boardcol::Area].text, QStringLiteral("강남"));
  EXPECT_EQ(r.cells[boardcol::OrderNo].text, No(1));
  // The first area of that code paints the cell (the later duplicate does not).
  EXPECT_TRUE(r.cells[boardcol::Area].coloured);
  EXPECT_EQ(r.cells[boardcol::Area].background, 0x00FFFFu);
  EXPECT_EQ(r.cells[boardcol::Area].font, 0x0000FFu);
  // "접수" red, "진행" blue, any other status the default font.
  EXPECT_EQ(r.cells[boardcol::Status].font, 0x0000FFu);
  EXPECT_TRUE(r.cells[boardcol::Status].fontOnly);
  EXPECT_EQ(rows[1].cells[boardcol::Status].font, 0xFF0000u);
  EXPECT_FALSE(rows[2].cells[boardcol::Status].coloured);
  EXPECT_EQ(rows[2].cells[boardcol::Status].text, QStringLiteral("보류"));
  // A blank area matches no area, not even the blank slot.
  EXPECT_FALSE(rows[3].cells[boardcol::Area].coloured);
}

// Times: as stored, and blank where the masked box was left empty ("  :  ").
TEST_F(OrderBoardRows, BlankTimesShowBlank) {
  AddOrder(folder(), {No(7), QStringLiteral("접수"), QStringLiteral("마포"), "    .  .  ", "  :  "});
  AddOrder(folder(), {No(8), QStringLiteral("접수"), QStringLiteral("마포"), "2026.03.14", "17:30"});
  const std::vector<OrderBoardRow> rows = load(QStringLiteral("마포"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells[boardcol::End].text, QString());
  EXPECT_EQ(rows[1].cells[boardcol::End].text, QStringLiteral("17:30"));
  EXPECT_EQ(rows[1].cells[boardcol::Start].text, QStringLiteral("08:00"));
  EXPECT_EQ(rows[1].cells[boardcol::Received].text, QStringLiteral("07:10"));
}

TEST_F(OrderBoardRows, TenMembersReplacedAndCancelledPassedOver) {
  const std::vector<OrderBoardRow> rows = load(QStringLiteral("전체"));
  ASSERT_EQ(rows.size(), 4u);
  QStringList first, second;
  for (int k = 0; k < kOrderBoardMembers; ++k) {
    first << rows[0].cells[std::size_t(boardcol::FirstMember + k)].text.trimmed();
    second << rows[1].cells[std::size_t(boardcol::FirstMember + k)].text.trimmed();
  }
  const QStringList ten{"m1", "m2", "m4", "m5", "m7", "m8", "m9", "m10", "m11", "m12"};
  EXPECT_EQ(first, ten);
  EXPECT_EQ(second, ten);  // a thirteenth line changes nothing
  // Banded member cells: odd rows light grey, even rows white.
  EXPECT_EQ(rows[0].cells[boardcol::FirstMember].background, 0xEBEBEBu);
  EXPECT_EQ(rows[1].cells[boardcol::FirstMember].background, 0xFFFFFFu);
  // An order without lines: empty member cells.
  for (int k = 0; k < kOrderBoardMembers; ++k)
    EXPECT_TRUE(rows[3].cells[std::size_t(boardcol::FirstMember + k)].text.isEmpty());
}

TEST_F(OrderBoardRows, ClassesOfAMemberAndBlankClassesAddNothing) {
  const std::vector<OrderBoardRow> rows = load(QStringLiteral("강남"));
  ASSERT_EQ(rows.size(), 2u);
  const auto& cells = rows[1].cells;
  // Blank age and skill: the name alone, the band's colour (not the blank-remark entries).
  EXPECT_EQ(cells[boardcol::FirstMember].text.trimmed(), QStringLiteral("공란"));
  EXPECT_EQ(cells[boardcol::FirstMember].background, 0xFFFFFFu);
  // Age code then skill code; the age class paints the cell.
  EXPECT_EQ(cells[boardcol::FirstMember + 1].text, QStringLiteral("홍길동    Y목"));
  EXPECT_EQ(cells[boardcol::FirstMember + 1].background, 0x008000u);
  EXPECT_EQ(cells[boardcol::FirstMember + 1].font, 0xFFFFFFu);
  // Classes the tables do not know add nothing.
  EXPECT_EQ(cells[boardcol::FirstMember + 2].text.trimmed(), QStringLiteral("없는반"));
}

TEST_F(OrderBoardRows, EveryOpenOrderIsListedPastTheThousandth) {
  {
    DataSet t;
    OpenOrderTable(folder(), t, false, false);
    xbase::Cursor& c = t.cursor();
    for (int i = 100; i < 1101; ++i) {
      c.append();
      t.setText("PJD01", No(i));
      t.setText("PJD04", QStringLiteral("접수"));
      t.setText("PJD13", QStringLiteral("마포"));
      c.unlockRecord();
    }
    c.commit();
  }
  const std::vector<OrderBoardRow> rows = load(QStringLiteral("마포"));
  ASSERT_EQ(rows.size(), 1001u);
  EXPECT_EQ(rows.back().orderNo, No(1100));  // the newest order too
  EXPECT_EQ(rows.back().cells[0].text, QStringLiteral("1001"));
  EXPECT_EQ(load(QStringLiteral("전체")).size(), 1005u);
  // The table's own order and filter are left as they were.
  EXPECT_EQ(orders.cursor().orderName(), "PJD01");
  EXPECT_TRUE(orders.cursor().filter().empty());
}

// The board reads the orders in a pass of its own: orders of one number come in
// record order (as the tag orders them), a deleted order is not listed, the orders'
// DataSet stays on its record under its own filter, and the lines' walk leaves no
// bounds on the lines' cursor.
TEST_F(OrderBoardRows, EqualNumbersInRecordOrderAndTheTablesLeftAsTheyWere) {
  AddOrder(folder(), {No(2), QStringLiteral("접수"), QStringLiteral("마포"), {}, {}, QStringLiteral("첫째")});
  AddOrder(folder(), {No(0), QStringLiteral("접수"), QStringLiteral("마포"), {}, {}, QStringLiteral("영번")});
  AddOrder(folder(), {No(2), QStringLiteral("접수"), QStringLiteral("마포"), {}, {}, QStringLiteral("둘째")});
  const std::uint32_t gone = AddOrder(folder(), {No(1), QStringLiteral("접수"), QStringLiteral("마포")});
  {
    DataSet t;
    OpenOrderTable(folder(), t, false, false);
    t.cursor().go(gone);
    t.cursor().lockRecord();
    t.cursor().remove();
    t.cursor().unlockRecord();
  }
  orders.cursor().setOrder("PJD11");
  orders.cursor().setFilter("PJD13 = \"\"");
  orders.cursor().go(6);  // order 6, the one without an area
  const std::vector<OrderBoardRow> rows = load(QStringLiteral("마포"));
  QStringList sites;
  for (const OrderBoardRow& r : rows) sites << r.cells[boardcol::Site].text;
  EXPECT_EQ(sites, (QStringList{QStringLiteral("(A)영번"), QStringLiteral("(A)첫째"), QStringLiteral("(A)둘째")}));
  EXPECT_EQ(rows[1].orderNo, No(2));
  EXPECT_EQ(rows[1].cells[boardcol::FirstMember].text.trimmed(), QStringLiteral("m1"));  // No(2)'s lines, both times
  EXPECT_EQ(rows[2].cells[boardcol::FirstMember].text.trimmed(), QStringLiteral("m1"));
  EXPECT_EQ(orders.cursor().orderName(), "PJD11");
  EXPECT_EQ(orders.cursor().filter(), "PJD13 = \"\"");
  EXPECT_EQ(orders.cursor().recno(), 6u);
  int allLines = 0;
  xbase::Cursor& l = lines.cursor();
  for (l.first(); !l.eof(); l.next()) ++allLines;
  EXPECT_EQ(allLines, 12 + 13 + 3);
}

TEST_F(OrderBoardRows, MissingCodeTablesLeaveEmptyListsAndTheRowsStillLoad) {
  ASSERT_TRUE(QFile::remove(env.home.file("PJTBL01.DBF")));
  QFile::remove(env.home.file("PJTBL01.NSX"));
  const OrderBoardCodes none = LoadOrderBoardCodes(folder());
  EXPECT_TRUE(none.areas.empty());
  ASSERT_EQ(none.problems.size(), 1);
  EXPECT_TRUE(none.problems[0].startsWith(QStringLiteral("PJTBL01.DBF")));
  EXPECT_EQ(AreaButtonCaptions(none), QStringList(10, QString()));
  EXPECT_EQ(LoadOrderBoardRows(orders, lines, none, QStringLiteral("전체")).size(), 4u);
}

TEST_F(OrderBoardRows, AreaButtonsTakeTheFirstTenAreas) {
  for (int i = 5; i <= 14; ++i)
    boardtest::AddClass(OpenAreaTable, folder(), i, QStringLiteral("지역%1").arg(i), {}, 0, 0xEBEBEB);
  const OrderBoardCodes many = LoadOrderBoardCodes(folder());
  EXPECT_EQ(many.areas.size(), 10u);
  const QStringList captions = AreaButtonCaptions(many);
  EXPECT_EQ(captions[0], QStringLiteral("강남"));
  EXPECT_EQ(captions[2], QString());
  EXPECT_EQ(captions[3], QStringLiteral("강남"));
  EXPECT_EQ(captions[9], QStringLiteral("지역10"));
}

struct Remaining {
  const char* status;
  const char* endDate;
  const char* endTime;
  const char* shown;
};

class RemainingTimes : public ::testing::TestWithParam<Remaining> {};

TEST_P(RemainingTimes, UnderAFixedClock) {
  const Remaining& r = GetParam();
  const QDateTime now(QDate(2026, 3, 14), QTime(17, 30, 5));
  EXPECT_EQ(RemainingTime(QString::fromUtf8(r.status), QString::fromUtf8(r.endDate), QString::fromUtf8(r.endTime), now),
            QString::fromUtf8(r.shown))
      << r.endDate << " " << r.endTime;
}

INSTANTIATE_TEST_SUITE_P(
    Board, RemainingTimes,
    ::testing::Values(Remaining{"진행", "2026.03.14", "17:30", "00:00"},  // ends this minute
                      Remaining{"진행", "", "17:30", "00:00"},            // the same without a date
                      Remaining{"진행", "2026.03.14", "18:00", "00:29"},
                      Remaining{"진행", "2026.03.14", "12:00", "00:00"},  // passed
                      Remaining{"진행", "2026.03.13", "23:00", "00:00"},
                      Remaining{"진행", "2026.03.15", "06:00", "12:29"},  // overnight
                      Remaining{"진행", "", "06:00", "12:29"},            // overnight without a date
                      Remaining{"진행", "", "17:29", "23:58"},            // without a date: tomorrow
                      Remaining{"진행", "2026.03.16", "20:00", "50:29"},
                      Remaining{"진행", "____.__.__", "18:00", "00:29"},  // no date: the next-day rule
                      Remaining{"진행", "2026.03.14", "  :  ", ""}, Remaining{"진행", "", "", ""},
                      Remaining{"접수", "2026.03.14", "18:00", ""}, Remaining{"완료", "", "18:00", ""}));

TEST(OrderBoardNames, WindowNamesAndTheDateCaption) {
  EXPECT_EQ(ChangeWindowName(QStringLiteral("260314-070000001")), QStringLiteral("PjOrder260314070000001"));
  EXPECT_EQ(ChangeWindowName(QStringLiteral("   ")), QString());
  EXPECT_EQ(NewOrderWindowName(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7, 42))),
            QStringLiteral("PjOrder260314090507042"));
  EXPECT_EQ(BusinessDayCaption(QStringLiteral("2026.03.14")), QStringLiteral("영업일 2026.03.14 (토)"));
}

class SiteOrderRows : public OrderBoardRows {};

TEST_F(SiteOrderRows, EveryLineWithMarksPointsAndColours) {
  Line replaced{QStringLiteral("교체자"), QStringLiteral("교체"), QStringLiteral("청년"), QStringLiteral("목공")};
  replaced.points = 7.5;
  replaced.skillFlag = QStringLiteral("Y");
  Line cancelled{QStringLiteral("취소자"), QStringLiteral("취소"), QStringLiteral("노년"), QString()};
  cancelled.area = QStringLiteral("서초");
  Line blank{QStringLiteral("공란"), {}, {}, {}};
  blank.area = QString();
  AddLines(folder(), No(7), {replaced, cancelled, blank});
  const auto rows = LoadSiteOrderRows(lines, codes, No(7));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0].text, QStringLiteral("   1"));
  EXPECT_EQ(rows[0][1].text.trimmed(), QStringLiteral("교체자"));
  EXPECT_EQ(rows[0][2].text, QStringLiteral("Y"));
  EXPECT_EQ(rows[0][2].background, 0x008000u);
  EXPECT_EQ(rows[0][3].text, QStringLiteral("목"));
  EXPECT_EQ(rows[0][4].background, 0x00FFFFu);
  EXPECT_EQ(rows[0][6].check, 1);
  EXPECT_EQ(rows[0][7].check, 1);
  EXPECT_EQ(rows[0][8].check, 0);
  EXPECT_EQ(rows[0][9].text, QStringLiteral("2026.03.14 08:00"));
  EXPECT_EQ(rows[0][11].text, QStringLiteral("   7.5"));
  EXPECT_EQ(rows[0][13].text, QStringLiteral("청년"));
  EXPECT_EQ(rows[1][8].check, 1);
  EXPECT_EQ(rows[1][4].background, 0xFFCC99u);
  // A class the table does not know: empty and uncoloured.
  EXPECT_TRUE(rows[1][2].text.isEmpty());
  EXPECT_FALSE(rows[1][2].coloured);
  // Blank classes take nothing from the entries with a blank remark; a blank area no colour.
  EXPECT_TRUE(rows[2][2].text.isEmpty());
  EXPECT_TRUE(rows[2][3].text.isEmpty());
  EXPECT_FALSE(rows[2][4].coloured);
  EXPECT_TRUE(LoadSiteOrderRows(lines, codes, No(99)).empty());
  EXPECT_TRUE(LoadSiteOrderRows(lines, codes, QStringLiteral("  ")).empty());
}

TEST_F(SiteOrderRows, AtMostOneHundredLines) {
  QList<Line> many;
  for (int i = 1; i <= 101; ++i) many << Line{QStringLiteral("m%1").arg(i)};
  AddLines(folder(), No(8), many);
  const auto rows = LoadSiteOrderRows(lines, codes, No(8));
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[99][1].text.trimmed(), QStringLiteral("m100"));
}

}  // namespace
