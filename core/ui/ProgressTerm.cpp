/*
 * Progress dialog with a counter and a stop flag that the caller's loop has to test. Each reported
 * position goes through showPosition, which updates the display and then runs events, so a click
 * or F12 handled there has set Cancelled by the time the step returns. The flag is not cleared
 * again here, and cancelling merely hides the window.
 */
#include "core/ui/ProgressTerm.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/lib/ProgramEnd.h"
#include "core/ui/ProgressFrame.h"

TFormProgressTerm::TFormProgressTerm(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormProgressTerm");
  // The 36 extra pixels make the window 120 high; the button takes 84 to 112 of them.
  progresswindow::setUp(this, 36, GroupBoxData, LabelCnt, AdvSmoothProgressBar1);
  BitBtnCancel = new QPushButton(QStringLiteral("작업중단[F12]"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(262, 84, 110, 28);
  // Without focus on the button, key presses stay with the dialog, where keyPressEvent handles
  // F12.
  BitBtnCancel->setFocusPolicy(Qt::NoFocus);
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { BitBtnCancelClick(); });
}

void TFormProgressTerm::showPosition(int n) {
  progresswindow::setPosition(AdvSmoothProgressBar1, n);
  LabelCnt->setText(QString::number(n) + QStringLiteral(" / ") + QString::number(total_));
  // Runs after the bar and text are set, so the repaint shows the new position, and before the
  // ending test, since an event handled here may start the ending.
  QCoreApplication::processEvents();
  // The program is ending: the task stops as if the user had stopped it.
  if (programend::ending()) Cancelled = true;
}

void TFormProgressTerm::StepProgress() {
  ++Counter;
  showPosition(Counter);
}

// Counter stays as it was, so a later StepProgress goes on from the old count, not from n.
void TFormProgressTerm::SetProgress(int n) { showPosition(n); }

void TFormProgressTerm::SetTitle(const QString& text) { GroupBoxData->setTitle(progresswindow::groupTitle(text)); }

void TFormProgressTerm::SetTotal(int n) {
  total_ = n;
  progresswindow::setTotal(AdvSmoothProgressBar1, n);
}

void TFormProgressTerm::SetCounter(int n) { Counter = n; }

void TFormProgressTerm::BitBtnCancelClick() {
  Cancelled = true;
  hide();
}

void TFormProgressTerm::showEvent(QShowEvent* event) {
  progresswindow::onShow(this, AdvSmoothProgressBar1);
  QDialog::showEvent(event);
}

void TFormProgressTerm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    BitBtnCancel->click();
    return;
  }
  // Esc must not hide the window behind the caller's back: only the cancel button stops the work.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}
