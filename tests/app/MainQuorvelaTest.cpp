/*
 * Drives the main bar through its menu actions, its button and its close box, and checks what its
 * hooks are told. The tests put counting or recording lambdas into hooks such as
 * connectCallerWindow, showCallerWindow and closeTables, so the number and order of calls can be
 * read back without the windows or tables behind them. Each test makes its ProgramFolder before
 * the bar, and C++ destroys locals in reverse, so the folder outlives the bar. The last test
 * builds the whole start-up list instead and checks the bar's place in it.
 */
#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "platform/TrayIcon.h"
#include "tests/TestEnvironment.h"

TEST(MainBar, GeometryCaptionAndButton) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  EXPECT_EQ(bar.size(), QSize(213, 46));
  EXPECT_EQ(bar.windowTitle(), QStringLiteral(" Quorvela(CID)"));
  EXPECT_TRUE(bar.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(bar.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(bar.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(bar.font().family(), QStringLiteral("굴림체"));
  EXPECT_EQ(bar.font().pointSize(), 9);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(bar.y(), 30);
  // On a screen 1920 wide starting at 0 this is x = 1707, so the bar covers columns 1707 to 1919,
  // and 1919 is what QRect::right() gives for that screen.
  EXPECT_EQ(bar.x(), screen.x() + screen.width() - 213);
  bar.show();
  QTest::qWait(10);
  // Once the window frame is known, the whole frame sits at the right edge.
  EXPECT_EQ(bar.frameGeometry().right(), screen.right());
  EXPECT_EQ(bar.frameGeometry().top(), 30);
  EXPECT_EQ(bar.SpeedButtonCaller->text(), QStringLiteral("발신자표시"));
  EXPECT_EQ(bar.SpeedButtonCaller->geometry(), QRect(8, 6, 197, 33));
  EXPECT_FALSE(bar.SpeedButtonCaller->icon().isNull());
  EXPECT_EQ(bar.callerButton(), bar.SpeedButtonCaller);
}

TEST(MainBar, TrayMenu) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  EXPECT_EQ(bar.trayIcon()->hint(), "Quorvela");
  QStringList texts;
  // A separator is written as "-" so that its position in the menu is compared along with the
  // texts.
  for (QAction* a : bar.trayIcon()->menu()->actions()) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, (QStringList{QStringLiteral("화면 보이기"), QStringLiteral("화면 감추기"), "-", QStringLiteral("종료")}));
  EXPECT_EQ(bar.trayIcon()->menu()->defaultAction(), bar.PopUpShowWindow);
  EXPECT_EQ(bar.trayIcon()->defaultItem(), bar.PopUpShowWindow);
}

TEST(MainBar, EveryShowResolvesTheDataFolderAndRunsTheHooks) {
  ProgramFolder folder;
  QDir().mkpath(folder.home.file("LOG"));
  QDir().mkpath(folder.home.file("data"));
  folder.home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + folder.home.file("data").toUtf8() + "\r\n");
  folder.home.write("LOG/KVCALLER.INI", "");
  TFormMainQuorvela bar;
  // With the answer fixed, hiding to the tray does not depend on the desktop the test runs on.
  bar.trayIcon()->setAvailabilityCheck([] { return true; });
  std::vector<std::string> calls;
  QString folderAtConnect;
  // The folder is read inside the hook because a check after show() could not tell whether it was
  // resolved before or after the connection was made.
  bar.connectCallerWindow = [&](TFormMainQuorvela& b) {
    calls.push_back("connect");
    folderAtConnect = b.dataFolder();
  };
  bar.showCallerWindow = [&] { calls.push_back("show caller"); };
  bar.show();
  EXPECT_EQ(bar.dataFolder(), folder.home.file("data"));
  EXPECT_EQ(folderAtConnect, folder.home.file("data"));
  EXPECT_EQ(calls, (std::vector<std::string>{"connect", "show caller"}));

  // Hidden to the tray and shown again: the whole set-up runs again.
  bar.PopUpHideWindow->trigger();
  EXPECT_FALSE(bar.isVisible());
  bar.PopUpShowWindow->trigger();
  EXPECT_TRUE(bar.isVisible());
  // Each show adds "connect" and "show caller", so two shows give four entries, and index 2 is the
  // first call of the second show.
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], "connect");

  // A hand-over while shown only brings the caller-ID log window.
  bar.receiveHandOver();
  EXPECT_EQ(calls.back(), "show caller");
  EXPECT_EQ(calls.size(), 5u);
}

