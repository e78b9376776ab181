#pragma once
// A data folder with an empty KVECASH.DBF for the cash-receipt tests, "today" fixed at
// 2024.05.10 09:30:00, message boxes answered by a ScriptedPrompter, and helpers that
// put receipts into the table in the states the approval leaves them.

#include "billing/cash/CashReceiptEntry.h"
#include "billing/cash/CashReceiptRules.h"
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "platform/CashApprovalLibrary.h"
#include "tests/ProbesTogether.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace cashtest {

struct Receipt {
  QString number;
  QString identity = QStringLiteral("010-1234-5678");
  QString kind = QStringLiteral("개인");
  qint64 supply = 10000;
  qint64 vat = 1000;
  QString state;
  QString message;
  QString approvalNo;
  QString stamp;
  QString issueDate;
  QString mark;
  QString customerNo;
  QString name = QStringLiteral("홍길동");
  QString item = QStringLiteral("수수료");
};

class CashFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_unique<TestEnvironment>();
    data = env->home.path();
    const DataFolderReport r = CreateDataFolder(data);
    ASSERT_TRUE(r.ok()) << r.failed.join(QLatin1Char('\n')).toStdString();
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2024, 5, 10), QTime(9, 30, 0))));
    OpenCashReceiptTable(data, table, false);
  }
  void TearDown() override {
    table.close();
    cashapproval::setFactory(nullptr);
    appclock::install(nullptr);
    env.reset();
  }

  // Enters a receipt through the entry logic, then writes the approval fields.
  std::uint32_t add(const Receipt& r) {
    cash::ReceiptInput in;
    in.month = QStringLiteral("2024.05");
    in.receiptNo = r.number.isEmpty() ? cash::NextDocumentNo(table) : r.number;
    // Stored identities the entry would refuse (older data) are written afterwards.
    in.identity = cash::CheckIdentity(r.identity).isEmpty() ? r.identity : QStringLiteral("010-0000-0000");
    in.kind = r.kind;
    in.item = r.item;
    const bool storable = r.supply >= 0 && r.vat >= 0 && r.supply + r.vat <= cash::kMaxAmount;
    in.supply = storable ? QString::number(r.supply) : QStringLiteral("0");
    in.vat = storable ? QString::number(r.vat) : QStringLiteral("0");
    in.total = storable ? QString::number(r.supply + r.vat) : QStringLiteral("0");
    in.name = r.name;
    in.customerNo = r.customerNo.rightJustified(cash::kCustomerNumberWidth, QLatin1Char(' '));
    const cash::SaveResult s = cash::SaveTransaction(table, 0, in);
    EXPECT_EQ(s.outcome, cash::SaveOutcome::Saved) << s.message.toStdString();
    xbase::Cursor& c = table.cursor();
    c.go(s.recno);
    c.lockRecord();
    table.setText("KVEC04", r.identity);
    c.setNumber("KVEC06", double(r.supply));
    c.setNumber("KVEC07", double(r.vat));
    c.setNumber("KVEC09", double(r.supply + r.vat));
    table.setText("KVEC10", r.state);
    table.setText("KVEC13", r.message);
    table.setText("KVEC05", r.approvalNo);
    table.setText("KVEC24", r.stamp);
    table.setText("KVEC01", r.issueDate);
    table.setText("KVEC99", r.mark);
    c.unlockRecord();
    c.commit();
    return s.recno;
  }

  // A field of a record as stored, trailing blanks removed.
  QString field(std::uint32_t recno, const char* name) {
    table.cursor().go(recno);
    return table.text(name).trimmed();
  }

  // Two second workstations at once: starts the probe with each argument list, waits
  // until both have opened their tables and printed "ready", then lets both go with
  // one line each. Returns what each printed after "ready", trimmed.
  QStringList runProbesTogether(const QStringList& first, const QStringList& second,
                                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return RunProbesTogether(QV_CASH_PROBE, first, second, environment);
  }

  std::unique_ptr<TestEnvironment> env;
  QString data;
  DataSet table;
};

}  // namespace cashtest
