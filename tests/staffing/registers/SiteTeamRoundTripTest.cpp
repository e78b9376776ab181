// The site and team registers store what their windows show: a record with every field
// filled (dates, telephones, Korean text to the last byte, its number right- or
// left-aligned) opened for a change and saved untouched is byte for byte what it was,
// apart from the search texts a save makes; and a value put into each box, saved and
// opened again, is shown as it was put in.

#include "core/data/SearchText.h"
#include "core/lib/Clock.h"
#include "core/ui/xEdit.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"
#include "tests/StoredRecord.h"
#include "tests/staffing/registers/MasterBlock.h"
#include "tests/staffing/registers/SiteTeamFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace sitetest;
using storedrecord::fullWidth;

namespace {

// Runs the site and team registers through the same two checks, driven by one data description for
// each register. A record is written straight into the table, then opened in the register's own
// window, put into change with EditClick and saved with SaveClick. After that either the stored
// bytes are compared with those from before, or the boxes of a second window are compared with the
// expected texts. The fixture gives both tests a data folder, a fixed clock and one area code, and
// they must store the record before a window can show it.
struct Typed {
  const char* field;
  QString typed;  // put into the box
  QString shown;  // what the box shows after the save, reopened
};

// Holds what differs between the two registers, so the tests loop over families and never name a
// form or a field themselves.
struct Family {
  const char* name;
  storedrecord::Opener open;
  const char* numberField;
  // A factory and not a form, because each opening needs a fresh window: a reused one could show
  // text left in its boxes and not what the table holds.
  std::function<std::unique_ptr<SiteTeamForm>()> window;
  // Every field of the stored record but the number and the master block.
  std::vector<std::pair<const char*, QString>> record;
  // Set by every save from the entry: the telephone and address search texts.
  std::set<std::string> setBySave;
  // Fields of the record that are missing here, such as PJS21 or PJT41, are not typed into and go
  // through the save with their stored value.
  std::vector<Typed> typed;
};

std::vector<Family> Families() {
  const QString email = QStringLiteral("office@daehan-construction.co.kr");  // 32 bytes
  std::vector<Family> out;
  // Telephone and post-code boxes show their own layout, so typed and shown can differ. The area
  // code takes four places, "02" and two blanks, and the last part is filled up with a blank. Five
  // digits "06236" fall into a three-and-three layout as "062-36 ". KVM35 is filled in the record
  // and typed empty, which tests that a number can be cleared.
  out.push_back({"site", OpenSiteTable, "KVM05", [] { return std::make_unique<TFormPJSite>(); },
                 {{"KVM01", fullWidth(QStringLiteral("대한건설주식회사"), 28)},
                  {"KVM07", QStringLiteral("2025.01.02")},
                  {"KVM18", email},
                  {"KVM27", QStringLiteral("02  -555-0147")},
                  {"KVM31", QStringLiteral("135-080")},
                  {"KVM32", fullWidth(QStringLiteral("서울강남구역삼동"), 40)},
                  {"KVM33", fullWidth(QStringLiteral("테헤란로빌딩층호"), 50)},
                  {"KVM35", QStringLiteral("031 -123-4567")},
                  {"PJS01", fullWidth(QStringLiteral("김담당자"), 10)},
                  {"PJS02", QStringLiteral("010-1234-5678")},
                  {"PJS03", fullWidth(QStringLiteral("이대표님"), 10)},
                  {"PJS04", QStringLiteral("011-234-5678")},
                  {"PJS11", fullWidth(QStringLiteral("야간작업가능"), 32)},
                  {"PJS21", QStringLiteral("자동이체")},
                  {"PJS41", QStringLiteral("강남")},
                  {"PJS42", QStringLiteral("B")}},
                 {"KVM55", "KVM66"},
                 {{"KVM01", QStringLiteral("새현장"), QStringLiteral("새현장")},
                  {"KVM07", QStringLiteral("2026.03.14"), QStringLiteral("2026.03.14")},
                  {"KVM18", QStringLiteral("new@example.kr"), QStringLiteral("new@example.kr")},
                  {"KVM27", QStringLiteral("02  -777-1234"), QStringLiteral("02  -777-1234 ")},
                  {"KVM31", QStringLiteral("06236"), QStringLiteral("062-36 ")},
                  {"KVM32", QStringLiteral("서울 서초구"), QStringLiteral("서울 서초구")},
                  {"KVM33", QStringLiteral("1-2 3층"), QStringLiteral("1-2 3층")},
                  {"KVM35", QString(), QString()},
                  {"PJS01", QStringLiteral("박담당"), QStringLiteral("박담당")},
                  {"PJS02", QStringLiteral("01"), QString()},  // the mobile prefix alone: no number
                  {"PJS03", QStringLiteral("최대표"), QStringLiteral("최대표")},
                  {"PJS04", QStringLiteral("010-9876-5432"), QStringLiteral("010-9876-5432")},
                  {"PJS11", QStringLiteral("주말만"), QStringLiteral("주말만")}}});
  // PJT05 and PJT31 are filled in the record and typed empty, so clearing is tested for a mobile
  // number and for a post code.
  out.push_back({"team", OpenTeamTable, "PJT01", [] { return std::make_unique<TFormPJTeam>(); },
                 {{"PJT02", fullWidth(QStringLiteral("강남일팀"), 14)},
                  {"PJT03", QStringLiteral("2025.01.02")},
                  {"PJT04", fullWidth(QStringLiteral("박팀장님"), 10)},
                  {"PJT05", QStringLiteral("010-2222-3333")},
                  {"PJT10", fullWidth(QStringLiteral("서울가"), 32)},
                  {"PJT11", fullWidth(QStringLiteral("목공전문"), 32)},
                  {"PJT18", email},
                  {"PJT19", QStringLiteral("800101-1234567")},
                  {"PJT27", QStringLiteral("02  -555-0148")},
                  {"PJT31", QStringLiteral("135-081")},
                  {"PJT32", fullWidth(QStringLiteral("서울강남구역삼동"), 40)},
                  {"PJT33", fullWidth(QStringLiteral("테헤란로빌딩층호"), 50)},
                  {"PJT41", QStringLiteral("강남")}},
                 {"KVM55", "KVM66"},
                 {{"PJT02", QStringLiteral("서초팀"), QStringLiteral("서초팀")},
                  {"PJT03", QStringLiteral("2026.03.14"), QStringLiteral("2026.03.14")},
                  {"PJT04", QStringLiteral("정팀장"), QStringLiteral("정팀장")},
                  {"PJT05", QString(), QString()},
                  {"PJT10", QStringLiteral("12가3456"), QStringLiteral("12가3456")},
                  {"PJT11", QStringLiteral("야간"), QStringLiteral("야간")},
                  {"PJT18", QStringLiteral("team@example.kr"), QStringLiteral("team@example.kr")},
                  {"PJT19", QStringLiteral("850505-2345678"), QStringLiteral("850505-2345678")},
                  {"PJT27", QStringLiteral("031 -765-4321"), QStringLiteral("031 -765-4321 ")},
                  {"PJT31", QString(), QString()},
                  {"PJT32", QStringLiteral("경기 수원시"), QStringLiteral("경기 수원시")},
                  {"PJT33", QStringLiteral("9"), QStringLiteral("9")}}});
  return out;
}

// The test environment base supplies the home folder and the scripted prompts. A new fixture
// object is made for each test, but within a test both families work in the same folder.
class SiteTeamRoundTripTest : public ::testing::Test, protected TestEnvironment {
 protected:
  void SetUp() override {
    // The folder has to exist before the area table below, or a table opened by store(), can be
    // used.
    MakeFolder(home.path());
    // With the time fixed, whatever the forms read from this clock is the same on every run.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 0))));
    DataSet areas;
    OpenAreaTable(home.path(), areas, false);
    // The same code stands in PJS41 and PJT41 of the filled records, so their area is one the
    // table knows.
    AddRecord(areas, {{"CODE", QStringLiteral("강남")}});
  }
  // Takes the fixed clock away again, so that it does not carry over to tests run later in the
  // same process.
  void TearDown() override { appclock::install(nullptr); }
  // The family's record with every field filled, under this number.
  void store(const Family& f, const QString& number) {
    // Writes through the table and not through the form, so the starting bytes owe nothing to the
    // code being tested.
    DataSet t;
    f.open(home.path(), t, false, false);
    t.cursor().append();
    // The number is kept apart from the field list because the same record is stored under more
    // than one number.
    t.setText(f.numberField, number);
    for (const auto& [field, value] : f.record) t.setText(field, value);
    for (const auto& [field, value] : masterblock::Filled()) t.setText(field, value);
    // Given up only after the last field is written; the window opened next needs the record for
    // its own change.
    t.cursor().unlockRecord();
  }
  std::unique_ptr<SiteTeamForm> open(const Family& f, const QString& number) {
    auto w = f.window();
    w->setLockTimeout(300);
    w->show();
    QCoreApplication::processEvents();
    // The first argument is left empty, so the record is found by its number alone. This is EXPECT
    // because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(w->ShowRecord(QString(), number));
    return w;
  }
};

TEST_F(SiteTeamRoundTripTest, ASaveWithoutAChangeKeepsEveryByte) {
  for (const Family& f : Families()) {
    // Both numbers are ten characters wide, four digits with six blanks before or behind. They
    // differ in their digits too, so the two records can stand in one table.
    for (const QString number : {QStringLiteral("      4401"), QStringLiteral("4402      ")}) {
      SCOPED_TRACE(std::string(f.name) + " '" + number.toStdString() + "'");
      store(f, number);
      const storedrecord::Bytes before = storedrecord::find(f.open, home.path(), f.numberField, number);
      // Stops here if the record was not found, since a comparison with nothing would say nothing
      // about the save.
      ASSERT_FALSE(before.empty());
      auto w = open(f, number);
      // The blanks must reach the box as stored; a number trimmed or shifted here would be saved
      // with another alignment.
      ASSERT_EQ(w->edit(QString::fromLatin1(f.numberField))->Text(), number);
      w->EditClick();
      ASSERT_TRUE(w->SaveClick()) << prompts->lastText().toStdString();
      const storedrecord::Bytes after = storedrecord::find(f.open, home.path(), f.numberField, number);
      // The list names the fields that differ, leaving out the two search texts, which the save
      // works out anew from the entry.
      EXPECT_EQ(storedrecord::differences(before, after, f.setBySave), std::vector<std::string>{})
          << "saved without a change" << storedrecord::joined(storedrecord::differences(before, after, f.setBySave));
      w->close();
    }
  }
}

TEST_F(SiteTeamRoundTripTest, WhatIsPutIntoEachBoxIsShownAfterTheSave) {
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    const QString number = QStringLiteral("      4401");
    store(f, number);
    {
      // The inner block destroys the first window before the second is opened, so the texts
      // checked below come from the table and not from boxes still holding them.
      auto w = open(f, number);
      w->EditClick();
      for (const Typed& t : f.typed) w->edit(QString::fromLatin1(t.field))->SetText(t.typed);
      ASSERT_TRUE(w->SaveClick()) << prompts->lastText().toStdString();
      w->close();
    }
    auto w = open(f, number);
    // Compared with shown and not with typed, as the layout of a box may change the text: "01" in
    // PJS02 comes back empty.
    for (const Typed& t : f.typed) EXPECT_EQ(w->edit(QString::fromLatin1(t.field))->Text(), t.shown) << t.field;
    // An empty telephone box stores blank, not its marks.
    const storedrecord::Bytes stored = storedrecord::find(f.open, home.path(), f.numberField, number);
    // This takes in KVM35 and PJS02 for the site, PJT05 and PJT31 for the team. Dashes or a lone
    // "01" left in the field would fail here even though the box looks empty.
    for (const Typed& t : f.typed)
      if (t.shown.isEmpty())
        EXPECT_TRUE(QByteArray::fromStdString(stored.at(t.field)).trimmed().isEmpty())
            << t.field << " '" << stored.at(t.field) << "'";
    w->close();
  }
}

}  // namespace
