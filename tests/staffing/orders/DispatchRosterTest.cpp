// The dispatch roster: which clocked-in members it lists for a day, in what order,
// the buttons that narrow the list, and what it hands to order entry.

#include "core/data/FieldKey.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/print/WorkbookReader.h"
#include "staffing/orders/DispatchRoster.h"
#include "staffing/orders/OrderGrid.h"
#include "staffing/orders/PJOrderPart.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/orders/OrderTestFixture.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// One attendance row of the fixture, filled by position, so the order of the fields matters. Day
// and attendance decide whether ListRoster lists the row, points and the end date and time decide
// where it stands, and status decides whether it may be picked.
struct Member {
  const char* day;
  const char* no;
  const char* name;
  const char* age;
  const char* area;
  const char* team;
  const char* attendance;
  const char* status;  // PJG18
  double points;
  const char* endDate;
  const char* endTime;
};

// The roster of the fixture. Day 2026.03.14 unless said.
const Member kRoster[] = {
    {"2026.03.14", "M01", "가", "20대", "강남", "강남1팀", "출근", "", 3.0, "2026.03.14", "10:00"},
    {"2026.03.14", "M02", "나", "30대", "강남", "강남2팀", "출근", "진행", 1.0, "", ""},
    {"2026.03.14", "M03", "다", "20대", "서초", "서초팀", "출근", "완료", 2.0, "2026.03.14", "09:00"},
    {"2026.03.14", "M04", "라", "40대", "강남", "강남1팀", "결근", "", 0.0, "", ""},
    {"2026.03.14", "M05", "마", "30대", "강남", "강남1팀", "출근", "접수", 0.5, "2026.03.14", "08:00"},
    {"2026.03.13", "M06", "바", "20대", "강남", "강남1팀", "출근", "", 0.0, "", ""},
    {"2026.03.14", "M07", "사", "20대", "서초", "서초팀", "출근", "교체", 1.0, "2026.03.13", "23:00"},
    {"2026.03.15", "M08", "아", "20대", "강남", "강남1팀", "출근", "", 0.0, "", ""},
};

// Writes kRoster to the attendance table and a matching row to the member register. Both are
// needed: when ListRoster is given the register, it drops an attendance row whose number is not
// found there. The folder must already hold the tables.
void AddRoster(const QString& folder) {
  DataSet roster;
  OpenAttendanceTable(folder, roster, false);
  for (const Member& m : kRoster) {
    roster.cursor().append();
    roster.setText("PJG00", QString::fromUtf8(m.day));
    // Numbers are stored right-aligned in ten characters, so "M01" becomes seven blanks and M01;
    // the picking test expects that padding to survive.
    roster.setText("PJG01", QString::fromUtf8(m.no).rightJustified(10));
    roster.setText("PJG02", QString::fromUtf8(m.name));
    roster.setText("PJG03", QString::fromUtf8(m.age));
    roster.setText("PJG05", QString::fromUtf8(m.area));
    roster.setText("PJG06", QString::fromUtf8(m.team));
    roster.setText("PJG21", QString::fromUtf8(m.attendance));
    roster.setText("PJG18", QString::fromUtf8(m.status));
    roster.setText("PJG16", QString::fromUtf8(m.endDate));
    roster.setText("PJG17", QString::fromUtf8(m.endTime));
    roster.cursor().setNumber("PJG11", m.points);
    // The same advance for everyone; the listing test expects it back as " 12,500", grouped and
    // filled to seven characters.
    roster.cursor().setNumber("PJG22", 12500);
    roster.cursor().unlockRecord();
  }
  // Each row's member is in the member register.
  DataSet members;
  OpenMemberTable(folder, members, false);
  for (const Member& m : kRoster) {
    members.cursor().append();
    members.setText("PJP01", QString::fromUtf8(m.no).rightJustified(10));
    members.setText("PJP03", QString::fromUtf8(m.name));
    members.cursor().unlockRecord();
  }
}

// Reduces rows to their names in list order, so one comparison checks both the selection and the
// sorting. The names are trimmed because the stored text may carry padding.
QStringList Names(const std::vector<RosterRow>& rows) {
  QStringList names;
  for (const RosterRow& r : rows) names << r.name.trimmed();
  return names;
}

// Gives each test a folder of its own with the eight roster rows. Five of them are listed on
// 2026.03.14: M04 is absent, and M06 and M08 belong to the days before and after.
class DispatchRosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder comes first, since AddRoster opens tables inside it.
    ordertest::MakeDataFolder(env.home.path());
    AddRoster(env.home.path());
  }
  TestEnvironment env;
};

