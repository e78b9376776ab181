// Thursday: sites marked in the site ledger, D.M labels for them printed to PDF and
// the marked sites exported to a workbook; a site deleted from the ledger; the
// consultation register exported and imported again; a text to a list of recipients
// read from a workbook.

#include "core/print/DBF2Excel.h"
#include "core/print/Excel2DBF.h"
#include "core/print/Excel2Stat.h"
#include "core/print/WorkbookReader.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/CallLogModel.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/consultation/KVFront.h"
#include "sms/KVSMSExcel.h"
#include "sms/KVSmsMunjane.h"
#include "sms/RecipientListModel.h"
#include "staffing/labels/KVDM.h"
#include "staffing/labels/KVDMPageSetUp.h"
#include "staffing/ledger/PjSiteRep.h"
#include "tests/PdfText.h"
#include "tests/week/WeekDays.h"
#include "tests/week/WeekTables.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace week {

namespace {

const QString kLedger = QStringLiteral("현장관리대장");
const QString kDm = QStringLiteral("D.M 라벨");
const QString kExcel = QStringLiteral("엑셀저장");
const QString kFront = QStringLiteral("상담내역");
const QString kSms = QStringLiteral("문자메시지");

// The ledger's row showing a site; -1 when none does.
int rowOf(TFormPjSiteRep& w, const QString& number) {
  for (int r = 0; r < w.model()->rowCount(); ++r) {
    w.GoToRow(r);
    if (w.sites().text("KVM05") == number) return r;
  }
  return -1;
}

// Marks sites, prints their labels and exports them; deletes a site no order names.
void SiteLedger(WeekOffice& o) {
  auto& w = o.window<TFormPjSiteRep>();
  w.show();
  WeekOffice::settle();
  // The week's new sites and two demo sites.
  QStringList numbers;
  for (const TypedSite& s : o.typed.sites)
    if (!s.deleted) numbers << s.number;
  numbers << Stored(QStringLiteral("1")) << Stored(QStringLiteral("3"));
  for (const QString& n : numbers) {
    const int row = rowOf(w, n);
    if (!o.checks.that(kLedger, QStringLiteral("목록에 현장 ") + n.trimmed(), row >= 0)) continue;
    w.GoToRow(row);
    QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  }
  o.checks.count(kLedger, QStringLiteral("선택 수"), w.Selection.MarkCount, numbers.size());
  const QString code = w.Selection.SelectionCode;
  const std::vector<Row> sites = ReadRows(o.data(), "PJS.DBF");
  QStringList marked;
  for (const Row& r : sites)
    if (r["KVM99"] == code) marked << r["KVM05"];
  std::sort(marked.begin(), marked.end());
  QStringList wanted = numbers;
  std::sort(wanted.begin(), wanted.end());
  o.checks.that(kLedger, QStringLiteral("선택 표시 (KVM99)"), marked == wanted,
                QStringLiteral("marked %1, chose %2").arg(marked.join(","), wanted.join(",")));

  // The D.M labels of the marked sites that take mail, to PDF.
  const QString pdf = o.root() + QStringLiteral("/목요일 라벨.pdf");
  bool printed = false;
  WeekOffice::onNextModal<TFormKVDM>([&](TFormKVDM& dm) {
    WeekOffice::onNextModal<TFormKVDMPageSetUp>([&](TFormKVDMPageSetUp& setup) {
      setup.xEditPdf->SetText(pdf);
      QTest::keyClick(&setup, Qt::Key_F5);
      printed = true;
    });
    QTest::keyClick(&dm, Qt::Key_F9);  // 선택된 자료만 인쇄
  });
  const std::size_t mark = o.prompts().mark();
  w.PrtDMClick();
  o.checks.that(kDm, QStringLiteral("인쇄"), printed && QFileInfo::exists(pdf),
                QStringLiteral("no PDF; told: ") + o.prompts().since(mark).join(" | "));
  const QString text = pdfText(pdf);
  for (const Row& r : sites) {
    if (!numbers.contains(r["KVM05"])) continue;
    const bool mail = r["KVM39"] != QLatin1String("0");
    const QString who = r.trimmed("KVM01");
    o.checks.count(kDm, QStringLiteral("라벨 / 담당자 ") + who, text.count(r.trimmed("PJS01")), mail ? 1 : 0);
    o.checks.count(kDm, QStringLiteral("라벨 / 주소 ") + who, text.count(r.trimmed("KVM32")) >= 1 ? 1 : 0, mail ? 1 : 0);
  }

  // The marked sites to a workbook, read back.
  const QString book = o.root() + QStringLiteral("/목요일 현장.xlsx");
  WeekOffice::onNextModal<TFormDBF2Excel>([&](TFormDBF2Excel& x) {
    x.OutputFileName = book;
    x.SaveClick();
  });
  w.ExcelClick();
  const workbook::Result read = workbook::readActiveSheet(book);
  if (o.checks.that(kExcel, QStringLiteral("현장 엑셀파일"), read.ok(), read.message)) {
    const workbook::Sheet& sheet = read.sheet;
    o.checks.count(kExcel, QStringLiteral("현장 줄 수"), sheet.rowCount(), numbers.size() + 1);
    for (int r = 1; r < sheet.rowCount(); ++r) {
      const std::vector<Row> site = RowsWhere(sites, "KVM05", sheet.cell(r, 0));
      if (!o.checks.count(kExcel, QStringLiteral("현장 ") + sheet.cell(r, 0), long(site.size()), 1)) continue;
      o.checks.equal(kExcel, QStringLiteral("상호 ") + sheet.cell(r, 0), sheet.cell(r, 2).trimmed(), site[0].trimmed("KVM01"));
      o.checks.equal(kExcel, QStringLiteral("담당자휴대폰 ") + sheet.cell(r, 0), Digits(sheet.cell(r, 4)),
                     Digits(site[0]["PJS02"]));
      o.checks.equal(kExcel, QStringLiteral("주소 ") + sheet.cell(r, 0), sheet.cell(r, 8).trimmed(), site[0].trimmed("KVM32"));
    }
  }

  // A demo site the week has no order for leaves the ledger (Ctrl+D).
  const QString gone = Stored(QStringLiteral("20"));
  const int row = rowOf(w, gone);
  if (o.checks.that(kLedger, QStringLiteral("삭제할 현장 20"), row >= 0)) {
    TypedSite s;
    s.number = gone;
    s.name = w.sites().trimmed("KVM01");
    s.deleted = true;
    w.GoToRow(row);
    o.prompts().rules.push_back({QStringLiteral("확실히 삭제하겠습니까"), true});
    QTest::keyClick(w.DBGrid1, Qt::Key_D, Qt::ControlModifier);
    o.prompts().rules.pop_back();
    o.typed.sites.push_back(s);
    const long visible = long(ReadRows(o.data(), "PJS.DBF").size());
    o.checks.count(kLedger, QStringLiteral("목록 줄 수"), w.model()->rowCount(), visible);
    const QString counter = w.StaticTextRec->text();
    o.checks.equal(kLedger, QStringLiteral("자료 수"), counter.section(QLatin1Char('/'), 1).trimmed(), QString::number(visible));
  }
  w.close();
}

// The consultation register exported and the workbook imported again over itself:
// every consultation is as it was, none is added.
void ConsultationsRoundTrip(WeekOffice& o) {
  auto& front = o.window<TFormKVFront>();
  front.show();
  front.ShowAll();
  const std::vector<Row> before = ReadRows(o.data(), "KVFRONT.DBF");
  const QString book = o.root() + QStringLiteral("/목요일 상담내역.xlsx");
  WeekOffice::onNextModal<TFormDBF2Excel>([&](TFormDBF2Excel& x) {
    x.OutputFileName = book;
    x.SaveClick();
  });
  front.ExportClick();
  if (!o.checks.that(kFront, QStringLiteral("엑셀 저장"), QFileInfo::exists(book))) return;

  // 엑셀 불러오기: the workbook, written over the entries it names.
  o.prompts().fileAnswers.push_back(book);
  o.prompts().rules.push_back({QString(), true});  // every question of the import: Yes
  // Two timers: the mode window opens while the import window's command runs (a timer
  // is not run again from inside its own call).
  QTimer modeDriver, windowDriver;
  bool imported = false;
  QObject::connect(&modeDriver, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* stat = qobject_cast<TFormExcel2Stat*>(top); stat && stat->isVisible()) {
        stat->RadioOver->setChecked(true);
        stat->SpeedButtonOk->click();
      }
  });
  QObject::connect(&windowDriver, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* x = qobject_cast<TFormExcel2DBF*>(top); x && x->isVisible() && !x->gridRows().isEmpty() && !imported) {
        imported = true;
        windowDriver.stop();
        x->ImportClick();
      }
  });
  modeDriver.start(10);
  windowDriver.start(10);
  const std::size_t mark = o.prompts().mark();
  front.ImportClick();
  modeDriver.stop();
  windowDriver.stop();
  o.prompts().rules.pop_back();
  o.checks.that(kFront, QStringLiteral("엑셀 불러오기"), imported, o.prompts().since(mark).join(" | "));

  const std::vector<Row> after = ReadRows(o.data(), "KVFRONT.DBF");
  o.checks.count(kFront, QStringLiteral("불러온 뒤 상담 수"), long(after.size()), long(before.size()));
  // A field blank as shown must come back blank ("빈 칸"), not as an empty box's marks.
  auto blankAsShown = [](const QString& v) {
    for (QChar c : v)
      if (!QStringLiteral(" .:-").contains(c)) return false;
    return true;
  };
  for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
    for (const auto& [field, value] : before[i].fields)
      o.checks.equal(kFront,
                     QStringLiteral("%1%2 불러온 뒤 (레코드 %3)")
                         .arg(blankAsShown(value) ? QStringLiteral("빈 칸 ") : QString(), QString::fromLatin1(field))
                         .arg(before[i].recno),
                     after[i][field.constData()], value);
  front.close();
}

