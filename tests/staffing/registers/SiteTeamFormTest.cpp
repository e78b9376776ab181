// The site and team register windows: a call's record and its highlighted phone
// field, a new site from a call and the call linked once, pending edits, hooks that
// arrive while a question is open, deletes, pictures and the members grid.
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"

#include "core/lib/Clock.h"
#include "core/lib/Paths.h"
#include "core/lib/PhoneNumbers.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "tests/staffing/attachments/MetafileSamples.h"
#include "tests/staffing/registers/OtherWorkstation.h"
#include "tests/staffing/registers/SiteTeamFixture.h"

#include <QRadioButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace sitetest;

namespace {

// Answers like ScriptedPrompter, after running `during` once while the first Yes/No
// question is open (a call arriving while the user reads it).
class InterruptingPrompter : public ScriptedPrompter {
 public:
  std::function<void()> during;
  bool messageYesNo(const QString& text) override {
    if (during) {
      auto fn = std::move(during);
      during = nullptr;
      fn();
    }
    return ScriptedPrompter::messageYesNo(text);
  }
};

class SiteTeamFormTest : public ::testing::Test, protected TestEnvironment {
 protected:
  QString folder;
  void SetUp() override {
    folder = home.path();
    MakeFolder(folder);
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2025, 5, 6), QTime(10, 0))));
    DataSet sites;
    OpenSiteTable(folder, sites, false);
    AddRecord(sites, {{"KVM05", Stored("1")}, {"KVM01", QStringLiteral("가나건설")}, {"PJS02", "010-1111-2222"},
                      {"PJS04", "010-3333-4444"}, {"KVM27", "02  -555-1234"}, {"KVM35", "02  -555-9999"}});
    AddRecord(sites, {{"KVM05", Stored("2")}, {"KVM01", QStringLiteral("다라상사")}, {"PJS02", "010-5555-6666"},
                      {"KVM27", "010-5555-6666"}});
    AddRecord(sites, {{"KVM05", Stored("3")}, {"KVM01", QStringLiteral("마바산업")}});
    DataSet calls;
    OpenCallLogTable(folder, calls, false);
    AddRecord(calls, {{"CIDSNUM", "q1"}, {"CIDTELE", "010-7777-8888"}, {"CIDMODE", "N"}});
    AddRecord(calls, {{"CIDSNUM", "q2"}, {"CIDTELE", "010-1111-2222"}, {"CIDMODE", "S"}, {"CIDSERI", Stored("1")}});
  }
  void TearDown() override { appclock::install(nullptr); }
  static QString callField(const QString& folder, const char* serial, const char* field) {
    return ReadBack(OpenCallLogTable, folder, "CIDSNUM", QString::fromLatin1(serial).leftJustified(30)).value(field);
  }
};

TEST_F(SiteTeamFormTest, ShowRecordHighlightsTheFirstMatchingPhoneAsATable) {
  TFormPJSite w;
  w.show();
  struct Case {
    const char* telephone;
    const char* number;
    const char* shownName;
    const char* field;  // "" : none
  };
  const Case cases[] = {
      {"01011112222", "1", "가나건설", "PJS02"},
      {"010-3333-4444", "1", "가나건설", "PJS04"},
      {"025551234", "1", "가나건설", "KVM27"},
      {"02-555-9999", "1", "가나건설", "KVM35"},
      {"", "1", "가나건설", ""},
      {"   ", "1", "가나건설", ""},
      {"0000", "1", "가나건설", ""},
      // The contact's mobile and the main telephone alike: only the mobile.
      {"01055556666", "2", "다라상사", "PJS02"},
      // A number not in the table: the previous record stays, its phones compared.
      {"01055556666", "77", "다라상사", "PJS02"},
      {"01011112222", "         3", "마바산업", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.telephone) + " / " + c.number);
    ASSERT_TRUE(w.ShowRecord(QString::fromUtf8(c.telephone), QString::fromUtf8(c.number)));
    EXPECT_EQ(w.edit("KVM01")->Text(), QString::fromUtf8(c.shownName));
    EXPECT_EQ(w.highlightedField(), QString::fromUtf8(c.field));
    for (const char* f : {"PJS02", "PJS04", "KVM27", "KVM35"}) {
      const bool lit = QString::fromUtf8(c.field) == QLatin1String(f);
      EXPECT_EQ(w.edit(f)->Color(), lit ? QColor(216, 228, 248) : QColor(235, 235, 235)) << f;
    }
    EXPECT_TRUE(w.OpenedByJump);
  }
  w.hide();
}

