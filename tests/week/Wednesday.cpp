// Wednesday: a second workstation comes up on the same data folder. Both take calls
// on their own boxes, both edit the same member, site and order at the same moments,
// and one deletes a team the other shows.

#include "core/lib/PhoneNumbers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/CallLogModel.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "staffing/orders/OrderLinesModel.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/registers/PJPart.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"
#include "tests/week/SecondWorkstation.h"
#include "tests/week/WeekDays.h"
#include "tests/week/WeekTables.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>

#include <iterator>

namespace week {

namespace {

const QString kLog = QStringLiteral("발신자표시");
const QString kLog2 = QStringLiteral("발신자표시(2)");
const QString kMembers = QStringLiteral("멤버관리");
const QString kMembers2 = QStringLiteral("멤버관리(2)");
const QString kSites = QStringLiteral("현장관리");
const QString kSites2 = QStringLiteral("현장관리(2)");
const QString kEntry = QStringLiteral("오더입력");
const QString kEntry2 = QStringLiteral("오더입력(2)");
const QString kTeams = QStringLiteral("팀관리");
const QString kTeams2 = QStringLiteral("팀관리(2)");

// An absent key gives an empty string, so a check against "1" or "0" also fails when the second
// workstation did not report that key.
QString one(const OtherWorkstation::Results& r, const char* key) {
  auto it = r.find(QString::fromLatin1(key));
  return it == r.end() ? QString() : it->second;
}

// Gathers the values of one key as the container orders them. The order checks on the second's
// call list depend on this being the order in which the rows were reported.
QStringList all(const OtherWorkstation::Results& r, const char* key) {
  QStringList out;
  for (auto [it, end] = r.equal_range(QString::fromLatin1(key)); it != end; ++it) out << it->second;
  return out;
}

// Who a number finds, as the tables have it now.
TypedCall caller(WeekOffice& o, const QString& digits) {
  // The mode starts as P for a withheld call and as N for a number; a hit in the tables below
  // turns N into S, T or P.
  TypedCall c;
  c.number = digits;
  c.mode = digits.isEmpty() ? QStringLiteral("P") : QStringLiteral("N");
  // Leaving here matters: an empty string is contained in every text, so the loop would take the
  // first row it reads as the caller.
  if (digits.isEmpty()) return c;
  struct Kind {
    const char* table;
    const char* mode;
    const char* number;
    const char* name;
  } kinds[] = {{"PJS.DBF", "S", "KVM05", "KVM01"}, {"PJT.DBF", "T", "PJT01", "PJT02"}, {"PJP.DBF", "P", "PJP01", "PJP04"}};
  // The first hit wins, so a number found in both PJS.DBF and PJP.DBF gives mode S. The digits may
  // stand anywhere in KVM55, since the test is for a substring.
  for (const Kind& k : kinds)
    for (const Row& r : ReadRows(o.data(), QString::fromLatin1(k.table)))
      if (r["KVM55"].contains(digits)) {
        c.mode = QString::fromLatin1(k.mode);
        c.customerNo = r[k.number];
        c.name = r.trimmed(k.name);
        return c;
      }
  return c;
}

// Calls on both boxes, a minute apart, and at the end two almost at once: the other
// workstation's call is older but reaches this one's log after its own.
void CallsOnBothBoxes(WeekOffice& o, OtherWorkstation& ws2) {
  auto& log = o.window<TFormKVCallerMain>();
  const int before = log.callLogModel()->rowCount();
  const QString today = o.today().toString("yyyy.MM.dd");
  // With no typed members, teams or sites the number stays empty, and an empty number is rung as a
  // withheld call, so the loop also runs on an office without earlier days.
  const QString member = o.typed.members.empty() ? QString() : Digits(o.typed.members[0].mobile);
  const QString leader = o.typed.teams.empty() ? QString() : Digits(o.typed.teams[0].leaderMobile);
  const QString contact = o.typed.sites.empty() ? QString() : Digits(o.typed.sites[0].contactMobile);
  struct Call {
    bool second;  // on the second workstation's box
    QString number;
    QTime at;
  } calls[] = {{false, member, QTime(9, 0, 5)},      {true, contact, QTime(9, 1, 5)},
               {false, leader, QTime(9, 2, 5)},      {true, QString(), QTime(9, 3, 5)},
               {false, "01055559999", QTime(9, 4, 5)}, {true, "01043364749", QTime(9, 5, 5)},
               // Almost at once: the second's call is rung first, this one's before the
               // 3-second re-read has brought it.
               {true, "01055558888", QTime(9, 6, 1)},  {false, "01055557777", QTime(9, 7, 2)}};
  for (const Call& c : calls) {
    TypedCall t = caller(o, c.number);
    t.date = today;
    t.time = c.at.toString("HH:mm");
    t.line = c.second ? QStringLiteral("사무실2") : QStringLiteral("사무실1");
    o.typed.calls.push_back(t);
    const QString who = c.number.isEmpty() ? QStringLiteral("발신자표시제한") : c.number;
    if (c.second) {
      // The second's clock is set before its box rings, so that the call falls at the time in the
      // array. No wait for this workstation's log follows, which lets the next call here overtake
      // it.
      ws2.run({"clock", today, c.at.toString("HH:mm:ss")});
      o.checks.equal(kLog2, QStringLiteral("발신 ") + who, one(ws2.run({"ring", c.number}), "rung"), "1");
    } else {
      o.clock().set(QDateTime(o.today(), c.at));
      // Counted before ringing because ring() processes events, so the new row may be listed by
      // the time it returns. The wait ends on any added row, also one from the other workstation;
      // the total is checked after the loop.
      const int rows = log.callLogModel()->rowCount();
      o.checks.that(kLog, QStringLiteral("발신 ") + who, o.box().ring(c.number));
      WeekOffice::waitUntil([&] { return log.callLogModel()->rowCount() > rows; }, 10000);
    }
  }
  // Both logs list every call once, in the order they came.
  const int n = int(std::size(calls));
  // The second's calls arrive here by the periodic re-read, so the last one may still be missing
  // when the loop ends. The wait is for at least 8 new rows, but the check wants exactly 8, so a
  // call listed twice fails too.
  WeekOffice::waitUntil([&] { return log.callLogModel()->rowCount() >= before + n; }, 15000);
  o.checks.count(kLog, QStringLiteral("목록 줄 수 (두 자리)"), log.callLogModel()->rowCount() - before, n);
  QStringList here, byTime;
  for (int r = before; r < log.callLogModel()->rowCount(); ++r) here << log.callLogModel()->cell(r, 7).trimmed();
  std::vector<Row> stored = ReadRows(o.data(), "KVCIDT.DBF");
  // Date and time are joined into one text key, and calls with equal keys stay in table order. The
  // call of 9:06:01 therefore sorts before that of 9:07:02 even if its row was stored later.
  std::stable_sort(stored.begin(), stored.end(), [](const Row& a, const Row& b) {
    return a["CIDDATE"] + a["CIDTIME"] < b["CIDDATE"] + b["CIDTIME"];
  });
  // A stored number that the log does not list is left out, so this comparison judges order alone;
  // a missing row shows in the count above.
  for (const Row& r : stored)
    if (r["CIDDATE"] == today && here.contains(r.trimmed("CIDSNUM"))) byTime << r.trimmed("CIDSNUM");
  o.checks.that(kLog, QStringLiteral("목록 순서"), here == byTime,
                QStringLiteral("listed %1, in the order they came %2").arg(here.join(","), byTime.join(",")));
  QStringList theirs;
  WeekOffice::waitUntil(
      [&] {
        // Emptied on each attempt, or the rows of earlier attempts would pile up. Numbers that are
        // not in byTime, such as older calls, are skipped.
        theirs.clear();
        for (const QString& s : all(ws2.run({"calls"}), "row"))
          if (byTime.contains(s)) theirs << s;
        return theirs.size() >= byTime.size();
      },
      15000);
  o.checks.that(kLog2, QStringLiteral("목록 순서"), theirs == byTime,
                QStringLiteral("listed %1, in the order they came %2").arg(theirs.join(","), byTime.join(",")));
}

// Both open the same member; the second saves first, this one's save is refused with
// its typing kept, and saved once it has seen the other's change.
void SameMember(WeekOffice& o, OtherWorkstation& ws2) {
  if (o.typed.members.size() < 2) return;
  TypedMember& m = o.typed.members[1];
  const QString who = m.name;
  o.clock().set(QDateTime(o.today(), QTime(10, 0)));
  auto& w = o.window<TFormPJPart>();
  w.show();
  // Edit mode begins before the second saves, so this window's copy is out of date when its own
  // save comes. The two change different fields, remarks here and PJP05 there, and the late save
  // must still be refused.
  w.ShowRecord(QString(), m.number);
  w.EditRecord();
  const QString remarks = QStringLiteral("야간가능, 주말가능");
  WeekOffice::type(w.xEditPJP11, remarks);
  const QString mobile = QStringLiteral("010-7771-1002");
  ws2.run({"clock", o.today().toString("yyyy.MM.dd"), "10:00:20"});
  ws2.run({"member", m.number, "PJP05", mobile});
  const auto saved2 = ws2.run({"save", "member"});
  o.checks.equal(kMembers2, QStringLiteral("먼저 저장 ") + who, one(saved2, "saved"), "1");
  m.mobile = mobile;

  o.clock().set(QDateTime(o.today(), QTime(10, 1)));
  const std::size_t mark = o.prompts().mark();
  const bool saved = w.SaveRecord();
  const QStringList told = o.prompts().since(mark, QStringLiteral("ok"));
  o.checks.that(kMembers, QStringLiteral("나중 저장 거절 ") + who, !saved && told.size() == 1,
                QStringLiteral("saved %1, told: %2").arg(saved).arg(told.join(" | ")));
  o.checks.equal(kMembers, QStringLiteral("거절 후 입력 유지 / 비고 ") + who, w.xEditPJP11->Text(), remarks);
  // Looked at again, then typed again.
  o.prompts().yesNoAnswers.push_back(true);
  w.CancelRecord();
  w.ShowRecord(QString(), m.number);
  // Both sides go through Digits, so the check does not depend on how the box formats the number.
  o.checks.equal(kMembers, QStringLiteral("다른 자리의 변경 / 휴대폰 ") + who, Digits(w.xEditPJP05->Text()), Digits(mobile));
  w.EditRecord();
  WeekOffice::type(w.xEditPJP11, remarks);
  const std::size_t again = o.prompts().mark();
  o.checks.that(kMembers, QStringLiteral("다시 저장 ") + who, w.SaveRecord() && o.prompts().since(again).isEmpty(),
                o.prompts().since(again).join(" | "));
  m.remarks = remarks;
  w.close();
}

// Both open the same site; this one saves first, the second's save is refused.
void SameSite(WeekOffice& o, OtherWorkstation& ws2) {
  if (o.typed.sites.empty()) return;
  TypedSite& s = o.typed.sites[0];
  o.clock().set(QDateTime(o.today(), QTime(10, 30)));
  auto& w = o.window<TFormPJSite>();
  w.show();
  w.ShowRecord(QString(), s.number);
  w.EditClick();
  const QString remarks = QStringLiteral("화/금 정산, 현금");
  WeekOffice::type(w.edit("PJS11"), remarks);
  ws2.run({"clock", o.today().toString("yyyy.MM.dd"), "10:30:10"});
  // The second makes its change before this window saves, so its later save works from an old
  // copy. The new PJS01 is not noted in s, because a refused save must leave the stored value
  // alone.
  ws2.run({"site", s.number, "PJS01", QStringLiteral("오민영")});
  const std::size_t mark = o.prompts().mark();
  o.checks.that(kSites, QStringLiteral("먼저 저장 ") + s.name, w.SaveClick() && o.prompts().since(mark).isEmpty(),
                o.prompts().since(mark).join(" | "));
  s.remarks = remarks;
  const auto saved2 = ws2.run({"save", "site"});
  o.checks.that(kSites2, QStringLiteral("나중 저장 거절 ") + s.name,
                one(saved2, "saved") == QLatin1String("0") && all(saved2, "told").size() == 1,
                QStringLiteral("saved %1, told: %2").arg(one(saved2, "saved"), all(saved2, "told").join(" | ")));
  w.close();
}

// The second changes an order's end while this one adds a member to it: the second
// saves first; this one's save is refused, and done again on the order as it is now.
void SameOrder(WeekOffice& o, OtherWorkstation& ws2) {
  if (o.typed.orders.empty()) return;
  TypedOrder& t = o.typed.orders[0];
  const QString what = QStringLiteral("오더 ") + t.orderNo.trimmed();
  o.clock().set(QDateTime(o.today(), QTime(11, 0)));

  // Ticks the first roster row that is neither busy nor on a typed order, and returns that
  // member's number and name. Both are empty when nobody is free.
  auto pickOne = [&](TFormPJOrderData& e) {
    QString picked, name;
    // Registered before PickMembers is called, because the roster is modal and holds that call
    // until it closes. The OK button is clicked even when nothing was ticked, otherwise the dialog
    // would stay open.
    WeekOffice::onNextModal<TFormPJOrderPart>([&](TFormPJOrderPart& roster) {
      roster.AdvSmoothButtonArea[10]->click();
      QSet<QString> taken;
      for (const TypedOrder& x : o.typed.orders)
        for (const TypedLine& l : x.lines) taken << l.memberNo.trimmed();
      for (int r = 0; r < int(roster.rows().size()) && picked.isEmpty(); ++r) {
        const RosterRow& row = roster.rows()[std::size_t(r)];
        if (RosterRowBusy(row) || taken.contains(row.memberNo.trimmed())) continue;
        roster.SetTicked(r, true);
        picked = row.memberNo;
        name = row.name.trimmed();
      }
      roster.BitBtnSaveOk->click();
    });
    e.PickMembers();
    return TypedLine{picked, name};
  };

  // QPointer turns null when the window is destroyed, which is why e is tested again after the
  // save and before closing.
  QPointer<TFormPJOrderData> e = o.windows().openOrderEntry(QStringLiteral("REP"), t.orderNo, t.businessDay, QString());
  WeekOffice::settle();
  if (!o.checks.that(kEntry, QStringLiteral("변경 창 ") + what, e && e->orderLoaded())) return;
  const TypedLine added = pickOne(*e);
  o.checks.that(kEntry, QStringLiteral("멤버 추가 ") + what, !added.memberNo.isEmpty());

  ws2.run({"clock", o.today().toString("yyyy.MM.dd"), "11:00:30"});
  const auto opened = ws2.run({"order", t.orderNo, "D08", "18:00", t.businessDay});
  o.checks.equal(kEntry2, QStringLiteral("변경 창 ") + what, one(opened, "opened"), "1");
  const auto saved2 = ws2.run({"save", "order"});
  o.checks.equal(kEntry2, QStringLiteral("먼저 저장 ") + what, one(saved2, "saved"), "1");
  t.endTime = QStringLiteral("18:00");
  t.changed = true;

  const std::size_t mark = o.prompts().mark();
  const bool saved = e->SaveOrderData();
  const QStringList told = o.prompts().since(mark, QStringLiteral("ok"));
  o.checks.that(kEntry, QStringLiteral("나중 저장 거절 ") + what, !saved && e && told.size() == 1,
                QStringLiteral("saved %1, told: %2").arg(saved).arg(told.join(" | ")));
  if (e) e->close();
  WeekOffice::settle();

  // Opened again: the other's change is there; the member is added again.
  e = o.windows().openOrderEntry(QStringLiteral("REP"), t.orderNo, t.businessDay, QString());
  WeekOffice::settle();
  if (!o.checks.that(kEntry, QStringLiteral("다시 변경 창 ") + what, e && e->orderLoaded())) return;
  // The member of the refused save was not put into t.lines, so pickOne does not count that person
  // as taken and may pick the same one again.
  const TypedLine again = pickOne(*e);
  const std::size_t mark2 = o.prompts().mark();
  o.checks.that(kEntry, QStringLiteral("다시 저장 ") + what, e->SaveOrderData() && o.prompts().since(mark2).isEmpty(),
                o.prompts().since(mark2).join(" | "));
  if (e) e->close();
  if (!again.memberNo.isEmpty()) t.lines.push_back(again);
}

// The second shows a team; this one deletes it; the second's 수정 is told so.
void DeleteWhileShown(WeekOffice& o, OtherWorkstation& ws2) {
  if (o.typed.teams.empty()) return;
  TypedTeam& t = o.typed.teams[0];
  o.clock().set(QDateTime(o.today(), QTime(14, 0)));
  const auto shown = ws2.run({"show", "team", t.number});
  o.checks.equal(kTeams2, QStringLiteral("보기 ") + t.name, one(shown, "shown"), t.number);
  auto& w = o.window<TFormPJTeam>();
  w.show();
  w.ShowRecord(QString(), t.number);
  // Answers the delete question by its text. The rule is removed right after the click, so that it
  // cannot answer a later question by accident.
  o.prompts().rules.push_back({QStringLiteral("확실히 삭제하겠습니까"), true});
  w.DeleteClick();
  o.prompts().rules.pop_back();
  t.deleted = true;
  w.close();
  // The second still shows the team as it was before the delete. It must stay out of edit mode,
  // give one message, and no longer show the deleted number.
  const auto edit = ws2.run({"edit", "team"});
  o.checks.equal(kTeams2, QStringLiteral("삭제된 팀 수정 / 편집 모드 ") + t.name, one(edit, "editing"), "0");
  o.checks.that(kTeams2, QStringLiteral("삭제된 팀 수정 / 알림 ") + t.name,
                all(edit, "told").size() == 1 && all(edit, "told").value(0).contains(QStringLiteral("다른 곳에서")),
                all(edit, "told").join(" | "));
  o.checks.that(kTeams2, QStringLiteral("삭제된 팀 수정 / 보이는 팀 ") + t.name, one(edit, "shown") != t.number,
                QStringLiteral("still shows %1").arg(one(edit, "shown")));
}

}  // namespace

// The steps follow the office clock from 9:00 to 14:00. The calls look up the first team's leader
// in the tables, so the step that deletes this team has to come after them. Without a second
// workstation the day ends at once, since each step uses it.
void Wednesday(WeekOffice& o) {
  o.beginDay(2, QTime(8, 50));
  OtherWorkstation ws2(o);
  QString said;
  if (!o.checks.that(kLog2, QStringLiteral("두 번째 자리 시작"), ws2.start(&said), said)) return;
  o.step(QStringLiteral("CallsOnBothBoxes"));
  CallsOnBothBoxes(o, ws2);
  o.step(QStringLiteral("SameMember"));
  SameMember(o, ws2);
  o.step(QStringLiteral("SameSite"));
  SameSite(o, ws2);
  o.step(QStringLiteral("SameOrder"));
  SameOrder(o, ws2);
  o.step(QStringLiteral("DeleteWhileShown"));
  DeleteWhileShown(o, ws2);
}

}  // namespace week
