// What every day of the week ends with: the tables hold what was typed, each record
// reopened in its window shows what was saved, nothing is stored twice and every
// number is unique and right-aligned.

#include "app/StartupWindows.h"
#include "core/lib/PhoneNumbers.h"
#include "billing/cash/CashReceiptRules.h"
#include "billing/cash/KVECash.h"
#include "billing/cash/KVECashData.h"
#include "billing/tax/KVTaxItem.h"
#include "billing/tax/KVTaxMain.h"
#include "staffing/attachments/DocumentFiles.h"
#include "staffing/attachments/RecordPicture.h"
#include "staffing/orders/OrderLinesModel.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/CallLogModel.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/consultation/KVFront.h"
#include "staffing/registers/PJPart.h"
#include "tests/week/WeekDays.h"
#include "tests/week/WeekTables.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <QPlainTextEdit>

namespace week {

namespace {

// These names are the first argument of the checks below and tell which area of the program a
// result belongs to. Most functions use one of them; CheckAttachments uses three, because the
// copied file, the site window and the member window each answer for a part of an attachment.
const QString kLog = QStringLiteral("발신자표시");
const QString kMembers = QStringLiteral("멤버관리");
const QString kFront = QStringLiteral("상담내역");
const QString kSites = QStringLiteral("현장관리");
const QString kTeams = QStringLiteral("팀관리");
const QString kEntry = QStringLiteral("오더입력");
const QString kSms = QStringLiteral("문자메시지");
const QString kDocs = QStringLiteral("문서파일");
const QString kTax = QStringLiteral("세금계산서");
const QString kCash = QStringLiteral("현금영수증");

// Telephone numbers are compared by their digits: the boxes store them in their
// masks' form.
QString digits(const QString& s) { return Digits(s); }

// The name of a masked box's field in a check; a box left empty is "빈 칸 <name>": its
// check is that the empty box stored blank, not its mask's marks.
QString box(const QString& name, const QString& typed) {
  // The typed text goes through PhoneBoxValue before its digits are taken, so a box that holds no
  // real number counts as empty even if some characters stand in it. A typed "010-1234-5678" keeps
  // the plain name, an empty box gets the prefix. Post codes use the same test.
  return Digits(PhoneBoxValue(typed)).isEmpty() ? QStringLiteral("빈 칸 ") + name : name;
}

// Compares the typed calls with KVCIDT.DBF and then with the log window's model. The table is read
// once, before the wait, so both the wait and the later list checks measure the window against
// that one snapshot.
void CheckCalls(WeekOffice& o) {
  const std::vector<Row> calls = ReadRows(o.data(), "KVCIDT.DBF");
  // The log window's rows by the call's serial. A call linked to a record by another
  // window shows its caller after the window's next re-read (every 3 seconds).
  CallLogModel* model = o.window<TFormKVCallerMain>().callLogModel();
  // Column 7 of the model holds the call's serial, the same value as CIDSNUM, and is trimmed on
  // both sides so that padding does not matter. The row numbers are taken once, so they serve only
  // while the model's rows keep their places.
  std::map<QString, int> rowOf;
  for (int r = 0; r < model->rowCount(); ++r) rowOf[model->cell(r, 7).trimmed()] = r;
  // The answer of the wait is not used: if the names still differ after 8 seconds, the "고객명" check
  // below reports the call concerned. Eight seconds leave room for two of the window's re-reads.
  WeekOffice::waitUntil(
      [&] {
        // A stored call with no row in the window does not prolong the wait, since waiting here is
        // only for names to catch up. Its absence is reported by the "목록에 통화" check.
        for (const Row& r : calls) {
          auto row = rowOf.find(r.trimmed("CIDSNUM"));
          if (row != rowOf.end() && model->cell(row->second, 4).trimmed() != r.trimmed("CIDNAME")) return false;
        }
        return true;
      },
      8000);
  CheckUnique(o.checks, kLog, calls, "CIDSNUM");
  CheckRightAligned(o.checks, kLog, calls, "CIDSERI");
  for (const TypedCall& t : o.typed.calls) {
    const QString who = t.number.isEmpty() ? QStringLiteral("발신자표시제한") : t.number;
    const QString at = QStringLiteral("%1 %2 %3").arg(t.date, t.time, who);
    std::vector<Row> found;
    // A typed call is found by date, time and number together, so two calls in the same minute
    // from different numbers stay apart. A withheld call has an empty number and matches a row
    // whose CIDDATA is blank.
    for (const Row& r : RowsWhere(RowsWhere(calls, "CIDDATE", t.date), "CIDTIME", t.time))
      if (r.trimmed("CIDDATA") == t.number) found.push_back(r);
    // The count has to be exactly one, so a call that was lost and a call stored twice both fail
    // here. Skipping the rest on failure is also what makes found[0] valid; the other functions
    // guard their first row the same way.
    if (!o.checks.count(kLog, QStringLiteral("통화 기록 ") + at, long(found.size()), 1)) continue;
    const Row& r = found[0];
    // A withheld call leaves CIDDATA blank but carries the words "발신자표시제한" in CIDTELE, while a
    // known number is stored there in its formatted form and not as bare digits.
    o.checks.equal(kLog, QStringLiteral("CIDTELE ") + at, r.trimmed("CIDTELE"),
                   t.number.isEmpty() ? QStringLiteral("발신자표시제한") : FormatPhoneNumber(t.number));
    o.checks.equal(kLog, QStringLiteral("CIDMODE ") + at, r.trimmed("CIDMODE"), t.mode);
    // Compared untrimmed, so the padding of the customer number counts too. A call linked to no
    // customer has to hold ten blanks, the full width of the field.
    o.checks.equal(kLog, QStringLiteral("CIDSERI ") + at, r["CIDSERI"], t.customerNo.isEmpty() ? QString(10, ' ') : t.customerNo);
    o.checks.equal(kLog, QStringLiteral("CIDNAME ") + at, r.trimmed("CIDNAME"), t.name);
    o.checks.equal(kLog, QStringLiteral("CIDLINE ") + at, r.trimmed("CIDLINE"), t.line);
    o.checks.equal(kLog, QStringLiteral("CIDSTAT ") + at, r.trimmed("CIDSTAT"), QStringLiteral("T"));
    // Listed in the log window as stored.
    auto row = rowOf.find(r.trimmed("CIDSNUM"));
    if (!o.checks.that(kLog, QStringLiteral("목록에 통화 ") + at, row != rowOf.end())) continue;
    o.checks.equal(kLog, QStringLiteral("목록 / 전화번호 ") + at, model->cell(row->second, 2).trimmed(), r.trimmed("CIDTELE"));
    o.checks.equal(kLog, QStringLiteral("목록 / 고객명 ") + at, model->cell(row->second, 4).trimmed(), r.trimmed("CIDNAME"));
    // Column 1 shows date and time as one text with a single blank between them, so the two typed
    // values are joined the same way before comparing.
    o.checks.equal(kLog, QStringLiteral("목록 / 수신일시 ") + at, model->cell(row->second, 1).trimmed(), t.date + QLatin1Char(' ') + t.time);
  }
}

// Each typed member is checked twice: first the row in PJP.DBF against what was typed, then the
// register window after ShowRecord. The window is shown once before the loop and closed after it,
// so one window walks through the members.
void CheckMembers(WeekOffice& o) {
  const std::vector<Row> members = ReadRows(o.data(), "PJP.DBF");
  CheckUnique(o.checks, kMembers, members, "PJP01");
  CheckRightAligned(o.checks, kMembers, members, "PJP01");
  CheckRightAligned(o.checks, kMembers, members, "PJP50");
  auto& w = o.window<TFormPJPart>();
  w.show();
  WeekOffice::settle();
  for (const TypedMember& t : o.typed.members) {
    const QString who = t.name + QStringLiteral(" (") + t.number.trimmed() + QLatin1Char(')');
    const std::vector<Row> found = RowsWhere(members, "PJP01", t.number);
    // A deleted member must have no row left under its number. The remaining checks are skipped
    // because there is neither a row to compare nor a record to reopen.
    if (t.deleted) {
      o.checks.count(kMembers, QStringLiteral("삭제됨 ") + who, long(found.size()), 0);
      continue;
    }
    if (!o.checks.count(kMembers, QStringLiteral("저장된 멤버 ") + who, long(found.size()), 1)) continue;
    const Row& r = found[0];
    o.checks.equal(kMembers, QStringLiteral("멤버번호 ") + who, r["PJP01"], t.number);
    o.checks.equal(kMembers, QStringLiteral("등록일자 ") + who, r["PJP02"], t.regDate);
    o.checks.equal(kMembers, QStringLiteral("성명 ") + who, r.trimmed("PJP03"), t.name);
    o.checks.equal(kMembers, QStringLiteral("호칭 ") + who, r.trimmed("PJP04"), t.title);
    o.checks.equal(kMembers, QStringLiteral("휴대폰 ") + who, digits(r["PJP05"]), digits(t.mobile));
    // An empty box stores blank, not its mask's marks.
    o.checks.equal(kMembers, box(QStringLiteral("전화번호 "), t.telephone) + who, t.telephone.isEmpty() ? r.trimmed("PJP27") : digits(r["PJP27"]),
                   digits(t.telephone));
    // Unlike the telephone numbers, a typed post code is compared character by character, padding
    // and marks included. Only an empty one is trimmed first, so that a field full of blanks
    // equals the empty text.
    o.checks.equal(kMembers, box(QStringLiteral("우편번호 "), t.postCode) + who, t.postCode.isEmpty() ? r.trimmed("PJP31") : r["PJP31"],
                   t.postCode);
    o.checks.equal(kMembers, QStringLiteral("주소1 ") + who, r.trimmed("PJP32"), t.line1);
    o.checks.equal(kMembers, QStringLiteral("주소2 ") + who, r.trimmed("PJP33"), t.line2);
    o.checks.equal(kMembers, QStringLiteral("비고 ") + who, r.trimmed("PJP11"), t.remarks);
    o.checks.equal(kMembers, QStringLiteral("팀명 ") + who, r.trimmed("PJP51"), t.team);
    // The team number depends on the team's name: without a name the field must be ten blanks, so
    // a number left behind from an earlier team would fail here.
    o.checks.equal(kMembers, QStringLiteral("팀번호 ") + who, r["PJP50"], t.team.isEmpty() ? QString(10, ' ') : t.teamNo);
    // The advance is stored right-aligned in nine characters and an empty box counts as zero. An
    // advance of "50000" is expected as four blanks and the number, an empty one as eight blanks
    // and "0".
    o.checks.equal(kMembers, QStringLiteral("가불금 ") + who, r["PJP54"],
                   (t.advance.isEmpty() ? QStringLiteral("0") : t.advance).rightJustified(9, ' '));

    // Reopened in the register, it shows what was saved.
    w.ShowRecord(QString(), t.number);
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 멤버번호 ") + who, w.xEditPJP01->Text(), t.number);
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 성명 ") + who, w.xEditPJP03->Text(), t.name);
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 등록일자 ") + who, w.xEditPJP02->Text(), t.regDate);
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 휴대폰 ") + who, digits(w.xEditPJP05->Text()), digits(t.mobile));
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 전화번호 ") + who, digits(w.xEditPJP27->Text()),
                   digits(t.telephone));
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 주소1 ") + who, w.xEditPJP32->Text().trimmed(), t.line1);
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 팀명 ") + who, w.ComboBoxPJP51->currentText().trimmed(), t.team);
    // Only the digits of the box are compared, so padding or grouping marks shown by the window do
    // not matter. An advance left empty when typed comes back as "0".
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 가불금 ") + who, digits(w.xEditPJP54->Text()),
                   t.advance.isEmpty() ? QStringLiteral("0") : t.advance);
    // The memo is compared only here, through the reopened window; the checks of the row above do
    // not cover it.
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 메모 ") + who, w.Memo1->toPlainText(), t.memo);
  }
  w.close();
}