// Enter in an empty date box opens the calendar (and its day is taken); in a box with a
// date it moves on. An empty date box reads empty, not its marks.
TEST_F(SiteTeamFormTest, EnterInAnEmptyDateBoxOpensTheCalendar) {
  TFormPJSite w;
  w.show();
  QApplication::setActiveWindow(&w);
  w.NewClick();
  TxEdit* date = w.edit("KVM07");
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "with a date");
    date->SetText(empty ? QString() : QStringLiteral("2025.05.01"));
    int calendars = 0;
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TFormKVCalendar*>(top); c && c->isVisible()) {
          ++calendars;
          c->accept();
        }
    });
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(calendars, empty ? 1 : 0);
    EXPECT_EQ(date->Text(), empty ? QStringLiteral("2025.05.06") : QStringLiteral("2025.05.01"));
  }
  prompts->yesNoAnswers = {true};
  w.CancelClick();
}

TEST_F(SiteTeamFormTest, NewRecordWithPhonePutsTheNumberInItsField) {
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.NewRecordWithPhone("0255512345"));
  EXPECT_EQ(w.mode(), RegisterAction::Add);
  EXPECT_EQ(w.GroupBoxBase->title(), QStringLiteral("입력"));
  EXPECT_EQ(w.edit("KVM05")->Text(), Stored("4"));
  EXPECT_EQ(w.edit("KVM07")->Text(), "2025.05.06");
  EXPECT_EQ(w.edit("KVM27")->Text().trimmed(), FormatPhoneNumber("0255512345"));
  EXPECT_EQ(w.edit("PJS02")->Text().trimmed(), "01 -");
  prompts->yesNoAnswers = {true};
  ASSERT_TRUE(w.CancelClick());
  ASSERT_TRUE(w.NewRecordWithPhone("01098765432"));
  EXPECT_EQ(w.edit("PJS02")->Text(), "010-9876-5432");
  EXPECT_TRUE(w.edit("KVM27")->Text().trimmed().remove('-').isEmpty());
  w.hide();
}

TEST_F(SiteTeamFormTest, ACallIsLinkedOnceToTheSiteItStarted) {
  TFormPJSite w;
  w.show();
  w.CallSerial = "q1";
  ASSERT_TRUE(w.NewRecordWithPhone("01077778888"));
  w.edit("KVM01")->SetText(QStringLiteral("새현장"));
  ASSERT_TRUE(w.SaveClick());
  EXPECT_EQ(callField(folder, "q1", "CIDSERI"), Stored("4"));
  EXPECT_EQ(callField(folder, "q1", "CIDNAME").trimmed(), QStringLiteral("새현장"));
  EXPECT_EQ(callField(folder, "q1", "CIDMODE"), "S");
  EXPECT_TRUE(w.pendingCallSerial().isEmpty());

  // The next new site and the next change save without touching that call.
  w.NewClick();
  w.edit("KVM01")->SetText(QStringLiteral("다음현장"));
  ASSERT_TRUE(w.SaveClick());
  w.EditClick();
  w.edit("KVM01")->SetText(QStringLiteral("바뀐현장"));
  ASSERT_TRUE(w.SaveClick());
  EXPECT_EQ(callField(folder, "q1", "CIDSERI"), Stored("4"));
  EXPECT_EQ(callField(folder, "q1", "CIDNAME").trimmed(), QStringLiteral("새현장"));

  // A call that opened site 1: moving to another site drops it; it links nothing there.
  w.CallSerial = "q2";
  ASSERT_TRUE(w.ShowRecord("01011112222", "1"));
  EXPECT_EQ(w.pendingCallSerial(), "q2");
  w.MoveRecord(1);
  EXPECT_TRUE(w.pendingCallSerial().isEmpty());
  w.EditClick();
  ASSERT_TRUE(w.SaveClick());
  EXPECT_EQ(callField(folder, "q2", "CIDSERI"), Stored("1"));
  EXPECT_EQ(callField(folder, "q2", "CIDNAME").trimmed(), QString());
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  w.hide();
}

