/*
 * Asks which calendar a date belongs to and leaves the answer in Choice as the text to be stored.
 * The OK button and F12 both go through Choose(), which fills Choice before accept() ends exec(),
 * so a caller can read it once exec() returns Accepted. Cancelling leaves Choice untouched.
 */
#include "staffing/attachments/AnniversaryCalendarChoice.h"

#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const char kPositionKey[] = "xYang";
}

TFormKVStatYang::TFormKVStatYang(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 양력/음력구분"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);
  auto* group = new QGroupBox(this);
  RadioSolar = new QRadioButton(QStringLiteral("양력"), group);
  RadioLunar = new QRadioButton(QStringLiteral("음력"), group);
  RadioUnknown = new QRadioButton(QStringLiteral("모름"), group);
  RadioSolar->setChecked(true);
  auto* radios = new QVBoxLayout(group);
  radios->addWidget(RadioSolar);
  radios->addWidget(RadioLunar);
  radios->addWidget(RadioUnknown);
  BitBtnOK = new QPushButton(QStringLiteral("선택[F12]"), this);
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one of
  // them.
  BitBtnOK->setAutoDefault(false);
  BitBtnCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(group);
  layout->addLayout(buttons);
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { Choose(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
  connect(f12, &QShortcut::activated, this, [this] { Choose(); });
}

void TFormKVStatYang::Choose() {
  if (RadioLunar->isChecked())
    Choice = QStringLiteral("음");
  else if (RadioUnknown->isChecked())
    Choice = QStringLiteral("  ");
  else
    Choice = QStringLiteral("양");
  accept();
}

void TFormKVStatYang::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window can get more than one show event, so the flag keeps a later one from moving the
  // window or resetting the focus.
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, QString::fromLatin1(kPositionKey), 200, 200);
  RadioSolar->setFocus();
}

void TFormKVStatYang::done(int result) {
  // A dialog that was never shown has no position worth keeping. The top goes before the left.
  if (shown_) xWritePosition(this, QString::fromLatin1(kPositionKey), y(), x());
  QDialog::done(result);
}
