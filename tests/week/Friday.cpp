// Friday: the week's work billed - tax documents for two sites entered and printed
// to PDF, one sent as an electronic tax invoice through the stand-in, cash receipts
// entered and approved through the loopback library, and the month's reports of both
// registers, whose totals must be the records' sums.

#include "billing/cash/KVECash.h"
#include "billing/cash/KVECashData.h"
#include "billing/cash/KVECashKT.h"
#include "billing/cash/KVScope46.h"
#include "billing/etax/ETaxAccount.h"
#include "billing/etax/KVTaxBaro.h"
#include "billing/tax/KVScope43.h"
#include "billing/tax/KVTaxItem.h"
#include "billing/tax/KVTaxMain.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/print/PrtPageSetUp.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "tests/PdfText.h"
#include "tests/week/WeekDays.h"
#include "tests/week/WeekTables.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace week {

namespace {

// These names are the first argument of each check, so a failure says which screen or report it
// came from.
const QString kTax = QStringLiteral("세금계산서");
const QString kTaxItem = QStringLiteral("세금계산서 입력");
const QString kEtax = QStringLiteral("전자세금계산서");
const QString kCash = QStringLiteral("현금영수증");
const QString kReport = QStringLiteral("월간 보고서");

// Goes through Digits first because amounts are written with grouping commas: "150,000" becomes
// 150000. Text without a digit converts to 0, so a blank amount adds nothing to a sum.
qint64 money(const QString& text) { return Digits(text).toLongLong(); }

// The English locale is named so that the comma does not depend on the machine's settings: 150000
// becomes "150,000", the form typed into the editors and looked for in the PDFs.
QString grouped(qint64 n) { return QLocale(QLocale::English).toString(n); }

// The week's work at a site, billed: one document through the register's editor.
void EnterTaxDocument(WeekOffice& o, const TypedTaxDocument& d) {
  auto& tax = o.window<TFormKVTaxMain>();
  // Both are set inside the handler below and read after NewDocument() returns, so they have to
  // live outside it.
  bool saved = false;
  QString number;
  // The handler is armed before NewDocument() is called further down. The editor is modal, so
  // nothing after that call runs until the editor is closed.
  WeekOffice::onNextModal<TFormKVTaxItem>([&](TFormKVTaxItem& e) {
    // The number is the one the editor itself proposes. It is kept because it is how the later
    // steps find this record again, by KVTAX01.
    number = e.xEditKVTax01->Text();
    WeekOffice::type(e.xEditKVTax02, d.issueDate);
    WeekOffice::type(e.xEditKVTax04, d.businessNo);
    WeekOffice::type(e.xEditKVTax05, d.tradeName);
    WeekOffice::type(e.xEditKVTax06, d.representative);
    WeekOffice::type(e.xEditKVTax07, d.address);
    e.ComboBoxKVTax29->setCurrentText(d.state);
    // Each typed line takes the editor row with the same index, so a document may not have more
    // lines than the editor has Rows. The two documents here have two lines and one.
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      TFormKVTaxItem::Row& row = e.Rows[i];
      WeekOffice::type(row.date, d.issueDate);
      WeekOffice::type(row.name, d.lines[i].name);
      WeekOffice::type(row.price, grouped(d.lines[i].price));
      WeekOffice::type(row.qty, QString::number(d.lines[i].quantity));
    }
    // The totals are not typed but read back from the editor, before saving. The lines of the
    // first document, for example, come to 150,000 x 3 + 170,000 x 1 = 620,000.
    o.checks.equal(kTaxItem, QStringLiteral("공급가액 합계 ") + d.tradeName, Digits(e.xEditKVTax13->Text()),
                   QString::number(d.supply()));
    o.checks.equal(kTaxItem, QStringLiteral("부가세 합계 ") + d.tradeName, Digits(e.xEditKVTax14->Text()),
                   QString::number(d.vat()));
    saved = e.SaveClick();
  });
  // The mark is taken before the editor opens, so the failure text quotes just the prompts this
  // document raised.
  const std::size_t mark = o.prompts().mark();
  tax.NewDocument();
  o.checks.that(kTaxItem, QStringLiteral("저장 ") + d.tradeName, saved, o.prompts().since(mark).join(" | "));
  // The typed document is kept with its number even when the save failed. The lookup by number in
  // TaxDocuments then reports the missing record.
  TypedTaxDocument stored = d;
  stored.number = number;
  o.typed.taxDocuments.push_back(stored);
}