TEST_F(SiteTeamFormTest, ShowRecordStaysOnAnEditWhoseSaveIsRefused) {
  TFormPJSite w;
  w.show();
  w.NewClick();
  w.edit("KVM05")->SetText("1");  // taken
  w.edit("KVM01")->SetText(QStringLiteral("입력 중"));
  prompts->yesNoAnswers = {false};  // do not renumber
  w.CallSerial = "q2";
  EXPECT_FALSE(w.ShowRecord("01011112222", "1"));
  EXPECT_EQ(w.mode(), RegisterAction::Add);
  EXPECT_EQ(w.edit("KVM01")->Text(), QStringLiteral("입력 중"));
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("열지 않았습니다"))) << prompts->lastText().toStdString();
  EXPECT_EQ(LiveCount(OpenSiteTable, folder), 3);
  // A save that goes through opens the record asked for.
  prompts->yesNoAnswers = {true};
  EXPECT_TRUE(w.ShowRecord("01011112222", "1"));
  EXPECT_EQ(w.mode(), RegisterAction::View);
  EXPECT_EQ(w.edit("KVM01")->Text(), QStringLiteral("가나건설"));
  EXPECT_EQ(ReadBack(OpenSiteTable, folder, "KVM05", Stored("4")).value("KVM01").trimmed(), QStringLiteral("입력 중"));
  w.hide();
}

TEST_F(SiteTeamFormTest, ACallDuringTheDeleteQuestionWaitsAndTheAskedSiteIsDeleted) {
  auto owned = std::make_unique<InterruptingPrompter>();
  InterruptingPrompter* p = owned.get();
  prompter::install(std::move(owned));
  TFormPJSite w;
  w.setLockTimeout(300);
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), "3"));
  p->yesNoAnswers = {true};
  p->during = [&w] {
    w.CallSerial = "q2";
    w.ShowRecord("01011112222", "1");  // arrives while the question is open
  };
  w.DeleteClick();
  EXPECT_TRUE(ReadBack(OpenSiteTable, folder, "KVM05", Stored("3")).isEmpty());
  EXPECT_FALSE(ReadBack(OpenSiteTable, folder, "KVM05", Stored("1")).isEmpty());
  QTest::qWait(50);  // the call's record is opened after the question
  EXPECT_EQ(w.edit("KVM01")->Text(), QStringLiteral("가나건설"));
  EXPECT_EQ(w.highlightedField(), "PJS02");
  EXPECT_EQ(w.pendingCallSerial(), "q2");
  w.hide();
  prompter::install(nullptr);
  prompts = nullptr;
}