TEST_F(DispatchRosterTest, ListingByFilterAndOrder) {
  const QString all = kRosterAll;
  // Each case sets the whole filter and gives the names in the expected order. By points that is 마
  // 0.5, 나 1.0, 사 1.0, 다 2.0, 가 3.0; 나 precedes 사 only because its record comes first.
  const struct {
    const char* name;
    QString area, team, age;
    bool waiting;
    QStringList expected;
  } cases[] = {
      // 출근 only, the day's rows only; by points, equal points in record order.
      {"all by points", all, all, all, false, {"마", "나", "사", "다", "가"}},
      // Waiting time: blank ends first, then the earliest end.
      {"all by waiting", all, all, all, true, {"나", "사", "마", "다", "가"}},
      {"area", QStringLiteral("강남"), all, all, false, {"마", "나", "가"}},
      {"area and team", QStringLiteral("강남"), QStringLiteral("강남1팀"), all, false, {"마", "가"}},
      {"age", all, all, QStringLiteral("20대"), false, {"사", "다", "가"}},
      {"nobody", QStringLiteral("송파"), all, all, false, {}},
  };
  DataSet roster;
  OpenAttendanceTable(env.home.path(), roster, false);
  for (const auto& c : cases) {
    RosterFilter f;
    f.area = c.area;
    f.team = c.team;
    f.age = c.age;
    f.byWaitingTime = c.waiting;
    EXPECT_EQ(Names(ListRoster(roster, ordertest::kDay, f)), c.expected) << c.name;
  }
  // A filter left at its defaults lists the same five rows by points as the first case, which is
  // what the row indexes below rely on.
  RosterFilter f;
  // Five rows qualify, so a limit of 2 has to cut the list.
  EXPECT_EQ(ListRoster(roster, ordertest::kDay, f, 2).size(), 2u) << "the limit";
  const std::vector<RosterRow> rows = ListRoster(roster, ordertest::kDay, f);
  EXPECT_TRUE(RosterRowBusy(rows[0]));   // 마 접수
  EXPECT_TRUE(RosterRowBusy(rows[1]));   // 나 진행
  EXPECT_FALSE(RosterRowBusy(rows[2]));  // 사 교체
  EXPECT_EQ(rows[4].advance, " 12,500");
}

// A member deleted after clocking in is not offered: its attendance row stays in the
// table (the register keeps it) but names no member; a member whose number another
// DBF program stored left-aligned is offered.
TEST_F(DispatchRosterTest, ADeletedMembersRowIsNotOffered) {
  DataSet roster, members;
  OpenAttendanceTable(env.home.path(), roster, false);
  OpenMemberTable(env.home.path(), members, false);
  // The register is the last argument, so the row limit has to be spelled out; 1000 is far above
  // the five rows and cuts nothing.
  EXPECT_EQ(Names(ListRoster(roster, ordertest::kDay, RosterFilter{}, 1000, &members)),
            (QStringList{"마", "나", "사", "다", "가"}));
  // SeekNumber finds the padded number from the bare "M07", and the cursor then stands on the
  // record to be locked and removed.
  ASSERT_TRUE(SeekNumber(members, "PJP01", QStringLiteral("M07")));
  members.cursor().lockRecord();
  members.cursor().remove();
  ASSERT_TRUE(SeekNumber(members, "PJP01", QStringLiteral("M01")));
  members.cursor().lockRecord();
  // The register now holds M01 left-aligned while the attendance row still has it right-aligned. 가
  // stays in the list below only if the two are matched regardless of padding.
  members.setText("PJP01", QStringLiteral("M01       "));
  members.cursor().unlockRecord();
  EXPECT_EQ(Names(ListRoster(roster, ordertest::kDay, RosterFilter{}, 1000, &members)),
            (QStringList{"마", "나", "다", "가"}));
  // Without the member table every clocked-in row is listed, as before.
  EXPECT_EQ(ListRoster(roster, ordertest::kDay, RosterFilter{}).size(), 5u);
}