// Compares the typed consultations with KVFRONT.DBF and then with the register, moving there by
// record number. The table's customer number is checked for alignment but not for uniqueness,
// since one customer may have several consultations.
void CheckConsultations(WeekOffice& o) {
  const std::vector<Row> rows = ReadRows(o.data(), "KVFRONT.DBF");
  CheckRightAligned(o.checks, kFront, rows, "KVFRONT10");
  auto& w = o.window<TFormKVFront>();
  w.show();
  WeekOffice::settle();
  for (const TypedConsultation& t : o.typed.consultations) {
    const QString at = t.date + QLatin1Char(' ') + t.time;
    std::vector<Row> found;
    // Entries carry no number of their own in what was typed, so date, time and the first six
    // characters of the memo pick the row. Consultations saved at the same time therefore need
    // memos that differ in their beginnings; an empty memo matches any row of that time.
    for (const Row& r : RowsWhere(RowsWhere(rows, "KVFRONT01", t.date), "KVFRONT02", t.time))
      if (r["KVFRONT88"].contains(t.memo.left(6))) found.push_back(r);
    if (!o.checks.count(kFront, QStringLiteral("저장된 상담 ") + at, long(found.size()), 1)) continue;
    const Row& r = found[0];
    o.checks.equal(kFront, QStringLiteral("고객번호 ") + at, r["KVFRONT10"], t.customerNo);
    o.checks.equal(kFront, QStringLiteral("상담자 ") + at, r.trimmed("KVFRONT03"), t.who);
    o.checks.equal(kFront, QStringLiteral("고객정보 ") + at, r.trimmed("KVFRONT04"), t.info.trimmed());
    // As the boxes showed them when the entry was saved (an empty telephone box
    // stores blank, not its mask's marks).
    // A mobile box left at its "01" holds no number either.
    const QString telephone = digits(PhoneBoxValue(t.telephone)), mobile = digits(PhoneBoxValue(t.mobile));
    // The numbers were already reduced to digits above, so an empty text here covers both an
    // untouched box and a mobile box left at "01". In either case the stored field has to be
    // blank.
    o.checks.equal(kFront, box(QStringLiteral("전화번호 "), telephone) + at,
                   telephone.isEmpty() ? r.trimmed("KVFRONT05") : digits(r["KVFRONT05"]), telephone);
    o.checks.equal(kFront, box(QStringLiteral("휴대폰 "), mobile) + at,
                   mobile.isEmpty() ? r.trimmed("KVFRONT12") : digits(r["KVFRONT12"]), mobile);
    o.checks.equal(kFront, QStringLiteral("상담제목 ") + at, r.trimmed("KVFRONT06"), t.title);
    // The table may hold line ends as CR LF, while the typed memo uses a plain LF. They are
    // brought to one form first, so that a memo of several lines is not reported as different for
    // its line ends alone.
    QString memo = r["KVFRONT88"];
    memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    o.checks.equal(kFront, QStringLiteral("상담내용 ") + at, memo, t.memo);

    // If the register cannot move to the record, its boxes do not show this entry, and comparing
    // them would only add misleading failures. One failed check is recorded instead and the loop
    // goes on with the next consultation.
    if (!w.goToRecord(r.recno)) {
      o.checks.that(kFront, QStringLiteral("다시 열기 ") + at, false, QStringLiteral("the register cannot show it"));
      continue;
    }
    o.checks.equal(kFront, QStringLiteral("다시 열기 / 상담일시 ") + at,
                   w.xEditKVFront[1]->Text() + QLatin1Char(' ') + w.xEditKVFront[2]->Text(), at);
    o.checks.equal(kFront, QStringLiteral("다시 열기 / 상담자 ") + at, w.xEditKVFront[3]->Text().trimmed(), t.who);
    o.checks.equal(kFront, QStringLiteral("다시 열기 / 고객번호 ") + at, w.xEditKVFront[10]->Text(), t.customerNo);
    o.checks.equal(kFront, QStringLiteral("다시 열기 / 상담내용 ") + at, w.Memo88->toPlainText(), t.memo);
  }
  w.close();
}


