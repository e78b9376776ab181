/*
 * Progress dialog driven by the working code, which sets a title and a total and then reports
 * positions. The shared progresswindow functions build the window and move the bar; this class
 * adds the total, which decides whether the count is written.
 */
#include "core/ui/Progress.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include "core/ui/ProgressFrame.h"

TFormProgress::TFormProgress(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormProgress");
  progresswindow::setUp(this, 0, GroupBoxData, LabelCnt, AdvSmoothProgressBar1);
}

void TFormProgress::SetProgress(int n) {
  // Timers and other handlers run inside this call, so they can act between two steps of the
  // caller's work.
  QCoreApplication::processEvents();
  progresswindow::setPosition(AdvSmoothProgressBar1, n);
  if (total_ > 100) LabelCnt->setText(QString::number(n));
}

void TFormProgress::SetTitle(const QString& text) { GroupBoxData->setTitle(progresswindow::groupTitle(text)); }

void TFormProgress::SetTotal(int n) {
  total_ = n;
  progresswindow::setTotal(AdvSmoothProgressBar1, n);
  if (total_ <= 100) LabelCnt->clear();
}

void TFormProgress::showEvent(QShowEvent* event) {
  progresswindow::onShow(this, AdvSmoothProgressBar1);
  QDialog::showEvent(event);
}

void TFormProgress::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;  // the caller closes it when the work is done
  QDialog::keyPressEvent(event);
}
