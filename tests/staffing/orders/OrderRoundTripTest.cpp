// Order entry stores what it shows: an order with every field filled (dates, times,
// site and member numbers right- or left-aligned, Korean text to the last byte) and its
// lines, opened for a change (변경) and saved untouched, is byte for byte what it was in
// every table that holds it; and a value put into each box of the order, saved and
// opened again, is shown as it was put in.

#include "core/data/FieldKey.h"
#include "core/lib/Clock.h"
#include "core/ui/xEdit.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/PJOrderData.h"
#include "tests/StoredRecord.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/orders/OrderTestFixture.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using storedrecord::fullWidth;

namespace {

using Rows = std::map<QString, storedrecord::Bytes>;  // a row's key: its table and member

// Every row of every table that holds the order, by table and member number.
Rows StoredOrder(const QString& folder, const QString& orderNo) {
  // Keys are the table name, a blank and the member number, such as "PJH" with a member. Two rows
  // with the same key would collapse into the later one, so callers check the number of rows as
  // well as their bytes.
  Rows out;
  // A null memberField marks a table where the order is expected to have one row; its key then
  // ends in the blank after the table name.
  const struct {
    const char* table;
    storedrecord::Opener open;
    const char* orderField;
    const char* memberField;
  } tables[] = {
      {"PJD", OpenOrderTable, "PJD01", nullptr},
      {"PJDS", OpenDayOrderTable, "PJDS01", nullptr},
      {"PJSS", OpenSiteHistoryTable, "PJSS01", nullptr},
      {"PJH", OpenOrderLineTable, "PJH01", "PJH21"},
      {"PJPS", OpenMemberHistoryTable, "PJPS01", "PJPS02"},
  };
  for (const auto& t : tables) {
    DataSet ds;
    t.open(folder, ds, false, false);
    xbase::Cursor& c = ds.cursor();
    // Order 0 walks the records without an index order, and the scan picks out the order by
    // comparing its number field in each record.
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next())
      if (ds.text(t.orderField) == orderNo)
        out[QString::fromLatin1(t.table) + QLatin1Char(' ') + (t.memberField ? ds.text(t.memberField) : QString())] =
            storedrecord::read(c);
  }
  return out;
}

// Saves a filled order straight through SaveOrder, then opens it in the real form, so that what
// the form writes back can be compared with what was stored before.
class OrderRoundTripTest : public ::testing::Test {
 protected:
  // The folder has to exist before the demo tables go into it. The clock then stands still at
  // 10:00, so the first order is numbered 260314-100000000, and a later one in the same test finds
  // that taken and gets 260314-100000001.
  void SetUp() override {
    ASSERT_TRUE(CreateDataFolder(env.home.path()).ok());
    AddDemoOffice(env.home.path(), {QStringLiteral("PJS.DBF"), QStringLiteral("PJT.DBF"), QStringLiteral("PJP.DBF"),
                                    QStringLiteral("PJTBL01.DBF"), QStringLiteral("PJTBL02.DBF"),
                                    QStringLiteral("PJTBL03.DBF")});
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 0))));
  }
  void TearDown() override { appclock::install(nullptr); }

  // An order with every field filled, saved as order entry saves one.
  OrderInput store(const QString& site, const QString& status) {
    // The day orders must be open before the sample order is made, because its number is looked up
    // there to see whether it is taken.
    DataSet orders, dayOrders;
    OpenOrderTable(env.home.path(), orders, true);
    OpenDayOrderTable(env.home.path(), dayOrders, false);
    OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
    o.checkedStatus = status;
    o.D03 = QStringLiteral("07:30");
    o.D06 = QStringLiteral("07:00");
    o.D08 = QStringLiteral("17:00");
    o.D11 = site;
    // Text filled to the given width leaves no spare bytes at the end, so a character cut or
    // padded differently by the form shows up as a changed byte.
    o.D12 = fullWidth(QStringLiteral("대한건설역삼현장"), 28);
    o.D13 = QStringLiteral("강남");
    o.D14 = fullWidth(QStringLiteral("김담당자"), 10);
    // The area code is padded to four characters before the first hyphen; those inner blanks must
    // survive the form too.
    o.D15 = QStringLiteral("02  -555-0147");
    o.D16 = QStringLiteral("010-1234-5678");
    o.D17 = fullWidth(QStringLiteral("안전화지참"), 54);
    o.D18 = QStringLiteral("A");
    // Both member numbers are ten characters long but padded on opposite sides, so a save that
    // realigned either one would change the stored row.
    o.lines[0].memberNo = QStringLiteral("    M00001");
    o.lines[1].memberNo = QStringLiteral("M00002    ");  // stored left-aligned by another DBF program
    for (OrderLineInput& l : o.lines) {
      l.memberName = fullWidth(QStringLiteral("홍길동이"), 10);
      l.teamName = fullWidth(QStringLiteral("강남일팀"), 14);
      l.ageClass = fullWidth(QStringLiteral("청년층"), 14);
      l.skillClass = fullWidth(QStringLiteral("목공철근"), 14);
    }
    // A failed save is reported with EXPECT because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    const OrderSaveResult r = SaveOrder(env.home.path(), o, orders, dayOrders);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    return o;
  }
  // Mode, order number and day are set before show(), and the pending events are run before the
  // window is handed to the test. The replaced ExecDialog returns 0 at once, so no modal dialog
  // can hold up the run.
  std::unique_ptr<TFormPJOrderData> open(const QString& orderNo) {
    auto w = std::make_unique<TFormPJOrderData>();
    w->EntryMode = QStringLiteral("REP");
    w->OrderNo = orderNo;
    w->BusinessDay = ordertest::kDay;
    w->SaveOptions.lockTimeoutMs = 300;
    w->ExecDialog = [](QDialog&) { return 0; };
    w->show();
    QCoreApplication::processEvents();
    return w;
  }

  TestEnvironment env;
};