// The site shown is deleted on another workstation: after the message the register
// shows its neighbour (the next in the order, the previous after the last one), never
// an empty form with a stale counter.
TEST_F(SiteTeamFormTest, SiteDeletedElsewhereGivesWayToItsNeighbour) {
  const struct {
    const char* name;
    const char* shown;
    bool editFirst;  // "수정", the save refused, then "취소"
    const char* neighbour;
    const char* counter;
  } cases[] = {
      {"delete asked", "2", false, "3", "2 / 2"},
      {"edit refused, cancelled", "2", true, "3", "2 / 2"},
      {"the last one", "3", false, "2", "2 / 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormPJSite w;
    w.setLockTimeout(300);
    w.show();
    ASSERT_TRUE(w.ShowRecord(QString(), c.shown));
    if (c.editFirst) w.EditClick();
    std::uint32_t removed = 0;
    {
      DataSet other;
      OpenSiteTable(folder, other, false);
      other.cursor().setOrder(0);
      for (other.cursor().first(); !other.cursor().eof(); other.cursor().next())
        if (other.text("KVM05") == Stored(c.shown)) removed = other.cursor().recno();
      ASSERT_NE(removed, 0u);
      other.cursor().go(removed);
      other.cursor().remove();
    }
    const auto told = prompts->texts("ok").size();
    if (c.editFirst) {
      w.edit("KVM01")->SetText(QStringLiteral("고친 이름"));
      EXPECT_FALSE(w.SaveClick());
      EXPECT_EQ(w.edit("KVM01")->Text(), QStringLiteral("고친 이름"));  // the typed text stays
      prompts->yesNoAnswers = {true};
      ASSERT_TRUE(w.CancelClick());
    } else {
      prompts->yesNoAnswers = {true};
      w.DeleteClick();
    }
    ASSERT_EQ(prompts->texts("ok").size(), told + 1);
    EXPECT_TRUE(prompts->texts("ok").back().contains(QStringLiteral("다른 곳에서"))) << prompts->texts("ok").back().toStdString();
    EXPECT_EQ(w.edit("KVM05")->Text(), Stored(c.neighbour));
    EXPECT_EQ(w.StaticTextRec->text(), QString::fromLatin1(c.counter));
    w.hide();
    // The site comes back (as a new record) for the next case.
    DataSet again;
    OpenSiteTable(folder, again, false);
    AddRecord(again, {{"KVM05", Stored(c.shown)}, {"KVM01", QStringLiteral("다시")}});
  }
}

TEST_F(SiteTeamFormTest, DeleteWhoseCascadeStopsKeepsTheSite) {
  {
    DataSet h;
    OpenSiteHistoryTable(folder, h, false);
    AddRecord(h, {{"PJSS01", "250101-100000000"}, {"PJSS02", Stored("2")}});
    AddRecord(h, {{"PJSS01", "250102-100000000"}, {"PJSS02", Stored("2")}});
  }
  TFormPJSite w;
  w.setLockTimeout(300);
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), "2"));
  EXPECT_EQ(w.gridModel()->rowCount(), 2);
  DataSet other;
  OpenSiteHistoryTable(folder, other, false);
  other.cursor().go(2);
  other.cursor().lockRecord();
  prompts->yesNoAnswers = {true};
  w.DeleteClick();
  EXPECT_FALSE(ReadBack(OpenSiteTable, folder, "KVM05", Stored("2")).isEmpty());
  EXPECT_EQ(w.edit("KVM05")->Text(), Stored("2"));
  EXPECT_FALSE(prompts->texts("ok").isEmpty());
  other.cursor().unlockRecord();
  // Repeated, it finishes: the site and its history go.
  prompts->yesNoAnswers = {true};
  w.DeleteClick();
  EXPECT_TRUE(ReadBack(OpenSiteTable, folder, "KVM05", Stored("2")).isEmpty());
  EXPECT_EQ(LiveCount(OpenSiteHistoryTable, folder), 0);
  EXPECT_EQ(w.shown().counter, "2 / 2");
  w.hide();
}

TEST_F(SiteTeamFormTest, DeleteOnAnEmptyTableAsksNothing) {
  QFile::remove(folder + "/PJS.DBF");
  QFile::remove(folder + "/PJS.NSX");
  CreateDataFolder(folder);
  TFormPJSite w;
  w.show();
  w.DeleteClick();
  EXPECT_TRUE(prompts->texts("yesno").isEmpty());
  EXPECT_EQ(prompts->lastText(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  EXPECT_EQ(w.shown().counter, "0 / 0");
  w.hide();
}

TEST_F(SiteTeamFormTest, PicturesAreCopiedFirstAndBadFilesRefused) {
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), "1"));
  // An old picture of another kind.
  home.write("Image/S1.bmp", "old");
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(home.file("pick.jpeg"), "JPEG"));
  prompts->fileAnswers = {home.file("pick.jpeg")};
  w.LoadPicture();
  EXPECT_TRUE(QFile::exists(home.file("Image/S1.jpeg")));
  EXPECT_FALSE(QFile::exists(home.file("Image/S1.bmp")));
  EXPECT_TRUE(w.pictureShown());

  // Not a picture: refused, the stored one stays.
  home.write("notes.jpg", "this is text");
  prompts->fileAnswers = {home.file("notes.jpg")};
  w.LoadPicture();
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("사진으로 읽을 수 없는 파일입니다"))) << prompts->lastText().toStdString();
  EXPECT_TRUE(QFile::exists(home.file("Image/S1.jpeg")));
  EXPECT_FALSE(QFile::exists(home.file("Image/S1.jpg")));

  // A metafile is stored and drawn like the others.
  home.write("logo.emf", metafiles::Emf());
  prompts->fileAnswers = {home.file("logo.emf")};
  w.LoadPicture();
  EXPECT_TRUE(QFile::exists(home.file("Image/S1.emf")));
  EXPECT_FALSE(QFile::exists(home.file("Image/S1.jpeg")));
  EXPECT_TRUE(w.pictureShown()) << w.pictureNote().toStdString();

  // Cleared after the question.
  prompts->yesNoAnswers = {true};
  w.ClearPicture();
  EXPECT_FALSE(QFile::exists(home.file("Image/S1.emf")));
  w.hide();
}

