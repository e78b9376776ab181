/*
 * Carries the behaviour the small dialogs share, so a subclass mainly supplies FormShow() and
 * Confirm(). Showing, key presses and closing pass through here, and one position key serves both
 * the reading and the writing of the position.
 */
#include "billing/cash/CashDialog.h"

#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CashDialog::CashDialog(const QString& positionKey, QWidget* parent) : QDialog(parent), positionKey_(positionKey) {}

QVBoxLayout* CashDialog::fixedLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  return layout;
}

void CashDialog::addButtonRow(QVBoxLayout* layout, QPushButton* ok, QPushButton* cancel, QWidget* left) {
  auto* buttons = new QHBoxLayout;
  if (left) buttons->addWidget(left);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

void CashDialog::readPosition(int defaultTop, int defaultLeft) {
  xReadPosition(this, positionKey_, defaultTop, defaultLeft);
}

void CashDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt can send a show event again after a hide; the flag keeps a second one from filling the
  // dialog anew.
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  FormShow();
}

void CashDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F12 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Confirm();
    return;
  }
  // QDialog would click its default button on Enter, so the key stops here.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}

void CashDialog::done(int result) {
  // Written before QDialog::done() hides the window; top comes before left, as in readPosition().
  xWritePosition(this, positionKey_, y(), x());
  QDialog::done(result);
}
