/*
 * Checks how a window's place and size are read from LOG/KVPOSITION.INI, brought back onto a
 * screen and written again. Each table row writes the INI file, reads it into a new widget and
 * compares position and size. The functions take top before left while QPoint holds x before y, so
 * the expected points look swapped. The last test covers colours given as Windows colour numbers.
 */
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "tests/TestEnvironment.h"

#include <QFileInfo>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QSize kScreen(1280, 1024);

struct WindowSettings : ::testing::Test, TestEnvironment {};

// The fixed size shows that a stored HEIGHT and WIDTH are ignored for such a window.
std::unique_ptr<QWidget> fixedWindow() {
  auto w = std::make_unique<QWidget>();
  w->setFixedSize(300, 200);
  return w;
}

// 500 x 400 differs from the 1022 x 640 used when nothing is stored, so a kept size can be told
// from a default one.
std::unique_ptr<QWidget> sizeableWindow() {
  auto w = std::make_unique<QWidget>();
  w->resize(500, 400);
  return w;
}

TEST_F(WindowSettings, ReadPositionCases) {
  struct Case {
    const char* name;
    bool sizeable;
    QByteArray section;  // lines of [xWin]; empty: no section
    QPoint wantPos;      // x = left, y = top
    QSize wantSize;
  };
  // The position is corrected in two steps. A top beyond 1024 - 40 = 984 becomes 100, a left of
  // 1271, past 1280 - 10, becomes 10, and negative values become 0. Then the whole window is
  // pulled onto the screen: a top of 984 passes the first step, but 984 + 200 is below the bottom
  // edge, so it becomes 1024 - 200 = 824.
  const Case cases[] = {
      {"no section, fixed", false, "", {30, 20}, {300, 200}},
      {"no section, sizeable", true, "", {30, 20}, {1022, 640}},
      {"stored", true, "TOP=50\r\nLEFT=60\r\nHEIGHT=300\r\nWIDTH=700\r\n", {60, 50}, {700, 300}},
      {"stored, fixed keeps its size", false, "TOP=50\r\nLEFT=60\r\nHEIGHT=300\r\nWIDTH=700\r\n", {60, 50}, {300, 200}},
      {"top beyond a 1024 screen", false, "TOP=2000\r\nLEFT=60\r\n", {60, 100}, {300, 200}},
      {"top within 40 of the bottom", false, "TOP=985\r\nLEFT=60\r\n", {60, 100}, {300, 200}},
      // 40 pixels are left, but the window is 200 high: its bottom comes back on screen.
      {"top leaves 40 pixels", false, "TOP=984\r\nLEFT=60\r\n", {60, 824}, {300, 200}},
      {"left within 10 of the edge", false, "TOP=5\r\nLEFT=1271\r\n", {10, 5}, {300, 200}},
      {"negative left", false, "TOP=5\r\nLEFT=-50\r\n", {0, 5}, {300, 200}},
      {"negative top", false, "TOP=-1\r\nLEFT=5\r\n", {5, 0}, {300, 200}},
      {"xxx means absent", true, "TOP=xxx\r\nLEFT=xxx\r\nHEIGHT=xxx\r\nWIDTH=xxx\r\n", {30, 20}, {1022, 640}},
      // lenient numbers: "4OO0" holds the digits 4 and 0, "800px" gives 800
      {"lenient numbers", true, "TOP= 1,20 \r\nLEFT=7.9\r\nHEIGHT=4OO0\r\nWIDTH=800px\r\n", {7, 120}, {800, 40}},
  };
  for (const Case& c : cases) {
    // The section is written as [XWIN] and read as "xWin", so case must not matter. For an empty
    // section the file holds only [Other], whose TOP=1 must not be picked up.
    home.write("LOG/KVPOSITION.INI", c.section.isEmpty() ? "[Other]\r\nTOP=1\r\n" : "[XWIN]\r\n" + c.section);
    auto w = c.sizeable ? sizeableWindow() : fixedWindow();
    // 20 is the default top and 30 the default left, which gives the point 30, 20 in rows that
    // store neither.
    EXPECT_TRUE(xReadPosition(w.get(), "xWin", 20, 30, kScreen)) << c.name;
    EXPECT_EQ(w->pos(), c.wantPos) << c.name;
    EXPECT_EQ(w->size(), c.wantSize) << c.name;
  }
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(WindowSettings, SavedPositionsComeBackOntoTheScreen) {
  struct Case {
    const char* name;
    // A rectangle rather than a size, so the area can start elsewhere, at x 1280 for a second
    // screen or at y 30 below a panel.
    QRect screen;          // the available area of the screen
    QSize window;          // fixed size; with sizeable, the size before reading
    bool sizeable;
    QSize minimum;         // of a sizeable window
    QByteArray saved;      // lines of [xWin]
    QPoint wantPos;        // x = left, y = top
    QSize wantSize;
  };
  const QRect wide(0, 0, 1280, 1024);
  // A left of 1100 passes the first step, but 1100 + 300 is beyond 1280, so it becomes 1280 - 300
  // = 980; a left of 1800 fails that step and becomes 10. If the window is wider than the area,
  // its left edge wins: 800 - 922 is negative, so x is 0. On the second screen the right edge is
  // 1280 + 1920 = 3200, so 3100 becomes 2900.
  const Case cases[] = {
      {"saved on a wider screen, beyond this one", wide, {300, 200}, false, {}, "TOP=50\r\nLEFT=1800\r\n", {10, 50}, {300, 200}},
      {"saved on a wider screen, partly beyond", wide, {300, 200}, false, {}, "TOP=50\r\nLEFT=1100\r\n", {980, 50}, {300, 200}},
      {"saved for the narrow layout, opened wide", wide, {922, 520}, false, {}, "TOP=400\r\nLEFT=700\r\nWIDTH=477\r\n",
       {358, 400}, {922, 520}},
      {"bottom below the screen", wide, {300, 200}, false, {}, "TOP=900\r\nLEFT=5\r\n", {5, 824}, {300, 200}},
      {"right and bottom edges exactly on screen", wide, {300, 200}, false, {}, "TOP=824\r\nLEFT=980\r\n", {980, 824},
       {300, 200}},
      {"huge", wide, {300, 200}, false, {}, "TOP=99999999999\r\nLEFT=99999999999\r\n", {10, 100}, {300, 200}},
      {"negative", wide, {300, 200}, false, {}, "TOP=-500\r\nLEFT=-3000\r\n", {0, 0}, {300, 200}},
      {"hugely negative", wide, {300, 200}, false, {}, "TOP=-99999999999\r\nLEFT=-99999999999\r\n", {0, 0}, {300, 200}},
      {"not a number", wide, {300, 200}, false, {}, "TOP=abc\r\nLEFT=\r\n", {0, 0}, {300, 200}},
      {"window wider than the screen: its left edge shows", QRect(0, 0, 800, 600), {922, 520}, false, {},
       "TOP=30\r\nLEFT=200\r\n", {0, 30}, {922, 520}},
      {"sizeable, saved larger than the screen", wide, {500, 400}, true, {100, 100},
       "TOP=10\r\nLEFT=10\r\nHEIGHT=1200\r\nWIDTH=1600\r\n", {0, 0}, {1280, 1024}},
      {"sizeable, never below its minimum", QRect(0, 0, 800, 600), {500, 400}, true, {900, 700},
       "TOP=10\r\nLEFT=10\r\nHEIGHT=800\r\nWIDTH=1000\r\n", {0, 0}, {900, 700}},
      {"a panel above the area", QRect(0, 30, 1280, 994), {300, 200}, false, {}, "TOP=0\r\nLEFT=40\r\n", {40, 30},
       {300, 200}},
      {"a second screen to the right", QRect(1280, 0, 1920, 1080), {300, 200}, false, {}, "TOP=100\r\nLEFT=2900\r\n",
       {2900, 100}, {300, 200}},
      {"a second screen, partly beyond", QRect(1280, 0, 1920, 1080), {300, 200}, false, {}, "TOP=100\r\nLEFT=3100\r\n",
       {2900, 100}, {300, 200}},
  };
  for (const Case& c : cases) {
    home.write("LOG/KVPOSITION.INI", "[xWin]\r\n" + c.saved);
    QWidget w;
    if (c.sizeable) {
      w.setMinimumSize(c.minimum);
      w.resize(c.window);
    } else {
      w.setFixedSize(c.window);
    }
    EXPECT_TRUE(xReadPosition(&w, "xWin", 0, 0, c.screen)) << c.name;
    EXPECT_EQ(w.pos(), c.wantPos) << c.name;
    EXPECT_EQ(w.size(), c.wantSize) << c.name;
  }
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(WindowSettings, WindowGivenAnotherLayoutStaysOnItsScreen) {
  QWidget w;
  w.setFixedSize(300, 200);
  const QRect area = w.screen()->availableGeometry();
  w.move(area.x() + area.width() - 300, area.y());  // at the right edge
  // The left edge stays put while the window grows, so it now reaches past the right edge. The min
  // keeps it no wider than the area, so that it can fit again.
  w.setFixedSize(std::min(600, area.width()), 200);  // grows to the right
  KeepWindowOnScreen(&w);
  EXPECT_EQ(w.pos(), QPoint(std::max(area.x(), area.x() + area.width() - w.width()), area.y()));
}

TEST_F(WindowSettings, DefaultsClampedToTheScreenToo) {
  QDir().mkpath(home.file("LOG"));
  auto w = fixedWindow();
  // Top 1000 is beyond 600 - 40 and left 2000 beyond 800 - 10, so the defaults fall back to 100
  // and 10 just as stored values do.
  xReadPosition(w.get(), "xWin", 1000, 2000, QSize(800, 600));
  EXPECT_EQ(w->pos(), QPoint(10, 100));
}

TEST_F(WindowSettings, WithoutLogFolderDefaultsAndCurrentSizeAndNothingCreated) {
  auto w = sizeableWindow();
  EXPECT_TRUE(xReadPosition(w.get(), "xWin", 20, 30, kScreen));
  EXPECT_EQ(w->pos(), QPoint(30, 20));
  // Without the LOG folder the current size stays; with the file there but no section, the table
  // above expects 1022 x 640.
  EXPECT_EQ(w->size(), QSize(500, 400));
  EXPECT_FALSE(QFileInfo::exists(home.file("LOG")));
}

TEST_F(WindowSettings, SizeTheWindowCannotTakeIsReportedAndPositionStillSet) {
  home.write("LOG/KVPOSITION.INI", "[xWin]\r\nTOP=70\r\nLEFT=80\r\nHEIGHT=0\r\nWIDTH=-20\r\n");
  auto w = sizeableWindow();
  EXPECT_TRUE(xReadPosition(w.get(), "xWin", 20, 30, kScreen));
  // Place and size are handled apart: the unusable size leaves 500 x 400 and gives one prompt,
  // while TOP and LEFT still apply.
  EXPECT_EQ(w->pos(), QPoint(80, 70));
  EXPECT_EQ(w->size(), QSize(500, 400));
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_EQ(prompts->texts("ok")[0], QString::fromUtf8("화면크기 설정에 문제가 발생하였습니다 [ xReadPosition ]"));
}

TEST_F(WindowSettings, WriteThenReadRoundTrip) {
  home.write("LOG/KVPOSITION.INI", "; kept\r\n[Other]\r\nTOP=1\r\n");
  auto w = sizeableWindow();
  w->resize(640, 480);
  EXPECT_TRUE(xWritePosition(w.get(), "xChangeNo", 120, 140));
  // Top and left come from the arguments, height and width from the window. The new section goes
  // after a blank line at the end, and the older text, its comment line included, stays as it was.
  EXPECT_EQ(home.read("LOG/KVPOSITION.INI"),
            "; kept\r\n[Other]\r\nTOP=1\r\n\r\n[xChangeNo]\r\nTOP=120\r\nLEFT=140\r\nHEIGHT=480\r\nWIDTH=640\r\n");
  auto again = sizeableWindow();
  xReadPosition(again.get(), "XCHANGENO", 0, 0, kScreen);
  EXPECT_EQ(again->pos(), QPoint(140, 120));
  EXPECT_EQ(again->size(), QSize(640, 480));
}

TEST_F(WindowSettings, WriteCreatesLogFolder) {
  auto w = fixedWindow();
  EXPECT_TRUE(xWritePosition(w.get(), "K", 1, 2));
  // The width is stored for a fixed window too, although reading does not apply it.
  EXPECT_EQ(IniFile(home.file("LOG/KVPOSITION.INI")).readString("K", "WIDTH"), "300");
  EXPECT_EQ(LastSettingsWriteError(), "");
}

TEST_F(WindowSettings, ScreenFromTheWindowWhenNotGiven) {
  // Whatever screen the platform offers, a top far beyond it comes back to 100.
  home.write("LOG/KVPOSITION.INI", "[xWin]\r\nTOP=100000\r\nLEFT=-5\r\n");
  auto w = fixedWindow();
  EXPECT_TRUE(xReadPosition(w.get(), "xWin", 0, 0));
  EXPECT_EQ(w->pos(), QPoint(0, 100));
}

TEST_F(WindowSettings, FormColour) {
  // A Windows colour number holds blue in the highest of its three bytes and red in the lowest, so
  // 0xB8EBCA is red CA, green EB, blue B8.
  EXPECT_EQ(ColorFromWindows(0xB8EBCA), QColor(0xCA, 0xEB, 0xB8));
  QWidget w;
  ApplyFormColor(&w, 0xB8EBCA);
  EXPECT_TRUE(w.autoFillBackground());
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0xCA, 0xEB, 0xB8));
  const QColor before = w.palette().color(QPalette::Window);
  ApplyFormColor(&w, 0xFF00000F);  // a system colour: left alone
  EXPECT_EQ(w.palette().color(QPalette::Window), before);
}

}  // namespace