TEST(MainBar, HidingToTheTrayShowsTheBalloon) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  bar.trayIcon()->setAvailabilityCheck([] { return true; });
  bar.show();
  bar.PopUpHideWindow->trigger();
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(bar.trayIcon()->lastBalloonTitle(), QStringLiteral("도움말"));
  EXPECT_EQ(bar.trayIcon()->lastBalloonText(),
            QStringLiteral("창을 닫거나 최소화시켜도 이곳에서 실행되고있으므로\r완전히 종료하려면 이곳에서 종료해야합니다.\r"));
  // A second start brings a bar hidden in the tray back.
  int shown = 0;
  // Set only after the first show, so the count belongs to the hand-over alone. It is checked as
  // at least one because showing the bar runs this hook too.
  bar.showCallerWindow = [&] { ++shown; };
  bar.receiveHandOver();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_GE(shown, 1);
}

TEST(MainBar, WithoutATrayTheBarIsNeverHidden) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  bar.trayIcon()->setAvailabilityCheck([] { return false; });
  bar.show();
  bar.PopUpHideWindow->trigger();
  // Qt counts a minimized window as visible, so both checks hold together; a bar that had been
  // hidden would fail the first.
  EXPECT_TRUE(bar.isVisible());
  EXPECT_TRUE(bar.isMinimized());
  EXPECT_TRUE(bar.trayIcon()->lastBalloonText().isEmpty());
  // Minimizing by the minimize box keeps it on the task bar as well.
  bar.showNormal();
  bar.setWindowState(Qt::WindowMinimized);
  QTest::qWait(20);
  EXPECT_TRUE(bar.isVisible());
}

TEST(MainBar, ExitClosesTablesAndEndsTheProgram) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  int closedTables = 0;
  bar.closeTables = [&] { ++closedTables; };
  QSignalSpy closed(&bar, &TFormMainQuorvela::closed);
  bar.show();
  bar.PopUpExit->trigger();
  EXPECT_FALSE(bar.isVisible());
  // No event loop is running here, so the tables are already closed when the action returns,
  // unlike in the nested-loop test below.
  EXPECT_EQ(closedTables, 1);
  EXPECT_EQ(closed.count(), 1);
  // The close box does the same.
  TFormMainQuorvela other;
  QSignalSpy closedOther(&other, &TFormMainQuorvela::closed);
  other.show();
  other.close();
  EXPECT_EQ(closedOther.count(), 1);
}

// The bar is closed while a window's command waits in a question of its own (a loop
// inside the program's loop): the command still uses the tables as it winds down, so
// they are closed once it has ended, not under it.
TEST(MainBar, ClosedInsideAWindowsQuestionItClosesTheTablesAfterwards) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  int closedTables = 0;
  bar.closeTables = [&] { ++closedTables; };
  QSignalSpy closed(&bar, &TFormMainQuorvela::closed);
  bar.show();
  // Neither 0 nor 1, so a timer that never fired cannot pass for a correct count.
  int tablesClosedInTheQuestion = -1;
  QEventLoop program, question;
  // The outer timer fires in the program loop and starts the question loop; the inner one fires in
  // that second loop and closes the bar there. Once the question quits, the outer lambda goes on
  // and ends the program loop.
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      bar.close();
      tablesClosedInTheQuestion = closedTables;
      question.quit();
    });
    question.exec();
    program.quit();
  });
  program.exec();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(tablesClosedInTheQuestion, 0);
  // Still open although both loops have ended: it is the finishClosing() call that closes them.
  EXPECT_EQ(closedTables, 0);
  bar.finishClosing();
  EXPECT_EQ(closedTables, 1);
  bar.finishClosing();  // once
  EXPECT_EQ(closedTables, 1);
}

TEST(MainBar, CallerButtonRunsItsHook) {
  ProgramFolder folder;
  TFormMainQuorvela bar;
  int clicks = 0;
  bar.callerButtonClicked = [&] { ++clicks; };
  bar.show();
  QTest::mouseClick(bar.SpeedButtonCaller, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(StartupWindows, MainBarFirstAllHiddenAndOnTop) {
  ProgramFolder folder;
  StartupWindows windows;
  // Stops the test on an empty list, since front() below needs at least one element.
  ASSERT_FALSE(windows.all().empty());
  EXPECT_EQ(windows.all().front(), windows.mainBar());
  EXPECT_EQ(windows.find<TFormMainQuorvela>(), windows.mainBar());
  for (QWidget* w : windows.all()) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  }
}