// Enters two documents, prints the statements of both and then the tax invoice of the first. It
// leaves both in o.typed.taxDocuments, which ElectronicInvoice goes through next.
void TaxDocuments(WeekOffice& o) {
  auto& tax = o.window<TFormKVTaxMain>();
  tax.show();
  WeekOffice::settle();
  const QString friday = o.today().toString("yyyy.MM.dd");
  TypedTaxDocument a;
  a.issueDate = friday;
  a.businessNo = QStringLiteral("220-81-62517");
  a.tradeName = QStringLiteral("대성건설 역삼현장");
  a.representative = QStringLiteral("조진우");
  a.address = QStringLiteral("서울 강남구 역삼동 825");
  // This state puts the document on the electronic invoice window's list. The second document gets
  // another state, so it must stay off that list.
  a.state = QStringLiteral("연동예정");
  a.lines = {{QStringLiteral("보통인부 인건비"), 150000, 3}, {QStringLiteral("조공 인건비"), 170000, 1}};
  TypedTaxDocument b;
  b.issueDate = friday;
  b.businessNo = QStringLiteral("124-81-00998");
  b.tradeName = QStringLiteral("한빛물류 평택센터");
  b.representative = QStringLiteral("한지원");
  b.address = QStringLiteral("경기 평택시 포승읍 만호리");
  b.state = QStringLiteral("발행안함");
  b.lines = {{QStringLiteral("야간 상하차"), 180000, 2}};
  EnterTaxDocument(o, a);
  // The office clock moves on between the two documents, so they are not entered at the same
  // moment.
  o.tick(300);
  EnterTaxDocument(o, b);

  // The statements (거래명세서) of both, marked, to PDF.
  const std::vector<Row> headers = ReadRows(o.data(), "KVTAX.DBF");
  for (const TypedTaxDocument& d : o.typed.taxDocuments) {
    const std::vector<Row> found = RowsWhere(headers, "KVTAX01", d.number);
    // Exactly one record may carry the number. When the check fails the document is skipped, since
    // found[0] below would not exist for an empty result.
    if (!o.checks.count(kTax, QStringLiteral("저장된 문서 ") + d.tradeName, long(found.size()), 1)) continue;
    // ToggleMark() takes no record, it works on the current one, so the register has to be moved
    // to the record first.
    tax.GoToRecord(found[0].recno);
    tax.ToggleMark();
  }
  const QString pdf = o.root() + QStringLiteral("/금요일 거래명세서.pdf");
  bool printed = false;
  // F5 in the page setup starts the printing to a file. The path is queued in fileAnswers before
  // the key is sent, because the question for the file name comes up while the key is being
  // handled.
  WeekOffice::onNextModal<TFormPrtPageSetUp>([&](TFormPrtPageSetUp& d) {
    d.CheckBoxLoopMenu->setChecked(false);
    d.ComboBoxTarget->setCurrentIndex(d.ComboBoxTarget->findText(QStringLiteral("처음부터")));
    o.prompts().fileAnswers.push_back(pdf);
    QTest::keyClick(&d, Qt::Key_F5);
    printed = true;
  });
  const std::size_t mark = o.prompts().mark();
  tax.PrintStatements();
  WeekOffice::settle();
  // "printed" just says that the page setup came up and F5 was sent. The file's existence shows
  // that something was written.
  o.checks.that(kTax, QStringLiteral("거래명세서 PDF"), printed && QFileInfo::exists(pdf),
                o.prompts().since(mark).join(" | "));
  // The PDF's text spaces Hangul out: compared without blanks.
  QString statements = pdfText(pdf);
  statements.remove(QLatin1Char(' '));
  // The title is counted in the text without blanks and must occur once for each document, so two
  // documents give 2. A statement missing or printed twice changes the count.
  o.checks.count(kTax, QStringLiteral("거래명세서 장 수"), statements.count(QStringLiteral("거래명세서")),
                 long(o.typed.taxDocuments.size()));
  for (const TypedTaxDocument& d : o.typed.taxDocuments) {
    // The blanks are taken out of the trade name as well, as the PDF text has none left: "대성건설
    // 역삼현장" is looked for as "대성건설역삼현장".
    o.checks.that(kTax, QStringLiteral("거래명세서 / 상호 ") + d.tradeName,
                  statements.contains(QString(d.tradeName).remove(QLatin1Char(' '))));
    // Either figure will do, the sum with VAT or the supply alone. For the first document a
    // printed 620,000 is enough.
    o.checks.that(kTax, QStringLiteral("거래명세서 / 합계 ") + d.tradeName,
                  statements.contains(grouped(d.supply() + d.vat())) || statements.contains(grouped(d.supply())),
                  QStringLiteral("neither %1 nor %2 in the PDF").arg(grouped(d.supply() + d.vat()), grouped(d.supply())));
  }

  // The tax invoice of the first, on blank A4 from the preview, to PDF.
  const QString invoice = o.root() + QStringLiteral("/금요일 세금계산서.pdf");
  // The first document's record is made current before printing, as PrintTaxInvoices() is given no
  // record. The index 0 needs the list to hold something.
  if (!o.typed.taxDocuments.empty()) {
    const std::vector<Row> first = RowsWhere(headers, "KVTAX01", o.typed.taxDocuments[0].number);
    if (!first.empty()) tax.GoToRecord(first[0].recno);
    // Two modal windows follow each other here: the preview, and the dialog its Print action
    // opens. The inner handler is armed while the preview is up and before the action is
    // triggered, because trigger() does not come back until that dialog is done.
    WeekOffice::onNextModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
      // The preview's print asks for the PDF file (a file dialog, or the print dialog
      // with its file box, as the platform has it).
      WeekOffice::onNextModal<QDialog>([&](QDialog& d) {
        // Both forms of the dialog end in accept(). A file dialog gets the path through
        // selectFile(), a print dialog through its child line edit named "filename".
        if (auto* f = qobject_cast<QFileDialog*>(&d)) {
          f->selectFile(invoice);
        } else if (auto* box = d.findChild<QLineEdit*>(QStringLiteral("filename"))) {
          box->setText(invoice);
        }
        d.accept();
      });
      // The action is found by its text, with the "&" of the keyboard shortcut removed. The loop
      // stops at the first match, because a second trigger would open another dialog with no
      // handler armed for it.
      for (QAction* a : preview.findChildren<QAction*>())
        if (a->text().remove(QLatin1Char('&')) == QLatin1String("Print")) {
          a->trigger();
          break;
        }
    });
    tax.PrintTaxInvoices();
    WeekOffice::settle();
    // The invoice's font gives its blanks no text: they come out as control characters.
    QString text = pdfText(invoice);
    // Blanks and the \x01 characters go out of the PDF text, and the trade name is compared
    // without blanks for the same reason.
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
    o.checks.that(kTax, QStringLiteral("세금계산서 PDF / 상호"),
                  text.contains(QString(o.typed.taxDocuments[0].tradeName).remove(QLatin1Char(' '))),
                  QStringLiteral("the invoice's PDF: ") + text.left(200));
  }
}

