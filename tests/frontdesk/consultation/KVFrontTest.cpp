/*
 * Drives the consultation register through its click handlers, keys and dialogs, and checks the
 * boxes, the stored records and the INI files afterwards. Most checks are entries of one case
 * table, with the fixture torn down and set up again before each. Messages and questions end in
 * the fixture's recorder, which answers No to a question unless a Yes was queued beforehand. INI
 * settings have to be written before the window opens, because it takes its width and view from
 * them at that moment. The last tests catch the text-message job's output in a window of their own
 * and change the table from a second process.
 */
#include "frontdesk/consultation/KVFront.h"

#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/KVFrontScope.h"
#include "frontdesk/consultation/KVFrontSeek.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {

class KVFrontTest : public ConsultationWindowTest {
 public:
  // The text comes back with its padding and separators, so callers trim it or reduce it to digits
  // where these do not matter.
  QString box(int n) const { return w->xEditKVFront[n]->Text(); }
  QString shownInfo() const { return TrimText(box(4)); }
  void setBox(int n, const QString& text) { w->xEditKVFront[n]->SetText(text); }
  // Answers the next modal dialog of type D with f, once it shows.
  template <class D>
  void whenShown(std::function<void(D&)> f) {
    // Has to be called before the click that opens the dialog, because that click does not return
    // until the dialog closes. The zero timer then fires inside the dialog's own event loop. The
    // answer f has to end the dialog, or the click stays blocked.
    QTimer::singleShot(0, [f] {
      for (int i = 0; i < 200; ++i) {
        // A modal window of another type fails the cast and the polling goes on, up to 200 rounds
        // of 10 ms, about two seconds.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
          f(*d);
          return;
        }
        QTest::qWait(10);
      }
      ADD_FAILURE() << "the dialog did not show";
    });
  }
};

