// cash_receipt_probe: a second workstation for the cash-receipt tests.
//   cash_receipt_probe number DATA PAUSE_MS
//       enters a new receipt with the proposed number (proposing the next one while
//       the number is taken, as the dialog's "Yes" does), pausing PAUSE_MS between the
//       check that the number is free and its write; prints the number saved.
//   cash_receipt_probe send DATA CODE COUNT
//       sends the receipts selected with CODE (COUNT of them) as the approval window
//       does; prints "ok N failed N busy N elsewhere N".
//   cash_receipt_probe cancel DATA RECNO REASON
//       the register's approval cancel of record RECNO; prints the outcome.
// Each opens its table and library, prints "ready" and waits for a line on standard
// input before it starts, so that two of them started together run at the same time.
// The approval library is the one of the environment (QUORVELA_ECASH=loopback and its
// log).
// Exit 0 when it ran.

#include "billing/cash/CashApproval.h"
#include "billing/cash/CashReceiptEntry.h"
#include "billing/cash/CashReceiptRules.h"
#include "billing/cash/CashSend.h"
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "platform/CashApprovalLibrary.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void readyThenWait() {
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
}

int number(DataSet& table, int pause) {
  cash::afterNumberCheck = [pause] { QThread::msleep(static_cast<unsigned long>(pause)); };
  cash::ReceiptInput in;
  in.month = QStringLiteral("2024.05");
  in.identity = QStringLiteral("010-1111-2222");
  in.kind = QStringLiteral("개인");
  in.supply = QStringLiteral("1000");
  in.vat = QStringLiteral("100");
  in.total = QStringLiteral("1100");
  in.name = QStringLiteral("동시입력");
  in.receiptNo = cash::NextDocumentNo(table);
  for (int tries = 0; tries < 10; ++tries) {
    const cash::SaveResult r = cash::SaveTransaction(table, 0, in);
    if (r.outcome == cash::SaveOutcome::Saved) {
      std::printf("%s\n", in.receiptNo.toUtf8().constData());
      return 0;
    }
    if (r.outcome != cash::SaveOutcome::NumberTaken) {
      std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
      return 1;
    }
    in.receiptNo = cash::NextDocumentNo(table);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: cash_receipt_probe number|send|cancel DATA ...\n");
    return 2;
  }
  try {
    DataSet table;
    OpenCashReceiptTable(args[2], table, false);
    if (args[1] == QLatin1String("number") && args.size() == 4) {
      readyThenWait();
      return number(table, args[3].toInt());
    }
    std::unique_ptr<CashApprovalLibrary> library = cashapproval::create();
    cash::CashApprovalClient client(*library, QStringLiteral("1234567890"));
    readyThenWait();
    if (args[1] == QLatin1String("send") && args.size() == 5) {
      table.cursor().setOrder("KVEC18");
      table.cursor().setFilter(
          cp949::encode(cash::SendListFilter(args[3], args[4].toInt(), QString(), 0)).toStdString());
      cash::CashSendRun run(table, client);
      run.SendNetworkCancels();
      run.SendPendingReceipts();
      const cash::SendCounts counts = run.counts();
      std::printf("ok %d failed %d busy %d elsewhere %d\n", counts.ok, counts.failed, counts.busy, counts.elsewhere);
      return 0;
    }
    if (args[1] == QLatin1String("cancel") && args.size() == 5) {
      const cash::CancelOutcome r = cash::CancelReceipt(table, args[3].toUInt(), args[4], client);
      static const char* const names[] = {"cancelled", "failed", "refused", "unavailable", "write-error"};
      std::printf("%s\n", names[r.kind]);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 2;
}
