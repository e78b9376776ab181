/*
 * Asks for a digit count and starts the renumbering of the documents to that width. Run counts the
 * records, has taxdoc::RenumberDigits turn the typed text into a usable count, then passes both
 * data sets to taxdoc::RenumberDocuments while a progress window follows along. Both tables must
 * be set and open before Run, and its result stays in LastResult.
 */
#include "billing/tax/KVTaxChange.h"

#include "core/data/DataSet.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/ProgressTerm.h"
#include "core/ui/ShellServices.h"
#include "core/ui/DialogKeys.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Cursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormKVTaxChange::TFormKVTaxChange(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVTaxChange");
  setWindowTitle(QStringLiteral(" 문서번호정리"));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Numbers kept as text sort by their first differing character: "9" comes after "2000" because
  // '9' is greater than '2', while "0009" comes before it.
  for (const char* t : {"문서번호는 숫자가 아닌 문자형식으로 저장되므로 이 작업이 필요합니다.",
                        "10, 500, 9, 2000 등의 문서번호가 있는 경우 가장 마지막 문서번호는 9입니다",
                        "2000을 가장 마지막 문서로 정하고 싶다면 0010, 0500, 0009, 2000 등의 형식으로",
                        "전체 자릿수를 동일하게 새로 정리하셔야 합니다.",
                        "자릿수를 4로 지정하면 10→0010, 500→0500, 9→0009, 2000→2000"})
    layout->addWidget(new QLabel(QString::fromUtf8(t), this));
  ComboBoxDigit = new QComboBox(this);
  ComboBoxDigit->setObjectName("ComboBoxDigit");
  ComboBoxDigit->setEditable(true);
  ComboBoxDigit->addItems({"5", "6", "7", "8", "9", "10"});
  // The list only suggests counts; since the box is editable, Run has to check whatever text it
  // holds.
  ComboBoxDigit->setCurrentText(QStringLiteral("10"));
  // The count used is the one typed and shown: no inline completion ("1" would read
  // "10" with the "0" highlighted) and nothing typed is added to the list.
  ComboBoxDigit->setCompleter(nullptr);
  ComboBoxDigit->setInsertPolicy(QComboBox::NoInsert);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("자릿수를"), this));
  row->addWidget(ComboBoxDigit);
  row->addWidget(new QLabel(QStringLiteral("자리로 정리합니다. ( 최대 10자리까지 가능 )"), this));
  row->addStretch(1);
  layout->addLayout(row);
  SpeedButtonHelp = new QPushButton(QStringLiteral("도움말[F1]"), this);
  SpeedButtonHelp->setToolTip(QStringLiteral("사용법을 간단하게 안내합니다."));
  BitBtnOK = new QPushButton(QStringLiteral("진행[F12]"), this);
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the combo box
  // could press one.
  for (QPushButton* b : {SpeedButtonHelp, BitBtnOK, BitBtnCancel}) b->setAutoDefault(false);
  connect(SpeedButtonHelp, &QPushButton::clicked, this, [] { OpenWebHelp(QStringLiteral("u_cow161"), QStringLiteral("u")); });
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { Run(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButtonHelp);
  buttons->addStretch(1);
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  layout->addLayout(buttons);
}

// Clears LastResult first, so an early return never leaves the outcome of a previous run. A
// missing or closed table ends it without a message.
void TFormKVTaxChange::Run() {
  LastResult = {};
  if (!HeaderTable || !LineTable || !HeaderTable->isOpen() || !LineTable->isOpen()) return;
  std::uint32_t records = 0;
  try {
    xbase::Cursor all(HeaderTable->sharedTable());
    records = all.filteredCount();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  QString message;
  // Zero means the count was refused; message then holds the reason, which is both kept and shown.
  const int digits = taxdoc::RenumberDigits(ComboBoxDigit->currentText(), records, &message);
  if (!digits) {
    LastResult.outcome = TaxRenumberOutcome::Refused;
    LastResult.message = message;
    MessageOk(message);
    return;
  }
  TFormProgressTerm progress(this);
  progress.SetTitle(QStringLiteral("관리번호 자동변경"));
  progress.SetTotal(int(records));
  progress.SetCounter(0);
  progress.show();
  TaxRenumberOptions options;
  options.partySaved = OnDocumentPartySaved;
  options.beforeWrite = BeforeWrite;
  // Called back with a record number, which moves the bar; returning false once Cancelled is set
  // is how the user's cancel reaches the renumbering.
  options.progress = [&progress](std::uint32_t recno, int) {
    progress.SetProgress(int(recno));
    return !progress.Cancelled;
  };
  // Disabled for the length of the call, so another press of the button cannot start a second Run
  // inside this one.
  setEnabled(false);
  LastResult = taxdoc::RenumberDocuments(*HeaderTable, *LineTable, digits, options);
  setEnabled(true);
  progress.close();
  MessageOk(LastResult.message);
}

void TFormKVTaxChange::showEvent(QShowEvent* event) {
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, QStringLiteral("KVTaxChange"), 200, 200);
  QDialog::showEvent(event);
}

void TFormKVTaxChange::keyPressEvent(QKeyEvent* event) {
  if (PressDialogKeys(event, BitBtnOK, BitBtnCancel)) return;
  if (event->key() == Qt::Key_F1) {
    SpeedButtonHelp->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// accept, reject and the window's close button all end here, so the position is stored however the
// dialog closes. The key must match the one showEvent reads.
void TFormKVTaxChange::done(int result) {
  xWritePosition(this, QStringLiteral("KVTaxChange"), y(), x());
  QDialog::done(result);
}
