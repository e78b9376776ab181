/*
 * Lets the user type a group and a text, and writes them to the caller's table as a new or a
 * changed record. The first show fills the boxes from the record or empties them; OK checks the
 * input, writes it and closes. A refusal or a failed write leaves the dialog open with the input
 * intact. The stored text and the text its box showed are both kept from the load, so that OK can
 * tell an edited message from an untouched one.
 */
#include "sms/KVSMSMsgGet.h"

#include "core/data/DataSet.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "sms/SavedMessages.h"
#include "sms/SmsRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormKVSMSMsgGet::TFormKVSMSMsgGet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKVSMSMsgGet"));
  setWindowTitle(QStringLiteral(" 이모티콘-등록"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QHBoxLayout;
  group->addWidget(new QLabel(QStringLiteral("메시지 그룹"), this));
  xEditGroup = new TxEdit(this);
  xEditGroup->setObjectName(QStringLiteral("xEditGroup"));
  xEditGroup->setMaxLength(savedmessages::kGroupBytes);
  group->addWidget(xEditGroup, 1);
  layout->addLayout(group);
  layout->addWidget(new QLabel(QStringLiteral("메시지 내용"), this));
  MemoMessage = new QPlainTextEdit(this);
  MemoMessage->setObjectName(QStringLiteral("MemoMessage"));
  MemoMessage->setFont(QFont(QStringLiteral("굴림체"), 11));
  layout->addWidget(MemoMessage, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BitBtnOk = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
  BitBtnCancel = new QPushButton(QStringLiteral("저장취소[Esc]"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOk, BitBtnCancel}) {
    // A QDialog would otherwise let Enter in the group box press one of these buttons.
    b->setAutoDefault(false);
    b->setMinimumSize(118, 30);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  FixWindowSize(this);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormKVSMSMsgGet::BitBtnOkClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormKVSMSMsgGet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the dialog reappears; filling the boxes again would overwrite
  // what the user has typed.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFormKVSMSMsgGet::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  if (Mode == QLatin1String("REP") && Table && Table->isOpen() && RecNo) {
    try {
      Table->cursor().go(RecNo);
      xEditGroup->SetText(Table->trimmed("SMSGRP"));
      loadedMemo_ = savedmessages::Memo(*Table);
      MemoMessage->setPlainText(QString(loadedMemo_).replace(QLatin1String("\r\n"), QLatin1String("\n")));
      // Read back from the box rather than taken from the string just set, so that the comparison
      // in BitBtnOkClick is between two results of toPlainText().
      loadedBox_ = MemoMessage->toPlainText();
    } catch (const std::exception& e) {
      MessageOk(QString::fromUtf8(e.what()));
    }
  } else {
    xEditGroup->Clear();
    MemoMessage->clear();
  }
  xReadPosition(this, QStringLiteral("SMSMsgGet"), 120, 120);
  MemoMessage->setFocus();
}

void TFormKVSMSMsgGet::BitBtnOkClick() {
  if (!Table || !Table->isOpen()) return;
  const QString group = xEditGroup->Text();
  const QString box = MemoMessage->toPlainText();
  // A stored "A\r\nB" shows as "A\nB"; untouched, it is written as "A\r\nB" again, while an edited
  // text goes through SmsMemoText. The isNull() test is needed because a null QString equals an
  // empty one, so an empty box would otherwise pass for an unchanged message when none was loaded.
  const QString memo = Mode == QLatin1String("REP") && !loadedBox_.isNull() && box == loadedBox_ ? loadedMemo_
                                                                                                  : SmsMemoText(box);
  if (const QString refusal = savedmessages::CheckMessage(group, memo); !refusal.isEmpty()) {
    MessageOk(refusal);
    return;
  }
  try {
    if (Mode == QLatin1String("ADD")) RecNo = savedmessages::Append(*Table, group, savedmessages::OneLine(memo), memo);
    else savedmessages::Change(*Table, RecNo, group, savedmessages::OneLine(memo), memo);
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  accept();
}

// accept() and reject() both end here, so the position is kept after a cancel too. The top goes
// before the left.
void TFormKVSMSMsgGet::done(int result) {
  xWritePosition(this, QStringLiteral("SMSMsgGet"), y(), x());
  QDialog::done(result);
}

void TFormKVSMSMsgGet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    BitBtnOkClick();
    return;
  }
  QDialog::keyPressEvent(event);
}
