// Tuesday: two new sites (one from Monday's caller) and a team; six orders for
// Wednesday and later, with start and end times, sites picked in the search or typed
// by number, members dispatched through the roster; texts to one and to many; a
// document and a photo attached.

#include "core/lib/PhoneNumbers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/CallLogModel.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/consultation/KVFront.h"
#include "sms/KVSmsMunjane.h"
#include "sms/RecipientListModel.h"
#include "sms/SmsRules.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/orders/PJOrder.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/orders/PJOrderSite.h"
#include "staffing/registers/PJPart.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"
#include "tests/week/WeekDays.h"
#include "tests/week/WeekTables.h"
#include "tools/datafolder/DemoAttendance.h"

#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>

namespace week {

namespace {

const QString kLog = QStringLiteral("발신자표시");
const QString kSites = QStringLiteral("현장관리");
const QString kTeams = QStringLiteral("팀관리");
const QString kBoard = QStringLiteral("오더관리");
const QString kEntry = QStringLiteral("오더입력");
const QString kRoster = QStringLiteral("출근부");
const QString kSms = QStringLiteral("문자메시지");
const QString kMembers = QStringLiteral("멤버관리");
const QString kFront = QStringLiteral("상담내역");
const QString kDocs = QStringLiteral("문서파일");

// The date n days after the week's Monday, in the form the boxes take: day(1) is Tuesday, day(2)
// Wednesday, day(4) Friday.
QString day(int n) { return kMonday.addDays(n).toString(QStringLiteral("yyyy.MM.dd")); }

// Types the site's boxes that the week fills in; the rest stay as they open.
void typeSite(SiteTeamForm& w, const TypedSite& s) {
  // An empty text leaves its box untouched, so whatever the register put there on opening is
  // saved. The first site relies on this for the representative's mobile and the fax number.
  auto type = [&](const char* field, const QString& text) {
    if (!text.isEmpty()) WeekOffice::type(w.edit(QString::fromLatin1(field)), text);
  };
  type("KVM01", s.name);
  type("KVM07", s.regDate);
  type("PJS01", s.contact);
  type("PJS02", s.contactMobile);
  type("PJS03", s.representative);
  type("PJS04", s.repMobile);
  type("KVM31", s.postCode);
  type("KVM32", s.line1);
  type("KVM33", s.line2);
  type("KVM27", s.telephone);
  type("KVM35", s.fax);
  type("KVM18", s.email);
  type("PJS11", s.remarks);
}

// Registers the caller's site first and the typed one second. The order matters: TakeOrders,
// SendTexts and AttachFiles pick their sites from o.typed.sites by position.
void RegisterSites(WeekOffice& o) {
  auto& log = o.window<TFormKVCallerMain>();
  auto& sites = o.window<TFormPJSite>();
  CallLogModel* model = log.callLogModel();

  // Monday's caller from 031-555-0142 is a new site: 신규 on the call.
  int row = -1;
  // Searches from the last row up and stops at the first match, so the latest call from this
  // number is taken. If none is found, row stays -1 and the check below skips the whole
  // registration.
  for (int r = model->rowCount() - 1; r >= 0 && row < 0; --r)
    if (model->cell(r, 8).trimmed() == QLatin1String("0315550142")) row = r;
  if (o.checks.that(kLog, QStringLiteral("신규 할 통화 0315550142"), row >= 0)) {
    o.tick(60);
    log.AdvStringGrid1->setCurrentIndex(model->index(row, 1));
    log.AdvSmoothButton1NewClick();
    WeekOffice::settle();
    o.checks.that(kSites, QStringLiteral("신규 창"), sites.isVisible() && sites.mode() == RegisterAction::Add);
    // Compared as digits only, so the way the register punctuates the number does not matter.
    o.checks.equal(kSites, QStringLiteral("신규 / 대표전화"), Digits(sites.edit("KVM27")->Text()),
                   QStringLiteral("0315550142"));
    TypedSite s;
    s.name = QStringLiteral("푸른숲 조경(주)");
    s.regDate = day(1);
    // Read from the box that the call filled instead of written out here, so the expected value
    // has the register's own formatting.
    s.telephone = sites.edit("KVM27")->Text();
    s.contact = QStringLiteral("오세영");
    s.contactMobile = QStringLiteral("010-7781-0142");
    s.representative = QStringLiteral("문태호");
    // The representative's mobile left as it opens.
    s.postCode = QStringLiteral("463-400");
    s.line1 = QStringLiteral("경기 성남시 분당구 구미동");
    s.line2 = QStringLiteral("181 조경자재센터");
    s.remarks = QStringLiteral("매주 화요일 정산");
    s.email = QStringLiteral("forest@example.kr");
    typeSite(sites, s);
    const std::size_t mark = o.prompts().mark();
    const bool saved = sites.SaveClick();
    // A save passes only if it returns true and raises no message at all; any message is printed
    // with the failure.
    o.checks.that(kSites, QStringLiteral("저장 ") + s.name, saved && o.prompts().since(mark).isEmpty(),
                  o.prompts().since(mark).join(" | "));
    // The week never types the site's number, so it is read from the register after the save.
    // Later steps find the site by it.
    s.number = sites.edit("KVM05")->Text();
    o.typed.sites.push_back(s);
    // The call now names the site it started.
    for (TypedCall& c : o.typed.calls)
      if (c.number == QLatin1String("0315550142")) {
        // The expected call now points at the site through "S" and its number, the same letter
        // AttachFiles puts before a site's number for its documents.
        c.mode = QStringLiteral("S");
        c.customerNo = s.number;
        c.name = s.name;
      }
  }

  // A site typed in the register from its papers.
  o.tick(300);
  sites.show();
  sites.NewClick();
  TypedSite s;
  s.name = QStringLiteral("한빛물류 평택센터");
  s.regDate = day(1);
  s.telephone = QStringLiteral("031-8094-2200");
  s.fax = QStringLiteral("031-8094-2201");
  s.contact = QStringLiteral("배수민");
  s.contactMobile = QStringLiteral("010-7781-2200");
  s.representative = QStringLiteral("한지원");
  s.repMobile = QStringLiteral("010-7781-2299");
  s.postCode = QStringLiteral("451-822");
  s.line1 = QStringLiteral("경기 평택시 포승읍 만호리");
  s.line2 = QStringLiteral("물류단지 3동");
  s.remarks = QStringLiteral("안전화 필수, 야간 상하차");
  typeSite(sites, s);
  const std::size_t mark = o.prompts().mark();
  const bool saved = sites.SaveClick();
  o.checks.that(kSites, QStringLiteral("저장 ") + s.name, saved && o.prompts().since(mark).isEmpty(),
                o.prompts().since(mark).join(" | "));
  s.number = sites.edit("KVM05")->Text();
  o.typed.sites.push_back(s);
}

// Works like the site registration, but every box listed gets a text, so the local helper needs no
// test for empty ones. The team's number is likewise read back after the save.
void RegisterTeam(WeekOffice& o) {
  o.tick(300);
  auto& teams = o.window<TFormPJTeam>();
  teams.show();
  teams.NewClick();
  TypedTeam t;
  t.name = QStringLiteral("평택야간팀");
  t.regDate = day(1);
  t.leader = QStringLiteral("조대현");
  t.leaderMobile = QStringLiteral("010-7782-0001");
  t.telephone = QStringLiteral("031-683-2020");
  t.line1 = QStringLiteral("경기 평택시 비전동");
  t.line2 = QStringLiteral("817 2층");
  t.remarks = QStringLiteral("지게차 2명");
  auto type = [&](const char* field, const QString& text) { WeekOffice::type(teams.edit(QString::fromLatin1(field)), text); };
  type("PJT02", t.name);
  type("PJT03", t.regDate);
  type("PJT04", t.leader);
  type("PJT05", t.leaderMobile);
  type("PJT27", t.telephone);
  type("PJT32", t.line1);
  type("PJT33", t.line2);
  type("PJT11", t.remarks);
  const std::size_t mark = o.prompts().mark();
  const bool saved = teams.SaveClick();
  o.checks.that(kTeams, QStringLiteral("저장 ") + t.name, saved && o.prompts().since(mark).isEmpty(),
                o.prompts().since(mark).join(" | "));
  t.number = teams.edit("PJT01")->Text();
  o.typed.teams.push_back(t);
  teams.close();
}

// The order entry window the board opened last.
TFormPJOrderData* newestEntry(const QList<QPointer<TFormPJOrderData>>& before) {
  // Order entry windows can be open side by side, so the new one is known by not being in the list
  // taken before the click. Entries of that list whose window has been deleted are null and match
  // nothing. Returns null when no new window is visible.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* e = qobject_cast<TFormPJOrderData*>(w);
    if (e && e->isVisible() && !before.contains(e)) return e;
  }
  return nullptr;
}

// Hidden windows are listed too, so one that is merely shown again is not mistaken for a new one.
// This must be called before the click that opens the entry.
QList<QPointer<TFormPJOrderData>> openEntries() {
  QList<QPointer<TFormPJOrderData>> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<TFormPJOrderData*>(w)) out << e;
  return out;
}

