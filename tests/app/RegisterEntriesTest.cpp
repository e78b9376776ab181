// The registers that no other window opens are reached from the main bar's tray menu.

#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "billing/etax/KVTaxBaro.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxPri.h"
#include "staffing/orders/PJOrder.h"
#include "platform/TrayIcon.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Flattens the tray menu into one list in menu order, with each separator written as "-". A single
// comparison then checks the texts, their order and their grouping. Because separators keep their
// own place, a position in this list is also the index into actions() that the tests below use.
QStringList MenuTexts(TFormMainQuorvela& bar) {
  QStringList texts;
  for (QAction* a : bar.trayIcon()->menu()->actions()) texts << (a->isSeparator() ? "-" : a->text());
  return texts;
}
}  // namespace

TEST(RegisterEntries, TaxRegisterFromTheTrayMenu) {
  TestEnvironment env;
  ASSERT_TRUE(CreateDataFolder(env.home.path()).ok());
  StartupWindows windows;
  auto* tax = windows.find<TFormKVTaxMain>();
  ASSERT_NE(tax, nullptr);
  ASSERT_NE(windows.find<TFormKVTaxPri>(), nullptr);
  // Created hidden, at their places: the register before the caller-ID log window,
  // the issue history after it.
  const auto& all = windows.all();
  // Gives a window's place in the start-up list. A pointer that is not in the list yields the
  // list's size, so a missing window would count as last; the null checks above rule that out.
  const auto at = [&](QWidget* w) { return std::find(all.begin(), all.end(), w) - all.begin(); };
  EXPECT_LT(at(tax), at(windows.find<TFormKVTaxPri>()));
  EXPECT_FALSE(tax->isVisible());
  EXPECT_EQ(MenuTexts(*windows.mainBar()),
            (QStringList{QStringLiteral("화면 보이기"), QStringLiteral("화면 감추기"), "-",
                         QStringLiteral("오더관리"), QStringLiteral("현장관리대장"),
                         QStringLiteral("세금계산서/거래명세서 관리"), QStringLiteral("현금영수증 관리"), "-",
                         QStringLiteral("종료")}));
  // Separators count as actions: show and hide are 0 and 1, the separator is 2, and the register
  // entries start at 3, which puts this one at 5.
  QAction* entry = windows.mainBar()->trayIcon()->menu()->actions()[5];
  ASSERT_EQ(entry->text(), QStringLiteral("세금계산서/거래명세서 관리"));
  entry->trigger();
  EXPECT_TRUE(tax->isVisible());
  EXPECT_TRUE(tax->header().isOpen());
  // The register's issue-history button reaches the history window.
  tax->SpeedButtonPri->click();
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("발행이력을 볼 자료가 없습니다")));
  tax->close();
}

TEST(RegisterEntries, TaxRegisterOpensTheElectronicInvoiceWindow) {
  TestEnvironment env;
  ASSERT_TRUE(CreateDataFolder(env.home.path()).ok());
  StartupWindows windows;
  auto* tax = windows.find<TFormKVTaxMain>();
  auto* baro = windows.find<TFormKVTaxBaro>();
  ASSERT_NE(tax, nullptr);
  ASSERT_NE(baro, nullptr);
  EXPECT_FALSE(baro->isVisible());
  windows.mainBar()->trayIcon()->menu()->actions()[3]->trigger();
  tax->SpeedButtonTax->click();
  EXPECT_TRUE(baro->isVisible());
  EXPECT_TRUE(baro->list().isOpen());
  // Opening the window must not raise a prompt; if one was asked, its text is printed with the
  // failure.
  EXPECT_TRUE(env.prompts->asked.empty()) << env.prompts->lastText().toStdString();
  baro->close();
  tax->close();
}

TEST(RegisterEntries, EntriesStandInTheOrderAdded) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  int opened = 0;
  // The two entries add different amounts, so the total tells which ran: 1 for the first, 10 for
  // the second, 11 for both.
  bar.addRegisterEntry(QStringLiteral("첫째"), [&] { opened += 1; });
  bar.addRegisterEntry(QStringLiteral("둘째"), [&] { opened += 10; });
  EXPECT_EQ(MenuTexts(bar), (QStringList{QStringLiteral("화면 보이기"), QStringLiteral("화면 감추기"), "-",
                                         QStringLiteral("첫째"), QStringLiteral("둘째"), "-", QStringLiteral("종료")}));
  bar.trayIcon()->menu()->actions()[4]->trigger();
  EXPECT_EQ(opened, 10);
}

TEST(RegisterEntries, RightClickOnTheBarOpensTheTrayMenu) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  bar.addRegisterEntry(QStringLiteral("세금계산서/거래명세서 관리"), [] {});
  bar.show();
  QMenu* menu = bar.trayIcon()->menu();
  EXPECT_FALSE(menu->isVisible());
  // Emits the signal directly instead of simulating a mouse click. The next line runs only once
  // the handler returns, so the menu has to open without blocking, as QMenu::popup does and exec
  // does not.
  emit bar.SpeedButtonCaller->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

TEST(RegisterEntries, OrderBoardFromTheTrayMenu) {
  TestEnvironment env;
  ASSERT_TRUE(CreateDataFolder(env.home.path()).ok());
  StartupWindows windows;
  auto* board = windows.find<TFormPJOrder>();
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->isVisible());
  // Index 3 is the first entry after the separator. The text check stops the test before a
  // different entry could be triggered if the order changes.
  QAction* entry = windows.mainBar()->trayIcon()->menu()->actions()[3];
  ASSERT_EQ(entry->text(), QStringLiteral("오더관리"));
  entry->trigger();
  EXPECT_TRUE(board->isVisible());
  board->close();
}
