// The member quick-search dialog and its wrapper, driven by keys; the duplicate
// list.

#include "staffing/search/QuickSeek.h"

#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "staffing/search/PjPartDupe.h"
#include "tests/staffing/registers/StaffingFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using stafftest::Stored;

// Fixture for the modal tests. Each test first hands whenShown the steps to play inside the
// dialog, then calls SearchMember, which blocks until the dialog closes and fills the result that
// the test checks afterwards.
class QuickSeekDialog : public ::testing::Test {
 protected:
  void SetUp() override { stafftest::MakeMemberFolder(env.home.path()); }

  // Runs f on the member dialog once it is shown modally by SearchMember.
  void whenShown(const std::function<void(TFormQuickSeek&)>& f) {
    // The zero timer fires once an event loop runs, here the modal loop inside SearchMember.
    // whenShown must therefore be called before SearchMember: called after it, nothing would press
    // the keys and the dialog would stay open.
    QTimer::singleShot(0, [f] {
      auto* d = qobject_cast<TFormQuickSeek*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      f(*d);
      // f may already have closed the dialog by choosing a member or pressing Esc. If it has not,
      // reject() ends the modal loop so that SearchMember returns false and the test can go on.
      if (d->isVisible()) d->reject();
    });
  }
  static void type(TFormQuickSeek& d, const QString& text) {
    // Hangul arrives through the input method, not as key presses: the text is set.
    d.xEditData->SetText(text);
    // Return starts the search. With exactly one hit it also accepts the dialog, so later steps of
    // a test must not expect it to be visible.
    QTest::keyClick(d.xEditData, Qt::Key_Return);
  }

  TestEnvironment env;
};

// A single hit closes the dialog without a key in the grid: the text is typed, Return is pressed,
// and SearchMember already returns true.
TEST_F(QuickSeekDialog, OneHitIsChosenAtOnceWithItsNineTexts) {
  whenShown([](TFormQuickSeek& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" 빠른검색"));
    EXPECT_EQ(d.RadioChoice1->text(), QStringLiteral("1.등록일자+성명+호칭+비고사항+휴대폰+전화번호+/멤버번호"));
    EXPECT_EQ(d.RadioChoice2->text(), QStringLiteral("2.멤버주소"));
    EXPECT_EQ(d.CheckBoxSort1->text(), QStringLiteral("멤버번호순이 아닌 성명순으로 정렬합니다"));
    // First opening: every member, at the last in number order; the box shows "_".
    EXPECT_EQ(d.model()->rowCount(), 6);
    // Row 5 is the last of six, counted from 0. In number order the members are 1, 2, 12, 31, 123
    // and 1234567890.
    EXPECT_EQ(d.currentRow(), 5);
    EXPECT_EQ(d.xEditData->Text(), QStringLiteral("_"));
    // The mark is selected, so the first character typed replaces it.
    EXPECT_EQ(d.xEditData->selectedText(), QStringLiteral("_"));
    EXPECT_EQ(d.LabelMsg->text(), QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다."));
    type(d, QStringLiteral("홍길동"));
  });
  QuickSeekResult found;
  ASSERT_TRUE(SearchMember(0, QString(), found));
  EXPECT_NE(found.RecNo, 0u);
  // The number is compared with its padding, as it is stored; the other texts are trimmed first
  // because their fields are filled up with blanks.
  EXPECT_EQ(found.Number, Stored("1"));
  EXPECT_EQ(found.Name.trimmed(), QStringLiteral("홍길동"));
  EXPECT_EQ(found.Third.trimmed(), QStringLiteral("반장"));
  EXPECT_EQ(found.Mobile.trimmed(), QStringLiteral("010-1111-2222"));
  EXPECT_EQ(found.Address1.trimmed(), QStringLiteral("서울 강남구 역삼동"));
  EXPECT_EQ(found.Address2.trimmed(), QStringLiteral("12-3 301호"));
  // Members have no fifth text. The site search does fill it, with the fax number.
  EXPECT_TRUE(found.Fifth.isEmpty());
}

