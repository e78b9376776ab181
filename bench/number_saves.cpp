// Saving a new numbered record on a local disk, through the program's own save paths,
// on tables of an office's size (20,000 records each; a tenth with --small):
//   - a new member saved by the member register (MemberRegister::save, Add: the
//     number lock, the check that the number is free, the append and its fields
//     committed at full commit, the event-log line and the memo file);
//   - a new cash receipt saved by the entry logic (cash::SaveTransaction: the number
//     lock, the check, the append and its fields committed).
// Each beside the engine's plain append of the same kind of record, committed at the
// table's commit level (no number lock, no check), measured in turns with it in the
// same run. The aims hold a save to at most 1.2 times the share of the work it had
// over the plain append when these figures were first taken (member 2.1, cash 1.65).
// Figures are medians of repeated saves, in milliseconds.
//
//   bench_number_saves [--small]

#include "bench/BenchTiming.h"
#include "billing/cash/CashReceiptEntry.h"
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Cursor.h"
#include "staffing/registers/MemberRegister.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using bench::cp;

std::string memberNumber(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%10d", n);
  return b;
}

std::string receiptNumber(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "1000-%05d", n);
  return b;
}

// n members numbered 1..n, as the register stores them.
void fillMembers(const QString& folder, int n) {
  DataSet members;
  OpenMemberTable(folder, members, false);
  xbase::Cursor& c = members.cursor();
  const std::string name = cp(QStringLiteral("홍길동")), line1 = cp(QStringLiteral("서울 강남구 역삼동"));
  for (int i = 1; i <= n; ++i) {
    c.append();
    c.setString("PJP01", memberNumber(i));
    c.setString("PJP02", "2025.03.01");
    c.setString("PJP03", name);
    c.setString("PJP05", "010-1234-5678");
    c.setString("PJP32", line1);
    c.unlockRecord();
  }
}

// n receipts numbered 1000-00001 on.
void fillReceipts(const QString& folder, int n) {
  DataSet receipts;
  OpenCashReceiptTable(folder, receipts, false);
  xbase::Cursor& c = receipts.cursor();
  const std::string kind = cp(QStringLiteral("개인")), name = cp(QStringLiteral("홍길동"));
  for (int i = 1; i <= n; ++i) {
    c.append();
    c.setString("KVEC18", receiptNumber(i));
    c.setString("KVEC02", "2024.05");
    c.setString("KVEC03", kind);
    c.setString("KVEC04", "010-1234-5678");
    c.setString("KVEC15", name);
    c.setNumber("KVEC06", 1000);
    c.setNumber("KVEC07", 100);
    c.setNumber("KVEC09", 1100);
    c.unlockRecord();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::string(argv[1]) == "--small";
  const int rows = small ? 2000 : 20000;
  const int runs = small ? 41 : 201;
  QTemporaryDir dir;
  const QString folder = dir.path();
  const DataFolderReport made = CreateDataFolder(folder);
  if (!made.ok()) {
    std::fprintf(stderr, "no data folder: %s\n", made.failed.join(QLatin1Char('\n')).toUtf8().constData());
    return 1;
  }
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0))));
  prompter::install(std::make_unique<ScriptedPrompter>());
  fillMembers(folder, rows);
  fillReceipts(folder, rows);
  std::printf("bench_number_saves: new records saved on a local disk over %d members and %d receipts\n", rows, rows);

  {
    MemberRegister reg;
    reg.open(folder);
    DataSet plain;
    OpenMemberTable(folder, plain, true);  // the register's commit level
    int next = rows;
    const std::string name = cp(QStringLiteral("김영희")), line1 = cp(QStringLiteral("서울 서초구 서초동"));
    bool failed = false;
    const auto [save, append] = bench::medianPairMs(
        runs,
        [&] {
          MemberEntry e;
          e.number = QString::number(++next);
          e.regDate = QStringLiteral("2025.03.01");
          e.name = QStringLiteral("김영희");
          e.mobile = QStringLiteral("010-2222-3333");
          e.line1 = QStringLiteral("서울 서초구 서초동");
          if (!reg.save(RegisterMode::Add, e).saved()) failed = true;
        },
        [&] {
          xbase::Cursor& c = plain.cursor();
          c.append();
          c.setString("PJP01", memberNumber(++next));
          c.setString("PJP02", "2025.03.01");
          c.setString("PJP03", name);
          c.setString("PJP05", "010-2222-3333");
          c.setString("PJP32", line1);
          c.commit();
          c.unlockRecord();
        });
    if (failed) std::printf("  a member save failed: its figure is not a save's\n");
    bench::ratio("new member saved by the register", failed ? 0 : save, "plain append", append, 1.2 * 2.1);
  }
  {
    DataSet receipts, plain;
    OpenCashReceiptTable(folder, receipts, false);
    OpenCashReceiptTable(folder, plain, false);
    int next = rows;
    const std::string kind = cp(QStringLiteral("개인")), name = cp(QStringLiteral("김영희"));
    bool failed = false;
    const auto [save, append] = bench::medianPairMs(
        runs,
        [&] {
          cash::ReceiptInput in;
          in.receiptNo = QString::fromStdString(receiptNumber(++next));
          in.month = QStringLiteral("2024.05");
          in.identity = QStringLiteral("010-2222-3333");
          in.kind = QStringLiteral("개인");
          in.supply = QStringLiteral("1000");
          in.vat = QStringLiteral("100");
          in.total = QStringLiteral("1100");
          in.name = QStringLiteral("김영희");
          if (cash::SaveTransaction(receipts, 0, in).outcome != cash::SaveOutcome::Saved) failed = true;
        },
        [&] {
          xbase::Cursor& c = plain.cursor();
          c.append();
          c.setString("KVEC18", receiptNumber(++next));
          c.setString("KVEC02", "2024.05");
          c.setString("KVEC03", kind);
          c.setString("KVEC04", "010-2222-3333");
          c.setString("KVEC15", name);
          c.setNumber("KVEC06", 1000);
          c.setNumber("KVEC07", 100);
          c.setNumber("KVEC09", 1100);
          c.commit();
          c.unlockRecord();
        });
    if (failed) std::printf("  a receipt save failed: its figure is not a save's\n");
    bench::ratio("new cash receipt saved by the entry logic", failed ? 0 : save, "plain append", append, 1.2 * 1.65);
  }
  return 0;
}