// Checks PickRosterRows without a window: which ticked rows reach the array, which fields they
// carry, and what happens at 40 and beyond.
TEST_F(DispatchRosterTest, PickingHandsOverTickedFreeMembersUpTo40) {
  DataSet roster;
  OpenAttendanceTable(env.home.path(), roster, false);
  const std::vector<RosterRow> rows = ListRoster(roster, ordertest::kDay, RosterFilter{});
  TPartArray picked;
  QString message;
  // Rows and ticks go by the same index: 마, 나, 사 and 가 are ticked, 다 is not. 마 (접수) and 나 (진행) are
  // busy and fall out, which leaves 사 and 가.
  ASSERT_TRUE(PickRosterRows(rows, {true, true, true, false, true}, picked, &message));
  ASSERT_EQ(picked.count(), 2) << "busy members are never picked";
  // The picked array counts from 1, unlike the rows.
  EXPECT_EQ(picked.at(1).MemberName.trimmed(), QStringLiteral("사"));
  EXPECT_EQ(picked.at(1).MemberNo, "       M07");
  EXPECT_EQ(picked.at(1).AgeClass, QStringLiteral("20대"));
  EXPECT_EQ(picked.at(1).Area, QStringLiteral("서초"));
  EXPECT_EQ(picked.at(1).DispatchStatus, QStringLiteral("교체"));
  EXPECT_EQ(picked.at(2).MemberName.trimmed(), QStringLiteral("가"));

  // Row 4 is 가, who is free, so all 45 copies count towards the limit.
  std::vector<RosterRow> many(45, rows[4]);
  std::vector<bool> ticked(45, true);
  // Forty rows against 45 ticks: the surplus ticks have no row and do no harm, and exactly 40 is
  // still accepted.
  EXPECT_TRUE(PickRosterRows({many.begin(), many.begin() + 40}, ticked, picked, &message));
  EXPECT_EQ(picked.count(), 40);
  // Over the limit the call fails as a whole instead of cutting the list at 40. The array still
  // held 40 entries from the call before, so the count of 0 shows that it is emptied.
  EXPECT_FALSE(PickRosterRows(many, ticked, picked, &message));
  EXPECT_EQ(picked.count(), 0);
  EXPECT_TRUE(message.contains(QStringLiteral("40명"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("45명")));
}

// The window: business day, buttons and picking.
class RosterWindowTest : public DispatchRosterTest {
 protected:
  void SetUp() override {
    DispatchRosterTest::SetUp();
    // The window is given no folder by these tests; this setting names the test's data folder as
    // the server.
    env.home.write("LOG/KVUSER.INI", QByteArray("[SERVER]\r\nServerName=") + env.home.path().toUtf8() + "\r\n");
    // One minute before 13:00 on the 15th, when the business day is still the 14th, the day of
    // most roster rows.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 15), QTime(12, 59))));
    AddClasses();
  }
  // The installed clock outlives the fixture object, so it is taken out again before another test
  // runs.
  void TearDown() override { appclock::install(nullptr); }
  // Fills the class tables behind the filter buttons: two areas, three age classes and three
  // teams. The counts matter, because the tests check which buttons are hidden for want of an
  // entry.
  void AddClasses() {
    DataSet areas, ages, teams;
    OpenAreaTable(env.home.path(), areas, false);
    int seq = 0;
    for (const char* a : {"강남", "서초"}) {
      areas.cursor().append();
      areas.cursor().setNumber("SEQ", ++seq);
      areas.setText("CODE", QString::fromUtf8(a));
      areas.cursor().setNumber("FCOLOR", 0xFFFFFF);
      // Colours keep red in the lowest byte, so 0x800000 is a dark blue, checked later as
      // QColor(0, 0, 0x80).
      areas.cursor().setNumber("COLOR", 0x800000);
      areas.cursor().unlockRecord();
    }
    OpenAgeClassTable(env.home.path(), ages, false);
    seq = 0;
    for (const char* a : {"20대", "30대", "40대"}) {
      ages.cursor().append();
      ages.cursor().setNumber("SEQ", ++seq);
      // The code is the first two characters, "20" for "20대". The grid shows this code, while the
      // filter and the attendance rows use the full text in BIGO.
      ages.setText("CODE", QString::fromUtf8(a).left(2));
      ages.setText("BIGO", QString::fromUtf8(a));
      ages.cursor().unlockRecord();
    }
    OpenTeamTable(env.home.path(), teams, false);
    int n = 0;
    // The first element names the pair type so that the others can be plain braces. The second
    // value ties a team to its area: 강남 has two teams, 서초 one.
    for (auto [name, area] : {std::pair{"강남1팀", "강남"}, {"강남2팀", "강남"}, {"서초팀", "서초"}}) {
      teams.cursor().append();
      teams.setText("PJT01", QString::number(++n).rightJustified(10));
      teams.setText("PJT02", QString::fromUtf8(name));
      teams.setText("PJT41", QString::fromUtf8(area));
      teams.cursor().unlockRecord();
    }
  }
};

// The day comes from BusinessDay if set, then from the stored SetDate, and last from the clock,
// where the date changes at 13:00 instead of midnight. In the last case the clock gives the 14th
// and the file the 13th, yet the given 15th is shown.
TEST_F(RosterWindowTest, BusinessDayOfTheRoster) {
  const struct {
    int hour, minute;
    const char* stored;
    const char* given;
    const char* shown;
  } cases[] = {
      {12, 59, nullptr, nullptr, "영업일 2026.03.14 (토)"},
      {13, 0, nullptr, nullptr, "영업일 2026.03.15 (일)"},
      {13, 0, "2026.03.14", nullptr, "영업일 2026.03.14 (토)"},
      {12, 59, "2026.03.13", "2026.03.15", "영업일 2026.03.15 (일)"},  // order entry's day wins
  };
  for (const auto& c : cases) {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 15), QTime(c.hour, c.minute))));
    // Makes a null stored day mean that there is no stored day, whatever an earlier case has left
    // in the folder.
    QFile::remove(env.home.file("LOG/KVSTRING.INI"));
    if (c.stored) env.home.write("LOG/KVSTRING.INI", QByteArray("[PjOrder]\r\nSetDate=") + c.stored + "\r\n");
    TFormPJOrderPart roster;
    // Set before show(), as in the other window tests, so that the window opens on this day.
    if (c.given) roster.BusinessDay = QString::fromLatin1(c.given);
    roster.show();
    EXPECT_EQ(roster.SpeedButtonDate->text(), QString::fromUtf8(c.shown)) << c.hour << ":" << c.minute;
    roster.reject();
  }
}

