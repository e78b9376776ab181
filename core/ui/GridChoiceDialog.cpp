/*
 * Supplies the buttons, the search layout and the closing steps shared by dialogs that pick a
 * record from a grid. A subclass calls makeButtons() before layOutSearch(), which places those
 * buttons and DBGrid1.
 */
#include "core/ui/GridChoiceDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void GridChoiceDialog::makeButtons(const QString& okText, const QString& cancelText, int minWidth) {
  BitBtnOK = new QPushButton(okText, this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnCancel = new QPushButton(cancelText, this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) {
    // Without this, Enter in a search box could press one of the buttons.
    b->setAutoDefault(false);
    if (minWidth > 0) b->setMinimumSize(minWidth, 30);
  }
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { ChooseRecord(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GridChoiceDialog::layOutSearch(QLayout* top, QLabel* result) {
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(result, 1);
  bottom->addWidget(BitBtnOK);
  bottom->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(bottom);
}

void GridChoiceDialog::done(int result) {
  if (!closing_) {
    // Set before FormClose() runs, so a close started from inside it cannot run it again.
    closing_ = true;
    FormClose();
  }
  // Comes after FormClose(), which therefore still sees the choice.
  if (result != QDialog::Accepted) {
    RecNo = 0;
    clearChoice();
  }
  QDialog::done(result);
}
