/*
 * Builds the dialog as one vertical layout, the body first and the button row after it, so a
 * subclass may fill the body before or after the buttons exist. OK, Cancel and the other ways of
 * closing meet in done(), which can refuse an OK and otherwise runs the closing hook and stores
 * the position. ConditionGrid is a separate helper that fills a borrowed grid layout from the top,
 * one row per call.
 */
#include "core/ui/ScopeDialog.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/DialogKeys.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ScopeDialog::ScopeDialog(const QString& title, const QString& okText, const QString& positionKey, int defaultTop,
                         int defaultLeft, QWidget* parent)
    : QDialog(parent), okText_(okText), positionKey_(positionKey), defaultTop_(defaultTop), defaultLeft_(defaultLeft) {
  setWindowTitle(title);
  body_ = new QVBoxLayout;
  auto* layout = new QVBoxLayout(this);
  // This also makes the minimum and maximum sizes equal, so xReadPosition moves the dialog but
  // does not apply a stored height or width.
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog of one size
  layout->addLayout(body_);
}

void ScopeDialog::addButtons() {
  BitBtnOK = new QPushButton(okText_, this);
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnCancel->setObjectName("BitBtnCancel");
  // QDialog makes its push buttons auto-default; left so, Enter in an edit box could press one of
  // them.
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) b->setAutoDefault(false);
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
}

TxEdit* ScopeDialog::newDateEdit(const QString& mask) {
  auto* e = new TxEdit(this);
  e->SetTextFormat(mask);
  e->setFixedWidth(100);
  return e;
}

void ScopeDialog::addSearchNotes() {
  auto* notes = new QVBoxLayout;
  for (const char* line : {"검색항목에 별(*)표가 있는것은 공백상태에서", "엔터(Enter)를 치면 테이블이 나타납니다.",
                           "검색항목에 퍼센트(%)표시가 있는것은 문자열", "의 일부분만 입력하여도 검색이 가능합니다."})
    notes->addWidget(new QLabel(QString::fromUtf8(line), this));
  body_->addLayout(notes);
}

void ScopeDialog::showEvent(QShowEvent* event) {
  ApplyFormColor(this, ReadFormColor());
  // Runs before the placing because xReadPosition measures the window to keep it on the screen.
  prepare();
  xReadPosition(this, positionKey_, defaultTop_, defaultLeft_);
  QDialog::showEvent(event);
}

void ScopeDialog::keyPressEvent(QKeyEvent* event) {
  if (!PressDialogKeys(event, BitBtnOK, BitBtnCancel)) QDialog::keyPressEvent(event);
}

void ScopeDialog::done(int result) {
  const bool accepted = result == QDialog::Accepted;
  if (accepted) {
    // Asked for OK alone, so Cancel can't be blocked by half-filled controls. Returning without
    // QDialog::done leaves a modal loop running.
    const QString problem = refusal();
    if (!problem.isEmpty()) {
      MessageOk(problem);
      return;
    }
  }
  closing(accepted);
  xWritePosition(this, positionKey_, y(), x());
  QDialog::done(result);
}

void ConditionGrid::addLine(QCheckBox* box, std::initializer_list<QWidget*> widgets) {
  grid_->addWidget(box, row_, 0);
  auto* line = new QHBoxLayout;
  for (QWidget* w : widgets) line->addWidget(w);
  line->addStretch(1);
  // The row advances only here, after both cells are placed: the first call fills row 0 and leaves
  // row_ at 1.
  grid_->addLayout(line, row_++, 1);
}

void ConditionGrid::addField(QCheckBox* box, QWidget* widget) {
  grid_->addWidget(box, row_, 0);
  grid_->addWidget(widget, row_++, 1);
}
