/*
 * Asks the user for one line of text. The caller sets Title, Prompt and InitialText before showing
 * the dialog, showEvent copies them into the widgets, and done hands the entry back in Text. The
 * window position is kept between uses under KVStatGet.
 */
#include "billing/tax/KVStatGet.h"

#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/DialogKeys.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormKVStatGet::TFormKVStatGet(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVStatGet");
  setWindowTitle(QStringLiteral(" 자료입력"));
  LabelHead = new QLabel(this);
  xEditText = new TxEdit(this);
  xEditText->setMinimumWidth(320);
  BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtn2 = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnOK->setDefault(true);
  // Without autoDefault this button does not take over Enter from the OK button when it gets the
  // focus.
  BitBtn2->setAutoDefault(false);
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  // The window follows its contents, so it fits a longer Prompt and cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(LabelHead);
  layout->addWidget(xEditText);
  layout->addLayout(buttons);
}

void TFormKVStatGet::showEvent(QShowEvent* event) {
  ApplyFormColor(this, ReadFormColor());
  setWindowTitle(QStringLiteral(" ") + Title);
  LabelHead->setText(Prompt);
  xEditText->SetText(InitialText);
  xEditText->setFocus();
  xReadPosition(this, QStringLiteral("KVStatGet"), 200, 200);
  QDialog::showEvent(event);
}

void TFormKVStatGet::keyPressEvent(QKeyEvent* event) {
  if (!PressDialogKeys(event, BitBtnOK, nullptr)) QDialog::keyPressEvent(event);
}

// accept and reject both end here. Text changes only on acceptance, so after a cancel it keeps its
// former value and the caller must look at the result.
void TFormKVStatGet::done(int result) {
  if (result == QDialog::Accepted) Text = TrimText(xEditText->Text());
  xWritePosition(this, QStringLiteral("KVStatGet"), y(), x());
  QDialog::done(result);
}
