/*
 * Restores and saves window placement through an ini file, and tints window backgrounds. Reading
 * goes from stored text to 64-bit numbers, picks the screen holding that point, corrects positions
 * that are far off, resizes, and last fits the whole frame into the screen. KeepWindowOnScreen
 * reuses only that last fitting step. Saving writes the same four values that reading looks up, so
 * both must agree on the key and the value names.
 */
#include "core/ui/WindowSettings.h"

#include "core/lib/IniFile.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int kDefaultHeight = 640;
constexpr int kDefaultWidth = 1022;
// Stands for a missing entry, so that a stored 0 is still taken as a value.
const QString kAbsent = QStringLiteral("xxx");

bool isSizeable(const QWidget* window) { return window->minimumSize() != window->maximumSize(); }

// The available area of the screen that holds the point, else of the window's own
// screen (or the primary one); empty without any screen.
QRect screenAreaAt(const QWidget* window, QPoint point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The frame's extra size around the window's client area (title bar, borders);
// none while the window system has not framed it yet.
QSize frameExtra(const QWidget* window) {
  const QSize extra = window->frameGeometry().size() - window->size();
  return QSize(std::max(0, extra.width()), std::max(0, extra.height()));
}

// The whole window inside the area: a sizeable window no larger than the area (not
// below its minimum size), then its right and bottom edges moved in, never past the
// left and top edges. Returns the frame's top-left.
QPoint fitIntoArea(QWidget* window, QPoint at, const QRect& area) {
  const QSize extra = frameExtra(window);
  if (isSizeable(window)) {
    // The frame is taken off first because resize() sets the client area, while the screen has to
    // hold the frame as well.
    const QSize room = area.size() - extra;
    const QSize fitted(std::max(window->minimumWidth(), std::min(window->width(), room.width())),
                       std::max(window->minimumHeight(), std::min(window->height(), room.height())));
    if (fitted != window->size() && fitted.isValid()) window->resize(fitted);
  }
  const QSize outer = window->size() + extra;
  qint64 left = at.x(), top = at.y();
  // With an area 1366 wide from 0 and a frame 1030 wide, a left of 500 ends at 1530 and becomes
  // 336. A frame 1400 wide would give -34, which the later check brings back to 0; that check must
  // come last so the title bar's start stays visible.
  if (left + outer.width() > qint64(area.x()) + area.width()) left = qint64(area.x()) + area.width() - outer.width();
  if (top + outer.height() > qint64(area.y()) + area.height()) top = qint64(area.y()) + area.height() - outer.height();
  if (left < area.x()) left = area.x();
  if (top < area.y()) top = area.y();
  return QPoint(int(left), int(top));
}

// xReadPosition against the area given, or (nullptr) the area of the screen that
// holds the stored position.
void readPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft, const QRect* givenArea) {
  qint64 top = defaultTop;
  qint64 left = defaultLeft;
  qint64 height = window->height();
  qint64 width = window->width();
  // Without the folder the window keeps its current size; with it, each missing entry falls back
  // by itself, the size to 640 by 1022.
  if (QFileInfo(ProgramLogFolder()).isDir()) {
    const IniFile ini(paths::resolvePath(ProgramLogFolder(), "KVPOSITION.INI"));
    auto read = [&](const char* name, qint64 fallback) -> qint64 {
      const QString v = ini.readString(key, QLatin1String(name), kAbsent);
      return v == kAbsent ? fallback : StrToIntLenient(v);
    };
    top = read("TOP", defaultTop);
    left = read("LEFT", defaultLeft);
    height = read("HEIGHT", kDefaultHeight);
    width = read("WIDTH", kDefaultWidth);
  }
  QRect area;
  if (givenArea) {
    area = *givenArea;
  } else {
    // QPoint holds ints, so a huge stored number is cut down for the screen lookup only; top and
    // left keep their values for the checks below.
    const auto clampInt = [](qint64 v) { return int(std::clamp<qint64>(v, -1000000, 1000000)); };
    area = screenAreaAt(window, QPoint(clampInt(left), clampInt(top)));
  }
  if (area.isValid()) {
    // On an area 1040 high from 0, a top of 1010 leaves 30 pixels, so it becomes 100. Adding the
    // area's own origin keeps the window on a second screen.
    if (qint64(area.y()) + area.height() < top + 40) top = qint64(area.y()) + 100;
    if (qint64(area.x()) + area.width() < left + 10) left = qint64(area.x()) + 10;
    if (top < area.y()) top = area.y();
    if (left < area.x()) left = area.x();
  } else {
    if (top < 0) top = 0;
    if (left < 0) left = 0;
  }
  // Keeps the casts to int below within range.
  top = std::min<qint64>(top, QWIDGETSIZE_MAX);
  left = std::min<qint64>(left, QWIDGETSIZE_MAX);

  if (isSizeable(window)) {
    // A bad size skips only the resize; the window is still moved.
    if (height < 1 || width < 1 || height > QWIDGETSIZE_MAX || width > QWIDGETSIZE_MAX)
      MessageOk(QStringLiteral("화면크기 설정에 문제가 발생하였습니다 [ xReadPosition ]"));
    else
      window->resize(static_cast<int>(width), static_cast<int>(height));
  }
  QPoint at(static_cast<int>(left), static_cast<int>(top));
  // Comes after the resize, since the fit depends on the size the window has now.
  if (area.isValid()) at = fitIntoArea(window, at, area);
  window->move(at);
}

}  // namespace

bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft) {
  if (window) readPosition(window, key, defaultTop, defaultLeft, nullptr);
  return true;
}

bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft, QRect screenArea) {
  if (window) readPosition(window, key, defaultTop, defaultLeft, &screenArea);
  return true;
}

bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft, QSize screen) {
  return xReadPosition(window, key, defaultTop, defaultLeft, screen.isValid() ? QRect(QPoint(0, 0), screen) : QRect());
}

void KeepWindowOnScreen(QWidget* window) {
  if (!window) return;
  const QRect area = screenAreaAt(window, window->pos());
  if (area.isValid()) window->move(fitIntoArea(window, window->pos(), area));
}

bool xWritePosition(QWidget* window, const QString& key, int top, int left) {
  if (!window) return true;
  IniFile ini(settings::programLogFile("KVPOSITION.INI"));
  // The first write that fails ends the chain, so the values after it are not tried. Height and
  // width are those of the client area, matching the resize() that reads them back.
  settings::writeChecked(ini, key, "TOP", QString::number(top)) &&
      settings::writeChecked(ini, key, "LEFT", QString::number(left)) &&
      settings::writeChecked(ini, key, "HEIGHT", QString::number(window->height())) &&
      settings::writeChecked(ini, key, "WIDTH", QString::number(window->width()));
  return true;
}

QColor ColorFromWindows(quint32 windowsColour) {
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(windowsColour & 0xFF), static_cast<int>((windowsColour >> 8) & 0xFF),
                static_cast<int>((windowsColour >> 16) & 0xFF));
}

void ApplyFormColor(QWidget* window, quint32 windowsColour) {
  if (!window || (windowsColour & 0xFF000000u) == 0xFF000000u) return;
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, ColorFromWindows(windowsColour));
  window->setPalette(palette);
  // A child widget does not paint its palette's background by itself, so the colour would not show
  // there without this.
  window->setAutoFillBackground(true);
}