TEST_F(SiteTeamFormTest, TeamRegisterListsItsMembersAndOpensOne) {
  {
    DataSet teams;
    OpenTeamTable(folder, teams, false);
    AddRecord(teams, {{"PJT01", Stored("1")}, {"PJT02", QStringLiteral("1팀")}, {"PJT05", "010-4444-5555"},
                      {"PJT27", "031 -222-3333"}});
    DataSet m;
    OpenMemberTable(folder, m, false);
    AddRecord(m, {{"PJP01", Stored("8")}, {"PJP03", QStringLiteral("홍길동")}, {"PJP51", QStringLiteral("1팀")}});
    AddRecord(m, {{"PJP01", Stored("9")}, {"PJP03", QStringLiteral("김철수")}, {"PJP51", QStringLiteral("1팀A")}});
  }
  TFormPJTeam w;
  w.show();
  ASSERT_TRUE(w.ShowRecord("0312223333", "1"));
  EXPECT_EQ(w.highlightedField(), "PJT27");
  ASSERT_TRUE(w.ShowRecord("01044445555", "1"));
  EXPECT_EQ(w.highlightedField(), "PJT05");
  ASSERT_EQ(w.gridModel()->rowCount(), 1);
  EXPECT_EQ(w.gridModel()->text(0, "PJP03"), QStringLiteral("홍길동"));

  // No member register wired: "not available".
  emit w.DBGrid1->doubleClicked(w.gridModel()->index(0, 0));
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("열 수 없습니다")));
  QString opened;
  w.showMember = [&](const QString& tele, const QString& no) { opened = tele + "|" + no; };
  emit w.DBGrid1->doubleClicked(w.gridModel()->index(0, 0));
  EXPECT_EQ(opened, "|" + Stored("8"));

  // During "입력" the grid lists no member (the name is empty).
  w.NewClick();
  EXPECT_EQ(w.gridModel()->rowCount(), 0);
  EXPECT_EQ(w.edit("PJT05")->Text().left(2), "01");
  prompts->yesNoAnswers = {true};
  w.CancelClick();
  EXPECT_EQ(w.gridModel()->rowCount(), 1);
  w.hide();
}

// A lot-number address turned road-name keeps the old address; clearing the box in
// "수정" shows it again.
TEST_F(SiteTeamFormTest, RoadNameBoxBringsBackThePreviousAddress) {
  {
    DataSet sites;
    OpenSiteTable(folder, sites, false);
    AddRecord(sites, {{"KVM05", Stored("9")}, {"KVM80", "N"}, {"KVM31", "111-111"},
                      {"KVM32", QStringLiteral("옛 지번 주소")}, {"KVM33", QStringLiteral("1-1")}});
  }
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), "9"));
  w.EditClick();
  w.edit("KVM31")->SetText("222-222");
  w.edit("KVM32")->SetText(QStringLiteral("새 도로명 주소"));
  w.edit("KVM33")->SetText(QStringLiteral("2층"));
  w.CheckBoxKVM80->setChecked(true);
  ASSERT_TRUE(w.SaveClick());
  auto row = ReadBack(OpenSiteTable, folder, "KVM05", Stored("9"));
  EXPECT_EQ(row.value("KVM80"), "Y");
  EXPECT_EQ(row.value("KVM81"), "111-111");
  EXPECT_EQ(row.value("KVM82").trimmed(), QStringLiteral("옛 지번 주소"));

  w.EditClick();
  w.CheckBoxKVM80->click();  // cleared
  EXPECT_EQ(w.edit("KVM31")->Text(), "111-111");
  EXPECT_EQ(w.edit("KVM32")->Text(), QStringLiteral("옛 지번 주소"));
  EXPECT_EQ(w.edit("KVM33")->Text(), QStringLiteral("1-1"));
  w.CheckBoxKVM80->click();  // ticked again: the stored road-name address
  EXPECT_EQ(w.edit("KVM32")->Text(), QStringLiteral("새 도로명 주소"));
  prompts->yesNoAnswers = {true};
  w.CancelClick();
  w.hide();
}

