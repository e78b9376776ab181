// The frame of the register's small dialogs: first show, keys and the kept position.

#include "billing/cash/CashDialog.h"
#include "core/lib/IniFile.h"
#include "tests/TestEnvironment.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests CashDialog through a small subclass that counts calls of the two hooks and clicks on a
// default button. The base calls FormShow on the first show, where Probe asks for the stored
// position, and calls Confirm on F12; accept and reject both write the position back under the
// name passed to the constructor. Each test makes its ProgramFolder before a Probe, since the
// position file lies in that folder.
class Probe : public CashDialog {
 public:
  Probe() : CashDialog(QStringLiteral("CashProbe"), nullptr) {
    ok = new QPushButton(QStringLiteral("확인"), this);
    ok->setDefault(true);  // Enter would press it in a plain dialog
    QObject::connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
  }
  int shows = 0, confirms = 0, okClicks = 0;
  QPushButton* ok = nullptr;

 protected:
  void FormShow() override {
    ++shows;
    readPosition(120, 30);
  }
  void Confirm() override { ++confirms; }
};

TEST(CashDialog, FormShowRunsOnceAtTheFirstShowAtTheStoredPosition) {
  ProgramFolder folder;
  {
    IniFile ini(folder.home.path() + "/LOG/KVPOSITION.INI");
    ASSERT_TRUE(ini.writeEntries({IniEntry::text("CashProbe", "TOP", "150"), IniEntry::text("CashProbe", "LEFT", "70"),
                                  IniEntry::text("CashProbe", "HEIGHT", "100"), IniEntry::text("CashProbe", "WIDTH", "200")}));
  }
  Probe d;
  d.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(d.shows, 1);
  // QPoint takes x first, so LEFT 70 comes before TOP 150. The two values differ, so swapping them
  // would fail.
  EXPECT_EQ(d.pos(), QPoint(70, 150));
  // A second show must not run FormShow again, or it would reload the position and the fields in
  // the middle of the dialog's use.
  d.hide();
  d.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(d.shows, 1);
  d.reject();
}

struct KeyCase {
  const char* name;
  int key;
  // KeypadModifier only tells where a key sits and is not a held key, so F12 with it still
  // confirms, unlike F12 with Ctrl or Shift.
  Qt::KeyboardModifiers modifiers;
  int confirms;
  bool stillOpen;
};

TEST(CashDialog, F12ConfirmsOnlyWithoutModifiersAndEnterNeverCloses) {
  ProgramFolder folder;
  const KeyCase cases[] = {
      {"F12", Qt::Key_F12, Qt::NoModifier, 1, true},
      {"keypad F12", Qt::Key_F12, Qt::KeypadModifier, 1, true},
      {"Ctrl+F12", Qt::Key_F12, Qt::ControlModifier, 0, true},
      {"Shift+F12", Qt::Key_F12, Qt::ShiftModifier, 0, true},
      {"Enter", Qt::Key_Return, Qt::NoModifier, 0, true},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, true},
      {"Esc", Qt::Key_Escape, Qt::NoModifier, 0, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Probe d;
    d.show();
    QCoreApplication::processEvents();
    QTest::keyClick(&d, Qt::Key(c.key), c.modifiers);
    EXPECT_EQ(d.confirms, c.confirms);
    EXPECT_EQ(d.okClicks, 0);  // never the default button
    EXPECT_EQ(d.isVisible(), c.stillOpen);
    // Esc has already closed its dialog; the others are closed here before the next case opens
    // one.
    if (c.stillOpen) d.reject();
  }
}

TEST(CashDialog, EveryCloseKeepsThePositionUnderTheDialogsKey) {
  ProgramFolder folder;
  for (const bool accept : {true, false}) {
    Probe d;
    d.show();
    QCoreApplication::processEvents();
    // The two passes use different points, so the second cannot succeed on the entries the first
    // one left in the file.
    const QPoint at = accept ? QPoint(40, 60) : QPoint(90, 110);
    d.move(at);
    QCoreApplication::processEvents();
    if (accept)
      d.accept();
    else
      d.reject();
    const IniFile ini(folder.home.path() + "/LOG/KVPOSITION.INI");
    // TOP is compared with where the window really stands, since a window system may shift it;
    // LEFT must also equal the requested x.
    EXPECT_EQ(ini.readString("CashProbe", "TOP"), QString::number(d.y()));
    EXPECT_EQ(ini.readString("CashProbe", "LEFT"), QString::number(d.x()));
    EXPECT_EQ(ini.readString("CashProbe", "LEFT"), QString::number(at.x()));
  }
}

}  // namespace
