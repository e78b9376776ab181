/*
 * Runs the entry dialog for one cash receipt, new or existing as mode_ says. FormShow fills the
 * boxes, either with start values or from the table's current record, and for an existing one
 * keeps its number and a snapshot that SaveClick later hands to the save. Leaving a box may
 * propose the total or the kind, and the two pickers copy a customer into the boxes. fixed_ runs
 * through all of this: once an approval locks the record, proposals and pickers leave identity,
 * kind and amounts alone.
 */
#include "billing/cash/KVECashData.h"

#include "billing/cash/CashReceiptEntry.h"
#include "billing/cash/CashReceiptRules.h"
#include "billing/cash/KVECashSeek.h"
#include "core/data/DataSet.h"
#include "core/lib/Clock.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Background of boxes that cannot be typed in: the customer number, and the identity and amount
// boxes of a locked record.
const QColor kFixedColour(235, 235, 235);

QLabel* caption(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace

TFormKVECashData::TFormKVECashData(const QString& mode, DataSet* table, CustomerInfoHook customerInfo,
                                   QWidget* parent)
    : CashDialog(QStringLiteral("KVECashData"), parent), mode_(mode), table_(table), customerInfo_(std::move(customerInfo)) {
  setWindowTitle(QStringLiteral(" 현금영수증 거래내역"));
  setObjectName(QStringLiteral("FormKVECashData"));
  setWindowFlag(Qt::Tool, true);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  // An empty format leaves a plain text box and 0 bytes sets no length limit, so the amount boxes
  // pass a format with 0 and the item box passes no format with 20.
  auto edit = [this](const char* name, const QString& format, int bytes) {
    auto* e = new TxEdit(this);
    e->setObjectName(QLatin1String(name));
    if (!format.isEmpty()) e->SetTextFormat(format);
    if (bytes > 0) e->setMaxLength(bytes);
    return e;
  };
  xEditEC02 = edit("xEditEC02", QStringLiteral("9999.99"), 0);
  xEditEC18 = edit("xEditEC18", QString(), cash::kReceiptNumberWidth);
  xEditEC04 = edit("xEditEC04", QString(), cash::kIdentityWidth);
  xEditEC04->setInputMethodHints(Qt::ImhPreferLatin);
  ComboBoxEC03 = new QComboBox(this);
  ComboBoxEC03->setObjectName(QStringLiteral("ComboBoxEC03"));
  ComboBoxEC03->addItems({QStringLiteral("개인"), QStringLiteral("사업")});
  xEditEC17 = edit("xEditEC17", QString(), 20);
  xEditEC06 = edit("xEditEC06", QStringLiteral("999,999,999"), 0);
  xEditEC07 = edit("xEditEC07", QStringLiteral("99,999,999"), 0);
  xEditEC09 = edit("xEditEC09", QStringLiteral("999,999,999"), 0);
  xEditEC15 = edit("xEditEC15", QString(), 30);
  // Filled by FormShow and the pickers, not by typing. Click focus keeps the box out of the Tab
  // order but still lets the user select the number.
  xEditEC14 = edit("xEditEC14", QString(), 0);
  xEditEC14->setReadOnly(true);
  xEditEC14->SetColor(kFixedColour);
  xEditEC14->setFocusPolicy(Qt::ClickFocus);
  StaticTextEC14 = caption(QStringLiteral("고객번호"), this);
  StaticTextEC14->setObjectName(QStringLiteral("StaticTextEC14"));
  for (TxEdit* e : {xEditEC02, xEditEC18}) e->setMinimumWidth(110);
  for (TxEdit* e : {xEditEC06, xEditEC07, xEditEC09}) {
    e->setMinimumWidth(130);
    // A longer amount stays whole in its box and is refused at the save, by name.
    e->SetDigitLimit(false);
  }
  xEditEC04->setMinimumWidth(190);
  xEditEC17->setMinimumWidth(190);
  xEditEC15->setMinimumWidth(230);

  auto button = [this](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
  };
  SpeedButtonGet2Tax = button(QStringLiteral("현금영수증 발행내역"), "SpeedButtonGet2Tax");
  SpeedButtonGet2Pri = button(QStringLiteral("사업자 정보"), "SpeedButtonGet2Pri");
  BitBtnSaveOk = button(QStringLiteral("자료저장[F12]"), "BitBtnSaveOk");
  BitBtnClose = button(QStringLiteral("저장취소[Esc]"), "BitBtnClose");
  for (QPushButton* b : {BitBtnSaveOk, BitBtnClose}) b->setMinimumWidth(120);
  // Tests the member, because the parameter of the same purpose was moved from in the initialiser
  // list.
  SpeedButtonGet2Pri->setEnabled(bool(customerInfo_));
  LabelFixed = new QLabel(QStringLiteral("승인(취소)된 자료는 신분확인, 구분, 금액을 고칠 수 없습니다"), this);
  LabelFixed->setObjectName(QStringLiteral("LabelFixed"));
  LabelFixed->setStyleSheet(QStringLiteral("color: #b00000;"));
  LabelFixed->hide();

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  int row = 0;
  grid->addWidget(caption(QStringLiteral("해당년월"), this), row, 0);
  grid->addWidget(xEditEC02, row, 1);
  grid->addWidget(caption(QStringLiteral(" 문서번호"), this), row, 2);
  grid->addWidget(xEditEC18, row, 3);
  ++row;
  grid->addWidget(caption(QStringLiteral("신분확인"), this), row, 0);
  grid->addWidget(xEditEC04, row, 1);
  grid->addWidget(caption(QStringLiteral("구분"), this), row, 2);
  grid->addWidget(ComboBoxEC03, row, 3);
  ++row;
  grid->addWidget(caption(QStringLiteral("품목"), this), row, 0);
  grid->addWidget(xEditEC17, row, 1, 1, 3);
  ++row;
  grid->addWidget(caption(QStringLiteral("공급가액"), this), row, 0);
  grid->addWidget(xEditEC06, row, 1);
  grid->addWidget(caption(QStringLiteral("부가세"), this), row, 2);
  grid->addWidget(xEditEC07, row, 3);
  ++row;
  grid->addWidget(caption(QStringLiteral("합계금액"), this), row, 0);
  grid->addWidget(xEditEC09, row, 1);
  ++row;
  grid->addWidget(caption(QStringLiteral("고객명"), this), row, 0);
  grid->addWidget(xEditEC15, row, 1, 1, 3);
  ++row;
  grid->addWidget(StaticTextEC14, row, 0);
  grid->addWidget(xEditEC14, row, 1);
  auto* note = new QLabel(QStringLiteral("고객을 검색하여 정보를 가져올 수 있습니다"), this);
  grid->addWidget(note, row, 2, 1, 2);
  ++row;
  auto* pickers = new QHBoxLayout;
  pickers->addWidget(SpeedButtonGet2Tax);
  pickers->addWidget(SpeedButtonGet2Pri);
  pickers->addStretch();
  grid->addLayout(pickers, row, 1, 1, 3);

  QVBoxLayout* layout = fixedLayout();
  layout->addLayout(grid);
  layout->addSpacing(6);
  addButtonRow(layout, BitBtnSaveOk, BitBtnClose, LabelFixed);

  connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(SpeedButtonGet2Tax, &QPushButton::clicked, this, [this] { CopyFromReceipt(); });
  connect(SpeedButtonGet2Pri, &QPushButton::clicked, this, [this] { CopyFromCustomer(); });
  // Leaving the total box itself is not connected, so a total typed by hand stays until the supply
  // or VAT box is left again.
  connect(xEditEC06, &TxEdit::exited, this, [this] { ProposeTotal(); });
  connect(xEditEC07, &TxEdit::exited, this, [this] { ProposeTotal(); });
  connect(xEditEC04, &TxEdit::exited, this, [this] { ProposeKind(); });
}

// Without an open table the boxes stay as they are. A new receipt gets the next number, the
// current month and zero amounts; an existing one is read from wherever the table's cursor stands,
// so the caller has to position it first.
void TFormKVECashData::FormShow() {
  readPosition(120, 30);
  if (!table_ || !table_->isOpen()) return;
  if (mode_ == QStringLiteral("신규")) {
    NextDocumentNo();
    xEditEC02->SetText(appclock::get().today().toString(QStringLiteral("yyyy.MM")));
    // Only a start value: leaving the identity box replaces it with the kind derived from what was
    // typed.
    ComboBoxEC03->setCurrentText(QStringLiteral("사업"));
    for (TxEdit* e : {xEditEC06, xEditEC07, xEditEC09}) e->SetText(QStringLiteral("0"));
    for (TxEdit* e : {xEditEC04, xEditEC17, xEditEC15, xEditEC14}) e->SetText(QString());
    xEditEC18->setFocus();
    xEditEC18->selectAll();
    return;
  }
  try {
    xbase::Cursor& c = table_->cursor();
    // With no current record nothing is loaded, and recno_ and the snapshot keep their earlier
    // values.
    if (c.eof()) return;
    // Number, snapshot and boxes must come from the same cursor position, since the save compares
    // the stored record with this snapshot.
    recno_ = c.recno();
    loaded_ = RecordSnapshot::take(*table_);  // what the save compares with
    xEditEC02->SetText(table_->text("KVEC02"));
    xEditEC04->SetText(table_->trimmed("KVEC04"));
    ComboBoxEC03->setCurrentText(table_->trimmed("KVEC03"));
    xEditEC17->SetText(table_->trimmed("KVEC17"));
    // Going through qint64 drops any fraction and gives plain digits; a double of 1234567 would be
    // written as 1.23457e+06.
    xEditEC06->SetText(QString::number(qint64(c.getNumber("KVEC06"))));
    xEditEC07->SetText(QString::number(qint64(c.getNumber("KVEC07"))));
    xEditEC09->SetText(QString::number(qint64(c.getNumber("KVEC09"))));
    xEditEC15->SetText(table_->trimmed("KVEC15"));
    xEditEC14->SetText(table_->text("KVEC14"));
    xEditEC18->SetText(table_->trimmed("KVEC18"));
    // This caption is more than a label: SaveClick reads it back to tell a company number from a
    // customer number.
    StaticTextEC14->setText(table_->text("KVEC16") == QLatin1String("P") ? QStringLiteral("고객번호")
                                                                         : QStringLiteral("업체번호"));
    setFixed(cash::approvalFixed(table_->text("KVEC10")));
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  xEditEC18->setFocus();
}

// Locks or unlocks what an approval has settled. Month, document number, item and customer name
// stay editable. A combo box has no read-only state, so it is disabled instead.
void TFormKVECashData::setFixed(bool fixed) {
  fixed_ = fixed;
  for (TxEdit* e : {xEditEC04, xEditEC06, xEditEC07, xEditEC09}) {
    e->setReadOnly(fixed);
    e->SetColor(fixed ? kFixedColour : QColor(Qt::white));
  }
  ComboBoxEC03->setEnabled(!fixed);
  LabelFixed->setVisible(fixed);
}

// On a table error the old number stays in the box. The error is reported here and does not reach
// the caller, so SaveClick's loop goes on and tests that old number again.
void TFormKVECashData::NextDocumentNo() {
  if (!table_ || !table_->isOpen()) return;
  try {
    xEditEC18->SetText(cash::NextDocumentNo(*table_));
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  xEditEC18->setFocus();
}

// Puts supply plus VAT into the total box, replacing what is there: 10000 and 1000 give 11000. The
// check runs here for its parsed values; its message is dropped, hence the empty name.
void TFormKVECashData::ProposeTotal() {
  if (fixed_) return;
  qint64 supply = 0, vat = 0;
  // Amounts the save will refuse propose nothing.
  if (!cash::CheckAmount(QString(), xEditEC06->Text(), &supply).isEmpty() ||
      !cash::CheckAmount(QString(), xEditEC07->Text(), &vat).isEmpty())
    return;
  xEditEC09->SetText(QString::number(supply + vat));
}

void TFormKVECashData::ProposeKind() {
  if (fixed_) return;
  ComboBoxEC03->setCurrentText(cash::KindOfIdentity(xEditEC04->Text()));
}

// Copies customer, kind and identity from an issued receipt picked in the search dialog; amounts
// and item are not touched. On a locked record only the customer's number and name are taken over.
void TFormKVECashData::CopyFromReceipt() {
  TFormKVECashSeek seek(this);
  if (seek.exec() != QDialog::Accepted) return;
  StaticTextEC14->setText(seek.NumberKind == QLatin1String("C") ? QStringLiteral("업체번호")
                                                                 : QStringLiteral("고객번호"));
  xEditEC14->SetText(seek.CustomerNo);
  xEditEC15->SetText(seek.Name);
  if (!fixed_) {
    // The list is not editable, so a text that matches no entry exactly changes nothing; trailing
    // blanks would be enough to miss.
    ComboBoxEC03->setCurrentText(seek.Kind.trimmed());
    xEditEC04->SetText(seek.Identity);
  }
}

// The hook fills 14 slots, of which four are used: 0 number, 4 name, 12 kind, 13 identity. When it
// returns false the boxes stay as they were.
void TFormKVECashData::CopyFromCustomer() {
  if (!customerInfo_) return;
  std::array<QString, 14> out;
  if (!customerInfo_(out)) return;
  StaticTextEC14->setText(QStringLiteral("고객번호"));
  xEditEC14->SetText(out[0]);
  xEditEC15->SetText(out[4]);
  if (!fixed_) {
    ComboBoxEC03->setCurrentText(out[12].trimmed());
    xEditEC04->SetText(out[13]);
  }
}

// KVEC18 and any name not listed end at the document number box. KVEC03 has no edit box, so
// focusField handles it before calling this.
TxEdit* TFormKVECashData::editOf(const QString& field) const {
  if (field == QLatin1String("KVEC02")) return xEditEC02;
  if (field == QLatin1String("KVEC04")) return xEditEC04;
  if (field == QLatin1String("KVEC06")) return xEditEC06;
  if (field == QLatin1String("KVEC07")) return xEditEC07;
  if (field == QLatin1String("KVEC09")) return xEditEC09;
  if (field == QLatin1String("KVEC15")) return xEditEC15;
  if (field == QLatin1String("KVEC17")) return xEditEC17;
  return xEditEC18;
}

void TFormKVECashData::focusField(const QString& field) {
  if (field == QLatin1String("KVEC03")) {
    ComboBoxEC03->setFocus();
    return;
  }
  TxEdit* e = editOf(field);
  e->setFocus();
  e->selectAll();
}

// Checks the input, then the number, then saves, and repeats from the top when a new receipt needs
// another number. The loop ends with a save, a refusal that leaves the dialog open, or the user's
// no. A disabled save button means a save is running, so a second call returns at once.
void TFormKVECashData::SaveClick() {
  if (!table_ || !table_->isOpen() || !BitBtnSaveOk->isEnabled()) return;
  const bool isNew = mode_ == QStringLiteral("신규");
  // Saved while an amount box has the cursor (F12 leaves it where it is): the total is
  // proposed as leaving the box would have.
  if (xEditEC06->hasFocus() || xEditEC07->hasFocus()) ProposeTotal();
  // Reads the boxes anew at each call, so a round after NextDocumentNo checks and saves the new
  // number.
  auto input = [this] {
    cash::ReceiptInput in;
    in.month = xEditEC02->Text();
    in.receiptNo = xEditEC18->Text();
    in.identity = xEditEC04->Text();
    in.kind = ComboBoxEC03->currentText();
    in.item = xEditEC17->Text();
    in.supply = xEditEC06->Text();
    in.vat = xEditEC07->Text();
    in.total = xEditEC09->Text();
    in.name = xEditEC15->Text();
    in.customerNo = xEditEC14->Text();
    in.companyNumber = StaticTextEC14->text() != QStringLiteral("고객번호");
    return in;
  };
  try {
    for (;;) {
      QString field;
      const QString problem = cash::CheckReceiptInput(input(), fixed_, &field);
      if (!problem.isEmpty()) {
        MessageOk(problem);
        focusField(field);
        return;
      }
      const QString number = xEditEC18->Text().trimmed();
      if (isNew) {
        // A new receipt excludes no record (0), while an edit passes its own recno_, as its
        // unchanged number would otherwise count as taken.
        if (cash::ReceiptNumberTaken(*table_, number, 0)) {
          if (!MessageYesNo(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r"
                                           "저장하겠습니까 ?")))
            return;
          NextDocumentNo();
          continue;
        }
      } else if (cash::ReceiptNumberTaken(*table_, number, recno_)) {
        MessageOk(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!"));
        focusField(QStringLiteral("KVEC18"));
        return;
      }
      BitBtnSaveOk->setEnabled(false);
      // Record 0 with an empty snapshot stands for a new receipt; an edit hands over the record as
      // it was loaded.
      const cash::SaveResult r = cash::SaveTransaction(*table_, isNew ? 0 : recno_, input(),
                                                       isNew ? RecordSnapshot() : loaded_);
      BitBtnSaveOk->setEnabled(true);
      if (r.outcome == cash::SaveOutcome::Saved) {
        // Set before accept(), so the record number is in place when the dialog closes.
        saved_ = r.recno;
        accept();
        return;
      }
      // The next round finds the number taken and puts the same question as before the save. An
      // edit gets the message and the cursor in the number box instead.
      if (r.outcome == cash::SaveOutcome::NumberTaken && isNew) continue;  // taken meanwhile: ask again
      MessageOk(r.message);
      if (r.outcome == cash::SaveOutcome::NumberTaken) focusField(QStringLiteral("KVEC18"));
      return;
    }
  } catch (const xbase::Error& e) {
    // An exception out of the save skips the enabling above, and without this line the dialog
    // could not save again.
    BitBtnSaveOk->setEnabled(true);
    MessageOk(QString::fromUtf8(e.what()));
  }
}