// Works as CheckMembers does, row first and window second, but takes the row's fields from a table
// of field name, label and typed value. To cover another column, add an entry to that table; the
// window checks after it are written out singly.
void CheckSites(WeekOffice& o) {
  const std::vector<Row> sites = ReadRows(o.data(), "PJS.DBF");
  CheckUnique(o.checks, kSites, sites, "KVM05");
  CheckRightAligned(o.checks, kSites, sites, "KVM05");
  auto& w = o.window<TFormPJSite>();
  w.show();
  WeekOffice::settle();
  for (const TypedSite& t : o.typed.sites) {
    const QString who = t.name + QStringLiteral(" (") + t.number.trimmed() + QLatin1Char(')');
    const std::vector<Row> found = RowsWhere(sites, "KVM05", t.number);
    if (t.deleted) {
      o.checks.count(kSites, QStringLiteral("삭제됨 ") + who, long(found.size()), 0);
      continue;
    }
    if (!o.checks.count(kSites, QStringLiteral("저장된 현장 ") + who, long(found.size()), 1)) continue;
    const Row& r = found[0];
    // The masked flag decides how a column is compared, so it must be set for boxes whose stored
    // form contains marks the user did not type. Without it, the same digits in a different
    // written form would count as a difference.
    const struct {
      const char* field;
      const char* label;
      QString typed;
      bool masked;  // a phone number or post code box
    } fields[] = {{"KVM01", "상호", t.name, false},           {"KVM07", "등록일자", t.regDate, false},
                  {"KVM27", "대표전화", t.telephone, true},    {"KVM35", "팩스", t.fax, true},
                  {"PJS01", "담당자", t.contact, false},       {"PJS02", "담당자휴대폰", t.contactMobile, true},
                  {"PJS03", "대표자", t.representative, false}, {"PJS04", "대표자휴대폰", t.repMobile, true},
                  {"KVM31", "우편번호", t.postCode, true},      {"KVM32", "주소1", t.line1, false},
                  {"KVM33", "주소2", t.line2, false},           {"PJS11", "비고", t.remarks, false},
                  {"KVM18", "e-메일", t.email, false}};
    for (const auto& f : fields) {
      const QString label = QString::fromUtf8(f.label) + QLatin1Char(' ');
      // There are three cases. Plain text is compared trimmed on both sides; a masked box with no
      // digits typed must have stored blank; any other masked box is compared by digits, so
      // "02-123-4567" equals "(02)123-4567".
      if (!f.masked)
        o.checks.equal(kSites, label + who, r.trimmed(f.field), f.typed.trimmed());
      else if (digits(f.typed).isEmpty())
        o.checks.equal(kSites, box(label, f.typed) + who, r.trimmed(f.field), QString());
      else
        o.checks.equal(kSites, label + who, digits(r[f.field]), digits(f.typed));
    }
    w.ShowRecord(QString(), t.number);
    o.checks.equal(kSites, QStringLiteral("다시 열기 / 현장번호 ") + who, w.edit("KVM05")->Text(), t.number);
    o.checks.equal(kSites, QStringLiteral("다시 열기 / 상호 ") + who, w.edit("KVM01")->Text().trimmed(), t.name);
    o.checks.equal(kSites, QStringLiteral("다시 열기 / 담당자휴대폰 ") + who, digits(w.edit("PJS02")->Text()),
                   digits(t.contactMobile));
    o.checks.equal(kSites, QStringLiteral("다시 열기 / 주소1 ") + who, w.edit("KVM32")->Text().trimmed(), t.line1);
  }
  w.close();
}

