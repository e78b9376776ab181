/*
 * Gives a plain QDialog the look and parts of a message box, in separate steps for the box's own
 * code to call. The frame step changes the dialog itself, the layout step fills it with a label
 * and two empty panels, and the placement step fixes its size. Nothing is kept between calls: the
 * widgets are children of the dialog, and the returned struct merely points at them.
 */
#include "core/ui/MessageBoxFrame.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "core/ui/KVMessage.h"
#include "core/ui/WindowSettings.h"

namespace messagebox {

void setUpFrame(QDialog* box) {
  // Replaces the whole set of flags. CustomizeWindowHint switches off the default title-bar hints,
  // so only those named here apply.
  box->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  box->setWindowModality(Qt::ApplicationModal);
  box->setWindowTitle(QStringLiteral(" 확인"));
  ApplyFormColor(box, kMessageBoxColor);
}

QLabel* makeLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName("LabelMessage");
  QFont font(QStringLiteral("굴림체"));
  font.setPixelSize(12);
  label->setFont(font);
  // Plain text stops Qt from guessing at markup: a message containing "<b>" is shown as typed.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

Layout layOut(QDialog* box, int leftWidth) {
  Layout parts;
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  parts.panelLeft = new QWidget(box);
  parts.panelLeft->setFixedWidth(leftWidth);
  parts.label = makeLabel(box);
  middle->addWidget(parts.panelLeft);
  middle->addWidget(parts.label, 1);
  outer->addLayout(middle, 1);

  parts.panelBottom = new QWidget(box);
  parts.panelBottom->setFixedHeight(42);
  outer->addWidget(parts.panelBottom);
  return parts;
}

void placeCentred(QDialog* box, int width, int height) {
  box->setFixedSize(width, height);
  QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The area need not start at 0,0, so its origin is added: on a screen at x 1920 and 1920 wide, a
  // box 400 wide goes to 1920 + 760 = 2680.
  const QRect area = screen->availableGeometry();
  box->move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
}

}  // namespace messagebox
