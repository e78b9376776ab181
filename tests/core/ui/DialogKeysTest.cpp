/*
 * Checks how a dialog's key presses are turned into button clicks. The tests hand a key event and
 * the two buttons straight to PressDialogKeys, without showing the dialog, and count the clicks
 * with signal spies. The return value tells whether the key was used up, which is separate from
 * whether a button was clicked.
 */
#include "core/ui/DialogKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One key press with the expected return value (taken) and the clicks expected on each button.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool taken;
  int okClicks, cancelClicks;
};

// F12 and Esc belong to the dialog's buttons with any modifiers held; every other
// key stays with the dialog.
TEST(DialogKeys, F12PressesOkAndEscCancelWithAnyModifiers) {
  const KeyCase cases[] = {
      {"F12", Qt::Key_F12, Qt::NoModifier, true, 1, 0},
      {"Shift+F12", Qt::Key_F12, Qt::ShiftModifier, true, 1, 0},
      {"Ctrl+Alt+F12", Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier, true, 1, 0},
      {"Esc", Qt::Key_Escape, Qt::NoModifier, true, 0, 1},
      {"Ctrl+Esc", Qt::Key_Escape, Qt::ControlModifier, true, 0, 1},
      {"F11", Qt::Key_F11, Qt::NoModifier, false, 0, 0},
      {"Enter", Qt::Key_Return, Qt::NoModifier, false, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case starts both spies at zero; the buttons are its children and go
    // with it.
    QDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("확인[F12]"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), &dialog);
    QSignalSpy oks(ok, &QPushButton::clicked);
    QSignalSpy cancels(cancel, &QPushButton::clicked);
    const QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(PressDialogKeys(&e, ok, cancel), c.taken);
    EXPECT_EQ(oks.count(), c.okClicks);
    EXPECT_EQ(cancels.count(), c.cancelClicks);
  }
}

TEST(DialogKeys, ADisabledButtonTakesItsKeyAndDoesNothing) {
  QDialog dialog;
  auto* ok = new QPushButton(QStringLiteral("확인"), &dialog);
  auto* cancel = new QPushButton(QStringLiteral("취소"), &dialog);
  QSignalSpy oks(ok, &QPushButton::clicked);
  // QPushButton::click() does nothing on a disabled button, so no click is counted although the
  // key is reported as taken.
  ok->setEnabled(false);
  const QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
  EXPECT_TRUE(PressDialogKeys(&f12, ok, cancel));
  EXPECT_EQ(oks.count(), 0);
}

TEST(DialogKeys, WithoutACancelButtonEscStaysWithTheDialog) {
  QDialog dialog;
  auto* ok = new QPushButton(QStringLiteral("확인"), &dialog);
  QSignalSpy oks(ok, &QPushButton::clicked);
  const QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // With no button to press, Esc is reported as not taken, and the missing cancel button does not
  // keep F12 from working.
  EXPECT_FALSE(PressDialogKeys(&esc, ok, nullptr));
  const QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
  EXPECT_TRUE(PressDialogKeys(&f12, ok, nullptr));
  EXPECT_EQ(oks.count(), 1);
}

}  // namespace