void ElectronicInvoice(WeekOffice& o) {
  IniFile ini(ETaxIniPath(o.data()));
  ini.writeEntries({IniEntry::text("HOST", "URL", o.etaxUrl()), IniEntry::text("ETAX", "MODE", "NO"),
                    IniEntry::text("ETAX", "NO", "123-45-67891"), IniEntry::text("ETAX", "ID", "office"),
                    IniEntry::text("ETAX", "PW", "pw1234")});
  auto& baro = o.window<TFormKVTaxBaro>();
  baro.show();
  WeekOffice::settle();
  // Every document waiting for the service is listed: the week's and the demo's.
  const QStringList waiting = {QStringLiteral("연동예정"), QStringLiteral("수정예정")};
  // The expected number is counted from the table itself, over both waiting states. It therefore
  // includes records that were there before today, not just the document typed above.
  int pending = 0;
  for (const Row& r : ReadRows(o.data(), "KVTAX.DBF")) pending += waiting.contains(r.trimmed("KVTAX29"));
  o.checks.count(kEtax, QStringLiteral("전송대상"), baro.model()->rowCount(), pending);
  const std::size_t mark = o.prompts().mark();
  QTest::keyClick(&baro, Qt::Key_F5);
  // The sending goes on after the key press returns, so the test waits until the window is no
  // longer busy, up to 20 seconds, before it looks at prompts or records.
  WeekOffice::waitUntil([&] { return !baro.busy(); }, 20000);
  // A sending without trouble says nothing, so any prompt since the mark counts as a failure and
  // its text is shown.
  o.checks.that(kEtax, QStringLiteral("알림 없음"), o.prompts().since(mark).isEmpty(), o.prompts().since(mark).join(" | "));
  baro.close();
  WeekOffice::settle();
  // The week's document went once, under the key it keeps; the service holds it as sent.
  const std::vector<Row> headers = ReadRows(o.data(), "KVTAX.DBF");
  const QMap<QString, ETaxFakeInvoice> invoices = o.etax().invoices();
  for (TypedTaxDocument& d : o.typed.taxDocuments) {
    // d.state is still the state as typed, while the record has moved on to 연동완료. It picks out the
    // documents that should have been sent.
    if (d.state != QStringLiteral("연동예정")) continue;
    const std::vector<Row> found = RowsWhere(headers, "KVTAX01", d.number);
    if (found.empty()) continue;
    const QString key = found[0].trimmed("KVTAX28");
    o.checks.equal(kEtax, QStringLiteral("상태 ") + d.tradeName, found[0].trimmed("KVTAX29"), QStringLiteral("연동완료"));
    o.checks.that(kEtax, QStringLiteral("연동번호 ") + d.tradeName, !key.isEmpty(),
                  QStringLiteral("no key; result \"%1\"").arg(found[0].trimmed("KVTAX27")));
    // Counts the registration requests whose body carries the record's key. The test for an empty
    // key matters: every body contains an empty string, so without it a record with no key would
    // count all requests.
    int registered = 0;
    for (const ETaxFakeRequest& r : o.etax().requests(QStringLiteral("RegistTaxInvoice")))
      registered += r.body.contains(key.toUtf8()) && !key.isEmpty();
    // 0 means the document never went out, 2 that it was registered twice.
    o.checks.count(kEtax, QStringLiteral("등록 요청 ") + d.tradeName, registered, 1);
    // If the service has no invoice under the key, QMap::value() returns a default one. The
    // comparison then fails with a message instead of stopping the run.
    o.checks.equal(kEtax, QStringLiteral("서비스의 문서번호 ") + d.tradeName,
                   invoices.value(key).invoice.SerialNum.trimmed(), d.number.trimmed());
    d.sent = true;
  }
}

