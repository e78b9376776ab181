/*
 * Runs the window's set-up once and offers key presses to handleKey() before QDialog, so a used
 * Esc doesn't close the dialog.
 */
#include "core/ui/ListDialog.h"

#include "core/ui/ListWindow.h"

#include <QKeyEvent>

void ListDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  // Set before FormShow(), so a show event arriving while that runs doesn't start the set-up
  // again.
  shown_ = true;
  PaintListWindow(this, DBGrid1);
  FormShow();
}

bool ListDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e), watched)) return true;
  return QDialog::eventFilter(watched, e);
}

void ListDialog::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e, nullptr)) return;
  QDialog::keyPressEvent(e);
}
