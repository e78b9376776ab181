#include "core/ui/GridChoiceDialog.h"

#include <QPushButton>

void GridChoiceDialog::makeButtons(const QString& okText, const QString& cancelText, int minWidth) {
  BitBtnOK = new QPushButton(okText, this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnCancel = new QPushButton(cancelText, this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) {
    b->setAutoDefault(false);
    b->setMinimumSize(minWidth, 30);
  }
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { ChooseRecord(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GridChoiceDialog::done(int result) {
  if (!closing_) {
    closing_ = true;
    FormClose();
  }
  if (result != QDialog::Accepted) {
    RecNo = 0;
    clearChoice();
  }
  QDialog::done(result);
}