// Ticking 도로명 on an address that cannot be converted leaves the box clear and the
// address as typed, and says so: the record never claims a road-name address it has
// not got.
TEST_F(SiteTeamFormTest, RoadNameBoxStaysClearWhenTheAddressIsNotConverted) {
  const struct {
    const char* name;
    QString line1;
    QString told;
  } cases[] = {
      {"no province", QStringLiteral("어딘가 마을 1-1"), QStringLiteral("도로명주소로 바꾸지 못했습니다")},
      {"no address table", QStringLiteral("서울특별시 중구 태평로1가 31"), QString()},
  };
  TFormPJSite w;
  w.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.NewClick();
    w.edit("KVM31")->SetText("111-111");
    w.edit("KVM32")->SetText(c.line1);
    w.edit("KVM33")->SetText(QStringLiteral("2층"));
    const auto told = prompts->texts("ok").size();
    w.CheckBoxKVM80->click();
    EXPECT_FALSE(w.CheckBoxKVM80->isChecked());
    EXPECT_EQ(w.edit("KVM32")->Text(), c.line1);
    EXPECT_EQ(w.edit("KVM31")->Text(), "111-111");
    ASSERT_EQ(prompts->texts("ok").size(), told + 1);
    if (!c.told.isEmpty()) EXPECT_TRUE(prompts->lastText().contains(c.told)) << prompts->lastText().toStdString();
    prompts->yesNoAnswers = {true};
    w.CancelClick();
  }
  w.hide();
}

TEST_F(SiteTeamFormTest, KeysDriveTheRegister) {
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), "1"));
  QTest::keyClick(&w, Qt::Key_PageDown);
  EXPECT_EQ(w.edit("KVM05")->Text(), Stored("2"));
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.edit("KVM05")->Text(), Stored("1"));
  EXPECT_EQ(w.StaticTextRec->text(), "1 / 3");
  QTest::keyClick(&w, Qt::Key_F3);
  EXPECT_EQ(w.mode(), RegisterAction::Edit);
  EXPECT_TRUE(w.edit("KVM05")->isReadOnly());
  QTest::keyClick(&w, Qt::Key_F2);  // nothing in the edit modes
  EXPECT_EQ(w.mode(), RegisterAction::Edit);
  w.edit("PJS11")->SetText(QStringLiteral("비고"));
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(w.mode(), RegisterAction::View);
  EXPECT_EQ(ReadBack(OpenSiteTable, folder, "KVM05", Stored("1")).value("PJS11").trimmed(), QStringLiteral("비고"));
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.mode(), RegisterAction::Add);
  prompts->yesNoAnswers = {false};
  QTest::keyClick(&w, Qt::Key_Escape);  // the question answered No: still typing
  EXPECT_EQ(w.mode(), RegisterAction::Add);
  prompts->yesNoAnswers = {true};
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_EQ(w.mode(), RegisterAction::View);
  EXPECT_EQ(w.edit("KVM05")->Text(), Stored("1"));
  // F6 and F7 are not wired: "not available".
  QTest::keyClick(&w, Qt::Key_F6);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("열 수 없습니다")));
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

}  // namespace