TEST_F(OrderRoundTripTest, AChangeSavedWithoutAChangeKeepsEveryByte) {
  const struct {
    const char* site;
    const char* status;
  } cases[] = {
      {"         1", "접수"}, {"         1", "진행"}, {"         1", "완료"},
      {"S01       ", "진행"},  // a site number stored left-aligned, naming no site any longer
  };
  // The orders of earlier cases stay in the folder; each case reads back its own by number.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.site + "' " + c.status);
    const OrderInput o = store(QString::fromLatin1(c.site), QString::fromUtf8(c.status));
    const Rows before = StoredOrder(env.home.path(), o.orderNo);
    // Stops the case when a row is missing, since comparing two empty sets would pass without
    // proving anything.
    ASSERT_EQ(before.size(), 7u);  // PJD, PJDS, PJSS, two lines in PJH and in PJPS
    auto w = open(o.orderNo);
    ASSERT_TRUE(w->orderLoaded());
    ASSERT_TRUE(w->SaveOrderData()) << env.prompts->lastText().toStdString();
    const Rows after = StoredOrder(env.home.path(), o.orderNo);
    // Equal counts, together with the lookup of each earlier key below, prove that the save
    // neither added nor dropped a row.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [row, bytes] : before) {
      SCOPED_TRACE(row.toStdString());
      // The check comes before at(), which would throw for a missing key and end the test without
      // naming the row.
      ASSERT_TRUE(after.count(row));
      EXPECT_EQ(storedrecord::differences(bytes, after.at(row)), std::vector<std::string>{})
          << storedrecord::joined(storedrecord::differences(bytes, after.at(row)));
    }
  }
}

// Pointers to members let one table drive both the typing and the reading back, so a further box
// needs just one more entry.
TEST_F(OrderRoundTripTest, WhatIsPutIntoEachBoxIsShownAfterTheSave) {
  const OrderInput o = store(QStringLiteral("         1"), QStringLiteral("진행"));
  struct Typed {
    TxEdit* TFormPJOrderData::*box;
    QString typed, shown;
  };
  const Typed typed[] = {
      {&TFormPJOrderData::xEditD02, QStringLiteral("2026.03.13"), QStringLiteral("2026.03.13")},
      {&TFormPJOrderData::xEditD03, QStringLiteral("06:45"), QStringLiteral("06:45")},
      {&TFormPJOrderData::xEditD05, QStringLiteral("2026.03.15"), QStringLiteral("2026.03.15")},
      {&TFormPJOrderData::xEditD06, QStringLiteral("08:10"), QStringLiteral("08:10")},
      {&TFormPJOrderData::xEditD07, QStringLiteral("2026.03.15"), QStringLiteral("2026.03.15")},
      {&TFormPJOrderData::xEditD08, QStringLiteral("18:20"), QStringLiteral("18:20")},
      {&TFormPJOrderData::xEditD12, QStringLiteral("새현장이름"), QStringLiteral("새현장이름")},
      {&TFormPJOrderData::xEditD13, QStringLiteral("서초"), QStringLiteral("서초")},
      {&TFormPJOrderData::xEditD14, QStringLiteral("박담당"), QStringLiteral("박담당")},
      {&TFormPJOrderData::xEditD15, QStringLiteral("031 -765-4321"), QStringLiteral("031 -765-4321")},
      {&TFormPJOrderData::xEditD16, QStringLiteral("010-9876-5432"), QStringLiteral("010-9876-5432")},
      {&TFormPJOrderData::xEditD17, QStringLiteral("우천시 취소"), QStringLiteral("우천시 취소")},
      {&TFormPJOrderData::xEditD18, QStringLiteral("C"), QStringLiteral("C")},
  };
  {
    // The inner block destroys this window before the next one opens, so the values checked later
    // come from the stored order and not from boxes still holding the typed text.
    auto w = open(o.orderNo);
    for (const Typed& t : typed) ((*w).*(t.box))->SetText(t.typed);
    ASSERT_TRUE(w->SaveOrderData()) << env.prompts->lastText().toStdString();
  }
  auto w = open(o.orderNo);
  // Trimmed because a box may show its value padded to the field's width; this comparison is about
  // the text, not the alignment.
  for (const Typed& t : typed)
    EXPECT_EQ(((*w).*(t.box))->Text().trimmed(), t.shown) << ((*w).*(t.box))->objectName().toStdString();
  // The site number was not typed, and it must stay as stored although the site name beside it was
  // changed. It is compared untrimmed, so its nine leading blanks count.
  EXPECT_EQ(w->xEditD11->Text(), "         1");
}

}  // namespace
