/*
 * Drives the anniversary window through its fields, keys and methods against xBase tables in a
 * temporary folder, then reads the tables back to see what was stored. A save writes one record to
 * the anniversary table and lines to the year planner, and the tests check both. The clock is
 * fixed at 10 March 2026, so every "this year" value is predictable. Prompts are scripted, which
 * lets a test supply answers beforehand and inspect the texts afterwards. The calendar choice
 * dialog is tested separately, without tables.
 */
#include "staffing/attachments/AnniversaryWindow.h"

#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/data/YearPlanner.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/LunarCalendar.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/ui/xEdit.h"
#include "staffing/attachments/AnniversaryCalendarChoice.h"
#include "tests/TempDir.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One letter followed by the number right-aligned in ten columns. The window passes on only the
// ten columns, as the check on askedNumber shows.
const QString kKey = "P        12";

class AnniversaryWindow : public ::testing::Test {
 protected:
  // The folder, clock, prompter and tables are all in place before the window is created and
  // shown.
  void SetUp() override {
    paths::setProgramFolder(data.path());  // the data folder is the program folder
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
    auto p = std::make_unique<ScriptedPrompter>();
    // The raw pointer is taken before the move because the prompter module then owns the object;
    // it must not be used after TearDown installs nullptr.
    prompts = p.get();
    prompter::install(std::move(p));
    xbase::Table::create(data.file("KVMS.DBF").toStdString(), catalog::anniversaryTable().fields);
    xbase::Table::create(data.file("PJP.DBF").toStdString(), catalog::memberTable().fields);
    w = std::make_unique<TFormKVDays>();
    w->OwnerKey = kKey;
    w->OwnerName = QStringLiteral("홍길동");
    w->OpenOwnerTable = [](const QString& f, DataSet& t, bool c, bool r) { OpenMemberTable(f, t, c, r); };
    w->OwnerKeyTag = "PJP01";
    // Stands in for the member lookup. Seventeen entries make index 16 valid; entries 1, 2 and 16
    // come back in KVDM02, KVDM08 and KVDM49.
    w->FillDMRecord = [this](DataSet&, const QString& number) {
      askedNumber = number;
      QStringList dm(17);
      dm[1] = QStringLiteral("남");
      dm[2] = "02-123-4567";
      dm[16] = "Y";
      return dm;
    };
    w->show();
  }
  void TearDown() override {
    // The window goes first, while the prompter, clock and program folder it was built with are
    // still installed.
    w.reset();
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  // Fills the fields and saves, returning the window's verdict. The caller must have started New
  // or Edit mode.
  bool enter(const QString& date, const QString& yang, const QString& content, const QString& note, bool yearly) {
    w->xEditDate->SetText(date);
    w->xEditYang->SetText(yang);
    w->xEditContent->SetText(content);
    w->xEditNote->SetText(note);
    (yearly ? w->RadioYearly : w->RadioOnce)->setChecked(true);
    return w->SaveAnniversary();
  }
  QString planner(const QString& date) {
    DataSet t;
    OpenYearPlannerTable(data.path(), t, false, false, date.left(4).toInt());
    if (!t.cursor().seek(date.toStdString(), false)) return "<none>";
    const std::string m = t.cursor().getMemo("MEMO1");
    return cp949::decode(QByteArray(m.data(), static_cast<qsizetype>(m.size())));
  }
  // The one stored anniversary.
  std::unique_ptr<DataSet> stored() {
    // Order 0 is the natural record order, so the first record is found by position and not by an
    // index key.
    auto t = std::make_unique<DataSet>();
    OpenAnniversaryTable(data.path(), *t, false, false);
    t->cursor().setOrder(0);
    t->cursor().first();
    return t;
  }

  TempDir data;
  ScriptedPrompter* prompts = nullptr;
  std::unique_ptr<TFormKVDays> w;
  QString askedNumber;
};

}  // namespace

