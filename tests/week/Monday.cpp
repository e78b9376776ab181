// Monday: the caller-ID box is set up, the phone rings all morning, five new members
// are registered and consultations are written from calls.

#include "core/lib/IniFile.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/CallLogModel.h"
#include "frontdesk/calllog/CallerLookup.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/consultation/KVFront.h"
#include "frontdesk/settings/KVCallerSet.h"
#include "staffing/registers/PJPart.h"
#include "tests/week/WeekDays.h"
#include "tests/week/WeekTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace week {

namespace {

const QString kLog = QStringLiteral("발신자표시");
const QString kSettings = QStringLiteral("발신자표시 환경설정");
const QString kMembers = QStringLiteral("멤버관리");
const QString kFront = QStringLiteral("상담내역");

// The caller-ID settings as the office chooses them: a model-7 box on COM1, the
// line named, the PC's clock for the calls' times.
void SaveCallerSettings(WeekOffice& o) {
  // The window is fetched and not shown here: the log is expected to be open already, and the
  // first check reports it if it is not.
  auto& log = o.window<TFormKVCallerMain>();
  o.checks.that(kLog, QStringLiteral("창"), log.isVisible(), QStringLiteral("the caller-ID log window is not shown"));
  bool opened = false;
  // Armed before the settings button is clicked below, since the settings window is modal and
  // holds up that click until it closes.
  WeekOffice::onNextModal<TFormKVCallerSet>([&](TFormKVCallerSet& f) {
    opened = true;
    f.RadioButtonF7->click();
    f.CheckBoxCIDP[0]->setChecked(true);
    f.xEditCIDN[0][0]->SetText(QStringLiteral("사무실1"));
    f.CheckBoxMosOn->setChecked(true);
    f.ButtonSave->click();
  });
  log.AdvSmoothButton1Set->click();
  o.checks.that(kSettings, QStringLiteral("창"), opened, QStringLiteral("설정 opened no settings window"));

  // Stored, and shown again as stored.
  IniFile ini(o.home() + QStringLiteral("/LOG/KVCALLER.INI"));
  // The values are read from the file itself, so the saving is tested without the window's own
  // loading. Model button 7 gives "7", and the two ticked boxes give "Y".
  o.checks.equal(kSettings, QStringLiteral("CIDIS"), ini.readString("SET", "CIDIS"), QStringLiteral("7"));
  o.checks.equal(kSettings, QStringLiteral("CIDP1"), ini.readString("SET", "CIDP1"), QStringLiteral("Y"));
  o.checks.equal(kSettings, QStringLiteral("CIDN11"), ini.readString("SET", "CIDN11"), QStringLiteral("사무실1"));
  o.checks.equal(kSettings, QStringLiteral("MOSON"), ini.readString("SET", "MOSON"), QStringLiteral("Y"));
  // The second opening tests the loading. It is left through Cancel, so the stored settings are
  // not written again.
  WeekOffice::onNextModal<TFormKVCallerSet>([&](TFormKVCallerSet& f) {
    o.checks.that(kSettings, QStringLiteral("다시 열기 / 기종"), f.RadioButtonF7->isChecked());
    o.checks.that(kSettings, QStringLiteral("다시 열기 / COM1"), f.CheckBoxCIDP[0]->isChecked());
    o.checks.equal(kSettings, QStringLiteral("다시 열기 / 회선이름"), f.xEditCIDN[0][0]->Text(), QStringLiteral("사무실1"));
    o.checks.that(kSettings, QStringLiteral("다시 열기 / PC시간"), f.CheckBoxMosOn->isChecked());
    f.ButtonCancel->click();
  });
  log.AdvSmoothButton1Set->click();
}

// A number of the demo office that finds exactly one caller.
struct Caller {
  // The mode is "P" for a member, "S" for a site, "T" for a team and "N" for a number not on file.
  // Empty digits stand for a withheld number.
  QString digits, mode, number, name;
};

// Picks up to 13 numbers from the demo tables whose owner is beyond doubt, so that the kind,
// number and name expected for each call are known in advance.
std::vector<Caller> DemoCallers(WeekOffice& o) {
  const std::vector<Row> sites = ReadRows(o.data(), "PJS.DBF");
  const std::vector<Row> teams = ReadRows(o.data(), "PJT.DBF");
  const std::vector<Row> members = ReadRows(o.data(), "PJP.DBF");
  // How many search texts hold the number (whole, or without its area code).
  auto holders = [&](const QString& digits) {
    // The number is also tried without its area code, so a record that holds just the local part
    // counts as a holder too.
    const QString stripped = CallerLookup::StripAreaCode(digits);
    int n = 0;
    for (const auto* rows : {&sites, &teams, &members})
      for (const Row& r : *rows) n += r["KVM55"].contains(digits) || r["KVM55"].contains(stripped);
    return n;
  };
  std::vector<Caller> out;
  // Takes up to "count" rows, starting at row "from". Rows that do not qualify are passed over
  // without using up the count.
  auto take = [&](const std::vector<Row>& rows, const char* mode, const char* phone, const char* no, const char* name,
                  int count, int from) {
    for (std::size_t i = std::size_t(from); i < rows.size() && count > 0; ++i) {
      const QString digits = Digits(rows[i][phone]);
      // Numbers under nine digits are left out, and so is any number with more than one holder or
      // none, because the caller shown for it could not be foretold.
      if (digits.size() < 9 || holders(digits) != 1) continue;
      out.push_back({digits, QString::fromLatin1(mode), rows[i][no], rows[i].trimmed(name)});
      --count;
    }
  };
  // The members start at the sixth row. 5 members, 5 sites and 3 teams make the 13 that
  // RingTheMorning checks for.
  take(members, "P", "PJP05", "PJP01", "PJP04", 5, 5);
  take(sites, "S", "KVM27", "KVM05", "KVM01", 5, 0);
  take(teams, "T", "PJT05", "PJT01", "PJT02", 3, 0);
  return out;
}

// The people who ring for the first time today; the first five become members.
const char* const kNewcomers[] = {"01077710001", "01077710002", "01077710003", "01077710004", "01077710005",
                                  "0315550142"};

// Rings every caller once through the simulated box and waits for each call to appear in the log.
// What was rung is kept in o.typed.calls.
void RingTheMorning(WeekOffice& o) {
  // The box, plugged in before the settings were saved, was opened with them.
  auto& log = o.window<TFormKVCallerMain>();
  // The box answers nothing useful until the program has found it, so the first call waits for a
  // status poll in the simulator's output, up to 20 seconds.
  const bool polled = WeekOffice::waitUntil([&] { return o.box().output().contains("status poll"); }, 20000);
  o.checks.that(kLog, QStringLiteral("발신자표시기 연결"), polled,
                QStringLiteral("the program never polled the box: ") + QString::fromUtf8(o.box().output()));

  std::vector<Caller> callers = DemoCallers(o);
  o.checks.count(kLog, QStringLiteral("데모 발신자"), long(callers.size()), 13);
  for (const char* n : kNewcomers) callers.push_back({QString::fromLatin1(n), QStringLiteral("N"), {}, {}});
  // A call without a number is looked up in nothing and keeps the kind "P".
  callers.push_back({QString(), QStringLiteral("P"), {}, {}});
  // Mixed as a morning mixes them.
  std::vector<Caller> morning;
  // Steps through the list by 7 and wraps round. With 13 + 6 + 1 = 20 callers the order is 0, 7,
  // 14, 1, 8 and so on, and each comes up exactly once because 7 and 20 share no factor. A list
  // whose length is a multiple of 7 would repeat some callers and leave out others.
  for (std::size_t i = 0; i < callers.size(); ++i) morning.push_back(callers[(i * 7) % callers.size()]);

  // The log may already hold calls, so new rows are counted from here.
  const int rowsBefore = log.callLogModel()->rowCount();
  int rung = 0;
  for (const Caller& c : morning) {
    o.tick(60);
    // Noted before the ring and after the clock has moved, so the expected date and time are those
    // at which the call comes in.
    o.typed.calls.push_back({c.digits, c.mode, c.number, c.name, o.today().toString("yyyy.MM.dd"),
                             o.clock().now().toString("HH:mm")});
    o.checks.that(kLog, QStringLiteral("발신 ") + (c.digits.isEmpty() ? QStringLiteral("발신자표시제한") : c.digits),
                  o.box().ring(c.digits), QStringLiteral("the box did not send the call"));
    // The wait below expects one more row for each call rung so far. If a row never comes, it
    // gives up after 10 seconds and the final count shows the loss.
    ++rung;
    // Calls a minute apart: each is listed before the next one rings.
    WeekOffice::waitUntil([&] { return log.callLogModel()->rowCount() >= rowsBefore + rung; }, 10000);
  }
  o.checks.count(kLog, QStringLiteral("목록 줄 수"), log.callLogModel()->rowCount() - rowsBefore, long(morning.size()));
}

// One member as typed. The texts are UTF-8 and none may be null, as RegisterMembers looks at the
// first character to see whether a field is filled.
struct NewMember {
  const char* name;
  const char* title;
  const char* mobile;     // "" leaves the box as it opens
  const char* telephone;  // "" leaves the box empty
  const char* postCode;
  const char* line1;
  const char* line2;
  const char* remarks;
  const char* team;       // a demo team's name, or ""
  const char* advance;    // "" leaves it empty
  const char* memo;
  const char* number;     // "" takes the proposed number
  const char* regDate;    // "" keeps today
};

// The mobiles are those of the first five newcomers who rang: "010-7771-0001" here is
// "01077710001" there. The entries differ on purpose in what they fill in: the fourth gives little
// more than a name and a mobile, the third brings its own number and date.
const NewMember kNewMembers[] = {
    {"한가람", "한반장", "010-7771-0001", "02-2211-3344", "135-080", "서울 강남구 역삼동", "823-1 2층",
     "철근 경력 5년", "강남1팀", "50,000", "월요일 첫 통화\n내일부터 출근 가능", "", "2026.03.09"},
    {"도윤서", "도씨", "010-7771-0002", "", "137-070", "서울 서초구 서초동", "1337-20", "야간가능", "서초팀", "",
     "", "", ""},
    {"Kim Ara", "김씨", "010-7771-0003", "031-555-0199", "", "경기 성남시 분당구 정자동", "178-1", "영어 가능", "",
     "120,000", "외국 국적", "120", "2026.03.02"},
    {"남궁민수", "남궁씨", "010-7771-0004", "", "", "", "", "", "송파팀", "", "", "", ""},
    {"서하늘", "서씨", "010-7771-0005", "02-3456-7890", "158-050", "서울 양천구 목동", "905 목동아파트 101동",
     "목수 보조", "강남2팀", "7,500", "소개: 한가람", "", ""},
};

// Types each new member into the register and keeps what was entered in o.typed.members. The order
// is kept, and Friday's receipts pick members from that list by index.
void RegisterMembers(WeekOffice& o) {
  auto& w = o.window<TFormPJPart>();
  w.show();
  WeekOffice::settle();
  const std::vector<Row> teams = ReadRows(o.data(), "PJT.DBF");
  for (const NewMember& m : kNewMembers) {
    o.tick(90);
    const std::size_t mark = o.prompts().mark();
    w.NewRecord();
    TypedMember t;
    // The first character decides: an empty string leaves the box as NewRecord() set it up, so a
    // proposed number or date stays.
    if (*m.number) WeekOffice::type(w.xEditPJP01, QString::fromUtf8(m.number));
    if (*m.regDate) WeekOffice::type(w.xEditPJP02, QString::fromUtf8(m.regDate));
    WeekOffice::type(w.xEditPJP03, QString::fromUtf8(m.name));
    WeekOffice::type(w.xEditPJP04, QString::fromUtf8(m.title));
    if (*m.mobile) WeekOffice::type(w.xEditPJP05, QString::fromUtf8(m.mobile));
    if (*m.telephone) WeekOffice::type(w.xEditPJP27, QString::fromUtf8(m.telephone));
    if (*m.postCode) WeekOffice::type(w.xEditPJP31, QString::fromUtf8(m.postCode));
    if (*m.line1) WeekOffice::type(w.xEditPJP32, QString::fromUtf8(m.line1));
    if (*m.line2) WeekOffice::type(w.xEditPJP33, QString::fromUtf8(m.line2));
    if (*m.remarks) WeekOffice::type(w.xEditPJP11, QString::fromUtf8(m.remarks));
    if (*m.team) w.ComboBoxPJP51->setCurrentText(QString::fromUtf8(m.team));
    if (*m.advance) WeekOffice::type(w.xEditPJP54, QString::fromUtf8(m.advance));
    if (*m.memo) w.Memo1->setPlainText(QString::fromUtf8(m.memo));
    const bool saved = w.SaveRecord();
    const QStringList told = o.prompts().since(mark);
    // A good save is silent, so a prompt fails the check even if SaveRecord() returned true.
    o.checks.that(kMembers, QStringLiteral("저장 ") + QString::fromUtf8(m.name), saved && told.isEmpty(),
                  QStringLiteral("saved %1, told: %2").arg(saved).arg(told.join(" | ")));
    // Read from the box after saving, so it holds the number the window shows, whether proposed or
    // typed.
    t.number = w.xEditPJP01->Text();
    t.regDate = *m.regDate ? QString::fromUtf8(m.regDate) : o.today().toString("yyyy.MM.dd");
    t.name = QString::fromUtf8(m.name);
    t.title = QString::fromUtf8(m.title);
    t.mobile = QString::fromUtf8(m.mobile);
    t.telephone = QString::fromUtf8(m.telephone);
    t.postCode = QString::fromUtf8(m.postCode);
    t.line1 = QString::fromUtf8(m.line1);
    t.line2 = QString::fromUtf8(m.line2);
    t.remarks = QString::fromUtf8(m.remarks);
    t.team = QString::fromUtf8(m.team);
    // Kept as digits, so "50,000" is stored as "50000".
    t.advance = Digits(QString::fromUtf8(m.advance));
    t.memo = QString::fromUtf8(m.memo);
    // The form is given the team's name, and the number belonging to it is looked up in the demo's
    // team table.
    for (const Row& r : RowsWhere(teams, "PJT02", t.team)) t.teamNo = r["PJT01"];
    o.typed.members.push_back(t);
  }
  w.close();
}

// Consultations written from calls of the log: a site, a member, a newcomer and the
// withheld call.
void WriteConsultations(WeekOffice& o) {
  auto& log = o.window<TFormKVCallerMain>();
  auto& front = o.window<TFormKVFront>();
  CallLogModel* model = log.callLogModel();
  const QStringList wanted = {QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("W")};
  // One memo for each entry of "wanted", in the same order.
  const char* const memos[] = {"내일 07시 보통인부 3명 요청\n점심 제공", "이번 주 출근 가능 여부 문의",
                               "처음 전화: 건설 일 구함", "번호 없이 전화: 다시 전화 준다고 함"};
  for (int k = 0; k < wanted.size(); ++k) {
    // The last call of the kind ("W": the withheld one).
    int row = -1;
    // Goes up from the last row and stops at the first fit, so the most recent call of the kind is
    // taken.
    for (int r = model->rowCount() - 1; r >= 0 && row < 0; --r) {
      const QString mode = model->cell(r, 9).trimmed();
      const bool withheld = model->cell(r, 8).trimmed().isEmpty();
      // A call of kind "P" with a telephone number but no customer number has no member behind it,
      // so it cannot stand for the member case.
      if (mode == QLatin1String("P") && model->cell(r, 6).trimmed().isEmpty() && !withheld) continue;
      // The withheld call also has the kind "P", so it is told apart by its empty column 8 and not
      // by its kind. The other three kinds must match and have a number.
      if (wanted[k] == QLatin1String("W") ? withheld : (mode == wanted[k] && !withheld)) row = r;
    }
    if (!o.checks.that(kLog, QStringLiteral("상담할 통화 ") + wanted[k], row >= 0)) continue;
    o.tick(120);
    // The button's handler is given no row, so the call to write up has to be made the current one
    // first.
    log.AdvStringGrid1->setCurrentIndex(model->index(row, 1));
    const QString customerNo = model->cell(row, 6);
    const QString telephone = model->cell(row, 2).trimmed();
    const std::size_t mark = o.prompts().mark();
    log.AdvSmoothButton1FroClick();
    WeekOffice::settle();
    if (!o.checks.that(kFront, QStringLiteral("창"), front.isVisible(), o.prompts().since(mark).join(" | "))) continue;
    front.NewClick();
    TypedConsultation c;
    c.date = o.today().toString("yyyy.MM.dd");
    c.time = o.clock().now().toString("HH:mm");
    // These boxes are read before anything is typed, so they show what the form took over from the
    // call. The customer number must be the one in the log.
    c.customerNo = front.xEditKVFront[10]->Text();
    o.checks.equal(kFront, QStringLiteral("고객번호 ") + wanted[k], c.customerNo.trimmed(), customerNo.trimmed());
    c.telephone = front.xEditKVFront[5]->Text();
    c.mobile = front.xEditKVFront[12]->Text();
    c.info = front.xEditKVFront[4]->Text();
    c.who = QStringLiteral("김상담");
    c.title = k == 0 ? QStringLiteral("인력요청") : QStringLiteral("문의");
    c.memo = QString::fromUtf8(memos[k]);
    WeekOffice::type(front.xEditKVFront[3], c.who);
    WeekOffice::type(front.xEditKVFront[6], c.title);
    front.Memo88->setPlainText(c.memo);
    front.SaveClick();
    // Saved means that the form has left editing and no prompt has come up since before it was
    // opened.
    o.checks.that(kFront, QStringLiteral("저장 ") + wanted[k], !front.editing() && o.prompts().since(mark).isEmpty(),
                  QStringLiteral("told: ") + o.prompts().since(mark).join(" | "));
    // For a withheld call the log shows 발신자표시제한 in place of a number, so there are no digits to
    // compare.
    if (telephone != QStringLiteral("발신자표시제한")) {
      const QString digits = Digits(telephone);
      // The call's number may land in the telephone or in the mobile box, so both are joined and
      // searched, by digits alone since the hyphens may differ.
      const QString shown = Digits(c.telephone + c.mobile);
      o.checks.that(kFront, QStringLiteral("전화번호 ") + wanted[k], shown.contains(digits),
                    QStringLiteral("the call's %1, the entry's %2 / %3").arg(telephone, c.telephone, c.mobile));
    }
    o.typed.consultations.push_back(c);
  }
  front.close();
}

}  // namespace

void Monday(WeekOffice& o) {
  o.beginDay(0, QTime(8, 30));
  // The caller-ID box is plugged in first, then chosen in the settings.
  o.checks.that(kLog, QStringLiteral("발신자표시기"), o.startBox(),
                QStringLiteral("the caller-ID box simulator did not start: ") + QString::fromUtf8(o.box().output()));
  // The settings come before the ringing because the program opens the box with them. The members
  // are registered after it, so their morning calls are still those of unknown callers, and the
  // consultations come last as they need calls in the log.
  o.step(QStringLiteral("SaveCallerSettings"));
  SaveCallerSettings(o);
  o.step(QStringLiteral("RingTheMorning"));
  RingTheMorning(o);
  o.step(QStringLiteral("RegisterMembers"));
  RegisterMembers(o);
  o.step(QStringLiteral("WriteConsultations"));
  WriteConsultations(o);
}

}  // namespace week
