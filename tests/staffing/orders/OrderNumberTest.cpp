#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"
#include "engine/xbase/Table.h"
#include "staffing/orders/OrderNumber.h"
#include "tests/TempDir.h"
#include "tests/staffing/orders/OrderTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Numbers the other workstation of the time-out test takes ahead at each question:
// more than one proposal tries.
constexpr int kTakenAhead = 21;

class OrderNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ordertest::MakeDataFolder(dir.path());
    clock = new FixedClock(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7, 42)));
    appclock::install(std::unique_ptr<Clock>(clock));
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));
    OpenDayOrderTable(dir.path(), dayOrders, false);
  }
  void TearDown() override {
    appclock::install(nullptr);
    prompter::install(nullptr);
  }
  void take(const QString& number) {
    dayOrders.cursor().append();
    dayOrders.setText("PJDS01", number);
    dayOrders.cursor().unlockRecord();
  }

  TempDir dir;
  FixedClock* clock = nullptr;
  ScriptedPrompter* prompts = nullptr;
  DataSet dayOrders;
};

TEST_F(OrderNumberTest, FormatOfTheMoment) {
  EXPECT_EQ(OrderNumberAt(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7, 42))), "260314-090507042");
  EXPECT_EQ(OrderNumberAt(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999))), "311231-235959999");
  const QString n = NewOrderNumber(dayOrders);
  EXPECT_EQ(n, "260314-090507042");
  EXPECT_EQ(n.size(), 16);
  EXPECT_FALSE(OrderNumberTaken(dayOrders, n));
}

TEST_F(OrderNumberTest, TakenNumberGivesTheNextMillisecond) {
  take("260314-090507042");
  take("260314-090507043");
  EXPECT_EQ(NewOrderNumber(dayOrders), "260314-090507044");
  // Once the clock has moved on, the number comes from the clock again.
  clock->advanceMs(1000);
  EXPECT_EQ(NewOrderNumber(dayOrders), "260314-090508042");
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(OrderNumberTest, TwentiethTakenNumberIsReportedAndKept) {
  for (int ms = 42; ms < 42 + 25; ++ms) take(QStringLiteral("260314-090507%1").arg(ms, 3, 10, QLatin1Char('0')));
  const QString n = NewOrderNumber(dayOrders);
  EXPECT_EQ(n, "260314-090507061");  // the 20th number tried
  EXPECT_TRUE(OrderNumberTaken(dayOrders, n));
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(prompts->asked[0].kind, "ok");
  EXPECT_EQ(prompts->asked[0].text, QStringLiteral("접수번호 부여에 문제가 발생하였습니다. 고객지원실(☏") +
                                        SupportOfficePhone() + QStringLiteral(")로 문의하세요"));
}

TEST_F(OrderNumberTest, SecondOrderOfTheSameMillisecondGetsTheNextNumber) {
  DataSet orders;
  OpenOrderTable(dir.path(), orders, false);
  OrderInput first = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(SaveOrder(dir.path(), first, orders, dayOrders).ok());
  // A second window opened in the same millisecond got the same number.
  OrderInput second = ordertest::SampleOrder(first.orderNo);
  const OrderSaveResult r = SaveOrder(dir.path(), second, orders, dayOrders);
  EXPECT_EQ(r.outcome, OrderSaveOutcome::NumberTaken);
  EXPECT_TRUE(r.message.contains(first.orderNo));
  second.orderNo = NewOrderNumber(dayOrders);
  EXPECT_EQ(second.orderNo, "260314-090507043");
  EXPECT_TRUE(SaveOrder(dir.path(), second, orders, dayOrders).ok());
  orders.cursor().setOrder(0);
  EXPECT_EQ(orders.cursor().filteredCount(), 2u);
}

// Another workstation keeps taking the numbers ahead of every one proposed: the save
// proposes numbers only for the lock time-out, then says so and writes nothing.
TEST_F(OrderNumberTest, NumbersTakenBeyondTheLockTimeOutEndTheSaveWithNothingWritten) {
  for (int ms = 42; ms < 42 + 25; ++ms) take(QStringLiteral("260314-090507%1").arg(ms, 3, 10, QLatin1Char('0')));
  DataSet orders;
  OpenOrderTable(dir.path(), orders, false);
  OrderInput order = ordertest::SampleOrder(QStringLiteral("260314-090507042"));
  int questions = 0;
  QDateTime ahead = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7, 66));  // the last one taken
  OrderSaveOptions options;
  options.lockTimeoutMs = 300;
  const int before = dayOrders.cursor().recordCount();
  const OrderSaveResult r = SaveOrderRenumbering(dir.path(), order, orders, dayOrders, options, [&](const QString& taken) {
    EXPECT_TRUE(OrderNumberTaken(dayOrders, taken));
    ++questions;
    for (int i = 0; i < kTakenAhead; ++i) {
      ahead = ahead.addMSecs(1);
      take(OrderNumberAt(ahead));
    }
    return true;
  });
  EXPECT_EQ(r.outcome, OrderSaveOutcome::Failed);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("1초 동안 새 접수번호를 찾았으나 모두 다른 오더에서 사용하고 있어 "
                                                  "오더를 저장하지 못했습니다.\r아무것도 저장되지 않았습니다.")))
      << r.message.toStdString();
  EXPECT_GE(questions, 1);
  EXPECT_FALSE(order.numberClaimed);
  orders.cursor().setOrder(0);
  dayOrders.cursor().setOrder(0);
  EXPECT_EQ(orders.cursor().filteredCount(), 0u);
  EXPECT_EQ(int(dayOrders.cursor().recordCount()), before + questions * kTakenAhead);
  for (const char* table : {"PJH.DBF", "PJG.DBF", "PJPS.DBF", "PJSS.DBF"}) {
    const auto t = xbase::Table::open((dir.path() + "/" + table).toStdString(), xbase::OpenMode::Shared);
    EXPECT_EQ(t->recordCount(), 0u) << table;
  }
}