// The register's edge cases, one fresh office each.
TEST_F(KVFrontTest, EdgeCasesOfTheRegister) {
  // A case gets the fixture as an argument instead of capturing it, so the table can be built once
  // while the fixture's state is renewed between cases.
  struct Case {
    const char* name;
    std::function<void(KVFrontTest&)> run;
  };
  const std::vector<Case> cases = {
      {"the caller handed over starts every new entry",
       [](KVFrontTest& t) {
         TFormKVFront& w = t.open();
         w.PrefillCaller("P00123", QStringLiteral("고객"), "010-5550-2468");
         w.NewClick();
         EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
         EXPECT_EQ(TrimText(t.box(12)), "010-5550-2468");
         // A mobile number goes to box 12, and the telephone box keeps the lone 0 it starts with.
         // The second caller below is the reverse: 02-555-0147 goes to box 5 and box 12 keeps its
         // starting 01.
         EXPECT_EQ(DigitsOnly(t.box(5)), "0");
         EXPECT_EQ(t.box(10), "P00123");
         EXPECT_EQ(t.shownInfo(), QStringLiteral("고객"));
         // The new entry takes its date and time from the clock, so these two values hold only
         // while the clock stands at 2026.03.05 10:20.
         EXPECT_EQ(t.box(1), "2026.03.05");
         EXPECT_EQ(t.box(2), "10:20");
         w.CancelClick();
         w.PrefillCaller("P00124", QStringLiteral("현장"), "02-555-0147");
         w.NewClick();
         EXPECT_EQ(DigitsOnly(t.box(5)), "025550147");
         EXPECT_EQ(DigitsOnly(t.box(12)), "01");
         w.CancelClick();
         w.NewClick();  // a second new entry: the same caller again
         EXPECT_EQ(t.box(10), "P00124");
         EXPECT_EQ(t.shownInfo(), QStringLiteral("현장"));
       }},
      {"first new entry on a fresh installation",
       [](KVFrontTest& t) {
         t.open().NewClick();
         // With no consultant remembered from an earlier save, the box starts with an underscore
         // instead of a name.
         EXPECT_EQ(TrimText(t.box(3)), "_");
       }},
      {"stored width clamped",
       [](KVFrontTest& t) {
         // Widths are held between 1022 and 1154: 900 is raised, 2000 is cut, 1100 stays, and text
         // that is no number gives the lower limit.
         for (const auto& [stored, width] : {std::pair{"900", 1022}, {"2000", 1154}, {"1100", 1100}, {"abc", 1022}}) {
           t.writeIni("KVFRONT.INI", QStringLiteral("[KVFRONT]\r\nWIDTH=%1\r\n").arg(QLatin1String(stored)));
           EXPECT_EQ(t.open().width(), width) << stored;
           t.w->close();
         }
       }},
      {"status view from FRONT77",
       [](KVFrontTest& t) {
         t.add({entry("2026.03.01", "09:00", "A", "a", QStringLiteral("완료")), entry("2026.03.02", "09:00", "A", "b")});
         for (const char* stored : {"NOT", "XYZ", "YES", "ALL"}) {
           t.writeIni("KVSTRING.INI", QStringLiteral("[KVFrontx2]\r\nFRONT77=%1\r\n").arg(QLatin1String(stored)));
           TFormKVFront& w = t.open();
           const QString s = QLatin1String(stored);
           // An unknown word such as XYZ falls back to the in-progress view, the same as NOT.
           EXPECT_EQ(w.SpeedButton77NOT->isChecked(), s == "NOT" || s == "XYZ") << stored;
           EXPECT_EQ(w.SpeedButton77YES->isChecked(), s == "YES") << stored;
           EXPECT_EQ(w.listModel()->rowCount(), s == "ALL" ? 2 : 1) << stored;
           // Entry a is completed and b is not, so YES lists a alone and NOT lists b alone. Under
           // ALL both are listed and the register opens on b, the later one.
           EXPECT_EQ(t.shownInfo(), s == "YES" ? "a" : "b") << stored;
           w.close();
         }
       }},
      {"closing in a same-number view stores NOT",
       [](KVFrontTest& t) {
         Consult a = entry("2026.03.01", "09:00", "A", "a");
         // The number is right-aligned in the ten-byte field: four blanks and six characters.
         a.fields[10] = "    P00123";
         Consult b = a;
         b.fields[1] = "2026.03.02";
         t.add({a, b});
         TFormKVFront& w = t.open();
         w.ShowSameCustomer();
         EXPECT_TRUE(w.SpeedButton10Sam->isChecked());
         EXPECT_EQ(w.listModel()->rowCount(), 2);
         w.close();
         // A same-number view depends on the entry it was started from, so closing in it stores
         // the in-progress view for the next opening.
         EXPECT_TRUE(t.readIni("KVSTRING.INI").contains("FRONT77=NOT"));
       }},
      {"same telephone with a short number",
       [](KVFrontTest& t) {
         Consult a = entry("2026.03.01", "09:00", "A", "a");
         a.fields[5] = "123";
         a.fields[12] = "45";
         const auto r = t.add({a, entry("2026.03.02", "09:00", "A", "b", QStringLiteral("완료"))});
         // The in-progress view hides the completed entry b, so the register opens on a, whose
         // numbers 123 and 45 are too short to search by.
         t.writeIni("KVSTRING.INI", "[KVFrontx2]\r\nFRONT77=NOT\r\n");
         TFormKVFront& w = t.open();
         ASSERT_EQ(w.currentRecno(), r[0]);
         w.ShowSameTelephone();
         EXPECT_TRUE(t.prompts->lastText().startsWith(QStringLiteral("현재 위치의 전화번호가 비정상적이므로")));
         // The refused search still changes the view: it goes from in progress to all entries,
         // while the current entry stays where it was.
         EXPECT_TRUE(w.SpeedButton77ALL->isChecked());
         EXPECT_EQ(w.listModel()->rowCount(), 2);
         EXPECT_EQ(w.currentRecno(), r[0]);
       }},
      {"same telephone shows its own button",
       [](KVFrontTest& t) {
         Consult a = entry("2026.03.01", "09:00", "A", "a");
         a.fields[12] = "010-5550-2468";
         Consult b = entry("2026.03.02", "09:00", "A", "b");
         b.fields[12] = "01";  // lacking a mobile number: not the same number
         Consult c = a;
         c.fields[1] = "2026.03.03";
         t.add({a, b, c});
         TFormKVFront& w = t.open();
         w.ShowSameTelephone();
         EXPECT_TRUE(w.SpeedButton05Sam->isChecked());
         // Entries a and c share the number. Entry b holds just the 01 that an unfilled mobile box
         // starts with, and a match on that would join unrelated customers.
         EXPECT_EQ(w.listModel()->rowCount(), 2);
         EXPECT_TRUE(t.prompts->asked.empty());
       }},
      {"same customer number without one, and with only one entry",
       [](KVFrontTest& t) {
         Consult a = entry("2026.03.01", "09:00", "A", "a");
         a.fields[10] = "    P00123";
         const auto r = t.add({a, entry("2026.03.02", "09:00", "A", "b")});
         TFormKVFront& w = t.open();
         w.ShowSameCustomer();
         // The register opens on the later entry b, which has no customer number, so the search is
         // refused before it starts.
         EXPECT_TRUE(t.prompts->lastText().startsWith(QStringLiteral("현재 위치의 고객번호가 공백이므로")));
         w.goToRecord(r[0]);
         w.ShowSameCustomer();
         // Entry a has a number but finds nothing except itself, which counts as no earlier
         // consultation, and the view goes to all entries.
         EXPECT_EQ(t.prompts->lastText(), QStringLiteral("동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다."));
         EXPECT_TRUE(w.SpeedButton77ALL->isChecked());
         EXPECT_EQ(w.currentRecno(), r[0]);
       }},
      {"Esc while typing a new entry, then Esc in view mode",
       [](KVFrontTest& t) {
         const auto r = t.add({entry("2026.03.01", "09:00", "A", "a"), entry("2026.03.02", "09:00", "A", "b")});
         TFormKVFront& w = t.open();
         w.goToRecord(r[0]);
         w.NewClick();
         t.setBox(4, QStringLiteral("버릴 내용"));
         w.CancelClick();
         EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
         // Nothing is appended to the table until a save, so cancelling leaves no empty record
         // behind.
         EXPECT_EQ(t.records(), 2u);
         EXPECT_EQ(t.shownInfo(), "a");
         // The same handler closes the window when nothing is being typed, which is why Esc
         // pressed twice leaves the register.
         w.CancelClick();
         EXPECT_FALSE(w.isVisible());
       }},
      {"closing while typing asks first",
       [](KVFrontTest& t) {
         TFormKVFront& w = t.open();
         w.NewClick();
         t.setBox(4, QStringLiteral("입력중"));
         w.close();  // answered No
         EXPECT_TRUE(w.isVisible());
         EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
         EXPECT_EQ(t.shownInfo(), QStringLiteral("입력중"));
         t.prompts->yesNoAnswers = {true};
         w.close();
         EXPECT_FALSE(w.isVisible());
         EXPECT_EQ(t.records(), 0u);
         // One question for each attempt to close. The Yes has to be queued before the second
         // attempt, since the answer is taken during close.
         EXPECT_EQ(t.prompts->texts("yesno").size(), 2);
       }},
      {"F4 on an empty list",
       [](KVFrontTest& t) {
         t.open().DeleteClick();
         // The empty list is noticed before the question, so the user is not asked to confirm a
         // deletion that cannot happen.
         EXPECT_EQ(t.prompts->texts("yesno").size(), 0);
         EXPECT_EQ(t.prompts->lastText(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
       }},
      {"F4 deletes after the question and shows the next entry",
       [](KVFrontTest& t) {
         const auto r = t.add({entry("2026.03.01", "09:00", "A", "a"), entry("2026.03.02", "09:00", "A", "b"),
                               entry("2026.03.03", "09:00", "A", "c")});
         TFormKVFront& w = t.open();
         w.goToRecord(r[1]);
         w.DeleteClick();  // answered No
         EXPECT_FALSE(t.deleted(r[1]));
         t.prompts->yesNoAnswers = {true};
         w.DeleteClick();
         EXPECT_EQ(t.prompts->texts("yesno"), QStringList(2, QStringLiteral("확실히 삭제하겠습니까 ?")));
         EXPECT_TRUE(t.deleted(r[1]));
         // The deletion marks the record and moves no others, so the numbers in r still hold and
         // the entry after the deleted one becomes current.
         EXPECT_EQ(w.currentRecno(), r[2]);
         EXPECT_EQ(t.shownInfo(), "c");
         EXPECT_EQ(w.listModel()->rowCount(), 2);
       }},
      {"an entry saved with every field emptied",
       [](KVFrontTest& t) {
         TFormKVFront& w = t.open();
         w.NewClick();
         // Boxes are numbered from 1, like the fields they fill, so index 0 is not used.
         for (int n = 1; n <= 16; ++n) t.setBox(n, QString());
         w.SaveClick();
         ASSERT_EQ(t.records(), 1u);
         // The search text is joined from several boxes, and with all of them empty just the comma
         // between the parts remains.
         EXPECT_EQ(t.field(1, 65), ",");
         EXPECT_EQ(t.field(1, 99), "good");
         EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
         EXPECT_EQ(w.currentRecno(), 1u);
       }},
      {"a saved entry is the one shown, and its consultant starts the next",
       [](KVFrontTest& t) {
         // This entry is dated after the new one, so the saved entry is not the last in date
         // order. A register that simply went to the last row would show the wrong entry.
         t.add({entry("2026.03.09", "09:00", "A", "later")});
         TFormKVFront& w = t.open();
         w.NewClick();
         t.setBox(3, QStringLiteral("김실장"));
         t.setBox(4, QStringLiteral("새 고객"));
         w.Memo88->setPlainText(QStringLiteral("한 줄\n두 줄"));
         w.CheckBox_KVFront77->setChecked(true);
         w.SaveClick();
         EXPECT_EQ(w.currentRecno(), 2u);
         EXPECT_EQ(t.shownInfo(), QStringLiteral("새 고객"));
         // The memo box works with plain line feeds, while the stored field has a carriage return
         // before each of them.
         EXPECT_EQ(t.field(2, 88), QStringLiteral("한 줄\r\n두 줄"));
         EXPECT_EQ(t.field(2, 77), QStringLiteral("완료"));
         EXPECT_EQ(w.LastConsultant, QStringLiteral("김실장"));
         w.NewClick();
         EXPECT_EQ(TrimText(t.box(3)), QStringLiteral("김실장"));
       }},
      {"a change that cannot be written keeps the text and the mode",
       [](KVFrontTest& t) {
         const auto r = t.add({entry("2026.03.01", "09:00", "A", "a")});
         TFormKVFront& w = t.open();
         // The short lock timeout makes the save below give up quickly instead of waiting out the
         // usual time.
         w.table().cursor().setLockTimeout(100);
         w.EditClick();
         t.setBox(4, QStringLiteral("고친 내용"));
         // A second opening of the same table plays the other user. Its lock on the record is what
         // makes the save fail.
         DataSet other;
         OpenConsultationTable(t.home.path(), other, false);
         other.cursor().go(r[0]);
         other.cursor().lockRecord();
         w.SaveClick();
         EXPECT_EQ(t.prompts->lastText(), QString::fromLatin1(xbase::kLockFailureMessage));
         EXPECT_EQ(w.mode(), QStringLiteral("자료수정"));
         EXPECT_EQ(t.shownInfo(), QStringLiteral("고친 내용"));
         other.cursor().unlockRecord();
         // The window stayed in change mode with its text, so the same save succeeds once the lock
         // is gone, with nothing typed again.
         w.SaveClick();
         EXPECT_EQ(t.field(r[0], 4), QStringLiteral("고친 내용"));
       }},
      {"characters without a CP949 form are named and nothing is saved",
       [](KVFrontTest& t) {
         TFormKVFront& w = t.open();
         w.NewClick();
         t.setBox(6, QStringLiteral("요청 \U0001F600"));
         w.SaveClick();
         // The message gives both the box's label and the character, so the user can find what to
         // remove.
         EXPECT_TRUE(t.prompts->lastText().contains(QStringLiteral("상담제목 : \U0001F600")));
         EXPECT_EQ(t.records(), 0u);
         EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
       }},
      {"impossible dates and times are refused naming the box; blank processing date allowed",
       [](KVFrontTest& t) {
         TFormKVFront& w = t.open();
         struct Bad {
           int box;
           const char* text;
           const char* named;
         };
         // Each text has the right shape but an impossible value: month 13, 99 hours, 30 February
         // and hour 24. A check of the digits and separators alone would let them through.
         const Bad bad[] = {{1, "2026.13.99", "상담일자"}, {2, "99:99", "상담시간"},
                            {7, "2026.02.30", "처리일자"}, {8, "24:10", "처리시간"}};
         for (const Bad& b : bad) {
           w.NewClick();
           t.setBox(4, QStringLiteral("고객"));
           t.setBox(b.box, QString::fromUtf8(b.text));
           w.SaveClick();
           EXPECT_TRUE(t.prompts->lastText().contains(QString::fromUtf8(b.named))) << b.text;
           EXPECT_TRUE(t.prompts->lastText().contains(QString::fromUtf8(b.text))) << b.text;
           EXPECT_EQ(t.records(), 0u) << b.text;
           EXPECT_EQ(w.mode(), QStringLiteral("신규입력")) << b.text;
           // The refused text stays in its box, so the user can correct it instead of typing it
           // anew.
           EXPECT_EQ(t.box(b.box).trimmed(), QString::fromUtf8(b.text)) << b.text;
           w.CancelClick();
         }
         w.NewClick();
         t.setBox(4, QStringLiteral("고객"));
         // Separators with blanks between them are what an empty date or time box holds, so this
         // has to count as no date, not as a wrong one.
         t.setBox(7, QStringLiteral("    .  .  "));
         t.setBox(8, QStringLiteral("  :  "));
         // Messages from the refused saves above are still in the recorder, so the check compares
         // counts instead of expecting an empty list.
         const std::size_t told = t.prompts->asked.size();
         w.SaveClick();
         EXPECT_EQ(t.prompts->asked.size(), told);
         EXPECT_EQ(t.records(), 1u);
         EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
       }},
      {"F11 with a selection of 3 of 40",
       [](KVFrontTest& t) {
         std::vector<Consult> entries;
         // Days run from 01 to 28, which all exist in February. The remainder test holds for i =
         // 1, 14 and 27, which gives the three entries the filter should find.
         for (int i = 0; i < 40; ++i)
           entries.push_back(entry(QStringLiteral("2026.02.%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), "09:00",
                                   i % 13 == 1 ? QStringLiteral("팀장") : QStringLiteral("사원"), "x"));
         t.add(entries);
         TFormKVFront& w = t.open();
         // Queued before ScopeClick, which blocks until the dialog is closed by its OK button.
         t.whenShown<TFormKVFrontScope>([](TFormKVFrontScope& d) {
           d.CheckBox03->setChecked(true);
           d.xEditFF03->SetText(QStringLiteral("팀장"));
           d.BitBtnOK->click();
         });
         w.ScopeClick();
         EXPECT_EQ(t.prompts->lastText(), QStringLiteral("전체 40개중에\r\r3개의 자료가 선택되었습니다.\r"));
         EXPECT_EQ(w.FilterCount, 3);
         EXPECT_EQ(w.FilterText, QStringLiteral(" ( KVFRONT03 = \"팀장\" )"));
         EXPECT_EQ(w.StaticTextRec->text(), "3");
         EXPECT_EQ(w.listModel()->rowCount(), 3);
       }},
      {"the quick search's choice becomes the current entry",
       [](KVFrontTest& t) {
         Consult a = entry("2026.03.01", "09:00", "A", "a");
         a.fields[12] = "010-5550-2468";
         const auto r = t.add({a, entry("2026.03.02", "09:00", "A", "b")});
         TFormKVFront& w = t.open();
         EXPECT_EQ(w.currentRecno(), r[1]);
         t.whenShown<TFormKVFrontSeek>([](TFormKVFrontSeek& d) {
           d.SetSearchItem(0);
           // Part of a number is enough: 5550-24 lies inside 010-5550-2468, and entry b has no
           // such number.
           d.xEditData->SetText("5550-24");
           d.Search();  // one match: chosen at once
         });
         w.SeekClick();
         EXPECT_EQ(w.currentRecno(), r[0]);
         EXPECT_EQ(t.shownInfo(), "a");
       }},
      {"keys reach their buttons only while enabled",
       [](KVFrontTest& t) {
         t.add({entry("2026.03.01", "09:00", "A", "a")});
         TFormKVFront& w = t.open();
         // Keys go to the focused widget below, and there is none to send them to unless the
         // window is active.
         QApplication::setActiveWindow(&w);
         w.activateWindow();
         QTest::keyClick(w.DBGrid1, Qt::Key_F2);
         EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
         // The focus has moved to a box by now, so the key is sent there, as it would be for a
         // user who is typing.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);  // disabled while typing
         EXPECT_EQ(t.prompts->asked.size(), 0u);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
         QTest::keyClick(w.DBGrid1, Qt::Key_F3);
         EXPECT_EQ(w.mode(), QStringLiteral("자료수정"));
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
         EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
       }},
      {"the 3-second check moves to a new entry, except while frozen, typing or busy",
       [](KVFrontTest& t) {
         t.add({entry("2026.03.01", "09:00", "A", "a")});
         TFormKVFront& w = t.open();
         t.add({entry("2026.03.02", "09:00", "A", "b")});
         w.ClockClick();  // frozen
         // The timer's handler is called directly, so the test does not wait three seconds and
         // knows exactly when the look takes place.
         w.TimerFrontTimer();
         EXPECT_EQ(w.listModel()->rowCount(), 1);
         w.ClockClick();
         w.NewClick();
         w.TimerFrontTimer();
         EXPECT_EQ(w.listModel()->rowCount(), 1);
         w.CancelClick();
         w.TimerFrontTimer();
         EXPECT_EQ(w.listModel()->rowCount(), 2);
         EXPECT_EQ(t.shownInfo(), "b");
         // The known count rises to 2 with the look that found the entry. The looks skipped while
         // frozen or typing left the new entry to be found later.
         EXPECT_EQ(w.KnownRecCount, 2u);
       }},
      {"a missing table: the opener's message, an empty register",
       [](KVFrontTest& t) {
         QFile::remove(t.home.file("KVFRONT.DBF"));
         TFormKVFront& w = t.open();
         // The opener's message may still be waiting in the event queue, so the queue is emptied
         // before the recorder is read.
         QApplication::processEvents();
         EXPECT_TRUE(t.prompts->lastText().contains("KVFRONT.DBF")) << t.prompts->lastText().toStdString();
         EXPECT_FALSE(w.SpeedButtonAdd->isEnabled());
         // The handlers are called although the button is disabled, to show that they also hold
         // back by themselves when there is no table.
         w.NewClick();
         w.TimerFrontTimer();
         EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
         w.close();
         EXPECT_TRUE(t.readIni("KVFRONT.INI").contains("WIDTH=1022"));
         // The width does not depend on the table and is stored, but the view is left out, so a
         // failed opening does not write over the user's choice.
         EXPECT_FALSE(t.readIni("KVSTRING.INI").contains("FRONT77"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh office for each case.
    TearDown();
    // The test framework has already set the fixture up once and will tear it down after the last
    // case, so tearing down first keeps the calls in pairs.
    SetUp();
    // A failed ASSERT inside a case returns from that case's function alone, and the cases after
    // it still run.
    c.run(*this);
  }
}

}  // namespace

#include "sms/SmsServiceWindow.h"

namespace {

// An SMS service window that keeps what the job handed it.
struct KeptSms : SmsServiceWindow {
  QStringList lines;
  QString to;
  // Counts how often the window was shown, which tells a job that ran twice from one that ran
  // once.
  int shown = 0;
  SmsRecipients block;
  void setJobWidth(int) override {}
  void clearRecipientList() override { lines.clear(); }
  void addRecipientLine(const QString& l) override { lines << l; }
  void setRecipientLines(const QStringList& l) override { lines = l; }
  void setMessage(const QString&) override {}
  void setRecipientBox(const QString& t) override { to = t; }
  void setSenderBox(const QString&) override {}
  void setRecipients(const SmsRecipients& b) override { block = b; }
  void setSecondMessage(const QString&, const QString&, const QString&) override {}
  void showWindow() override { ++shown; }
  void sendAutomatically() override {}
};

TEST_F(KVFrontTest, TextMessagesGoToTheCurrentEntryOrToEveryEntryOfTheView) {
  auto with = [](const QString& date, const QString& name, const QString& mobile, const QString& status = {}) {
    Consult c = entry(date, "09:00", "A", name, status);
    c.fields[12] = mobile;
    return c;
  };
  const auto r = add({with("2026.03.01", QStringLiteral("가"), "010-1111-2222"),
                      with("2026.03.02", QStringLiteral("나"), "010-3333-4444", QStringLiteral("완료")),
                      with("2026.03.03", QStringLiteral("다"), "01"),
                      with("2026.03.04", QStringLiteral("라"), "010-5555-6666")});
  writeIni("KVUSER.INI", "[SMS]\r\nSMS=5\r\n");
  writeIni("KVSTRING.INI", "[KVFrontx2]\r\nFRONT77=NOT\r\n");
  KeptSms sms;
  // Registered before either send, so the job finds this window under J and hands its recipients
  // to it.
  smsservices::registerWindow("J", &sms);
  TFormKVFront& win = open();
  win.goToRecord(r[0]);
  win.SendOneClick();
  EXPECT_EQ(sms.to, "010-1111-2222");
  ASSERT_EQ(sms.lines.size(), 1);
  EXPECT_TRUE(sms.lines[0].contains(QStringLiteral("가")));

  // Every entry of the in-progress view with a mobile number; the register stays put.
  win.SendAllClick();
  EXPECT_EQ(sms.shown, 2);
  // Of the four entries, the second is completed and so outside the in-progress view, and the
  // third has just the 01 of an empty mobile box. Two remain.
  EXPECT_EQ(sms.block.Count, 2);
  QStringList phones;
  // Recipients in the block are counted from 1 up to and including Count.
  for (int i = 1; i <= sms.block.Count; ++i) phones << sms.block.entry(i).Phone.trimmed();
  EXPECT_EQ(phones, (QStringList{"010-1111-2222", "010-5555-6666"}));
  EXPECT_EQ(win.currentRecno(), r[0]);
  // Collecting the recipients walks through the table, so the cursor has to be put back as well.
  // Otherwise the next action would work on another record than the one shown.
  EXPECT_EQ(win.table().cursor().recno(), r[0]);
  // The registry holds a pointer to a local variable, which has to be withdrawn before the test
  // returns.
  smsservices::registerWindow("J", nullptr);
}

// The other workstation: in QV_FRONT_FOLDER, sets the customer information of entry
// QV_FRONT_RECNO to QV_FRONT_INFO, or deletes the entry when QV_FRONT_INFO is empty.
TEST(ConsultationOtherWorkstation, DISABLED_ChangesAnEntry) {
  DataSet t;
  OpenConsultationTable(qEnvironmentVariable("QV_FRONT_FOLDER"), t, true);
  xbase::Cursor& c = t.cursor();
  // The cursor moves first, because the lock applies to the record it stands on.
  c.go(qEnvironmentVariable("QV_FRONT_RECNO").toUInt());
  c.lockRecord();
  const QString info = qEnvironmentVariable("QV_FRONT_INFO");
  if (info.isEmpty())
    c.remove();
  else
    t.setText("KVFRONT04", info);
  // The change is written out before the lock is released, so nobody else can lock the record
  // while it still holds the old text.
  c.commit();
  c.unlockRecord();
  // The parent looks for this word, because a child that matched no test would also finish without
  // an error.
  printf("changed\n");
}

// An entry changed on the other workstation shows its new text in the list at the next
// 3-second look, and one deleted there leaves the list; the entry selected here stays
// selected.
TEST_F(KVFrontTest, TheListShowsEntriesChangedOnAnotherWorkstation) {
  const std::vector<quint32> r = add({entry("2026.03.01", "09:00", "A", QStringLiteral("옛 내용")),
                                      entry("2026.03.02", "09:00", "A", QStringLiteral("둘째")),
                                      entry("2026.03.03", "09:00", "A", QStringLiteral("셋째"))});
  TFormKVFront& w = open();
  ASSERT_EQ(w.listModel()->rowCount(), 3);
  // The register opens on the last entry, so the first is selected to see whether a look moves the
  // selection.
  w.DBGrid1->setCurrentIndex(w.listModel()->index(0, 0));
  ASSERT_EQ(w.currentRecno(), r[0]);
  const auto otherWorkstation = [&](quint32 recno, const QString& info) {
    QProcess child;
    StartOwnTest(child, "ConsultationOtherWorkstation.DISABLED_ChangesAnEntry",
                 {{"QV_FRONT_FOLDER", home.path()}, {"QV_FRONT_RECNO", QString::number(recno)}, {"QV_FRONT_INFO", info}});
    // Waiting for the child to end puts its change in the table before the look that follows. A
    // failure here leaves just this helper, and the test goes on.
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_TRUE(child.readAllStandardOutput().contains("changed")) << child.readAllStandardError().toStdString();
  };
  const auto listed = [&](int row) { return w.listModel()->text(row, QStringLiteral("KVFRONT04")); };

  otherWorkstation(r[0], QStringLiteral("새 내용"));
  w.TimerFrontTimer();
  EXPECT_EQ(listed(0), QStringLiteral("새 내용"));
  EXPECT_EQ(w.currentRecno(), r[0]);
  // The list and the boxes are filled separately, so the new text is checked in both.
  EXPECT_EQ(shownInfo(), QStringLiteral("새 내용"));

  // An empty text tells the child to delete the entry.
  otherWorkstation(r[1], QString());
  w.TimerFrontTimer();
  ASSERT_EQ(w.listModel()->rowCount(), 2);
  // The third entry has moved up to row 1, which shows that the deleted row is gone and not merely
  // blank.
  EXPECT_EQ(listed(1), QStringLiteral("셋째"));
  EXPECT_EQ(w.currentRecno(), r[0]);
}

}  // namespace
