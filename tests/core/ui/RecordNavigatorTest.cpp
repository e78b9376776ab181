/*
 * Checks the row of record buttons that MakeRecordNavigator builds on a parent widget. The members
 * of the returned value, the list from buttons() and the window's own search by object name are
 * compared with one another, so the three must agree. The order of buttons() is also the order in
 * which addTo has to append them to a layout.
 */
#include "core/ui/RecordNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Expected {
  const char* name;
  const char* text;
  const char* hint;
};

// Entry i is matched with buttons()[i], so these rows must stay in the order first, prior, next,
// last, refresh.
const Expected kButtons[] = {{"NavFirst", "|◀", "맨처음"},
                             {"NavPrior", "◀", "이전"},
                             {"NavNext", "▶", "다음"},
                             {"NavLast", "▶|", "마지막"},
                             {"NavRefresh", "↻", "새로고침"}};

TEST(RecordNavigatorTest, MakesTheFiveButtonsAlikeInOrder) {
  QWidget window;
  const RecordNavigator nav = MakeRecordNavigator(&window);
  const QList<QToolButton*> buttons = nav.buttons();
  ASSERT_EQ(buttons.size(), 5);
  EXPECT_EQ(buttons, (QList<QToolButton*>{nav.first, nav.prior, nav.next, nav.last, nav.refresh}));
  for (int i = 0; i < buttons.size(); ++i) {
    QToolButton* b = buttons[i];
    SCOPED_TRACE(kButtons[i].name);
    EXPECT_EQ(b->objectName(), QString::fromLatin1(kButtons[i].name));
    EXPECT_EQ(b->text(), QString::fromUtf8(kButtons[i].text));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(kButtons[i].hint));
    EXPECT_EQ(b->parentWidget(), &window);
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    // setFixedSize sets minimum and maximum alike, so equal limits show a size that a layout
    // cannot change.
    EXPECT_EQ(b->minimumSize(), b->maximumSize()) << "fixed size";
    EXPECT_EQ(b->size(), buttons[0]->size());
    EXPECT_EQ(window.findChild<QToolButton*>(QString::fromLatin1(kButtons[i].name)), b);
  }
}

TEST(RecordNavigatorTest, WithoutRefreshMakesFourButtons) {
  QWidget window;
  const RecordNavigator nav = MakeRecordNavigator(&window, NavigatorRefresh::Without);
  EXPECT_EQ(nav.refresh, nullptr);
  // The null refresh is left out of the list, so a loop over buttons() meets no null entry.
  EXPECT_EQ(nav.buttons(), (QList<QToolButton*>{nav.first, nav.prior, nav.next, nav.last}));
  EXPECT_EQ(window.findChild<QToolButton*>(QStringLiteral("NavRefresh")), nullptr);
  EXPECT_EQ(window.findChildren<QToolButton*>().size(), 4);
}

TEST(RecordNavigatorTest, EnablesAndDisablesEveryButton) {
  QWidget window;
  const RecordNavigator nav = MakeRecordNavigator(&window);
  nav.setEnabled(false);
  for (QToolButton* b : nav.buttons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  nav.setEnabled(true);
  for (QToolButton* b : nav.buttons()) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST(RecordNavigatorTest, NotYetMadeHasNoButtons) {
  const RecordNavigator none;
  EXPECT_TRUE(none.buttons().isEmpty());
  // There is no button to look at afterwards; the test passes if the call returns.
  none.setEnabled(false);  // a window that has not built its navigator yet
}

TEST(RecordNavigatorTest, AddsTheButtonsAfterWhatTheRowHolds) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* counter = new QLabel(&window);
  row->addWidget(counter);
  const RecordNavigator nav = MakeRecordNavigator(&window);
  nav.addTo(row);
  // One label and five buttons make 6 items, so button i stands at i + 1.
  ASSERT_EQ(row->count(), 6);
  EXPECT_EQ(row->itemAt(0)->widget(), counter);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row->itemAt(i + 1)->widget(), nav.buttons()[i]);
}

}  // namespace