// Same order of work as for members and sites: the row in PJT.DBF, then the register window opened
// on the same number. Names and leaders are compared as trimmed text, telephone numbers by digits
// alone.
void CheckTeams(WeekOffice& o) {
  const std::vector<Row> teams = ReadRows(o.data(), "PJT.DBF");
  CheckUnique(o.checks, kTeams, teams, "PJT01");
  CheckRightAligned(o.checks, kTeams, teams, "PJT01");
  auto& w = o.window<TFormPJTeam>();
  w.show();
  WeekOffice::settle();
  for (const TypedTeam& t : o.typed.teams) {
    const QString who = t.name + QStringLiteral(" (") + t.number.trimmed() + QLatin1Char(')');
    const std::vector<Row> found = RowsWhere(teams, "PJT01", t.number);
    // One count serves both cases: no row is expected for a deleted team, one row for the others.
    // The second condition is needed because a deleted team that is rightly gone passes the count,
    // and found[0] would then not exist.
    if (!o.checks.count(kTeams, QStringLiteral("저장된 팀 ") + who, long(found.size()), t.deleted ? 0 : 1) || t.deleted)
      continue;
    const Row& r = found[0];
    o.checks.equal(kTeams, QStringLiteral("팀명 ") + who, r.trimmed("PJT02"), t.name);
    o.checks.equal(kTeams, QStringLiteral("등록일자 ") + who, r["PJT03"], t.regDate);
    o.checks.equal(kTeams, QStringLiteral("팀장 ") + who, r.trimmed("PJT04"), t.leader);
    o.checks.equal(kTeams, QStringLiteral("팀장휴대폰 ") + who, digits(r["PJT05"]), digits(t.leaderMobile));
    o.checks.equal(kTeams, QStringLiteral("전화번호 ") + who, digits(r["PJT27"]), digits(t.telephone));
    o.checks.equal(kTeams, QStringLiteral("주소1 ") + who, r.trimmed("PJT32"), t.line1);
    o.checks.equal(kTeams, QStringLiteral("비고 ") + who, r.trimmed("PJT11"), t.remarks);
    w.ShowRecord(QString(), t.number);
    o.checks.equal(kTeams, QStringLiteral("다시 열기 / 팀명 ") + who, w.edit("PJT02")->Text().trimmed(), t.name);
    o.checks.equal(kTeams, QStringLiteral("다시 열기 / 팀장 ") + who, w.edit("PJT04")->Text().trimmed(), t.leader);
  }
  w.close();
}

