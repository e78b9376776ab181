#include "core/ui/MessageBoxFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "core/ui/KVMessage.h"

namespace messagebox {

namespace {
// Windows colour 0x00BBGGRR as the window's background.
void setWindowColor(QWidget* w, quint32 bgr) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}
}  // namespace

void setUpFrame(QDialog* box) {
  box->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  box->setWindowModality(Qt::ApplicationModal);
  box->setWindowTitle(QStringLiteral(" 확인"));
  setWindowColor(box, kMessageBoxColor);
}

QLabel* makeLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName("LabelMessage");
  QFont font(QStringLiteral("굴림체"));
  font.setPixelSize(12);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

void placeCentred(QDialog* box, int width, int height) {
  box->setFixedSize(width, height);
  QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  box->move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
}

}  // namespace messagebox
