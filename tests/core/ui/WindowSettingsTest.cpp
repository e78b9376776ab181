#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "tests/TestEnvironment.h"

#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QSize kScreen(1280, 1024);

struct WindowSettings : ::testing::Test, TestEnvironment {};

std::unique_ptr<QWidget> fixedWindow() {
  auto w = std::make_unique<QWidget>();
  w->setFixedSize(300, 200);
  return w;
}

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
  const Case cases[] = {
      {"no section, fixed", false, "", {30, 20}, {300, 200}},
      {"no section, sizeable", true, "", {30, 20}, {1022, 640}},
      {"stored", true, "TOP=50\r\nLEFT=60\r\nHEIGHT=300\r\nWIDTH=700\r\n", {60, 50}, {700, 300}},
      {"stored, fixed keeps its size", false, "TOP=50\r\nLEFT=60\r\nHEIGHT=300\r\nWIDTH=700\r\n", {60, 50}, {300, 200}},
      {"top beyond a 1024 screen", false, "TOP=2000\r\nLEFT=60\r\n", {60, 100}, {300, 200}},
      {"top within 40 of the bottom", false, "TOP=985\r\nLEFT=60\r\n", {60, 100}, {300, 200}},
      {"top just fits", false, "TOP=984\r\nLEFT=60\r\n", {60, 984}, {300, 200}},
      {"left within 10 of the edge", false, "TOP=5\r\nLEFT=1271\r\n", {10, 5}, {300, 200}},
      {"negative left", false, "TOP=5\r\nLEFT=-50\r\n", {0, 5}, {300, 200}},
      {"negative top", false, "TOP=-1\r\nLEFT=5\r\n", {5, 0}, {300, 200}},
      {"xxx means absent", true, "TOP=xxx\r\nLEFT=xxx\r\nHEIGHT=xxx\r\nWIDTH=xxx\r\n", {30, 20}, {1022, 640}},
      // lenient numbers: "4OO0" holds the digits 4 and 0, "800px" gives 800
      {"lenient numbers", true, "TOP= 1,20 \r\nLEFT=7.9\r\nHEIGHT=4OO0\r\nWIDTH=800px\r\n", {7, 120}, {800, 40}},
  };
  for (const Case& c : cases) {
    home.write("LOG/KVPOSITION.INI", c.section.isEmpty() ? "[Other]\r\nTOP=1\r\n" : "[XWIN]\r\n" + c.section);
    auto w = c.sizeable ? sizeableWindow() : fixedWindow();
    EXPECT_TRUE(xReadPosition(w.get(), "xWin", 20, 30, kScreen)) << c.name;
    EXPECT_EQ(w->pos(), c.wantPos) << c.name;
    EXPECT_EQ(w->size(), c.wantSize) << c.name;
  }
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(WindowSettings, DefaultsClampedToTheScreenToo) {
  QDir().mkpath(home.file("LOG"));
  auto w = fixedWindow();
  xReadPosition(w.get(), "xWin", 1000, 2000, QSize(800, 600));
  EXPECT_EQ(w->pos(), QPoint(10, 100));
}

TEST_F(WindowSettings, WithoutLogFolderDefaultsAndCurrentSizeAndNothingCreated) {
  auto w = sizeableWindow();
  EXPECT_TRUE(xReadPosition(w.get(), "xWin", 20, 30, kScreen));
  EXPECT_EQ(w->pos(), QPoint(30, 20));
  EXPECT_EQ(w->size(), QSize(500, 400));
  EXPECT_FALSE(QFileInfo::exists(home.file("LOG")));
}

TEST_F(WindowSettings, SizeTheWindowCannotTakeIsReportedAndPositionStillSet) {
  home.write("LOG/KVPOSITION.INI", "[xWin]\r\nTOP=70\r\nLEFT=80\r\nHEIGHT=0\r\nWIDTH=-20\r\n");
  auto w = sizeableWindow();
  EXPECT_TRUE(xReadPosition(w.get(), "xWin", 20, 30, kScreen));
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
