/*
 * Deletes the calls of a date range from a call log behind a small modal form. The button and F12
 * both end in BitBtnOKClick, which checks the two dates, opens the table, deletes under a progress
 * window, reports and then accepts. A range that fails the check or a table that fails to open
 * gives a message and leaves the dialog up with nothing deleted. The outcome is kept in result_,
 * so it can still be read after the dialog has closed.
 */
#include "frontdesk/calllog/KVCallerComp.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ProgressTerm.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "frontdesk/history/CallHistory.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPositionKey = QStringLiteral("KVCallerComp");

TxEdit* makeDateBox(const char* name, QWidget* parent) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->SetTextFormat(QStringLiteral("9999.99.99"));
  e->setMinimumWidth(110);
  return e;
}

}  // namespace

TFormKVCallerComp::TFormKVCallerComp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKVCallerComp"));
  setWindowTitle(QStringLiteral(" 일괄삭제"));
  auto* root = new QVBoxLayout(this);

  GroupBoxRange = new QGroupBox(QStringLiteral("수신일자 범위지정"), this);
  GroupBoxRange->setObjectName(QStringLiteral("GroupBoxRange"));
  auto* grid = new QGridLayout(GroupBoxRange);
  xEditFrom = makeDateBox("xEditFrom", GroupBoxRange);
  xEditTo = makeDateBox("xEditTo", GroupBoxRange);
  grid->addWidget(new QLabel(QStringLiteral("시작일자"), GroupBoxRange), 0, 0);
  grid->addWidget(xEditFrom, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("종료일자"), GroupBoxRange), 1, 0);
  grid->addWidget(xEditTo, 1, 1);
  auto* help = new QVBoxLayout;
  help->setSpacing(1);
  for (const char* line : {"수신일자 범위를 YYYY.MM.DD 형식으로", "입력하면 해당범위내의 수신자료를", "삭제", "합니다."}) {
    auto* label = new QLabel(QString::fromUtf8(line), GroupBoxRange);
    // The red word is picked by comparing its bytes, so this literal must stay identical to the
    // one in the list above.
    if (QByteArray(line) == "삭제") label->setStyleSheet(QStringLiteral("color: red;"));
    help->addWidget(label);
  }
  grid->addLayout(help, 0, 2, 2, 1);
  grid->setColumnMinimumWidth(2, 230);
  grid->setHorizontalSpacing(10);
  root->addWidget(GroupBoxRange);

  auto* buttons = new QHBoxLayout;
  BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) {
    // In a QDialog, Enter presses an auto-default button; with this off, Enter in a date box
    // cannot start the deletion.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(xEditFrom, &TxEdit::exited, this, [this] { xEditFromExit(); });
  // Taken last, because the hint covers only what the layouts already hold.
  setFixedSize(sizeHint());
}

void TFormKVCallerComp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ApplyFormColor(this, ReadFormColor());
  if (DataFolder.isEmpty()) DataFolder = GetDataFolder();
  xReadPosition(this, kPositionKey, 200, 200);
  xEditFrom->setFocus();
}

void TFormKVCallerComp::done(int result) {
  // Both accept and reject end here, and the base call hides the window, so the position is
  // written before it.
  if (isVisible()) xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}

void TFormKVCallerComp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    BitBtnOK->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVCallerComp::xEditFromExit() {
  // A blank end date (anything below "0000.00.00") takes the start date.
  if (xEditTo->Text() < QLatin1String("0000.00.00")) xEditTo->SetText(xEditFrom->Text());
}

void TFormKVCallerComp::BitBtnOKClick() {
  // Cleared first, so an attempt that stops at a message does not leave the counts of an earlier
  // one behind.
  result_ = PurgeResult{};
  xEditFromExit();  // F12 straight from the start date
  const PurgeRange range = CheckPurgeRange(xEditFrom->Text(), xEditTo->Text());
  if (!range.ok) {
    MessageOk(range.message);
    return;
  }
  const CallLogKind log = TableChoice == QLatin1String("T") ? CallLogKind::Current : CallLogKind::Older;
  DataSet table;
  try {
    OpenCallLog(log, DataFolder.isEmpty() ? GetDataFolder() : DataFolder, table, false);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  {
    // The cursor and the progress window are locals of this block and are gone before the result
    // message appears.
    HourglassCursor hourglass;
    TFormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("일괄삭제"));
    bool shown = false;
    // The progress window comes up at the first report with a positive total, so a purge with
    // nothing to go through never flashes it. The callback returns false once Cancelled is set.
    result_ = DeleteCallsInRange(table, range, [&](int done, int total) {
      if (!shown && total > 0) {
        progress.SetTotal(total);
        progress.show();
        shown = true;
      }
      if (shown) progress.SetProgress(done);
      return !progress.Cancelled;
    });
    progress.close();
  }
  table.close();
  const QString message = PurgeResultMessage(result_);
  if (!message.isEmpty()) MessageOk(message);
  accept();
}