TEST_F(AnniversaryWindow, NewYearlyAnniversaryWithItsLinesAndThisYearsDates) {
  EXPECT_EQ(w->Count(), 0);
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_EQ(w->mode(), TFormKVDays::Mode::New);
  ASSERT_TRUE(enter("1998.04.01", QStringLiteral("양"), QStringLiteral("생일"), "", true));
  EXPECT_EQ(w->mode(), TFormKVDays::Mode::View);
  EXPECT_EQ(w->Count(), 1);
  EXPECT_EQ(askedNumber, "        12");

  auto t = stored();
  EXPECT_EQ(t->text("KVMS00"), "        12");
  EXPECT_EQ(t->text("KVMS01"), kKey);
  EXPECT_EQ(t->text("KVMS02M"), "04.01");
  EXPECT_EQ(t->trimmed("KVMS03"), QStringLiteral("양"));
  EXPECT_EQ(t->text("KVMS05"), "Y");
  EXPECT_EQ(t->trimmed("KVMS06"), QStringLiteral("홍길동"));
  // 2026 - 1998 + 1 = 29, right-aligned in three characters.
  EXPECT_EQ(t->text("KVDM04"), " 29");
  EXPECT_EQ(t->text("KVDM05"), "2026.04.01");
  bool leap = false;
  EXPECT_EQ(t->text("KVDM06"), ConvertLunarSolar("2026.04.01", leap, "N"));
  EXPECT_EQ(t->text("KVDM13"), "P");
  EXPECT_EQ(t->trimmed("KVDM02"), QStringLiteral("남"));
  EXPECT_EQ(t->trimmed("KVDM08"), "02-123-4567");
  EXPECT_EQ(t->text("KVDM49"), "Y");
  // Its own day and this year's day.
  EXPECT_EQ(planner("1998.04.01"), QStringLiteral("(생일)홍길동"));
  // A yearly entry has two planner lines, in the 1998 and 2026 planners; an edit or delete has to
  // clear both.
  EXPECT_EQ(planner("2026.04.01"), QStringLiteral("(생일)홍길동"));
}

