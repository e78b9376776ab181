// What every day of the week ends with: the tables hold what was typed, each record
// reopened in its window shows what was saved, nothing is stored twice and every
// number is unique and right-aligned.

#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/KVFront.h"
#include "staffing/registers/PJPart.h"
#include "tests/week/WeekDays.h"
#include "tests/week/WeekTables.h"

#include <QComboBox>

#include <cstdio>
#include <QPlainTextEdit>

namespace week {

namespace {

const QString kLog = QStringLiteral("발신자표시");
const QString kMembers = QStringLiteral("멤버관리");
const QString kFront = QStringLiteral("상담내역");

// Telephone numbers are compared by their digits: the boxes store them in their
// masks' form.
QString digits(const QString& s) { return Digits(s); }

// A field's name in a check; a field typed empty is "빈 칸 <name>": its check is that
// the empty box stored blank.
QString box(const QString& name, const QString& typed) {
  return Digits(typed).isEmpty() && typed.trimmed().isEmpty() ? QStringLiteral("빈 칸 ") + name : name;
}

void CheckCalls(WeekOffice& o) {
  const std::vector<Row> calls = ReadRows(o.data(), "KVCIDT.DBF");
  CheckUnique(o.checks, kLog, calls, "CIDSNUM");
  CheckRightAligned(o.checks, kLog, calls, "CIDSERI");
  for (const TypedCall& t : o.typed.calls) {
    const QString who = t.number.isEmpty() ? QStringLiteral("발신자표시제한") : t.number;
    const QString at = QStringLiteral("%1 %2 %3").arg(t.date, t.time, who);
    std::vector<Row> found;
    for (const Row& r : RowsWhere(RowsWhere(calls, "CIDDATE", t.date), "CIDTIME", t.time))
      if (r.trimmed("CIDDATA") == t.number) found.push_back(r);
    if (!o.checks.count(kLog, QStringLiteral("통화 기록 ") + at, long(found.size()), 1)) continue;
    const Row& r = found[0];
    o.checks.equal(kLog, QStringLiteral("CIDTELE ") + at, r.trimmed("CIDTELE"),
                   t.number.isEmpty() ? QStringLiteral("발신자표시제한") : FormatPhoneNumber(t.number));
    o.checks.equal(kLog, QStringLiteral("CIDMODE ") + at, r.trimmed("CIDMODE"), t.mode);
    o.checks.equal(kLog, QStringLiteral("CIDSERI ") + at, r["CIDSERI"], t.customerNo.isEmpty() ? QString(10, ' ') : t.customerNo);
    o.checks.equal(kLog, QStringLiteral("CIDNAME ") + at, r.trimmed("CIDNAME"), t.name);
    o.checks.equal(kLog, QStringLiteral("CIDLINE ") + at, r.trimmed("CIDLINE"), QStringLiteral("사무실1"));
    o.checks.equal(kLog, QStringLiteral("CIDSTAT ") + at, r.trimmed("CIDSTAT"), QStringLiteral("T"));
  }
}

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
    o.checks.equal(kMembers, box(QStringLiteral("우편번호 "), t.postCode) + who, t.postCode.isEmpty() ? r.trimmed("PJP31") : r["PJP31"],
                   t.postCode);
    o.checks.equal(kMembers, QStringLiteral("주소1 ") + who, r.trimmed("PJP32"), t.line1);
    o.checks.equal(kMembers, QStringLiteral("주소2 ") + who, r.trimmed("PJP33"), t.line2);
    o.checks.equal(kMembers, QStringLiteral("비고 ") + who, r.trimmed("PJP11"), t.remarks);
    o.checks.equal(kMembers, QStringLiteral("팀명 ") + who, r.trimmed("PJP51"), t.team);
    o.checks.equal(kMembers, QStringLiteral("팀번호 ") + who, r["PJP50"], t.team.isEmpty() ? QString(10, ' ') : t.teamNo);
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
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 가불금 ") + who, digits(w.xEditPJP54->Text()),
                   t.advance.isEmpty() ? QStringLiteral("0") : t.advance);
    o.checks.equal(kMembers, QStringLiteral("다시 열기 / 메모 ") + who, w.Memo1->toPlainText(), t.memo);
  }
  w.close();
}

void CheckConsultations(WeekOffice& o) {
  const std::vector<Row> rows = ReadRows(o.data(), "KVFRONT.DBF");
  CheckRightAligned(o.checks, kFront, rows, "KVFRONT10");
  auto& w = o.window<TFormKVFront>();
  w.show();
  WeekOffice::settle();
  for (const TypedConsultation& t : o.typed.consultations) {
    const QString at = t.date + QLatin1Char(' ') + t.time;
    std::vector<Row> found;
    for (const Row& r : RowsWhere(RowsWhere(rows, "KVFRONT01", t.date), "KVFRONT02", t.time))
      if (r["KVFRONT88"].contains(t.memo.left(6))) found.push_back(r);
    if (!o.checks.count(kFront, QStringLiteral("저장된 상담 ") + at, long(found.size()), 1)) continue;
    const Row& r = found[0];
    o.checks.equal(kFront, QStringLiteral("고객번호 ") + at, r["KVFRONT10"], t.customerNo);
    o.checks.equal(kFront, QStringLiteral("상담자 ") + at, r.trimmed("KVFRONT03"), t.who);
    o.checks.equal(kFront, QStringLiteral("고객정보 ") + at, r.trimmed("KVFRONT04"), t.info.trimmed());
    // As the boxes showed them when the entry was saved (an empty telephone box
    // stores blank, not its mask's marks).
    o.checks.equal(kFront, box(QStringLiteral("전화번호 "), digits(t.telephone)) + at,
                   digits(t.telephone).isEmpty() ? r.trimmed("KVFRONT05") : digits(r["KVFRONT05"]), digits(t.telephone));
    o.checks.equal(kFront, box(QStringLiteral("휴대폰 "), digits(t.mobile)) + at,
                   digits(t.mobile).isEmpty() ? r.trimmed("KVFRONT12") : digits(r["KVFRONT12"]), digits(t.mobile));
    o.checks.equal(kFront, QStringLiteral("상담제목 ") + at, r.trimmed("KVFRONT06"), t.title);
    QString memo = r["KVFRONT88"];
    memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    o.checks.equal(kFront, QStringLiteral("상담내용 ") + at, memo, t.memo);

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

}  // namespace

void CheckTheWeekSoFar(WeekOffice& o) {
  CheckCalls(o);
  CheckMembers(o);
  CheckConsultations(o);
}

}  // namespace week