// One window is clicked through in sequence, so each expectation builds on the filters left by the
// clicks before it.
TEST_F(RosterWindowTest, ButtonsNarrowTheList) {
  TFormPJOrderPart roster;
  roster.BusinessDay = ordertest::kDay;
  roster.show();
  // An area is chosen at the start, and with it its first team.
  EXPECT_EQ(roster.AreaFilter, QStringLiteral("강남"));
  EXPECT_EQ(roster.TeamFilter, QStringLiteral("강남1팀"));
  EXPECT_EQ(roster.LabelShow->text(), QStringLiteral("강남 > 강남1팀 > 전체"));
  EXPECT_EQ(Names(roster.rows()), (QStringList{"마", "가"}));
  EXPECT_EQ(roster.AdvSmoothButtonTeam[0]->text(), QStringLiteral("강남1팀"));
  EXPECT_EQ(roster.AdvSmoothButtonTeam[1]->text(), QStringLiteral("강남2팀"));
  EXPECT_EQ(roster.AdvSmoothButtonTeam[2]->text(), "");
  // 전체 of the team row widens it to every team of the area.
  roster.AdvSmoothButtonTeam[10]->click();
  EXPECT_EQ(Names(roster.rows()), (QStringList{"마", "나", "가"}));
  // Another area selects its first team.
  roster.AdvSmoothButtonArea[1]->click();
  EXPECT_EQ(roster.TeamFilter, QStringLiteral("서초팀"));
  EXPECT_EQ(Names(roster.rows()), (QStringList{"사", "다"}));
  // Three age classes: buttons 1 to 3 and 전체.
  EXPECT_FALSE(roster.AdvSmoothButtonAge[0]->isHidden());
  EXPECT_FALSE(roster.AdvSmoothButtonAge[2]->isHidden());
  EXPECT_TRUE(roster.AdvSmoothButtonAge[3]->isHidden());
  EXPECT_TRUE(roster.AdvSmoothButtonAge[4]->isHidden());
  EXPECT_FALSE(roster.AdvSmoothButtonAge[5]->isHidden());
  EXPECT_TRUE(roster.AdvSmoothButtonArea[2]->isHidden()) << "two areas: buttons after them hidden";
  // Choosing every area also resets the team to 전체, as the label below shows; otherwise 서초팀 would
  // still narrow the list.
  roster.AdvSmoothButtonArea[10]->click();  // 전체
  roster.AdvSmoothButtonAge[0]->click();    // 20대
  EXPECT_EQ(roster.LabelShow->text(), QStringLiteral("전체 > 전체 > 20대"));
  EXPECT_EQ(Names(roster.rows()), (QStringList{"사", "다", "가"}));
  // Among those in their 20s waiting time gives the same order as points: 사 ended on the 13th, 다
  // at 09:00, 가 at 10:00. Only the wider list after the next click tells the two orders apart,
  // with 나 and her blank end first.
  roster.RadioButtonWait->click();
  EXPECT_EQ(Names(roster.rows()), (QStringList{"사", "다", "가"}));
  roster.AdvSmoothButtonAge[5]->click();
  EXPECT_EQ(Names(roster.rows()), (QStringList{"나", "사", "마", "다", "가"}));
  // Busy members have no box and no text.
  QAbstractItemModel* m = roster.AdvStringGrid1->model();
  // In waiting order row 0 is 나, who is busy with 진행, and row 1 is 사, who is free.
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "");
  EXPECT_FALSE(m->data(m->index(0, 1), Qt::CheckStateRole).isValid());
  EXPECT_EQ(m->data(m->index(1, 1)).toString(), QStringLiteral("선택"));
  EXPECT_EQ(m->data(m->index(1, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(m->data(m->index(1, 3)).toString(), QStringLiteral("20")) << "age code";
  EXPECT_EQ(m->data(m->index(1, 5), Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 0x80)) << "area colours";
  roster.reject();
}

// The roster saved as a workbook carries the 파견 ticks as the grid shows them: "V"
// for a ticked member, blank for one not ticked and for a busy one (no box).
TEST_F(RosterWindowTest, WorkbookCarriesTheTicks) {
  TFormPJOrderPart roster;
  roster.BusinessDay = ordertest::kDay;
  roster.PickEnabled = true;
  roster.show();
  roster.AdvSmoothButtonArea[10]->click();
  QAbstractItemModel* m = roster.AdvStringGrid1->model();
  ASSERT_EQ(roster.rows().size(), 5u);
  ASSERT_FALSE(m->data(m->index(0, 1), Qt::CheckStateRole).isValid());  // busy
  // In points order rows 0 and 1 are the busy 마 and 나, and row 2 is 사, the first that can be
  // ticked.
  m->setData(m->index(2, 1), Qt::Checked, Qt::CheckStateRole);
  const QString path = env.home.file("DOC/roster.xlsx");
  // Queues the path that the save prompt will be answered with, so no dialog waits for input.
  env.prompts->fileAnswers = {path};
  ASSERT_EQ(SaveOrderGrid(roster.AdvStringGrid1, QStringLiteral("BRIVOK-파견관리")), path);
  const workbook::Result r = workbook::readActiveSheet(path);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  // A heading row and five members, so grid row 2 is sheet row 3 and index 2 of the lists below.
  ASSERT_EQ(r.sheet.rowCount(), 6);
  EXPECT_EQ(r.sheet.cell(0, 1), QStringLiteral("파견"));
  QStringList ticks, names;
  for (int row = 1; row <= 5; ++row) {
    ticks << r.sheet.cell(row, 1);
    names << r.sheet.cell(row, 2);
  }
  EXPECT_EQ(ticks, (QStringList{"", "", "V", "", ""}));
  // Ties the "V" to the right member: the sheet has to keep the grid's row order.
  EXPECT_EQ(names[2], m->data(m->index(2, 2)).toString());
  roster.reject();
}

TEST_F(RosterWindowTest, NoClassTablesStartAtAll) {
  // Removed after SetUp has filled them and before the window is built, so the window meets a
  // folder without class tables.
  for (const char* t : {"PJTBL01.DBF", "PJTBL02.DBF", "PJT.DBF"}) QFile::remove(env.home.file(t));
  TFormPJOrderPart roster;
  roster.BusinessDay = ordertest::kDay;
  roster.show();
  EXPECT_EQ(roster.AreaFilter, kRosterAll);
  EXPECT_EQ(roster.TeamFilter, kRosterAll);
  // Without classes nothing narrows the list, so the day's five rows are still offered.
  EXPECT_EQ(roster.rows().size(), 5u);
  EXPECT_TRUE(roster.AdvSmoothButtonArea[0]->isHidden());
  EXPECT_FALSE(env.prompts->texts("ok").isEmpty()) << "the missing tables are told";
  roster.reject();
}

// Follows one tick from the grid to the Picked array, and the current row to the member register.
TEST_F(RosterWindowTest, PickingAndTheMemberRegister) {
  TFormPJOrderPart roster;
  roster.BusinessDay = ordertest::kDay;
  roster.PickEnabled = true;
  roster.show();
  roster.AdvSmoothButtonArea[10]->click();
  QAbstractItemModel* m = roster.AdvStringGrid1->model();
  ASSERT_EQ(roster.rows().size(), 5u);
  // Only column 1 takes a tick; the name column refuses the change and returns false.
  EXPECT_FALSE(m->setData(m->index(0, 2), Qt::Checked, Qt::CheckStateRole));
  m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole);  // busy: nothing
  m->setData(m->index(2, 1), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(m->data(m->index(2, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  // 멤버관리 without a member register: told, nothing else.
  roster.AdvStringGrid1->setCurrentIndex(m->index(2, 2));
  roster.SpeedButtonPart->click();
  EXPECT_EQ(env.prompts->lastText(), QStringLiteral("멤버관리 창은 아직 이 시스템에서 열 수 없습니다."));
  QString shown;
  // Once this callback is set, the same button passes it the row's member number instead of
  // showing the message.
  roster.ShowMember = [&](const QString& no) { shown = no; };
  roster.SpeedButtonPart->click();
  EXPECT_EQ(shown.trimmed(), "M07");
  roster.BitBtnSaveOk->click();
  EXPECT_EQ(roster.result(), QDialog::Accepted);
  ASSERT_EQ(roster.PickedCount, 1);
  EXPECT_EQ(roster.Picked.at(1).MemberNo.trimmed(), "M07");
}

// Refusal at the limit must not cost the user the ticks: the window stays open, some are taken
// away, and the second attempt succeeds.
TEST_F(RosterWindowTest, MoreThanFortyTicksKeepTheRosterOpen) {
  {
    // The inner block closes both tables before the window opens its own.
    DataSet r;
    OpenAttendanceTable(env.home.path(), r, false);
    DataSet members;
    OpenMemberTable(env.home.path(), members, false);
    for (int i = 0; i < 41; ++i) {
      // Gives X00 to X40, right-aligned to ten characters like the other numbers.
      const QString number = QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0')).rightJustified(10);
      r.cursor().append();
      r.setText("PJG00", ordertest::kDay);
      r.setText("PJG01", number);
      r.setText("PJG02", QStringLiteral("추가%1").arg(i));
      r.setText("PJG21", QStringLiteral("출근"));
      r.cursor().unlockRecord();
      members.cursor().append();
      // The added members need register rows too, or the roster could drop them as deleted
      // members.
      members.setText("PJP01", number);
      members.cursor().unlockRecord();
    }
  }
  TFormPJOrderPart roster;
  roster.BusinessDay = ordertest::kDay;
  roster.PickEnabled = true;
  roster.show();
  roster.AdvSmoothButtonArea[10]->click();
  int ticked = 0;
  for (int row = 0; row < int(roster.rows().size()); ++row)
    if (!RosterRowBusy(roster.rows()[std::size_t(row)])) {
      // The row number is the index into rows(), which ticking leaves in place. With 41 added
      // members plus 사 and 가, more than 40 are ticked.
      roster.SetTicked(row, true);
      ++ticked;
    }
  ASSERT_GT(ticked, 40);
  roster.BitBtnSaveOk->click();
  EXPECT_TRUE(roster.isVisible());
  EXPECT_EQ(roster.PickedCount, 0);
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("40명까지만")));
  // Takes away just the excess; with 43 ticked that is rows 0 to 2. These must be ticked rows for
  // the count to reach 40, and they are: the added members have no points and so stand ahead of
  // the busy 마 with 0.5.
  for (int row = 0; row < ticked - 40; ++row) roster.SetTicked(row, false);
  roster.BitBtnSaveOk->click();
  EXPECT_EQ(roster.result(), QDialog::Accepted);
  EXPECT_EQ(roster.PickedCount, 40);
}

// With picking disabled the roster can only be looked at: the accept button is off, and leaving
// rejects the dialog with nothing picked.
TEST_F(RosterWindowTest, CancelPicksNothing) {
  TFormPJOrderPart roster;
  roster.BusinessDay = ordertest::kDay;
  roster.PickEnabled = false;
  roster.show();
  EXPECT_FALSE(roster.BitBtnSaveOk->isEnabled());
  roster.BitBtnExit->click();
  EXPECT_EQ(roster.result(), QDialog::Rejected);
  EXPECT_EQ(roster.PickedCount, 0);
}

}  // namespace