TEST_F(AnniversaryWindow, EditMovesTheLinesAndDeleteRemovesThem) {
  w->NewAnniversary();
  ASSERT_TRUE(enter("1998.04.01", QStringLiteral("양"), QStringLiteral("생일"), "", true));
  w->NewAnniversary();
  ASSERT_TRUE(enter("2026.05.05", QStringLiteral("양"), QStringLiteral("행사"), QStringLiteral("회식"), false));
  ASSERT_EQ(w->Count(), 2);

  w->GoToRow(0);
  EXPECT_EQ(w->xEditDate->Text(), "1998.04.01");
  QTest::keyClick(w.get(), Qt::Key_F3);
  ASSERT_EQ(w->mode(), TFormKVDays::Mode::Edit);
  ASSERT_TRUE(enter("1998.04.02", QStringLiteral("양"), QStringLiteral("생신"), "", true));
  EXPECT_EQ(planner("1998.04.01"), "<none>");
  EXPECT_EQ(planner("2026.04.01"), "<none>");
  EXPECT_EQ(planner("2026.04.02"), QStringLiteral("(생신)홍길동"));
  // The note follows the content after a slash, and without a note the slash is left out. This
  // line also shows that editing one entry leaves the other's alone.
  EXPECT_EQ(planner("2026.05.05"), QStringLiteral("(행사/회식)홍길동"));

  // Answers are used in order: No keeps the row, then each Yes deletes one. The last call meets an
  // empty list and gets a message instead.
  prompts->yesNoAnswers = {false, true, true};
  w->GoToRow(1);
  EXPECT_FALSE(w->DeleteAnniversary());  // answered No
  EXPECT_EQ(w->Count(), 2);
  ASSERT_TRUE(w->DeleteAnniversary());
  EXPECT_TRUE(prompts->texts("yesno").last().startsWith(QStringLiteral("2026.05.05 / 행사")));
  EXPECT_EQ(w->Count(), 1);
  EXPECT_EQ(planner("2026.05.05"), "<none>");
  w->GoToRow(0);
  ASSERT_TRUE(w->DeleteAnniversary());
  EXPECT_EQ(planner("1998.04.02"), "<none>");
  EXPECT_EQ(planner("2026.04.02"), "<none>");
  EXPECT_FALSE(w->DeleteAnniversary());
  EXPECT_EQ(prompts->lastText(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
}

TEST_F(AnniversaryWindow, LunarAndLeapDayDates) {
  // Lunar 12.20: this year's lunar date would fall in 2027, so last year's is taken.
  w->NewAnniversary();
  ASSERT_TRUE(enter("1990.12.20", QStringLiteral("음"), QStringLiteral("제사"), "", false));
  auto t = stored();
  // Lunar 2025.12.20 falls in February 2026, so the solar date still lies in the clock's year.
  EXPECT_EQ(t->text("KVDM06"), "2025.12.20");
  bool leap = false;
  EXPECT_EQ(t->text("KVDM05"), ConvertLunarSolar("2025.12.20", leap, "R"));
  // Releases the test's own handle on the table before the window saves again.
  t.reset();

  // 29 February: this year's day is 28 February.
  w->NewAnniversary();
  ASSERT_TRUE(enter("2000.02.29", QStringLiteral("양"), QStringLiteral("생일"), "", true));
  EXPECT_EQ(planner("2000.02.29"), QStringLiteral("(생일)홍길동"));
  EXPECT_EQ(planner("2026.02.28"), QStringLiteral("(생일)홍길동"));

  // Dates that do not exist or cannot be converted are refused, nothing written.
  for (const auto& [date, yang] : std::vector<std::pair<QString, QString>>{
           {"2026.02.30", QStringLiteral("양")}, {"2026.13.01", QStringLiteral("양")},
           {"2026.01.31", QStringLiteral("음")}, {"1850.01.01", QStringLiteral("음")}, {"    .  .  ", ""}}) {
    // A lunar month has at most 30 days, hence the refusal of lunar 01.31. A refused save leaves
    // the entry open, so CancelEdit ends it before the next case.
    w->NewAnniversary();
    EXPECT_FALSE(enter(date, yang, QStringLiteral("생일"), "", true)) << date.toStdString();
    w->CancelEdit();
  }
  EXPECT_EQ(w->Count(), 2);
  // One message for each of the five refused dates; the two accepted saves added none.
  EXPECT_EQ(prompts->texts("ok").size(), 5);
  // Text that CP949 cannot store is named, not written as "?".
  w->NewAnniversary();
  EXPECT_FALSE(enter("2026.06.01", QStringLiteral("양"), QStringLiteral("생일😀"), "", true));
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("😀")));
}

TEST_F(AnniversaryWindow, KeysAndModes) {
  EXPECT_FALSE(w->BitBtnSave->isEnabled());
  QTest::keyClick(w.get(), Qt::Key_F2);
  EXPECT_EQ(w->mode(), TFormKVDays::Mode::New);
  EXPECT_FALSE(w->BitBtnNew->isEnabled());
  EXPECT_TRUE(w->BitBtnSave->isEnabled());
  QTest::keyClick(w.get(), Qt::Key_Escape);
  EXPECT_EQ(w->mode(), TFormKVDays::Mode::View);
  EXPECT_TRUE(w->isVisible());
  // Escape depends on the mode: the first press only abandons the new entry, and the second, in
  // View mode, closes the window.
  QTest::keyClick(w.get(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST(AnniversaryCalendarChoice, ChoicesAsStored) {
  struct Case {
    int radio;
    QString choice;
  };
  // Unknown is stored as two blanks, the same width as the two-byte CP949 characters of the other
  // choices.
  for (const Case& c : {Case{0, QStringLiteral("양")}, Case{1, QStringLiteral("음")}, Case{2, "  "}}) {
    TFormKVStatYang d;
    EXPECT_TRUE(d.RadioSolar->isChecked());
    // The order must match Case::radio, which indexes this array.
    QRadioButton* radios[] = {d.RadioSolar, d.RadioLunar, d.RadioUnknown};
    radios[c.radio]->setChecked(true);
    d.Choose();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Choice, c.choice);
  }
}