struct NewOrder {
  QString site;       // what is typed: a site number, or the search text
  bool pick;          // picked in the site search (else the number typed)
  // The end date is given apart from the start date because a night order ends the next day, such
  // as 19:00 on Wednesday to 04:00 on Thursday.
  QString startDate, startTime, endDate, endTime;
  int members;        // dispatched through the roster
  bool inProgress;    // 진행 instead of 접수
  QString remarks;
};

// Members of the roster that no order of the week has taken yet, first `n` of them.
std::vector<int> freeRosterRows(const TFormPJOrderPart& roster, const WeekOffice& o, int n) {
  // Numbers are compared trimmed here and below, so padding in a stored number cannot hide a
  // member already dispatched.
  QSet<QString> taken;
  for (const TypedOrder& t : o.typed.orders)
    for (const TypedLine& l : t.lines) taken << l.memberNo.trimmed();
  std::vector<int> rows;
  const auto& all = roster.rows();
  // Monday's new members first: they came to work.
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 0; r < int(all.size()) && int(rows.size()) < n; ++r) {
      const RosterRow& row = all[std::size_t(r)];
      bool ours = false;
      for (const TypedMember& m : o.typed.members) ours = ours || m.number.trimmed() == row.memberNo.trimmed();
      // The first pass takes only members the week registered and the second only the others. Both
      // skip members who are busy or already on an order of the week.
      if ((pass == 0) != ours || RosterRowBusy(row) || taken.contains(row.memberNo.trimmed())) continue;
      if (std::find(rows.begin(), rows.end(), r) != rows.end()) continue;
      rows.push_back(r);
      // Added at once, so a member who appears on two roster rows is not chosen twice for the same
      // order.
      taken << row.memberNo.trimmed();
    }
  return rows;
}