// The collection kind is stored as its Korean word and shown again from it.
TEST_F(SiteTeamFormTest, CollectionKindIsShownAsStored) {
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), "1"));
  QTest::keyClick(&w, Qt::Key_F3);
  w.RadioButtonCMS->setChecked(true);
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(ReadBack(OpenSiteTable, folder, "KVM05", Stored("1")).value("PJS21").trimmed(), QStringLiteral("자동이체"));
  ASSERT_TRUE(w.ShowRecord(QString(), "2"));
  EXPECT_TRUE(w.RadioButtonNormal->isChecked());
  ASSERT_TRUE(w.ShowRecord(QString(), "1"));
  EXPECT_TRUE(w.RadioButtonCMS->isChecked());
  EXPECT_FALSE(w.RadioButtonNormal->isChecked());
}

TEST_F(SiteTeamFormTest, ViewModeFieldsReadClearlyWithoutCaretBlocks) {
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), "1"));
  ASSERT_FALSE(w.GroupBoxBase->isEnabled());  // view mode
  for (const char* field : {"KVM01", "PJS02", "KVM27"}) {
    SCOPED_TRACE(field);
    TxEdit* e = w.edit(QString::fromLatin1(field));
    ASSERT_NE(e, nullptr);
    // The text of a disabled field is drawn as dark as an enabled one's.
    const QColor text = e->palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_LT(text.lightness(), 80) << text.name().toStdString();
    EXPECT_FALSE(e->hasSelectedText()) << e->selectedText().toStdString();
  }
  for (QLabel* label : w.GroupBoxBase->findChildren<QLabel*>())
    EXPECT_LT(label->palette().color(QPalette::Disabled, QPalette::WindowText).lightness(), 80)
        << label->text().toStdString();
}

// ---- a record deleted on another workstation --------------------------------------

// The other workstation of DeleteOnAnotherWorkstation (OtherWorkstation.h).
TEST(RegisterOtherWorkstation, DISABLED_DeletesARecord) {
  const QString table = qEnvironmentVariable("QV_DELETE_TABLE");
  const QString folder = qEnvironmentVariable("QV_DELETE_FOLDER");
  DataSet t;
  const char* field = "KVM05";
  if (table == "PJT") {
    OpenTeamTable(folder, t, true);
    field = "PJT01";
  } else if (table == "PJP") {
    OpenMemberTable(folder, t, true);
    field = "PJP01";
  } else {
    OpenSiteTable(folder, t, true);
  }
  xbase::Cursor& c = t.cursor();
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next()) {
    if (t.text(field) != qEnvironmentVariable("QV_DELETE_NUMBER")) continue;
    c.remove();
    c.commit();
    printf("deleted %u\n", c.recno());
    return;
  }
  ADD_FAILURE() << "no such record";
}

