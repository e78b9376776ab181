/*
 * Builds and drives the window parts that the progress dialogs share. setUp hands the new group
 * box, label and bar back through its reference parameters, and the later calls take the bar
 * again. Set the total before any position: positions are clamped to the current range, and a new
 * total puts the bar back to 0.
 */
#include "core/ui/ProgressFrame.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"

namespace progresswindow {

void setUp(QDialog* window, int extraHeight, QGroupBox*& group, QLabel*& count, QProgressBar*& bar) {
  window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint);
  window->setWindowTitle(QStringLiteral(" 진행상태"));
  window->setFont(QFont(QStringLiteral("굴림체"), 9));
  // The group box ends at 4 + 74 = 78, which leaves 6 pixels below it when extraHeight is 0.
  window->setFixedSize(380, 84 + extraHeight);

  group = new QGroupBox(window);
  group->setObjectName("GroupBoxData");
  group->setGeometry(8, 4, 364, 74);
  count = new QLabel(group);
  count->setObjectName("LabelCnt");
  count->setAlignment(Qt::AlignCenter);
  count->setGeometry(12, 18, 340, 18);
  bar = new QProgressBar(group);
  bar->setObjectName("AdvSmoothProgressBar1");
  bar->setGeometry(12, 40, 340, 22);
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setVisible(false);
}

QString groupTitle(const QString& text) { return QLatin1Char(' ') + text.trimmed() + QLatin1Char(' '); }

void setTotal(QProgressBar* bar, int total) {
  // A range of 0..0 would turn the bar into a busy indicator.
  bar->setRange(0, total > 0 ? total : 1);
  bar->setValue(0);
}

void setPosition(QProgressBar* bar, int n) {
  // QProgressBar ignores a value outside its range, so without the clamp the bar would stand
  // still; with a total of 50, 60 fills it.
  bar->setValue(std::clamp(n, bar->minimum(), bar->maximum()));
}

void onShow(QDialog* window, QProgressBar* bar) {
  ApplyFormColor(window, ReadFormColor());
  window->move(100, 100);
  bar->setVisible(true);
}

}  // namespace progresswindow