// Opens an entry from the board, fills it in, dispatches members, saves, and records what was
// entered as a TypedOrder. The record is built before the save, because a successful save deletes
// the window it is read from.
void EnterOrder(WeekOffice& o, const NewOrder& n) {
  auto& board = o.window<TFormPJOrder>();
  o.tick(240);
  const auto before = openEntries();
  board.NewOrderClick();
  WeekOffice::settle();
  TFormPJOrderData* e = newestEntry(before);
  if (!o.checks.that(kEntry, QStringLiteral("창 ") + n.site, e != nullptr, QStringLiteral("접수[F2] opened no order entry")))
    return;
  TypedOrder t;
  // Number, business day, date and time are given by the window on opening, so they are read from
  // it and not typed.
  t.orderNo = e->OrderNo;
  t.businessDay = e->BusinessDay;
  t.orderDate = e->xEditD02->Text();
  t.orderTime = e->xEditD03->Text();
  t.sitePicked = n.pick;
  const QString what = QStringLiteral("오더 ") + t.orderNo.trimmed();

  const std::size_t mark = o.prompts().mark();
  if (n.pick) {
    WeekOffice::type(e->xEditD12, n.site);
    bool picked = false;
    // The handler is set before SearchSite() because the search window is modal: the call does not
    // return until that window closes, so the line has to be picked from inside. The first line
    // found is taken.
    WeekOffice::onNextModal<TFormPJOrderSite>([&](TFormPJOrderSite& s) {
      picked = s.rowCount() > 0;
      if (picked) s.PickLine(0);
    });
    e->SearchSite();
    o.checks.that(kEntry, QStringLiteral("현장검색 ") + n.site, picked, QStringLiteral("the search found nothing"));
  } else {
    WeekOffice::type(e->xEditD11, n.site);
  }
  if (n.inProgress) e->AdvOfficeRadioButton[1]->click();
  WeekOffice::type(e->xEditD05, n.startDate);
  WeekOffice::type(e->xEditD06, n.startTime);
  WeekOffice::type(e->xEditD07, n.endDate);
  WeekOffice::type(e->xEditD08, n.endTime);
  // An order without dispatched members still asks for one person: members 0 gives "1", members 2
  // gives "2".
  e->ComboBoxCount[5]->setCurrentText(QString::number(std::max(1, n.members)));
  if (!n.remarks.isEmpty()) WeekOffice::type(e->xEditD17, n.remarks);

  if (n.members > 0) {
    bool listed = false;
    WeekOffice::onNextModal<TFormPJOrderPart>([&](TFormPJOrderPart& roster) {
      roster.AdvSmoothButtonArea[10]->click();  // 전체
      const std::vector<int> rows = freeRosterRows(roster, o, n.members);
      // With too few free members the ones found are still ticked, but listed stays false and the
      // check after PickMembers() fails.
      listed = int(rows.size()) == n.members;
      for (int r : rows) {
        roster.SetTicked(r, true);
        t.lines.push_back({roster.rows()[std::size_t(r)].memberNo, roster.rows()[std::size_t(r)].name.trimmed()});
      }
      roster.BitBtnSaveOk->click();
    });
    e->PickMembers();
    // Both halves are needed: the roster had enough free members, and the ticked ones really
    // arrived as lines of the order.
    o.checks.that(kRoster, QStringLiteral("멤버 선택 ") + what, listed && e->LineCount() == n.members,
                  QStringLiteral("%1 lines for %2 members").arg(e->LineCount()).arg(n.members));
  }
  // Brings the boxes into order(), from which the site's number and name are then taken. The
  // record so holds what the entry ended up with, whether the site was picked in the search or
  // typed by number.
  e->ReadBoxes();
  t.siteNo = e->order().D11;
  t.siteName = e->order().D12;
  t.startDate = n.startDate;
  t.startTime = n.startTime;
  t.endDate = n.endDate;
  t.endTime = n.endTime;
  t.status = n.inProgress ? QStringLiteral("진행") : QStringLiteral("접수");
  // Tells whether the window is gone after the save; the plain pointer e must not be used from
  // then on. The check wants both a true result and a deleted window.
  QPointer<TFormPJOrderData> entry(e);
  const bool saved = e->SaveOrderData();
  WeekOffice::settle();
  o.checks.that(kEntry, QStringLiteral("저장 ") + what, saved && !entry, o.prompts().since(mark).join(" | "));
  // After a failed save the window is closed here, so it does not stay open through the next
  // orders.
  if (entry) entry->close();
  // Recorded even when the save failed; its members then count as taken for the orders that
  // follow.
  o.typed.orders.push_back(t);
}

