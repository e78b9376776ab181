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

namespace {

constexpr int kDefaultHeight = 640;
constexpr int kDefaultWidth = 1022;
const QString kAbsent = QStringLiteral("xxx");

QSize availableScreenSize(const QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize();
}

bool isSizeable(const QWidget* window) { return window->minimumSize() != window->maximumSize(); }

}  // namespace

bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft) {
  if (!window) return true;
  return xReadPosition(window, key, defaultTop, defaultLeft, availableScreenSize(window));
}

bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft, QSize screen) {
  if (!window) return true;
  qint64 top = defaultTop;
  qint64 left = defaultLeft;
  qint64 height = window->height();
  qint64 width = window->width();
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
  if (screen.isValid()) {
    if (screen.height() < top + 40) top = 100;
    if (screen.width() < left + 10) left = 10;
  }
  if (top < 0) top = 0;
  if (left < 0) left = 0;

  window->move(static_cast<int>(left), static_cast<int>(top));
  if (isSizeable(window)) {
    if (height < 1 || width < 1 || height > QWIDGETSIZE_MAX || width > QWIDGETSIZE_MAX)
      MessageOk(QStringLiteral("화면크기 설정에 문제가 발생하였습니다 [ xReadPosition ]"));
    else
      window->resize(static_cast<int>(width), static_cast<int>(height));
  }
  return true;
}

bool xWritePosition(QWidget* window, const QString& key, int top, int left) {
  if (!window) return true;
  IniFile ini(settings::programLogFile("KVPOSITION.INI"));
  settings::writeChecked(ini, key, "TOP", QString::number(top)) &&
      settings::writeChecked(ini, key, "LEFT", QString::number(left)) &&
      settings::writeChecked(ini, key, "HEIGHT", QString::number(window->height())) &&
      settings::writeChecked(ini, key, "WIDTH", QString::number(window->width()));
  return true;
}

QColor ColorFromWindows(quint32 windowsColour) {
  return QColor(static_cast<int>(windowsColour & 0xFF), static_cast<int>((windowsColour >> 8) & 0xFF),
                static_cast<int>((windowsColour >> 16) & 0xFF));
}

void ApplyFormColor(QWidget* window, quint32 windowsColour) {
  if (!window || (windowsColour & 0xFF000000u) == 0xFF000000u) return;
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, ColorFromWindows(windowsColour));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
}
