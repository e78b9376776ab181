/*
 * Shows a small topmost window while a report prints and gathers the ways of cancelling into one.
 * The button's click, F12 and a close request all end in cancelPrinting(), which only raises a
 * flag; stopping is left to the code that runs the job. Clicks and keys that wait in the queue are
 * handled when ShowStatus() runs the event loop, so the job has to call it regularly.
 */
#include "core/print/PrtStat.h"

#include "core/lib/Prompter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormPrtStat::TFormPrtStat(const QString& jobTitle, QWidget* parent) : QDialog(parent) {
  setObjectName("TFormPrtStat");
  setWindowTitle(QStringLiteral(" 인쇄중"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(380, 130);

  GroupBoxJob = new QGroupBox(QLatin1Char(' ') + jobTitle.trimmed() + QLatin1Char(' '), this);
  GroupBoxJob->setObjectName("GroupBoxJob");
  GroupBoxJob->setGeometry(8, 6, 364, 70);
  LabelStatus = new QLabel(QStringLiteral("현재 인쇄중인 페이지 : 1"), GroupBoxJob);
  LabelStatus->setObjectName("LabelStatus");
  LabelStatus->setAlignment(Qt::AlignCenter);
  auto* box = new QVBoxLayout(GroupBoxJob);
  box->addWidget(LabelStatus);

  BitBtnCancel = new QPushButton(QStringLiteral("인쇄취소[F12]"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(262, 90, 110, 28);
  BitBtnCancel->setFocusPolicy(Qt::NoFocus);
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { cancelPrinting(); });
}

void TFormPrtStat::ShowStatus(const QString& text) {
  // Events run first, so a cancel handled here has already set Cancelled when the call returns.
  QCoreApplication::processEvents();
  LabelStatus->setText(text);
}

QString TFormPrtStat::statusText() const { return LabelStatus->text(); }

void TFormPrtStat::cancelPrinting() {
  // Set before the message box opens, the flag makes a second request return at once, so the user
  // is told only once.
  if (Cancelled) return;
  Cancelled = true;
  hide();
  MessageOk(QStringLiteral("인쇄가 취소되었습니다."));
}

void TFormPrtStat::showEvent(QShowEvent* event) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On a free area of 1920x1040 at the origin the centres are (959,519) and (189,64), so the
    // window goes to (770,455).
    move(area.center() - rect().center());
  }
  QDialog::showEvent(event);
}

void TFormPrtStat::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    BitBtnCancel->click();
    return;
  }
  // Only the cancel button stops the printing; Esc does not hide the window.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void TFormPrtStat::closeEvent(QCloseEvent* event) {
  // The window has no close box; a close request from the system counts as a cancel.
  event->ignore();
  cancelPrinting();
}
