#include "core/ui/DialogPrompter.h"

#include <QApplication>
#include <QFileDialog>

#include "core/ui/KVMessage.h"
#include "core/ui/KVMessageYN.h"

void DialogPrompter::messageOk(const QString& text) {
  TFormKVMessage box(QApplication::activeWindow());
  box.MessageText = text;
  box.exec();
}

bool DialogPrompter::messageYesNo(const QString& text) {
  TFormKVMessageYN box(QApplication::activeWindow());
  box.MessageText = text;
  return box.exec() == QDialog::Accepted;
}

QString DialogPrompter::openFileName(const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString DialogPrompter::saveFileName(const QString& caption, const QString& proposed, const QString& filter) {
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposed, filter);
}