void TakeOrders(WeekOffice& o) {
  // The attendance system clocks the members in for the business day.
  const ClockInReport clocked = ClockInMembers(o.data(), day(1));
  // Requires at least one member newly clocked in as well as no failures, since a run that clocked
  // in nobody would leave the check without meaning.
  o.checks.that(kRoster, QStringLiteral("출근"), clocked.failed.isEmpty() && clocked.added > 0,
                clocked.failed.join(" | "));
  auto& board = o.window<TFormPJOrder>();
  board.show();
  WeekOffice::settle();
  // The size tests keep the index in range when a registration earlier in the day did not add its
  // site.
  const QString siteA = o.typed.sites.size() > 0 ? o.typed.sites[0].number.trimmed() : QString();
  const QString siteB = o.typed.sites.size() > 1 ? o.typed.sites[1].name : QString();
  const QString siteBNo = o.typed.sites.size() > 1 ? o.typed.sites[1].number.trimmed() : QString();
  // Four orders start on Wednesday, one on Thursday and one on Friday, the last with nobody
  // dispatched. Three sites are picked in the search and three typed by number; the second new
  // site is ordered both ways. Together they need 2 + 1 + 2 + 1 + 1 = 7 different members.
  const std::vector<NewOrder> orders = {
      {QStringLiteral("대성건설"), true, day(2), "07:00", day(2), "17:00", 2, false, QStringLiteral("정문 06:50 집결")},
      {siteA, false, day(2), "08:00", day(2), "18:00", 1, false, QStringLiteral("조경 보조")},
      {siteB, true, day(2), "19:00", day(3), "04:00", 2, true, QStringLiteral("야간 상하차")},
      {QStringLiteral("3"), false, day(3), "07:00", day(3), "17:00", 1, false, QString()},
      {QStringLiteral("0291003974"), true, day(2), "09:00", day(2), "12:00", 1, false, QStringLiteral("오전만")},
      {siteBNo, false, day(4), "07:00", day(4), "17:00", 0, false, QStringLiteral("금요일 물량")},
  };
  // One after another, because each order's choice of members depends on the orders recorded
  // before it.
  for (const NewOrder& n : orders) EnterOrder(o, n);
  board.LoadOrders();
  WeekOffice::settle();
}

