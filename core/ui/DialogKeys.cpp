/*
 * Clicks the button that belongs to F12 or Esc and reports whether one took the key.
 */
#include "core/ui/DialogKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool PressDialogKeys(const QKeyEvent* e, QAbstractButton* ok, QAbstractButton* cancel) {
  QAbstractButton* button = e->key() == Qt::Key_F12 ? ok : e->key() == Qt::Key_Escape ? cancel : nullptr;
  if (!button) return false;
  button->click();
  return true;
}