// An order is spread over several tables tied together by its number: the order itself, its
// business day, the site's history, the assigned members and each member's history. All of them
// are read before any entry window is opened, so the comparisons rest on one state of the data.
void CheckOrders(WeekOffice& o) {
  const std::vector<Row> orders = ReadRows(o.data(), "PJD.DBF");
  const std::vector<Row> dayOrders = ReadRows(o.data(), "PJDS.DBF");
  const std::vector<Row> lines = ReadRows(o.data(), "PJH.DBF");
  const std::vector<Row> siteHistory = ReadRows(o.data(), "PJSS.DBF");
  const std::vector<Row> memberHistory = ReadRows(o.data(), "PJPS.DBF");
  const std::vector<Row> sites = ReadRows(o.data(), "PJS.DBF");
  // The number must be unique in the order, business-day and site-history tables, which hold one
  // row per order. The line table and the member history are left out here, since an order with
  // three members has three rows in each.
  CheckUnique(o.checks, kEntry, orders, "PJD01");
  CheckUnique(o.checks, kEntry, dayOrders, "PJDS01");
  CheckUnique(o.checks, kEntry, siteHistory, "PJSS01");
  CheckRightAligned(o.checks, kEntry, orders, "PJD11");
  CheckRightAligned(o.checks, kEntry, dayOrders, "PJDS11");
  CheckRightAligned(o.checks, kEntry, lines, "PJH21");
  CheckRightAligned(o.checks, kEntry, lines, "PJH11");
  for (const TypedOrder& t : o.typed.orders) {
    // The site of an order typed by number is named in the check.
    const QString what = QStringLiteral("오더 ") + t.orderNo.trimmed() +
                         (t.sitePicked ? QString() : QStringLiteral(" (현장번호 입력)")) +
                         (t.changed ? QStringLiteral(" (변경 저장)") : QString());
    const std::vector<Row> found = RowsWhere(orders, "PJD01", t.orderNo);
    if (t.deleted) {
      o.checks.count(kEntry, QStringLiteral("삭제됨 ") + what, long(found.size()), 0);
      continue;
    }
    if (!o.checks.count(kEntry, QStringLiteral("저장된 ") + what, long(found.size()), 1)) continue;
    const Row& r = found[0];
    // The site as the site table has it under the number typed or picked.
    const std::vector<Row> site = RowsWhere(sites, "KVM05", t.siteNo);
    o.checks.equal(kEntry, QStringLiteral("현장번호 ") + what, r["PJD11"], Stored(t.siteNo));
    // The expected name comes from the site table and not from the typing, so an order typed by
    // site number is checked as well. If the site has no row, the expected text becomes a phrase
    // with the missing number, which shows up in the failed check.
    o.checks.equal(kEntry, QStringLiteral("현장명 ") + what, r.trimmed("PJD12"),
                   site.empty() ? QStringLiteral("(현장번호 %1 없음)").arg(t.siteNo.trimmed()) : site[0].trimmed("KVM01"));
    o.checks.equal(kEntry, QStringLiteral("접수일자 ") + what, r["PJD02"], t.orderDate);
    o.checks.equal(kEntry, QStringLiteral("접수시간 ") + what, r["PJD03"], t.orderTime);
    o.checks.equal(kEntry, QStringLiteral("상태 ") + what, r.trimmed("PJD04"), t.status);
    o.checks.equal(kEntry, QStringLiteral("시작날짜 ") + what, r["PJD05"], t.startDate);
    o.checks.equal(kEntry, QStringLiteral("시작시간 ") + what, r["PJD06"], t.startTime);
    o.checks.equal(kEntry, QStringLiteral("종료날짜 ") + what, r["PJD07"], t.endDate);
    o.checks.equal(kEntry, QStringLiteral("종료시간 ") + what, r["PJD08"], t.endTime);

    const std::vector<Row> day = RowsWhere(dayOrders, "PJDS01", t.orderNo);
    // A wrong count here skips only the business-day fields. The site history, the members and the
    // entry window are still checked, so one missing row does not hide other differences of the
    // same order.
    if (o.checks.count(kEntry, QStringLiteral("영업일 오더 ") + what, long(day.size()), 1)) {
      o.checks.equal(kEntry, QStringLiteral("영업일 ") + what, day[0]["PJDS10"], t.businessDay);
      o.checks.equal(kEntry, QStringLiteral("영업일 현장번호 ") + what, day[0]["PJDS11"], Stored(t.siteNo));
      o.checks.equal(kEntry, QStringLiteral("영업일 시작시간 ") + what, day[0]["PJDS06"], t.startTime);
    }
    const std::vector<Row> history = RowsWhere(siteHistory, "PJSS01", t.orderNo);
    if (o.checks.count(kEntry, QStringLiteral("현장 오더내역 ") + what, long(history.size()), 1))
      o.checks.equal(kEntry, QStringLiteral("현장 오더내역 현장번호 ") + what, history[0]["PJSS02"], Stored(t.siteNo));

    const std::vector<Row> own = RowsWhere(lines, "PJH01", t.orderNo);
    o.checks.count(kEntry, QStringLiteral("배정 인원 ") + what, long(own.size()), long(t.lines.size()));
    // The total count and the count per member complete each other. With A and B assigned but A
    // stored twice, the total of two passes, while A is found twice and B not at all, so both
    // lines fail.
    for (const TypedLine& l : t.lines) {
      const QString line = what + QStringLiteral(" / ") + l.memberName;
      o.checks.count(kEntry, QStringLiteral("배정 ") + line, long(RowsWhere(own, "PJH21", l.memberNo).size()), 1);
      std::size_t history = 0;
      // The comparison adds 1 for a row of this member and 0 for another. Only rows of this order
      // are looked at, because a member's history also holds the orders of other days.
      for (const Row& h : RowsWhere(memberHistory, "PJPS01", t.orderNo)) history += h["PJPS02"] == l.memberNo;
      o.checks.count(kEntry, QStringLiteral("멤버 오더내역 ") + line, long(history), 1);
    }

    // Opened for a change, the order shows what was saved.
    QPointer<TFormPJOrderData> e = o.windows().openOrderEntry(QStringLiteral("REP"), t.orderNo, t.businessDay, QString());
    WeekOffice::settle();
    // The pointer is tested after events have run because a QPointer turns null when its window is
    // destroyed. A window that exists but has not loaded the order is closed before going on, so
    // that it does not stay open beside the next one.
    if (!o.checks.that(kEntry, QStringLiteral("변경 창 ") + what, e && e->orderLoaded())) {
      if (e) e->close();
      continue;
    }
    o.checks.equal(kEntry, QStringLiteral("변경 / 시작날짜 ") + what, e->xEditD05->Text(), t.startDate);
    o.checks.equal(kEntry, QStringLiteral("변경 / 시작시간 ") + what, e->xEditD06->Text(), t.startTime);
    o.checks.equal(kEntry, QStringLiteral("변경 / 종료날짜 ") + what, e->xEditD07->Text(), t.endDate);
    o.checks.equal(kEntry, QStringLiteral("변경 / 종료시간 ") + what, e->xEditD08->Text(), t.endTime);
    o.checks.equal(kEntry, QStringLiteral("변경 / 현장번호 ") + what, e->xEditD11->Text(), Stored(t.siteNo));
    o.checks.count(kEntry, QStringLiteral("변경 / 배정 인원 ") + what, e->LineCount(), long(t.lines.size()));
    e->close();
    // Events run once more after the close, so that work queued by the closing window is done
    // before the next order opens an entry window.
    WeekOffice::settle();
  }
}