// A text typed into the service window and sent; true when the window sent it.
bool SendFromServiceWindow(WeekOffice& o, const QString& message, const QString& what) {
  // The caller opens the window with its own command, which also brings the recipients; only the
  // message and the sender are filled in here. If that command did not show the window, the check
  // fails and nothing is sent.
  auto& sms = o.window<TFormKVSmsMunjane>();
  if (!o.checks.that(kSms, QStringLiteral("창 ") + what, sms.isVisible())) return false;
  sms.MemoMessage->setPlainText(message);
  WeekOffice::type(sms.xEditFrom, QStringLiteral("02-555-1234"));
  const std::size_t mark = o.prompts().mark();
  sms.SpeedButtonSendOK->click();
  // Sending goes on after the click returns, so the window is closed only once it is no longer
  // busy, or after 10 seconds.
  WeekOffice::waitUntil([&] { return !sms.isBusy(); }, 10000);
  const QStringList told = o.prompts().since(mark, QStringLiteral("ok"));
  sms.close();
  return o.checks.that(kSms, QStringLiteral("전송 ") + what, true, told.join(" | "));
}

void SendTexts(WeekOffice& o) {
  // Answers the question before each of the three sends with yes. The rule is not taken back at
  // the end of this method.
  o.prompts().rules.push_back({QStringLiteral("확실히 전송하겠습니까"), true});
  // One member: 개별문자 in the member register.
  o.tick(120);
  auto& members = o.window<TFormPJPart>();
  members.show();
  if (!o.typed.members.empty()) {
    const TypedMember& m = o.typed.members[0];
    members.ShowRecord(QString(), m.number);
    members.SendSms();
    WeekOffice::settle();
    const QString text = QStringLiteral("%1님 내일 07시 대성건설 역삼현장 출근 바랍니다").arg(m.name);
    // The expected text is filed under the mobile number in the program's own phone format, so the
    // way it was typed makes no difference.
    if (SendFromServiceWindow(o, text, QStringLiteral("개별문자 ") + m.name))
      o.typed.texts.insert({FormatPhoneNumber(Digits(m.mobile)), text});
  }
  members.close();

  // One site's contact: 문자 in the site register.
  o.tick(120);
  auto& sites = o.window<TFormPJSite>();
  sites.show();
  if (!o.typed.sites.empty()) {
    // The expected recipient is the site's contact person, not its telephone or its
    // representative.
    const TypedSite& s = o.typed.sites[0];
    sites.ShowRecord(QString(), s.number);
    sites.SmsClick();
    WeekOffice::settle();
    const QString text = QStringLiteral("%1 내일 08시 1명 배정 완료").arg(s.name);
    if (SendFromServiceWindow(o, text, QStringLiteral("현장문자 ") + s.name))
      o.typed.texts.insert({FormatPhoneNumber(Digits(s.contactMobile)), text});
  }

  // Everyone of the consultation register: 전체 문자.
  o.tick(120);
  auto& front = o.window<TFormKVFront>();
  front.show();
  front.ShowAll();
  front.SendAllClick();
  WeekOffice::settle();
  auto& sms = o.window<TFormKVSmsMunjane>();
  // Counted before sending, because SendFromServiceWindow closes the window.
  const int listed = sms.recipientList()->rowCount();
  // Every consultation with a mobile number is listed; a number listed twice is sent once.
  QStringList expected;
  // Counts consultations, while expected holds each number once. Three consultations of which two
  // share a mobile give a list of 3 and 2 expected texts.
  int withMobile = 0;
  for (const Row& r : ReadRows(o.data(), "KVFRONT.DBF")) {
    const QString mobile = r.trimmed("KVFRONT12");
    // Consultations without a number that can receive texts are left out of both the count and the
    // expected recipients.
    if (!IsRecipientNumber(mobile)) continue;
    ++withMobile;
    if (!expected.contains(FormatPhoneNumber(Digits(mobile)))) expected << FormatPhoneNumber(Digits(mobile));
  }
  o.checks.count(kSms, QStringLiteral("단체 목록"), listed, withMobile);
  const QString text = QStringLiteral("[대성인력] 3월 셋째 주 일자리 안내드립니다");
  if (SendFromServiceWindow(o, text, QStringLiteral("상담 전체")))
    for (const QString& to : expected) o.typed.texts.insert({to, text});
  front.close();
}

