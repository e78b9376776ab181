/*
 * Lets the user pick a workbook, reads it through ReadExcelRecipients and keeps the slots for the
 * caller. A failed read shows its reason and leaves the window open for another file; a good one
 * shows the notes first and then closes the dialog as accepted. Loaded is set just before that
 * close, so it is the sign that Slots belongs to the file just chosen.
 */
#include "sms/KVSMSExcel.h"

#include "core/lib/FileFilter.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"

#include "core/lib/Cp949.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormKVSMSExcel::TFormKVSMSExcel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKVSMSExcel"));
  setWindowTitle(QStringLiteral(" 문자메시지"));
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(6);
  for (const char* text : {"엑셀에 저장되어 있는 휴대폰번호를 불러와서 단체 문자를 보낼 수 있습니다",
                           "엑셀형식은 셀 A에 휴대폰번호, 셀 B에 고객명이 있어야 합니다.",
                           "휴대폰번호는 반드시 있어야 하며 고객명은 생략해도 됩니다.", "최대 69,999개의 자료로 한정됩니다."}) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    layout->addWidget(label);
    Labels << label;
  }
  QFont bold = Labels.first()->font();
  bold.setBold(true);
  Labels.first()->setFont(bold);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  SpeedButtonOpen = new QPushButton(QStringLiteral("엑셀불러오기[F12]"), this);
  SpeedButtonOpen->setObjectName(QStringLiteral("SpeedButtonOpen"));
  SpeedButtonExit = new QPushButton(QStringLiteral("취소[Esc]"), this);
  SpeedButtonExit->setObjectName(QStringLiteral("SpeedButtonExit"));
  for (QPushButton* b : {SpeedButtonOpen, SpeedButtonExit}) {
    // Without this, Enter could press one of the buttons by default.
    b->setAutoDefault(false);
    b->setMinimumSize(130, 30);
    buttons->addWidget(b);
  }
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // A fixed size: the window keeps its position only, not a size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(SpeedButtonOpen, &QPushButton::clicked, this, &TFormKVSMSExcel::SpeedButtonOpenClick);
  connect(SpeedButtonExit, &QPushButton::clicked, this, &TFormKVSMSExcel::SpeedButtonExitClick);
}

void TFormKVSMSExcel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Colour and position are set at the first show only, so a later show does not move the window
  // back.
  if (placed_) return;
  placed_ = true;
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, QStringLiteral("SMSExcel"), 200, 200);
}

// accept and reject both end here, so the position is stored however the window is closed.
void TFormKVSMSExcel::done(int result) {
  xWritePosition(this, QStringLiteral("SMSExcel"), y(), x());
  QDialog::done(result);
}

void TFormKVSMSExcel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    // The key follows the button's state, and is used up even when the button is disabled.
    if (SpeedButtonOpen->isEnabled()) SpeedButtonOpenClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVSMSExcel::SpeedButtonOpenClick() {
  const QString file = prompter::get().openFileName(QStringLiteral("엑셀불러오기"), paths::resolvePath(paths::programFolder(), "DOC"),
                                                    FileFilter(QStringLiteral("Excel Files"), {QStringLiteral("xls"), QStringLiteral("xlsx")}));
  // Cleared before any early return. After a cancelled choice or a failed read Slots may still
  // hold an earlier list, and Loaded is what tells.
  Loaded = false;
  if (file.isEmpty()) return;
  // The read runs on the UI thread. The cursor and the buttons are put back before any message is
  // shown.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SpeedButtonOpen->setEnabled(false);
  SpeedButtonExit->setEnabled(false);
  ExcelRecipientRead read = ReadExcelRecipients(file);
  SpeedButtonOpen->setEnabled(true);
  SpeedButtonExit->setEnabled(true);
  QApplication::restoreOverrideCursor();
  if (!read.ok) {
    MessageOk(QStringLiteral("엑셀(Excel) 파일을 열 수 없습니다.\r\r") + read.failure);
    return;
  }
  QStringList notes = read.notes;
  // The sum of both kinds is tested, while a note names up to 100 of its own kind: 60 numbers
  // without their 0 and 60 wrong ones are named in full, and the file is still written.
  if (int(read.leftOutNumbers.size()) > kNamedNumbers) notes << leftOutFileNote(read.leftOutNumbers);
  if (!notes.isEmpty()) MessageOk(notes.join(QStringLiteral("\r\r")));
  Slots = std::move(read.Slots);
  Loaded = true;
  accept();
}

QString TFormKVSMSExcel::leftOutFileNote(const std::vector<ExcelLeftOutNumber>& numbers) {
  // More than a note names: every one goes to a file beside the workbooks.
  const QString folder = paths::resolvePath(paths::programFolder(), "DOC");
  // The result is not looked at here: if the folder cannot be made, opening the file fails and the
  // note says so.
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QStringLiteral("엑셀불러오기_보내지않는번호.TXT"));
  // QSaveFile puts the new list in place only at commit, so a failed write leaves the earlier file
  // as it was. The name is fixed, so a later list replaces this one.
  QSaveFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) && file.write(cp949::encode(LeftOutNumbersText(numbers))) >= 0 &&
                       file.flush() && file.commit();
  if (!written)
    return QStringLiteral("보내지 않는 번호 %1개의 목록을 파일에 적지 못했습니다 : %2").arg(numbers.size()).arg(path);
  return QStringLiteral("보내지 않는 번호 %1개 전부를 행 번호와 함께 다음 파일에 적었습니다 :\r%2").arg(numbers.size()).arg(path);
}

void TFormKVSMSExcel::SpeedButtonExitClick() {
  Loaded = false;
  reject();
}