// Every text the week sent reached the service once, and nothing else was sent.
void CheckTexts(WeekOffice& o) {
  // Both sides are counted by recipient digits and text, so the order of sending does not matter
  // but repeats do: the same text typed twice for one number must arrive twice.
  const std::vector<SmsFakeMessage> sent = o.sms().messages();
  std::map<std::pair<QString, QString>, int> got, wanted;
  for (const SmsFakeMessage& m : sent) ++got[{digits(m.to), m.content}];
  for (const auto& [to, text] : o.typed.texts) ++wanted[{digits(to), text}];
  // Reading got[key] adds a zero entry for a text that never arrived, which makes the check
  // compare 0 with the wanted number. The loop after this one is not disturbed, since such a key
  // is in wanted.
  for (const auto& [key, n] : wanted)
    o.checks.count(kSms, QStringLiteral("받은 문자 %1 \"%2\"").arg(key.first, key.second.left(12)), got[key], n);
  for (const auto& [key, n] : got)
    if (!wanted.count(key))
      o.checks.that(kSms, QStringLiteral("보내지 않은 문자 %1").arg(key.first), false,
                    QStringLiteral("the service got \"%1\" %2 times").arg(key.second).arg(n));
}

// Checks the attached documents by their content on disk, and the members' photos by file and by
// picture box. The register windows are opened anew for each record here and closed again.
void CheckAttachments(WeekOffice& o) {
  for (const TypedDocument& d : o.typed.documents) {
    const QVector<docs::DocumentSlot> documents = docs::LoadDocumentSlots(o.data(), d.ownerKey);
    // The list is tested for being empty before its first slot is read; that order must stay. Only
    // the first slot is checked, so a typed document is expected there.
    if (!o.checks.that(kDocs, QStringLiteral("첨부 ") + d.ownerName,
                       !documents.isEmpty() && !documents[0].fileName.isEmpty()))
      continue;
    const QString path = docs::FindDocument(o.data(), docs::DocumentFolder(o.data()), documents[0].fileName);
    QFile f(path);
    // The file is opened before it is read, as the left side of && runs first. The copy has to
    // match the attached content byte for byte, and a file that cannot be opened fails the same
    // check, with the path in the message.
    o.checks.that(kDocs, QStringLiteral("파일 ") + documents[0].fileName,
                  f.open(QIODevice::ReadOnly) && f.readAll() == d.content,
                  QStringLiteral("the copy at \"%1\" is not the file attached").arg(path));
    // The owner key is a letter followed by the record's number. "S" marks a site, and mid(1)
    // removes the letter to get the number ShowRecord expects. Documents of other owners are
    // checked on disk only.
    if (d.ownerKey.startsWith(QLatin1Char('S'))) {
      auto& w = o.window<TFormPJSite>();
      w.show();
      w.ShowRecord(QString(), d.ownerKey.mid(1));
      o.checks.equal(kSites, QStringLiteral("다시 열기 / 문서 ") + d.ownerName, w.SpeedButtonDOC->text(),
                     QStringLiteral("문서있음"));
      w.close();
    }
  }
  for (const TypedMember& m : o.typed.members) {
    if (!m.photo || m.deleted) continue;
    const QString key = RecordPictureKey(QLatin1Char('P'), m.number);
    // For a photo it is enough here that a file is found under the member's key, which is built
    // with the letter "P"; its content is not compared.
    o.checks.that(kMembers, QStringLiteral("사진 파일 ") + m.name, !FindRecordPicture(o.data(), key).isEmpty());
    auto& w = o.window<TFormPJPart>();
    w.show();
    w.ShowRecord(QString(), m.number);
    // In Qt a widget counts as visible only while its window is shown, so w.show() has to come
    // before this check and w.close() after it.
    o.checks.that(kMembers, QStringLiteral("다시 열기 / 사진 ") + m.name,
                  w.ImagePhoto->isVisible() && !w.ImagePhoto->pixmap().isNull());
    w.close();
  }
}