void AttachFiles(WeekOffice& o) {
  // A contract scan for the new site.
  o.tick(180);
  const QString contract = o.root() + QStringLiteral("/받은파일/평택센터 계약서.txt");
  QDir().mkpath(QFileInfo(contract).absolutePath());
  const QByteArray content = QStringLiteral("계약서 사본 2026년 3월").toUtf8();
  {
    // The inner block ends the file's life before the document window opens, so the content is
    // closed and on disk when it is read.
    QFile f(contract);
    f.open(QIODevice::WriteOnly);
    f.write(content);
  }
  auto& sites = o.window<TFormPJSite>();
  if (o.typed.sites.size() > 1) {
    const TypedSite& s = o.typed.sites[1];
    sites.show();
    sites.ShowRecord(QString(), s.number);
    bool attached = false;
    // The path is queued just before the click that asks for a file. Whether the attachment was
    // taken is read from the file box, before the window is saved.
    WeekOffice::onNextModal<TFormKVDoc>([&](TFormKVDoc& d) {
      o.prompts().fileAnswers.push_back(contract);
      d.SpeedButtonSend[0]->click();
      attached = !d.xEditFile[0]->Text().trimmed().isEmpty();
      d.BitBtnSaveOK->click();
    });
    sites.DocumentsClick();
    // The bytes are kept with the record so that the stored document can be compared with what was
    // attached, not just found by name.
    if (o.checks.that(kDocs, QStringLiteral("첨부 ") + s.name, attached, o.prompts().lastText()))
      o.typed.documents.push_back({QStringLiteral("S") + s.number, s.name, content});
  }
  sites.close();

  // A photo of a new member.
  o.tick(180);
  // The folder was made for the contract above; QImage::save does not create folders, so this part
  // has to come second.
  const QString photo = o.root() + QStringLiteral("/받은파일/한가람.jpg");
  QImage image(120, 160, QImage::Format_RGB32);
  image.fill(QColor(40, 90, 160));
  image.save(photo, "JPG");
  auto& members = o.window<TFormPJPart>();
  if (!o.typed.members.empty()) {
    members.show();
    members.ShowRecord(QString(), o.typed.members[0].number);
    o.prompts().fileAnswers.push_back(photo);
    const std::size_t mark = o.prompts().mark();
    members.UploadPhoto();
    // The member is marked as having a photo only when the check passed, so a failed upload is not
    // expected to show one later.
    o.typed.members[0].photo =
        o.checks.that(kMembers, QStringLiteral("사진 ") + o.typed.members[0].name, o.prompts().since(mark, "ok").isEmpty(),
                      o.prompts().since(mark).join(" | "));
  }
  members.close();
}

}  // namespace

// The steps build on each other: the orders, the texts and the attachments use the sites
// registered first, and the members recorded before today.
void Tuesday(WeekOffice& o) {
  o.beginDay(1, QTime(9, 0));
  o.step(QStringLiteral("RegisterSites"));
  RegisterSites(o);
  o.step(QStringLiteral("RegisterTeam"));
  RegisterTeam(o);
  // TakeOrders clocks the members in for day(1), so the clock has to reach that business day
  // before it runs.
  o.clock().set(QDateTime(kMonday.addDays(1), QTime(14, 0)));  // after 13:00: today's business day
  o.step(QStringLiteral("TakeOrders"));
  TakeOrders(o);
  o.step(QStringLiteral("SendTexts"));
  SendTexts(o);
  o.step(QStringLiteral("AttachFiles"));
  AttachFiles(o);
}

}  // namespace week
