/*
 * Checks the size, text and keys of the two message boxes, and the prompter that shows them. One
 * table of messages supplies the expected measurements and the geometry of both boxes, so a change
 * to the sizing rule has to be made there for both. The box tests set the text before showing the
 * box, because size and label are worked out on showing. Tests that need an answer queue it on a
 * timer, since exec() and the prompter calls block until the box closes.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/lib/Prompter.h"
#include "core/ui/DialogPrompter.h"
#include "core/ui/KVMessage.h"
#include "core/ui/KVMessageYN.h"

namespace {

// One message with its measured lines and longest line in bytes, followed by the geometry each box
// must have for it.
struct SizingCase {
  const char* name;
  QString text;
  int lines, longest;
  int okWidth, height, okLeft;
  int ynWidth, yesLeft, noLeft;
};

const QString kTenSyllables = QStringLiteral("가나다라마바사아자차");

// The expected numbers follow from lines and longest. Width is 290 + 5 * longest for the OK box
// and 340 + 5 * longest for the other; height is 120 + 12 * lines. The buttons start at 90, 32 and
// 160, each moved right by half of 5 * longest, rounded to even. Ten syllables are 20 bytes, so
// the width is 390 and the OK button is at 90 + 50 = 140.
std::vector<SizingCase> sizingCases() {
  return {
      {"ten Hangul syllables", kTenSyllables, 1, 20, 390, 132, 140, 440, 82, 210},
      {"empty", QString(), 1, 0, 290, 132, 90, 340, 32, 160},
      {"one byte (2.5 rounds to 2)", "A", 1, 1, 295, 132, 92, 345, 34, 162},
      {"three bytes (7.5 rounds to 8)", "ABC", 1, 3, 305, 132, 98, 355, 40, 168},
      // Two CR-separated lines; the LF after a CR counts one byte in the next line.
      {"CR LF", QStringLiteral("가나\r\n가나다"), 2, 7, 325, 144, 108, 375, 50, 178},
      {"three CR lines", QStringLiteral("a\rbb\rccc"), 3, 3, 305, 156, 98, 355, 40, 168},
      // A line feed on its own also ends a line.
      {"plain line feeds", QStringLiteral("첫째 줄\n둘째\n셋"), 3, 7, 325, 156, 108, 375, 50, 178},
  };
}

}  // namespace

TEST(MessageBoxSizing, MeasureAndRounding) {
  for (const SizingCase& c : sizingCases()) {
    SCOPED_TRACE(c.name);
    const MessageMeasure m = measureMessage(c.text);
    EXPECT_EQ(m.lines, c.lines);
    EXPECT_EQ(m.longestBytes, c.longest);
  }
  // The argument is the number to be halved, and ties go to the even neighbour: 2.5 gives 2, 7.5
  // gives 8 and 12.5 gives 12. Ordinary rounding would put the buttons one pixel off for some
  // lengths.
  EXPECT_EQ(halfRoundedToEven(5), 2);
  EXPECT_EQ(halfRoundedToEven(15), 8);
  EXPECT_EQ(halfRoundedToEven(25), 12);
  EXPECT_EQ(halfRoundedToEven(100), 50);
}

TEST(MessageBoxSizing, OkBoxGeometry) {
  for (const SizingCase& c : sizingCases()) {
    SCOPED_TRACE(c.name);
    TFormKVMessage box;
    box.MessageText = c.text;
    box.show();
    EXPECT_EQ(box.width(), c.okWidth);
    EXPECT_EQ(box.height(), c.height);
    EXPECT_EQ(box.AdvSmoothButtonOK->x(), c.okLeft);
    EXPECT_EQ(box.windowTitle(), QStringLiteral(" 확인"));
    EXPECT_EQ(box.AdvSmoothButtonOK->text(), QStringLiteral("     확인[Esc]"));
    EXPECT_EQ(box.PanelLeft->width(), 45);
    EXPECT_EQ(box.PanelBottom->height(), 42);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    box.close();
  }
}

TEST(MessageBoxSizing, YesNoBoxGeometry) {
  for (const SizingCase& c : sizingCases()) {
    SCOPED_TRACE(c.name);
    TFormKVMessageYN box;
    box.MessageText = c.text;
    box.show();
    EXPECT_EQ(box.width(), c.ynWidth);
    EXPECT_EQ(box.height(), c.height);
    EXPECT_EQ(box.AdvSmoothButtonYes->x(), c.yesLeft);
    EXPECT_EQ(box.AdvSmoothButtonNo->x(), c.noLeft);
    EXPECT_EQ(box.AdvSmoothButtonYes->width(), 120);
    EXPECT_EQ(box.AdvSmoothButtonNo->width(), 120);
    EXPECT_EQ(box.PanelLeft->width(), 60);
    EXPECT_EQ(box.AdvSmoothButtonYes->text(), QStringLiteral("    예 ( &Y )"));
    EXPECT_EQ(box.AdvSmoothButtonNo->text(), QStringLiteral("   아니오( &N )"));
    box.close();
  }
}

TEST(MessageBox, LabelStartsOnTheThirdLine) {
  TFormKVMessage box;
  box.MessageText = QStringLiteral("첫 줄\r두 번째 줄\r\n세 번째");
  box.show();
  // Two line feeds push the text down to the third line. A single CR and a CR LF pair each become
  // one line feed, so the pair does not leave a blank line.
  EXPECT_EQ(box.LabelMessage->text(), QStringLiteral("\n\n첫 줄\n두 번째 줄\n세 번째"));
  // The label is plain text: markup in a message is shown as written.
  box.MessageText = QStringLiteral("<b>x</b>");
  // The box is hidden and shown again so that the new MessageText reaches the label.
  box.hide();
  box.show();
  EXPECT_EQ(box.LabelMessage->textFormat(), Qt::PlainText);
  EXPECT_EQ(box.LabelMessage->text(), QStringLiteral("\n\n<b>x</b>"));
}

TEST(MessageBox, EveryLineFitsInTheLabel) {
  // Lines ended by plain line feeds grow the box as well, so nothing is cut off.
  for (const QString& text : {QStringLiteral("하나\n둘\n셋\n넷\n다섯\n여섯"),
                              QStringLiteral("하나\r둘\r셋\r넷\r다섯\r여섯\r일곱\r여덟\r아홉\r열\r"
                                             "하나\r둘\r셋\r넷\r다섯\r여섯\r일곱\r여덟\r아홉\r스물")}) {
    TFormKVMessage box;
    box.MessageText = text;
    box.show();
    // Counts the lines as the label holds them, including the two leading blank ones: six message
    // lines need room for eight.
    const int lines = static_cast<int>(messageLabelText(text).count('\n')) + 1;
    EXPECT_GE(box.LabelMessage->height(), box.LabelMessage->fontMetrics().lineSpacing() * lines) << text.size();
  }
}

namespace {
// Runs action once the active modal dialog appears, then returns what exec() gave.
template <typename Box, typename Action>
int execAndThen(Box& box, Action action) {
  QTimer::singleShot(0, &box, [&box, action] {
    if (!box.isVisible()) return;
    action(box);
  });
  return box.exec();
}
}  // namespace

TEST(MessageBoxKeys, EscClosesTheOkBox) {
  TFormKVMessage box;
  box.MessageText = "x";
  const int r = execAndThen(box, [](TFormKVMessage& b) { QTest::keyClick(&b, Qt::Key_Escape); });
  // The OK box has a single answer, so Esc counts as confirming, unlike QDialog's usual rejection.
  EXPECT_EQ(r, QDialog::Accepted);
  EXPECT_FALSE(box.isVisible());
}

TEST(MessageBoxKeys, YesNoAnswersByKeyAndFrame) {
  struct Case {
    const char* name;
    std::function<void(TFormKVMessageYN&)> act;
    int expected;
  };
  const std::vector<Case> cases = {
      {"Y", [](TFormKVMessageYN& b) { QTest::keyClick(&b, Qt::Key_Y); }, QDialog::Accepted},
      {"N", [](TFormKVMessageYN& b) { QTest::keyClick(&b, Qt::Key_N); }, QDialog::Rejected},
      {"Y on the focused No button",
       [](TFormKVMessageYN& b) {
         b.AdvSmoothButtonNo->setFocus();
         QTest::keyClick(b.AdvSmoothButtonNo, Qt::Key_Y);
       },
       QDialog::Accepted},
      {"closed by its frame", [](TFormKVMessageYN& b) { b.close(); }, QDialog::Rejected},
      {"No button", [](TFormKVMessageYN& b) { b.AdvSmoothButtonNo->click(); }, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormKVMessageYN box;
    box.MessageText = "?";
    EXPECT_EQ(execAndThen(box, c.act), c.expected);
  }
}

TEST(MessageBoxKeys, EscDoesNotAnswerTheYesNoBox) {
  TFormKVMessageYN box;
  box.MessageText = "?";
  bool stillOpen = false;
  const int r = execAndThen(box, [&stillOpen](TFormKVMessageYN& b) {
    QTest::keyClick(&b, Qt::Key_Escape);
    stillOpen = b.isVisible();
    // Esc must leave the box open, so a real answer is needed afterwards to end exec().
    QTest::keyClick(&b, Qt::Key_Y);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(r, QDialog::Accepted);
}

TEST(DialogPrompter, ShowsTheBoxesWithTheConvertedText) {
  prompter::install(std::make_unique<DialogPrompter>());
  QString shownOk;
  QTimer::singleShot(0, [&shownOk] {
    auto* box = qobject_cast<TFormKVMessage*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // The text is copied here, while the box is still open and owned by the call below.
    shownOk = box->LabelMessage->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_TRUE(MessageOk(QStringLiteral("C:\\DATA 폴더")));
  // The OK message has its backslash turned into a slash; the yes/no message further down keeps
  // it.
  EXPECT_EQ(shownOk, QStringLiteral("\n\nC:/DATA 폴더"));

  QString shownYn;
  QTimer::singleShot(0, [&shownYn] {
    auto* box = qobject_cast<TFormKVMessageYN*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownYn = box->LabelMessage->text();
    QTest::keyClick(box, Qt::Key_Y);
  });
  EXPECT_TRUE(MessageYesNo(QStringLiteral("C:\\DATA 삭제?")));
  EXPECT_EQ(shownYn, QStringLiteral("\n\nC:\\DATA 삭제?"));

  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<TFormKVMessageYN*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_N);
  });
  EXPECT_FALSE(MessageYesNo(QStringLiteral("삭제?")));
  // The prompter is global; it is removed so that later tests do not open real dialogs and wait
  // for an answer.
  prompter::install(nullptr);
}
