/*
 * Asks how an import should treat existing records and leaves the answer in ImportMode for the
 * caller to read after exec(). Each showing puts the mode back to "stop", and only OkClick
 * replaces it, so every other way of closing counts as a cancel. The window position is read when
 * the dialog is shown and written in done().
 */
#include "core/print/Excel2Stat.h"

#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormExcel2Stat::TFormExcel2Stat(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 엑셀자료저장"));
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("엑셀자료를 저장할 때 다음과 같이 처리합니다"), this);
  layout->addWidget(Label1);
  auto* group = new QGroupBox(this);
  auto* choices = new QVBoxLayout(group);
  RadioSkip = new QRadioButton(QStringLiteral("1. 중복된 자료가 있으면 건너 뜁니다"), group);
  RadioOver = new QRadioButton(QStringLiteral("2. 중복된 자료가 있으면 덮어씁니다"), group);
  RadioInit = new QRadioButton(QStringLiteral("3. 기존 자료를 모두 삭제하고 새로 저장합니다"), group);
  for (QRadioButton* r : {RadioSkip, RadioOver, RadioInit}) choices->addWidget(r);
  // One choice is checked from the start, and it is the one that leaves existing records untouched
  // if the user simply presses Enter.
  RadioSkip->setChecked(true);
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout;
  SpeedButtonOk = new QPushButton(QStringLiteral("선택[F12]"), this);
  SpeedButtonCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  SpeedButtonOk->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(SpeedButtonOk);
  buttons->addWidget(SpeedButtonCancel);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a small fixed window
  connect(SpeedButtonOk, &QPushButton::clicked, this, &TFormExcel2Stat::OkClick);
  connect(SpeedButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormExcel2Stat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Clears the answer of an earlier showing, so a reused dialog that is cancelled does not return
  // the old choice.
  ImportMode = QStringLiteral("stop");
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, QStringLiteral("Excel2Stat"), 200, 200);
}

void TFormExcel2Stat::OkClick() {
  // The mode is set before accept(), which ends exec() and lets the caller read it.
  if (RadioInit->isChecked()) ImportMode = QStringLiteral("init");
  else if (RadioOver->isChecked()) ImportMode = QStringLiteral("over");
  else ImportMode = QStringLiteral("skip");
  accept();
}

void TFormExcel2Stat::done(int result) {
  // Must run before QDialog::done hides the window. A dialog that was never visible has no
  // position worth keeping. The vertical coordinate is passed first.
  if (isVisible()) xWritePosition(this, QStringLiteral("Excel2Stat"), y(), x());
  QDialog::done(result);
}

void TFormExcel2Stat::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    SpeedButtonOk->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
