/*
 * Fills a new cash receipt table with samples in different states of approval and installs the
 * print forms for them. Each sample is first saved through the billing rules, as a receipt that is
 * entered would be, and then, if it has a state, its record is reopened to add the approval fields
 * directly. ReportDemoCashReceipts wraps this for the command line, printing the count and the
 * failures. Dates count back from today, while the other values depend only on the sample and its
 * position.
 */
#include "tools/datafolder/DemoCashReceipts.h"

#include "billing/cash/CashReceiptEntry.h"
#include "billing/cash/CashReceiptRules.h"
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// One sample. An empty state means that the record stays as the save left it, and message and
// reason are then not used.
struct Receipt {
  int daysAgo;
  const char* identity;
  const char* name;
  const char* customerNo;
  const char* item;
  qint64 supply;
  const char* state;    // as the approval left it
  const char* message;  // KVEC13
  const char* reason;   // KVEC23 of a cancel
};

// Oldest first, so document numbers are handed out in the order of the dates. A row put in the
// middle shifts the position of those after it, and with it their time stamps and approval
// numbers.
const Receipt kReceipts[] = {
    {30, "010-2345-6789", "김민수", "1", "일용인력 수수료", 50000, "승인완료", "정상승인", ""},
    {27, "123-45-67891", "한빛건설(주)", "1001", "인력공급 수수료", 300000, "승인완료", "정상승인", ""},
    {24, "010-3456-7890", "이서연", "2", "교육비", 30000, "승인취소", "정상취소", "거래취소"},
    {21, "214-86-93121", "대성산업개발", "1002", "인력공급 수수료", 450000, "승인완료", "정상승인", ""},
    {18, "010-4567-8901", "박지훈", "3", "일용인력 수수료", 40000, "승인실패", "시간초과", ""},
    {15, "9212311234567", "최유진", "4", "안전교육비", 25000, "승인완료", "정상승인", ""},
    {12, "305-81-74629", "푸른조경", "1003", "인력공급 수수료", 180000, "취소예정", "정상승인", ""},
    {9, "010-5678-9012", "정하늘", "5", "일용인력 수수료", 60000, "", "", ""},
    {6, "1234-5678-9012-3456", "윤도현", "6", "장비대여료", 70000, "", "", ""},
    {4, "410-26-37586", "미래물류(주)", "1004", "인력공급 수수료", 520000, "", "", ""},
    {2, "010-6789-0123", "한예린", "7", "일용인력 수수료", 45000, "승인실패", "자동취소", ""},
    {1, "010-7890-1234", "서지우", "8", "교육비", 35000, "", "", ""},
};

// The two report forms fit a portrait A4 line at the print dialog's own pitch (80
// columns of the 91 it prints).
const char* const kPeriodForm[] = {
    "",
    ".TITLE                                                                          ",
    " 출력일자: .DATE                                                    페이지: .PG",
    "================================================================================",
    " 순번 발행일자   신분확인               공급가액     부가세    합계금액 승인상태",
    "--------------------------------------------------------------------------------",
    " ...............................................................................",
    " .SEQ .EC01      .EC04               .EC06       .EC07      .EC09       .EC10   ",
    "================================================================================",
    "      합        계                   .Tot06      .Tot07     .Tot09              ",
    "",
    " 현금영수증 기간별 발행내역",
};
// Differs from the period form by the subtotal line, with its own count and sums, before the grand
// total. Korean characters take two columns, so a heading line has fewer than 80 characters yet
// fills 80 columns; count columns when moving a field.
const char* const kCustomerForm[] = {
    "",
    ".TITLE                                                                          ",
    " 출력일자: .DATE                                                    페이지: .PG",
    "================================================================================",
    " 순번 발행일자   신분확인               공급가액     부가세    합계금액 승인상태",
    "--------------------------------------------------------------------------------",
    " ...............................................................................",
    " .SEQ .EC01      .EC04               .EC06       .EC07      .EC09       .EC10   ",
    " -------------------------------------------------------------------------------",
    "      소    계 (.SumSeq건)           .Sum06      .Sum07     .Sum09              ",
    "",
    "      총    계 (.TotSeq건)           .Tot06      .Tot07     .Tot09              ",
    "",
    " 현금영수증 고객별 발행내역",
};
// The codes share their numbers with the table's fields: .EC10 stands at the approval state, which
// is kept in KVEC10, and .EC05 at the approval number of KVEC05.
const char* const kReceiptForm[] = {
    ".현금영수증",
    "",
    "  영수증번호 : .EC18",
    "  발 행 일 자 : .EC01       승인번호 : .EC05",
    "  구       분 : .EC03         신분확인 : .EC04",
    "  고   객   명 : .EC15",
    "  품       목 : .EC17",
    "  ----------------------------------------------",
    "  공 급 가 액 : .EC06      ",
    "  부   가   세 : .EC07      ",
    "  봉   사   료 : .EC08      ",
    "  합 계 금 액 : .EC09      ",
    "  ----------------------------------------------",
    "  승 인 상 태 : .EC10   .EC13",
    "",
    "  이 영수증은 소득공제 또는 지출증빙용입니다.",
    ".EOF",
};

// Writes sys\<name> in CP949 with CRLF line ends unless a form of that name exists.
void installForm(const QString& folder, const QString& name, const char* const* lines, std::size_t count,
                 QStringList* failed) {
  const QString path = paths::resolvePath(folder, QStringLiteral("sys\\") + name, true);
  if (QFileInfo::exists(path)) return;
  QByteArray bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += cp949::encode(QString::fromUtf8(lines[i])) + "\r\n";
  QFile file(path);
  // A short write counts as a failure too. With a null list the failure is dropped and the caller
  // goes on.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    if (failed) *failed << QStringLiteral("sys\\%1: %2").arg(name, file.errorString());
  }
}