// Another workstation deletes the site (or team) shown. Whatever the user does with it
// next - 자료수정[F3], 자료삭제, the memo, the documents - is met with a word, the
// register shows a live neighbour, and no edit mode opens on the deleted record.
TEST_F(SiteTeamFormTest, ActingOnARecordDeletedOnAnotherWorkstationSaysSoAndMovesOn) {
  {
    DataSet teams;
    OpenTeamTable(folder, teams, false);
    for (const char* n : {"1", "2", "3"}) AddRecord(teams, {{"PJT01", Stored(n)}, {"PJT02", QStringLiteral("팀") + n}});
  }
  enum Action { Edit, Delete, Memo, Documents };
  const struct {
    const char* name;
    bool team;
    Action action;
  } cases[] = {
      {"site, F3", false, Edit},        {"site, delete", false, Delete}, {"site, memo", false, Memo},
      {"site, documents", false, Documents}, {"team, F3", true, Edit},     {"team, delete", true, Delete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SiteTeamForm> w;
    if (c.team) w = std::make_unique<TFormPJTeam>();
    else w = std::make_unique<TFormPJSite>();
    const char* field = c.team ? "PJT01" : "KVM05";
    w->show();
    ASSERT_TRUE(w->ShowRecord(QString(), Stored("2")));
    ASSERT_EQ(w->edit(field)->Text(), Stored("2"));
    DeleteOnAnotherWorkstation(folder, c.team ? "PJT" : "PJS", Stored("2"));

    prompts->asked.clear();
    prompts->yesNoAnswers = {true};
    switch (c.action) {
      case Edit: w->EditClick(); break;
      case Delete: w->DeleteClick(); break;
      case Memo: w->MemoWindow(); break;
      case Documents: w->DocumentsClick(); break;
    }
    ASSERT_EQ(prompts->texts("ok").size(), 1u);
    EXPECT_TRUE(prompts->texts("ok")[0].contains(QStringLiteral("다른 곳에서"))) << prompts->lastText().toStdString();
    EXPECT_TRUE(prompts->texts("yesno").isEmpty());  // nothing asked about the deleted record
    EXPECT_EQ(w->mode(), RegisterAction::View);
    EXPECT_EQ(w->edit(field)->Text(), Stored("3"));
    EXPECT_EQ(w->StaticTextRec->text(), QStringLiteral("2 / 2"));
    w->hide();
    DataSet again;
    if (c.team) OpenTeamTable(folder, again, false);
    else OpenSiteTable(folder, again, false);
    AddRecord(again, {{field, Stored("2")}, {c.team ? "PJT02" : "KVM01", QStringLiteral("다시")}});
  }
}

// Another workstation deletes the site while it is edited here: "취소" → "예" says so
// and shows a live neighbour, not the deleted site.
TEST_F(SiteTeamFormTest, CancellingAnEditOfASiteDeletedElsewhereSaysSoAndMovesOn) {
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), Stored("2")));
  w.EditClick();
  ASSERT_EQ(w.mode(), RegisterAction::Edit);
  DeleteOnAnotherWorkstation(folder, "PJS", Stored("2"));
  prompts->asked.clear();
  prompts->yesNoAnswers = {true};
  ASSERT_TRUE(w.CancelClick());
  ASSERT_EQ(prompts->texts("ok").size(), 1u);
  EXPECT_TRUE(prompts->texts("ok")[0].contains(QStringLiteral("다른 곳에서"))) << prompts->lastText().toStdString();
  EXPECT_EQ(w.mode(), RegisterAction::View);
  EXPECT_EQ(w.edit("KVM05")->Text(), Stored("3"));
  EXPECT_EQ(w.StaticTextRec->text(), QStringLiteral("2 / 2"));
}

// An order saved without start or end time keeps the marks of its empty boxes in the
// site's order history (PJSS.DBF); the register's history grid shows them blank.
TEST_F(SiteTeamFormTest, OrderHistoryShowsEmptyDatesAndTimesBlank) {
  {
    DataSet rows;
    OpenSiteHistoryTable(folder, rows, false);
    AddRecord(rows, {{"PJSS01", "2025050600001"}, {"PJSS02", Stored("1")}, {"PJSS03", QStringLiteral("접수")},
                     {"PJSS05", "2025.05.06"}, {"PJSS06", "  :  "}, {"PJSS07", "    .  .  "}, {"PJSS08", "  :  "}});
  }
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), Stored("1")));
  DataSetGridModel* model = w.gridModel();
  ASSERT_EQ(model->rowCount(), 1);
  QStringList shown;
  for (int c = 0; c < model->columnCount(); ++c) shown << model->data(model->index(0, c)).toString().trimmed();
  EXPECT_EQ(shown.mid(0, 6), QStringList({"2025050600001", QStringLiteral("접수"), "2025.05.06", "", "", ""}))
      << shown.join("|").toStdString();
}

// The inline memo in "입력" and "수정": white writing on blue; in "조회" blue writing on
// the window's colour.
TEST_F(SiteTeamFormTest, InlineMemoIsWhiteWritingOnBlueWhileEditing) {
  TFormPJSite w;
  w.show();
  ASSERT_TRUE(w.ShowRecord(QString(), Stored("1")));
  auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("MemoInline"));
  ASSERT_NE(memo, nullptr);
  const QColor blue(0, 0, 255);
  EXPECT_EQ(memo->palette().color(QPalette::Text), blue);
  EXPECT_NE(memo->palette().color(QPalette::Base), blue);
  for (const bool adding : {false, true}) {
    SCOPED_TRACE(adding);
    if (adding) w.NewClick();
    else w.EditClick();
    ASSERT_NE(w.mode(), RegisterAction::View);
    EXPECT_EQ(memo->palette().color(QPalette::Base), blue);
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::white));
    prompts->yesNoAnswers = {true};
    ASSERT_TRUE(w.CancelClick());
  }
}