// One receipt to be typed. The identity is the member's mobile number, and in both receipts below
// the VAT is a tenth of the supply.
struct NewReceipt {
  QString identity, name, item;
  qint64 supply, vat;
};

// Enters the receipts, tries one with a wrong total, then selects the saved ones and sends them
// for approval. The customers are members registered on Monday.
void CashReceipts(WeekOffice& o) {
  auto& cash = o.window<TFormKVECash>();
  cash.show();
  WeekOffice::settle();
  std::vector<NewReceipt> receipts;
  // The receipts use members 0 and 2, so at least three must be registered. With fewer, no receipt
  // is typed and the later steps expect a selection of 0.
  if (o.typed.members.size() > 2) {
    receipts.push_back({o.typed.members[0].mobile, o.typed.members[0].name, QStringLiteral("소개 수수료"), 50000, 5000});
    receipts.push_back({o.typed.members[2].mobile, o.typed.members[2].name, QStringLiteral("장비 대여료"), 120000, 12000});
  }
  for (const NewReceipt& n : receipts) {
    o.tick(120);
    QString number;
    bool saved = false;
    WeekOffice::onNextModal<TFormKVECashData>([&](TFormKVECashData& d) {
      number = d.xEditEC18->Text();
      WeekOffice::type(d.xEditEC04, n.identity);
      WeekOffice::type(d.xEditEC06, grouped(n.supply));
      WeekOffice::type(d.xEditEC07, grouped(n.vat));
      WeekOffice::type(d.xEditEC15, n.name);
      WeekOffice::type(d.xEditEC17, n.item);
      // The total is filled in by the editor and not typed here: 50,000 and 5,000 must show
      // 55,000.
      o.checks.equal(kCash, QStringLiteral("합계금액 ") + n.name, Digits(d.xEditEC09->Text()),
                     QString::number(n.supply + n.vat));
      d.SaveClick();
      // SaveClick() closes the editor as accepted when it saves, so the dialog's result tells
      // whether the receipt was taken.
      saved = d.result() == QDialog::Accepted;
    });
    const std::size_t mark = o.prompts().mark();
    cash.NewRecord();
    // A receipt that was not saved is left out of o.typed.receipts. The selection count and the
    // approval result below are both measured against that list.
    if (!o.checks.that(kCash, QStringLiteral("저장 ") + n.name, saved, o.prompts().since(mark).join(" | "))) continue;
    o.typed.receipts.push_back({number, n.identity, n.name, n.item, n.supply, n.vat, o.today().toString("yyyy.MM.dd")});
  }

  // A total typed that is not supply + VAT is refused.
  bool refused = false;
  WeekOffice::onNextModal<TFormKVECashData>([&](TFormKVECashData& d) {
    WeekOffice::type(d.xEditEC04, QStringLiteral("010-7771-0005"));
    WeekOffice::type(d.xEditEC06, QStringLiteral("50,000"));
    WeekOffice::type(d.xEditEC07, QStringLiteral("5,000"));
    // The wrong total goes in after supply and VAT, because the editor works out the total from
    // these two. Typed earlier, 12,345 would give way to 55,000.
    WeekOffice::type(d.xEditEC09, QStringLiteral("12,345"));
    WeekOffice::type(d.xEditEC15, QStringLiteral("서하늘"));
    const std::size_t before = o.prompts().mark();
    d.SaveClick();
    // Refused means two things together: the editor is still open after the save, and it told the
    // user something through an "ok" prompt.
    refused = d.isVisible() && !o.prompts().since(before, QStringLiteral("ok")).isEmpty();
  });
  // Counted before the attempt, so that the check below can also see that no record was added to
  // the table.
  const std::size_t records = ReadRows(o.data(), "KVECASH.DBF").size();
  cash.NewRecord();
  o.checks.that(kCash, QStringLiteral("합계가 다른 영수증 거절"),
                refused && ReadRows(o.data(), "KVECASH.DBF").size() == records,
                QStringLiteral("a total of 12,345 for 50,000 + 5,000 was saved"));

  // The week's receipts selected and sent to KT.
  const std::vector<Row> rows = ReadRows(o.data(), "KVECASH.DBF");
  for (const TypedReceipt& r : o.typed.receipts) {
    const std::vector<Row> found = RowsWhere(rows, "KVEC18", r.number);
    if (found.empty()) continue;
    // As with the tax register, the selection works on the current record, so the move comes
    // first.
    cash.GoToRecord(found[0].recno);
    cash.ToggleSelection();
  }
  // Each receipt must have been selected once. A receipt that was not found, or one toggled back,
  // makes the count differ.
  o.checks.count(kCash, QStringLiteral("선택 수"), cash.SelectedCount, long(o.typed.receipts.size()));
  bool sent = false;
  // The label is read straight after SendClick(), so the sending has to be finished when that call
  // returns. With two receipts it must read 완료(2), 실패(0).
  WeekOffice::onNextModal<TFormKVECashKT>([&](TFormKVECashKT& kt) {
    kt.SendClick();
    sent = true;
    o.checks.equal(kCash, QStringLiteral("KT 전송결과"), kt.LabelQuery->text(),
                   QStringLiteral("전송결과: 완료(%1), 실패(0)").arg(o.typed.receipts.size()));
  });
  const std::size_t mark = o.prompts().mark();
  cash.OpenApproval();
  o.checks.that(kCash, QStringLiteral("KT로 전송"), sent, o.prompts().since(mark).join(" | "));
  // Every answer was recorded: nothing to tell the user.
  const QStringList told = o.prompts().since(mark, QStringLiteral("ok"));
  o.checks.that(kCash, QStringLiteral("KT 전송 후 알림 없음"), told.isEmpty(), told.join(" | "));
  for (TypedReceipt& r : o.typed.receipts) r.approved = sent;
}