TEST_F(QuickSeekDialog, SeveralHitsAreListedAndEnterInTheGridChooses) {
  whenShown([](TFormQuickSeek& d) {
    type(d, QStringLiteral("김씨"));
    EXPECT_EQ(d.LabelMsg->text(), QStringLiteral("해당자료가 2개 존재합니다."));
    EXPECT_EQ(d.model()->rowCount(), 2);
    // The search leaves the first hit, member 12, as the current row, so one Down reaches member
    // 123 and Return chooses it.
    QTest::keyClick(d.DBGrid1, Qt::Key_Down);
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
  });
  QuickSeekResult found;
  ASSERT_TRUE(SearchMember(0, QString(), found));
  EXPECT_EQ(found.Number, Stored("123"));

  // The next opening shows the same hits, at the same record, with the same text.
  whenShown([](TFormQuickSeek& d) {
    EXPECT_EQ(d.model()->rowCount(), 2);
    EXPECT_EQ(d.currentRow(), 1);
    EXPECT_EQ(d.xEditData->Text(), QStringLiteral("김씨"));
    // Up and Down outside the grid move one record and go to the grid.
    QTest::keyClick(d.xEditData, Qt::Key_Up);
    EXPECT_EQ(d.currentRow(), 0);
    // A widget can have focus only in an active window, and a test platform may not activate one;
    // the second half accepts that case.
    EXPECT_TRUE(d.DBGrid1->hasFocus() || !d.isActiveWindow());
    // F12 chooses the current row just as Return does. After the Up above that is row 0, member
    // 12.
    QTest::keyClick(d.DBGrid1, Qt::Key_F12);
  });
  ASSERT_TRUE(SearchMember(0, QString(), found));
  EXPECT_EQ(found.Number, Stored("12"));
}

