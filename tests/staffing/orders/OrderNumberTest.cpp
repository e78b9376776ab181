#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"
#include "staffing/orders/OrderNumber.h"
#include "tests/TempDir.h"
#include "tests/staffing/orders/OrderTestFixture.h"

#include <gtest/gtest.h>

namespace {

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