// The report's text file, through the print dialog's 문서파일[F7].
QString reportToText(WeekOffice& o, const QString& file) {
  // This just arms the handler and returns, and the file does not exist yet. The caller must then
  // start the report, and may read the file once the report call has returned.
  WeekOffice::onNextModal<TFormPrtPageSetUp>([&](TFormPrtPageSetUp& d) {
    d.CheckBoxLoopMenu->setChecked(false);
    o.prompts().fileAnswers.push_back(file);
    QTest::keyClick(&d, Qt::Key_F7);
  });
  return file;
}

// The record lines of a report (" <number> <document or date> ...").
int reportRows(const QString& text) {
  // A record line begins with blanks, then its running number, then a word with a digit in it,
  // such as "  1  2026.03.13". A total line has 합 where the number would be and is not counted.
  static const QRegularExpression row(QStringLiteral("^\\s+\\d+\\s+\\S*\\d"));
  int n = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) n += row.match(line).hasMatch();
  return n;
}

// The numbers of a report's total line ("합 계 ..."), digits only.
QString reportTotals(const QString& text) {
  // The two syllables are looked for separately, because blanks may stand between them. If several
  // lines have both, the last one wins, and if none has, the result is empty.
  QString totalLine;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("합")) && line.contains(QStringLiteral("계"))) totalLine = line;
  // A number starts with a digit and takes in the commas after it. A line with 170,000 17,000
  // 187,000 gives "170000 17000 187000", the form the expected totals are put in.
  static const QRegularExpression number(QStringLiteral("[0-9][0-9,]*"));
  QStringList totals;
  for (auto m = number.globalMatch(totalLine); m.hasNext();) totals << Digits(m.next().captured());
  return totals.join(QLatin1Char(' '));
}