// Date and time as 14 digits, the time being 09:00 plus the minutes: 77 minutes give 101700 after
// the date.
QString stampOf(const QDate& day, int minutes) {
  return day.toString(QStringLiteral("yyyyMMdd")) +
         QTime(9, 0).addSecs(minutes * 60).toString(QStringLiteral("HHmmss"));
}

}  // namespace

// Returns how many receipts were saved, including those without a state. The list of failures may
// be null. Nothing happens, not even to the forms, unless KVECASH.DBF is among the tables.
int AddDemoCashReceipts(const QString& folder, const QStringList& tables, QStringList* failed) {
  if (!tables.contains(QLatin1String("KVECASH.DBF"))) return 0;
  installForm(folder, QStringLiteral("KVPRT#54.txt"), kPeriodForm, std::size(kPeriodForm), failed);
  installForm(folder, QStringLiteral("KVPRT#55.txt"), kCustomerForm, std::size(kCustomerForm), failed);
  installForm(folder, QStringLiteral("KVPRT#56.TXT"), kReceiptForm, std::size(kReceiptForm), failed);
  int written = 0;
  try {
    DataSet receipts;
    OpenCashReceiptTable(folder, receipts, false);
    const QDate today = appclock::get().today();
    int n = 0;
    for (const Receipt& r : kReceipts) {
      ++n;
      const QDate day = today.addDays(-r.daysAgo);
      cash::ReceiptInput in;
      in.month = day.toString(QStringLiteral("yyyy.MM"));
      // Asked anew for each receipt, after the one before it was saved, so that the number follows
      // on from it.
      in.receiptNo = cash::NextDocumentNo(receipts);
      in.identity = QString::fromLatin1(r.identity);
      in.kind = cash::KindOfIdentity(in.identity);
      in.item = QString::fromUtf8(r.item);
      in.supply = QString::number(r.supply);
      // Integer division: a supply of 25000 gives 2500 tax and a total of 27500. The sample
      // amounts are multiples of ten, so nothing is cut off.
      in.vat = QString::number(r.supply / 10);
      in.total = QString::number(r.supply + r.supply / 10);
      in.name = QString::fromUtf8(r.name);
      in.customerNo = QString::fromLatin1(r.customerNo).rightJustified(cash::kCustomerNumberWidth, QLatin1Char(' '));
      // The length of the number decides: 1001 is a company, 1 is a person. It is measured on the
      // raw text, because the padded number above has the same length for both.
      in.companyNumber = QByteArray(r.customerNo).size() == 4;
      const cash::SaveResult saved = cash::SaveTransaction(receipts, 0, in);
      if (saved.outcome != cash::SaveOutcome::Saved) {
        if (failed) *failed << QStringLiteral("KVECASH.DBF: %1").arg(saved.message);
        // The first refused save ends the run; receipts saved before it stay and are counted.
        break;
      }
      ++written;
      const QString state = QString::fromUtf8(r.state);
      if (state.isEmpty()) continue;
      // What the approval would have written.
      xbase::Cursor& c = receipts.cursor();
      // The approval fields go into the record just saved, which must be the current one and
      // locked before it is changed.
      c.go(saved.recno);
      c.lockRecord();
      const QString stamp = stampOf(day, n * 7);
      // The input above carried only the month, so the exact day is set here.
      receipts.setText("KVEC01", DateToText(day));
      receipts.setText("KVEC24", stamp);
      receipts.setText("KVEC10", state);
      receipts.setText("KVEC13", QString::fromUtf8(r.message));
      // A failed approval gets no number. The others get a 2 and eight digits from the position:
      // the first receipt has 48130000 + 1379, so 248131379.
      if (state != cash::kFailed) receipts.setText("KVEC05", QStringLiteral("2%1").arg(48130000 + n * 1379, 8, 10, QLatin1Char('0')));
      if (state == cash::kCancelled) {
        // The cancel is dated one day after the receipt, so a cancelled sample must be at least
        // one day old to stay out of the future.
        receipts.setText("KVEC21", DateToText(day.addDays(1)));
        receipts.setText("KVEC22", QStringLiteral("3%1").arg(71020000 + n * 211, 8, 10, QLatin1Char('0')));
        receipts.setText("KVEC23", QString::fromUtf8(r.reason));
      }
      // Must come after the approval number is set, because the key is built from it and from
      // three fields read back from the record.
      receipts.setText("KVEC65", cash::SearchKeyOf(receipts.trimmed("KVEC18"), receipts.trimmed("KVEC04"),
                                                   receipts.trimmed("KVEC05"), receipts.trimmed("KVEC15")));
      c.unlockRecord();
      c.commit();
    }
  } catch (const xbase::Error& e) {
    // Receipts counted before the error are still returned.
    if (failed) *failed << QStringLiteral("KVECASH.DBF: %1").arg(QString::fromUtf8(e.what()));
  }
  return written;
}

// Prints the count even when it is 0. True means no failure, which includes the case where the
// table was not in the list and nothing was done.
bool ReportDemoCashReceipts(const QString& folder, const QStringList& tables, QTextStream& out, QTextStream& err) {
  QStringList failed;
  const int written = AddDemoCashReceipts(folder, tables, &failed);
  out << "demo     " << written << " cash receipts\n";
  for (const QString& line : failed) err << "failed   " << line << "\n";
  return failed.isEmpty();
}
