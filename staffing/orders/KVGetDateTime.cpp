/*
 * Asks for a date and a time in a modal dialog and hands them back as text. GetDateTime puts the
 * inputs into DateIn and TimeIn and runs the dialog; showEvent copies them into the boxes, and
 * accept checks the boxes and fills DateOut and TimeOut before it closes. A refused entry leaves
 * the dialog open with a message, so the outputs are read only after OK.
 */
#include "staffing/orders/KVGetDateTime.h"

#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "staffing/orders/OrderSave.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kPositionKey = QStringLiteral("KVGetDateTime");
}

TFormKVGetDateTime::TFormKVGetDateTime(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKVGetDateTime"));
  setWindowTitle(QStringLiteral(" 날짜/시간 입력"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  xEditDate = new TxEdit(this);
  xEditDate->setObjectName(QStringLiteral("xEditDate"));
  xEditDate->SetTextFormat(QStringLiteral("9999.99.99"));
  xEditTime = new TxEdit(this);
  xEditTime->setObjectName(QStringLiteral("xEditTime"));
  xEditTime->SetTextFormat(QStringLiteral("99:99"));
  for (TxEdit* e : {xEditDate, xEditTime}) e->setMinimumWidth(120);
  LabelMsg = new QLabel(this);
  LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
  LabelMsg->setStyleSheet(QStringLiteral("color: red"));

  auto* boxes = new QGridLayout;
  boxes->addWidget(new QLabel(QStringLiteral("날짜"), this), 0, 0);
  boxes->addWidget(xEditDate, 0, 1);
  boxes->addWidget(new QLabel(QStringLiteral("시간"), this), 1, 0);
  boxes->addWidget(xEditTime, 1, 1);

  BitBtnOk = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOk, BitBtnCancel}) {
    // Leaves the dialog without a default button. The keypad's Enter carries KeypadModifier, so
    // keyPressEvent passes it on to QDialog, which would press a default button if there were one.
    b->setAutoDefault(false);
    b->setMinimumSize(100, 30);
  }
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormKVGetDateTime::accept);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOk);
  buttons->addWidget(BitBtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addWidget(LabelMsg);
  layout->addLayout(buttons);
  FixWindowSize(this);
}

// The boxes are filled here and not in the constructor, because DateIn and TimeIn are set after
// construction. Showing the dialog again starts from the inputs and drops an old message.
void TFormKVGetDateTime::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ApplyFormColor(this, ReadFormColor());
  xEditDate->SetText(DateIn);
  xEditTime->SetText(TimeIn);
  LabelMsg->clear();
  xReadPosition(this, kPositionKey, 340, 320);
  xEditDate->setFocus();
  xEditDate->selectAll();
}

void TFormKVGetDateTime::accept() {
  const QString date = xEditDate->Text();
  const QString time = xEditTime->Text();
  // Must come before the two checks, since two blank boxes are a valid answer meaning no time.
  if (IsBlankOrderText(date) && IsBlankOrderText(time)) {
    DateOut.clear();
    TimeOut.clear();
    QDialog::accept();
    return;
  }
  if (!IsOrderDate(date)) {
    LabelMsg->setText(QStringLiteral("날짜(%1)가 올바르지 않습니다. YYYY.MM.DD로 입력하세요.").arg(date.trimmed()));
    xEditDate->setFocus();
    return;
  }
  if (!IsOrderTime(time)) {
    LabelMsg->setText(QStringLiteral("시간(%1)이 올바르지 않습니다. 00:00부터 24:00까지 HH:MM으로 입력하세요.").arg(time.trimmed()));
    xEditTime->setFocus();
    return;
  }
  DateOut = date;
  TimeOut = time;
  QDialog::accept();
}

// OK, Cancel and Esc all end here through QDialog, so the window position is kept whichever way
// the dialog closes.
void TFormKVGetDateTime::done(int result) {
  xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}

void TFormKVGetDateTime::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    accept();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    e->accept();  // Enter moves between the boxes; it never closes the dialog
    return;
  }
  QDialog::keyPressEvent(e);
}

// On Cancel dateOut and timeOut keep what the caller had in them. True with two empty strings
// means the user blanked both boxes.
bool GetDateTime(QWidget* parent, const QString& dateIn, const QString& timeIn, QString& dateOut, QString& timeOut) {
  TFormKVGetDateTime dialog(parent);
  dialog.DateIn = dateIn;
  dialog.TimeIn = timeIn;
  if (dialog.exec() != QDialog::Accepted) return false;
  dateOut = dialog.DateOut;
  timeOut = dialog.TimeOut;
  return true;
}
