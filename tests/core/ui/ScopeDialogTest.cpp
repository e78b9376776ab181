/*
 * Drives the ScopeDialog base through a small subclass with two condition lines. The subclass
 * records what its hooks prepare, refusal and closing are asked, so a test can see which of them
 * ran. F12 goes through refusal(): a text keeps the dialog open and appears as a prompt, an empty
 * one lets it close as accepted. Esc closes it as rejected without a prompt, and the next dialog
 * of the class opens where the last one was left.
 */
#include "core/ui/ScopeDialog.h"

#include "core/lib/Settings.h"
#include "core/ui/xEdit.h"
#include "tests/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A scope dialog of two conditions whose OK is refused while `refuse` holds a text.
class TwoConditions : public ScopeDialog {
 public:
  TwoConditions()
      : ScopeDialog(QStringLiteral(" 조건"), QStringLiteral("확인[F12]"), QStringLiteral("TwoConditions"), 150, 370,
                    nullptr) {
    first = new QCheckBox(QStringLiteral("상담일자"), this);
    second = new QCheckBox(QStringLiteral("상 담 자%"), this);
    from = newDateEdit();
    to = newDateEdit();
    name = new TxEdit(this);
    auto* grid = new QGridLayout;
    ConditionGrid rows(grid);
    rows.addLine(first, {from, to});
    rows.addField(second, name);
    body()->addLayout(grid);
    addSearchNotes();
    addButtons();
  }
  QString refuse;
  QStringList closings;
  int prepared = 0;
  QCheckBox *first, *second;
  TxEdit *from, *to, *name;

 protected:
  void prepare() override { ++prepared; }
  QString refusal() const override { return refuse; }
  // One word is added per call, so comparing the whole list shows both the outcome and that the
  // hook ran just once.
  void closing(bool accepted) override { closings << (accepted ? "ok" : "cancel"); }
};

// Sends the press straight to the widget, so the window need not be active, and no release
// follows.
void press(QWidget* w, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST(ScopeDialogTest, ARefusedOkKeepsTheDialogOpen) {
  TestEnvironment env;
  TwoConditions d;
  d.show();
  EXPECT_EQ(d.prepared, 1);
  d.refuse = QStringLiteral("날짜를 입력하세요.");
  press(&d, Qt::Key_F12);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.closings.isEmpty());
  EXPECT_EQ(env.prompts->lastText(), "날짜를 입력하세요.");

  d.refuse.clear();
  press(&d, Qt::Key_F12);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.closings, QStringList{"ok"});
}

TEST(ScopeDialogTest, EscCancelsWithoutAskingAndThePositionIsKept) {
  TestEnvironment env;
  TwoConditions d;
  // Set on purpose: if Esc went through refusal(), this text would turn up among the prompts.
  d.refuse = QStringLiteral("쓰이지 않는 글");
  d.show();
  d.move(210, 120);
  QCoreApplication::processEvents();
  press(&d, Qt::Key_Escape);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(d.closings, QStringList{"cancel"});
  EXPECT_TRUE(env.prompts->asked.empty());  // a cancel is never refused

  TwoConditions again;
  again.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(again.pos(), d.pos());
}

TEST(ScopeDialogTest, TheConditionsComeBeforeTheButtons) {
  TestEnvironment env;
  TwoConditions d;
  d.show();
  QApplication::setActiveWindow(&d);
  QCoreApplication::processEvents();
  QStringList order;
  // The focus chain is a ring, so the walk ends when it is back at the dialog. Widgets that Tab
  // skips are left out; the others are listed by their text or, if that is empty, by class name.
  for (QWidget* w = d.nextInFocusChain(); w != &d; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) order << (w->property("text").toString().isEmpty() ? w->metaObject()->className()
                                                                                              : w->property("text").toString());
  ASSERT_GE(order.size(), 2);
  EXPECT_EQ(order.first(), "상담일자");
  EXPECT_EQ(order.mid(order.size() - 2), (QStringList{"확인[F12]", "취소[Esc]"}));
  EXPECT_EQ(d.BitBtnOK->objectName(), "BitBtnOK");
  EXPECT_FALSE(d.BitBtnOK->autoDefault());
  EXPECT_FALSE(d.BitBtnCancel->autoDefault());
  // The date boxes are ten characters wide with their mask.
  EXPECT_EQ(d.from->TextFormat(), "####.##.##");
  EXPECT_EQ(d.from->width(), 100);
}

}  // namespace