// A list the office keeps in a workbook (mobile in A, name in B), taken into the
// service window from the call log's 문자 and sent.
void TextToAWorkbookList(WeekOffice& o) {
  const QString book = o.root() + QStringLiteral("/받은파일/목요일 명단.xlsx");
  QStringList lines;
  struct Entry {
    QString phone, name;
    bool valid;
  };
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < std::min<std::size_t>(3, o.typed.members.size()); ++i)
    entries.push_back({o.typed.members[i].mobile, o.typed.members[i].name, true});
  if (!entries.empty()) entries.push_back(entries.front());  // on the list twice
  entries.push_back({QStringLiteral("010-12AB-5678"), QStringLiteral("잘못된번호"), false});
  entries.push_back({QStringLiteral("021234567"), QStringLiteral("사무실"), true});
  QString script = QStringLiteral("import openpyxl,sys\nwb=openpyxl.Workbook()\nws=wb.active\n");
  for (const Entry& e : entries) script += QStringLiteral("ws.append(['%1','%2'])\n").arg(e.phone, e.name);
  script += QStringLiteral("wb.save(sys.argv[1])\n");
  QDir().mkpath(QFileInfo(book).absolutePath());
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, book});
  if (!o.checks.that(kSms, QStringLiteral("명단 엑셀파일"), python.waitForFinished(60000) && python.exitCode() == 0,
                     QString::fromUtf8(python.readAllStandardError())))
    return;

  auto& log = o.window<TFormKVCallerMain>();
  auto& sms = o.window<TFormKVSmsMunjane>();
  CallLogModel* model = log.callLogModel();
  log.AdvStringGrid1->setCurrentIndex(model->index(model->rowCount() - 1, 1));
  log.AdvSmoothButton1SmsClick();
  WeekOffice::settle();
  if (!o.checks.that(kSms, QStringLiteral("창 (발신자표시 문자)"), sms.isVisible())) return;
  WeekOffice::onNextModal<TFormKVSMSExcel>([&](TFormKVSMSExcel& x) {
    o.prompts().fileAnswers.push_back(book);
    x.SpeedButtonOpen->click();
  });
  sms.SpeedButtonExcel->click();
  QStringList expected, listed;
  for (const Entry& e : entries)
    if (e.valid && !expected.contains(Digits(e.phone))) expected << Digits(e.phone);
  for (int i = 1; i <= sms.Recipients().Count; ++i) listed << Digits(sms.Recipients().entry(i).Phone);
  for (const QString& n : expected)
    o.checks.count(kSms, QStringLiteral("엑셀 명단 ") + n, listed.count(n), n == Digits(entries.front().phone) ? 2 : 1);
  const QString text = QStringLiteral("[대성인력] 목요일 안전교육 14시 사무실");
  sms.MemoMessage->setPlainText(text);
  WeekOffice::type(sms.xEditFrom, QStringLiteral("02-555-1234"));
  sms.SpeedButtonSendOK->click();
  WeekOffice::waitUntil([&] { return !sms.isBusy(); }, 10000);
  sms.close();
  for (const QString& to : expected) o.typed.texts.insert({to, text});
}

}  // namespace

void Thursday(WeekOffice& o) {
  o.beginDay(3, QTime(9, 0));
  o.step(QStringLiteral("SiteLedger"));
  SiteLedger(o);
  o.tick(1800);
  o.step(QStringLiteral("ConsultationsRoundTrip"));
  ConsultationsRoundTrip(o);
  o.tick(1800);
  o.step(QStringLiteral("TextToAWorkbookList"));
  TextToAWorkbookList(o);
}

}  // namespace week