// A stored number as the table writes it: right-aligned in the field's width.
QString storedNumber(qint64 n, const QString& field) { return QString::number(n).rightJustified(field.size(), ' '); }

// Checks the header row, then the item lines, then the editor opened on the same document. The
// amounts expected are computed from the typed document, so the stored totals are tested against
// its lines and not against each other.
void CheckTaxDocuments(WeekOffice& o) {
  const std::vector<Row> headers = ReadRows(o.data(), "KVTAX.DBF");
  const std::vector<Row> lines = ReadRows(o.data(), "KVTAXB.DBF");
  CheckUnique(o.checks, kTax, headers, "KVTAX01");
  auto& w = o.window<TFormKVTaxMain>();
  w.show();
  WeekOffice::settle();
  for (const TypedTaxDocument& d : o.typed.taxDocuments) {
    const QString what = d.number.trimmed() + QLatin1Char(' ') + d.tradeName;
    const std::vector<Row> found = RowsWhere(headers, "KVTAX01", d.number);
    if (!o.checks.count(kTax, QStringLiteral("저장된 문서 ") + what, long(found.size()), 1)) continue;
    const Row& r = found[0];
    o.checks.equal(kTax, QStringLiteral("발행일자 ") + what, r["KVTAX02"], d.issueDate);
    o.checks.equal(kTax, QStringLiteral("사업자번호 ") + what, r.trimmed("KVTAX04"), d.businessNo);
    o.checks.equal(kTax, QStringLiteral("상호 ") + what, r.trimmed("KVTAX05"), d.tradeName);
    o.checks.equal(kTax, QStringLiteral("대표자 ") + what, r.trimmed("KVTAX06"), d.representative);
    // The width of the expected number is taken from the stored field itself, so no column width
    // is written down here. In a field of 12 characters, 55000 is expected as seven blanks and the
    // five digits.
    o.checks.equal(kTax, QStringLiteral("공급가액 ") + what, r["KVTAX13"], storedNumber(d.supply(), r["KVTAX13"]));
    o.checks.equal(kTax, QStringLiteral("부가세 ") + what, r["KVTAX14"], storedNumber(d.vat(), r["KVTAX14"]));
    o.checks.equal(kTax, QStringLiteral("합계금액 ") + what, r["KVTAX15"], storedNumber(d.supply() + d.vat(), r["KVTAX15"]));
    // A sent document must read "연동완료", whatever state was noted for it while typing; the noted
    // state counts only for a document that was not sent.
    o.checks.equal(kTax, QStringLiteral("연동상태 ") + what, r.trimmed("KVTAX29"),
                   d.sent ? QStringLiteral("연동완료") : d.state);
    const std::vector<Row> own = RowsWhere(lines, "KVTAXB01", d.number);
    // Lines are compared by position, so the rows must come back in the order they were typed.
    // Equal counts make own[i] valid for each typed line, which is why a difference ends the work
    // on this document.
    if (!o.checks.count(kTax, QStringLiteral("품목 수 ") + what, long(own.size()), long(d.lines.size()))) continue;
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      const QString line = what + QStringLiteral(" / ") + d.lines[i].name;
      o.checks.equal(kTax, QStringLiteral("품목 ") + line, own[i].trimmed("KVTAXB04"), d.lines[i].name);
      o.checks.equal(kTax, QStringLiteral("단가 ") + line, own[i]["KVTAXB06"], storedNumber(d.lines[i].price, own[i]["KVTAXB06"]));
      // The supply amount of a line is price times quantity: 3 pieces at 50000 must be stored as
      // 150000.
      o.checks.equal(kTax, QStringLiteral("공급가액 ") + line, own[i]["KVTAXB08"],
                     storedNumber(d.lines[i].price * d.lines[i].quantity, own[i]["KVTAXB08"]));
    }
    // Opened again in the editor (수정[F3]), the document shows what was saved.
    if (!w.GoToRecord(r.recno)) continue;
    // The handler has to be set up before EditDocument(), because the editor is modal and the
    // timer finds it while that call is still running. The flag lives in this loop pass and is
    // captured by reference, then read after the call returns.
    bool opened = false;
    WeekOffice::onNextModal<TFormKVTaxItem>([&](TFormKVTaxItem& e) {
      opened = true;
      o.checks.equal(kTax, QStringLiteral("다시 열기 / 상호 ") + what, e.xEditKVTax05->Text().trimmed(), d.tradeName);
      o.checks.equal(kTax, QStringLiteral("다시 열기 / 공급가액 ") + what, Digits(e.xEditKVTax13->Text()),
                     QString::number(d.supply()));
      // The editor's first line is compared with the first typed line, so a typed document needs
      // at least one item.
      o.checks.equal(kTax, QStringLiteral("다시 열기 / 품목 ") + what, e.Rows[0].name->Text().trimmed(), d.lines[0].name);
      e.BitBtnClose->click();
    });
    w.EditDocument();
    // If no editor of the expected class appeared, the handler never ran and none of its checks
    // were recorded. This check turns that silence into a failure.
    o.checks.that(kTax, QStringLiteral("다시 열기 ") + what, opened);
  }
  w.close();
}