TEST_F(QuickSeekDialog, MessagesOfNothingFoundAndEscReturnsNothing) {
  whenShown([](TFormQuickSeek& d) {
    // Eleven digits do not fit the number field. Cut to ten they would read 1234567890, an
    // existing member, so the search has to report no such number and keep the dialog open.
    type(d, QStringLiteral("/12345678901"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.LabelMsg->text(), QStringLiteral("멤버번호가 없습니다. 찾을 자료를 다시 입력하세요"));
    type(d, QStringLiteral("없는사람"));
    EXPECT_EQ(d.LabelMsg->text(), QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
    // A failed text stays in the box, selected, so that typing replaces it. The grid is emptied
    // instead of keeping the earlier rows.
    EXPECT_EQ(d.xEditData->selectedText(), QStringLiteral("없는사람"));
    EXPECT_EQ(d.model()->rowCount(), 0);
    // Alt+2: the address; F8 back to the search box with its prompt.
    QTest::keyClick(d.xEditData, Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(d.RadioChoice2->isChecked());
    type(d, QStringLiteral("강남구 역삼동"));
    EXPECT_EQ(d.LabelMsg->text(), QStringLiteral("해당자료가 2개 존재합니다."));
    QTest::keyClick(d.DBGrid1, Qt::Key_F8);
    EXPECT_EQ(d.LabelMsg->text(), QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다."));
    QTest::keyClick(d.xEditData, Qt::Key_Escape);
  });
  QuickSeekResult found;
  // A leftover value shows that a cancelled search clears the result and does not just leave it
  // alone.
  found.RecNo = 99;
  EXPECT_FALSE(SearchMember(0, QString(), found));
  EXPECT_EQ(found.RecNo, 0u);
  // The choice is remembered.
  whenShown([](TFormQuickSeek& d) { EXPECT_TRUE(d.RadioChoice2->isChecked()); });
  EXPECT_FALSE(SearchMember(0, QString(), found));
}

TEST_F(QuickSeekDialog, TheOrderBoxSortsByNameAndOpensAsLeft) {
  whenShown([](TFormQuickSeek& d) {
    d.CheckBoxSort1->click();
    EXPECT_EQ(d.model()->markedField(), QStringLiteral("PJP03"));
    // Latin letters sort ahead of Hangul, so Smith moves to row 0 once the list is in name order.
    EXPECT_EQ(d.model()->text(0, "PJP03"), QStringLiteral("Smith"));
    d.CheckBoxSort1->click();
  });
  QuickSeekResult found;
  SearchMember(0, QString(), found);
  // The box was ticked and cleared again before closing. The next opening has to read that as
  // cleared, which is a case of its own because the setting is saved as "0".
  whenShown([](TFormQuickSeek& d) { EXPECT_FALSE(d.CheckBoxSort1->isChecked()); });
  SearchMember(0, QString(), found);
}

TEST_F(QuickSeekDialog, TheCallersFilterNarrowsAFreshSearch) {
  whenShown([](TFormQuickSeek& d) {
    EXPECT_EQ(d.model()->rowCount(), 1);
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
  });
  QuickSeekResult found;
  // The 1 switches the filter on. The team number in it is right-aligned in ten, nine blanks and a
  // 2, because it is compared with the stored form. Member 31 is the one row left, and Return in
  // the grid takes it without any typing.
  ASSERT_TRUE(SearchMember(1, QStringLiteral("PJP50 = \"         2\""), found));
  EXPECT_EQ(found.Number, Stored("31"));
}

TEST_F(QuickSeekDialog, DuplicateListComparesUpperCasedWithoutBlanks) {
  struct C {
    const char* text;
    int rows;
  };
  // "김 씨" finds both members stored without the blank, and the quote in a"b has to stay text and
  // not break the filter. " - " lists nobody, unlike a blank quick search, which lists everybody.
  for (const C& c : {C{"smith", 1}, C{"김 씨", 2}, C{"SMITH", 1}, C{"a\"b", 0}, C{" - ", 0}, C{"삭제된", 0}}) {
    TFormPjPartDupe dupe(QString::fromUtf8(c.text));
    dupe.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dupe.model()->rowCount(), c.rows) << c.text;
    dupe.reject();
  }
  TFormPjPartDupe dupe(QStringLiteral("김씨"));
  dupe.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dupe.model()->markedField(), QStringLiteral("PJP01"));
  EXPECT_EQ(dupe.model()->data(dupe.model()->index(0, 1), Qt::BackgroundRole).value<QBrush>().color(),
            QColor(0xDA, 0xED, 0xFA));
  QTest::keyClick(dupe.DBGrid1, Qt::Key_Down);
  QTest::keyClick(dupe.DBGrid1, Qt::Key_F12);
  // The dialog is shown with show() and not run modally, so there is no return value and the
  // outcome is read from result().
  EXPECT_EQ(dupe.result(), QDialog::Accepted);
  // RecNo is the position of the record in the table, neither the member number nor the grid row:
  // member 123 is record 4 and stands in row 1 here.
  EXPECT_EQ(dupe.RecNo, 4u);  // member 123, the second in number order
}

}  // namespace

namespace {

// The dialogs are built but not shown, so captions and columns must be ready after the
// constructor. The blank at the end of the first site and team captions belongs to the expected
// text.
TEST(QuickSeekCaptions, EachDialogShowsItsFamilysTexts) {
  TFormPJSiteSeek site;
  EXPECT_EQ(site.RadioChoice1->text(), QStringLiteral("1.상호+담당자+대표자+비고사항+전화번호+/현장번호 "));
  EXPECT_EQ(site.RadioChoice2->text(), QStringLiteral("2.현장주소"));
  EXPECT_EQ(site.CheckBoxSort1->text(), QStringLiteral("현장번호순이 아닌 상호순으로 정렬합니다"));
  EXPECT_EQ(site.model()->fieldAt(0), QStringLiteral("KVM05"));
  EXPECT_EQ(site.model()->columnCount(), 14);
  TFormPJTeamSeek team;
  EXPECT_EQ(team.RadioChoice1->text(), QStringLiteral("1.팀명+관리팀장+차량번호+비고사항+전화번호+/소속번호 "));
  EXPECT_EQ(team.RadioChoice2->text(), QStringLiteral("2.팀주소"));
  EXPECT_EQ(team.CheckBoxSort1->text(), QStringLiteral("소속번호순이 아닌 팀명순으로 정렬합니다"));
  EXPECT_EQ(team.model()->columnCount(), 14);
  TFormPJPartSeek member;
  EXPECT_EQ(member.model()->columnCount(), 17);
  EXPECT_EQ(member.CheckBoxNext->text(), QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다"));
}

}  // namespace