// The report files are in CP949, so they are decoded before any Hangul is searched. A file that
// cannot be opened gives an empty string, which the callers treat like an empty report.
QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return cp949::decode(f.readAll());
}

// Prints both registers' reports for the month and compares line count and totals with sums taken
// from the tables. Records that were there before the week count too, so the typed documents alone
// would not be enough.
void MonthlyReports(WeekOffice& o) {
  // Serves both as the month typed into the dialogs and as the prefix of the record dates:
  // "2026.03" matches "2026.03.13".
  const QString month = o.today().toString("yyyy.MM");
  // Cash receipts of the month.
  auto& cash = o.window<TFormKVECash>();
  cash.show();
  const QString cashFile = o.root() + QStringLiteral("/금요일 현금영수증 월간.txt");
  WeekOffice::onNextModal<TFormKVScope46>([&](TFormKVScope46& s) {
    s.RadioMonth->setChecked(true);
    WeekOffice::type(s.xEditMonth, month);
    s.RadioAll->setChecked(true);
    s.RadioNoNarrowing->setChecked(true);
    // The print dialog's handler must be armed before OK is clicked, because OK is what leads on
    // to the printing.
    reportToText(o, cashFile);
    s.BitBtnOK->click();
  });
  cash.PeriodReport();
  const QString text = readText(cashFile);
  // Without a file the sums are skipped, so a missing report gives one failure and not three.
  if (o.checks.that(kReport, QStringLiteral("현금영수증 기간별 파일"), !text.isEmpty())) {
    qint64 supply = 0, vat = 0, total = 0;
    int count = 0;
    for (const Row& r : ReadRows(o.data(), "KVECASH.DBF"))
      if (r["KVEC01"].startsWith(month)) {
        supply += money(r["KVEC06"]);
        vat += money(r["KVEC07"]);
        total += money(r["KVEC09"]);
        ++count;
      }
    o.checks.count(kReport, QStringLiteral("현금영수증 줄 수"), reportRows(text), count);
    // Supply, VAT and total are compared as one string, so the order here must be that of the
    // report's columns.
    o.checks.equal(kReport, QStringLiteral("현금영수증 합계 (공급가액 부가세 합계금액)"), reportTotals(text),
                   QStringLiteral("%1 %2 %3").arg(supply).arg(vat).arg(total));
  }
  cash.close();

  // Tax documents of the month, listed by period.
  auto& tax = o.window<TFormKVTaxMain>();
  tax.show();
  const QString taxFile = o.root() + QStringLiteral("/금요일 세금계산서 월간.txt");
  bool scoped = false;
  WeekOffice::onNextModal<TFormKVScope43>([&](TFormKVScope43& s) {
    scoped = true;
    // click() and not setChecked(): it also emits clicked(), as a user's choice of the monthly
    // option would. The month is typed after it.
    s.RadioButton2->click();  // 월별
    WeekOffice::type(s.xEdit2_FDate, month);
    s.RadioButtonF1->setChecked(true);  // every company
    s.RadioButtonS1->setChecked(true);  // every document
    s.RadioButtonP1->setChecked(true);  // without the lines
    reportToText(o, taxFile);
    s.BitBtnOK->click();
  });
  tax.PeriodList();
  const QString list = readText(taxFile);
  // "scoped" shows that the period dialog came up at all, and the text that the list was written.
  if (o.checks.that(kReport, QStringLiteral("세금계산서 기간별 파일"), scoped && !list.isEmpty(), QStringLiteral("no list"))) {
    qint64 supply = 0, vat = 0, total = 0;
    int count = 0;
    for (const Row& r : ReadRows(o.data(), "KVTAX.DBF"))
      if (r["KVTAX02"].startsWith(month)) {
        supply += money(r["KVTAX13"]);
        vat += money(r["KVTAX14"]);
        total += money(r["KVTAX15"]);
        ++count;
      }
    o.checks.count(kReport, QStringLiteral("세금계산서 줄 수"), reportRows(list), count);
    // The same three sums as for the cash receipts, here from KVTAX13, KVTAX14 and KVTAX15.
    o.checks.equal(kReport, QStringLiteral("세금계산서 합계 (공급가액 부가세 합계금액)"), reportTotals(list),
                   QStringLiteral("%1 %2 %3").arg(supply).arg(vat).arg(total));
  }
  tax.close();
}

}  // namespace

// The order matters. ElectronicInvoice needs the documents typed by TaxDocuments, CashReceipts
// needs Monday's members, and MonthlyReports comes last so that its sums cover everything entered
// today.
void Friday(WeekOffice& o) {
  o.beginDay(4, QTime(15, 0));
  o.step(QStringLiteral("TaxDocuments"));
  TaxDocuments(o);
  o.step(QStringLiteral("ElectronicInvoice"));
  ElectronicInvoice(o);
  o.step(QStringLiteral("CashReceipts"));
  CashReceipts(o);
  o.step(QStringLiteral("MonthlyReports"));
  MonthlyReports(o);
}

}  // namespace week