// Compares KVECASH.DBF, the library's log and the edit window with the typed receipts. The log is
// read once at the start; the requests found in it are matched per receipt and then counted as a
// whole at the end.
void CheckCashReceipts(WeekOffice& o) {
  const std::vector<Row> rows = ReadRows(o.data(), "KVECASH.DBF");
  CheckUnique(o.checks, kCash, rows, "KVEC18");
  // The loopback library's log: one approval request per receipt sent.
  QStringList requests;
  {
    // A log that cannot be opened leaves the list of requests empty. That is right when nothing
    // was approved; otherwise the counts of requests below fail.
    QFile log(o.ecashLog());
    if (log.open(QIODevice::ReadOnly))
      for (const QByteArray& line : log.readAll().split('\n'))
        if (line.contains("\tCaUserRequest\t")) requests << QString::fromUtf8(line);
  }
  int approved = 0;
  auto& w = o.window<TFormKVECash>();
  w.show();
  WeekOffice::settle();
  for (const TypedReceipt& t : o.typed.receipts) {
    const QString what = t.number.trimmed() + QLatin1Char(' ') + t.name;
    const std::vector<Row> found = RowsWhere(rows, "KVEC18", t.number);
    if (!o.checks.count(kCash, QStringLiteral("저장된 영수증 ") + what, long(found.size()), 1)) continue;
    const Row& r = found[0];
    o.checks.equal(kCash, QStringLiteral("발행일자 ") + what, r["KVEC01"], t.date);
    o.checks.equal(kCash, QStringLiteral("신분확인 ") + what, Digits(r["KVEC04"]), Digits(t.identity));
    o.checks.equal(kCash, QStringLiteral("공급가액 ") + what, r["KVEC06"], storedNumber(t.supply, r["KVEC06"]));
    o.checks.equal(kCash, QStringLiteral("부가세 ") + what, r["KVEC07"], storedNumber(t.vat, r["KVEC07"]));
    o.checks.equal(kCash, QStringLiteral("합계금액 ") + what, r["KVEC09"], storedNumber(t.supply + t.vat, r["KVEC09"]));
    o.checks.equal(kCash, QStringLiteral("성명 ") + what, r.trimmed("KVEC15"), t.name);
    o.checks.equal(kCash, QStringLiteral("품목 ") + what, r.trimmed("KVEC17"), t.item);
    if (t.approved) {
      ++approved;
      o.checks.equal(kCash, QStringLiteral("승인상태 ") + what, r.trimmed("KVEC10"), cash::kApproved);
      int sent = 0;
      // The tabs around each value make it match whole: "supply=5000" followed by a tab does not
      // match a line with 50000. Since identity and supply pick the request, two approved receipts
      // of the week must not share both.
      for (const QString& line : requests)
        sent += line.contains(QStringLiteral("\tid=") + Digits(t.identity) + QLatin1Char('\t')) &&
                line.contains(QStringLiteral("\tsupply=%1\t").arg(t.supply));
      o.checks.count(kCash, QStringLiteral("승인 요청 ") + what, sent, 1);
    }
    // Opened again (수정[F3]), the receipt shows what was saved.
    w.GoToRecord(r.recno);
    bool opened = false;
    // Set up before EditRecord() for the same reason as the tax editor. The window is left with
    // reject(), so looking at a receipt does not go through its accepting path.
    WeekOffice::onNextModal<TFormKVECashData>([&](TFormKVECashData& d) {
      opened = true;
      o.checks.equal(kCash, QStringLiteral("다시 열기 / 신분확인 ") + what, Digits(d.xEditEC04->Text()), Digits(t.identity));
      o.checks.equal(kCash, QStringLiteral("다시 열기 / 합계금액 ") + what, Digits(d.xEditEC09->Text()),
                     QString::number(t.supply + t.vat));
      o.checks.equal(kCash, QStringLiteral("다시 열기 / 성명 ") + what, d.xEditEC15->Text().trimmed(), t.name);
      d.reject();
    });
    w.EditRecord();
    o.checks.that(kCash, QStringLiteral("다시 열기 ") + what, opened);
  }
  // The checks per receipt cannot see a request that belongs to none of them. Comparing the total
  // with the number of approved receipts catches such an extra request.
  o.checks.count(kCash, QStringLiteral("승인 요청 수"), requests.size(), approved);
  w.close();
}

}  // namespace

void CheckTheWeekSoFar(WeekOffice& o) {
  o.step(QStringLiteral("checks of the tables and windows"));
  CheckCalls(o);
  CheckMembers(o);
  CheckConsultations(o);
  CheckSites(o);
  CheckTeams(o);
  CheckOrders(o);
  CheckTexts(o);
  CheckAttachments(o);
  CheckTaxDocuments(o);
  CheckCashReceipts(o);
}

}  // namespace week