// Every number proposed taken while the clock stands still (two workstations saving
// in the same moments): asked again, the proposal goes on past the numbers found
// taken instead of proposing them again, and the order is saved.
TEST_F(OrderNumberTest, AskedAgainTheProposalMovesPastTheTakenNumbers) {
  for (int ms = 42; ms < 42 + 25; ++ms) take(QStringLiteral("260314-090507%1").arg(ms, 3, 10, QLatin1Char('0')));
  EXPECT_EQ(NewOrderNumber(dayOrders, QStringLiteral("260314-090507061")), "260314-090507067");
  // Numbers before the clock's moment and text that is no number leave the clock to decide.
  EXPECT_EQ(NewOrderNumber(dayOrders, QStringLiteral("260101-000000000")), "260314-090507061");
  EXPECT_EQ(NewOrderNumber(dayOrders, QStringLiteral("  ")), "260314-090507061");
  prompts->asked.clear();
  DataSet orders;
  OpenOrderTable(dir.path(), orders, false);
  OrderInput order = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  QStringList asked;
  const OrderSaveResult r = SaveOrderRenumbering(dir.path(), order, orders, dayOrders, {}, [&](const QString& taken) {
    asked << taken;
    return true;
  });
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(order.orderNo, "260314-090507067");
  EXPECT_EQ(asked, QStringList{"260314-090507061"});
  EXPECT_EQ(prompts->texts(QStringLiteral("ok")).size(), 1);  // the support office, once
}

// Numbers taken for a while: one question, the next free number, the order saved;
// answered no, the save ends as NumberTaken with nothing written.
TEST_F(OrderNumberTest, ATakenNumberIsReplacedWhenTheUserAgrees) {
  for (int ms = 42; ms < 42 + 5; ++ms) take(QStringLiteral("260314-090507%1").arg(ms, 3, 10, QLatin1Char('0')));
  DataSet orders;
  OpenOrderTable(dir.path(), orders, false);
  for (const bool agree : {false, true}) {
    SCOPED_TRACE(agree ? "yes" : "no");
    OrderInput order = ordertest::SampleOrder(QStringLiteral("260314-090507042"));
    QStringList asked;
    const OrderSaveResult r = SaveOrderRenumbering(dir.path(), order, orders, dayOrders, {}, [&](const QString& taken) {
      asked << taken;
      return agree;
    });
    EXPECT_EQ(asked, QStringList{"260314-090507042"});
    orders.cursor().setOrder(0);
    if (agree) {
      EXPECT_TRUE(r.ok()) << r.message.toStdString();
      EXPECT_EQ(order.orderNo, "260314-090507047");
      EXPECT_EQ(orders.cursor().filteredCount(), 1u);
    } else {
      EXPECT_EQ(r.outcome, OrderSaveOutcome::NumberTaken);
      EXPECT_EQ(orders.cursor().filteredCount(), 0u);
    }
  }
}

TEST_F(OrderNumberTest, LockIsExclusiveBetweenHolders) {
  const QString path = dayOrders.path();
  {
    OrderNumberLock a(path, 1000);
    try {
      OrderNumberLock b(path, 100);
      ADD_FAILURE() << "second holder got the lock";
    } catch (const xbase::Error& e) {
      EXPECT_EQ(e.kind(), xbase::Error::Kind::Locked);
      EXPECT_STREQ(e.what(), xbase::kLockFailureMessage);
    }
  }
  EXPECT_NO_THROW(OrderNumberLock c(path, 100));
}

}  // namespace
