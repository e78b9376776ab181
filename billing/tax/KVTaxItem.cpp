/*
 * Edits one tax document: its party, item rows and totals, either new or loaded for "수정". The
 * first show runs FormShow, which loads the record under the header cursor or fills in defaults
 * with a proposed number, so Mode, the tables and the hooks must be set before that. Leaving a
 * price or quantity box recomputes the row amount, then its VAT, then the document totals; the
 * balance is computed separately. SaveClick gathers the boxes into a TaxDocumentInput, together
 * with what was remembered at load, and acts on the outcome of taxdoc::SaveDocument.
 */
#include "billing/tax/KVTaxItem.h"

#include "billing/tax/KVTaxSeek.h"
#include "billing/tax/TaxDocument.h"
#include "billing/tax/TaxTables.h"
#include "core/lib/BusinessNo.h"
#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Used for both reading and writing the window position; a change of spelling would lose the
// position already stored.
const QString kPositionKey = QStringLiteral("KVTaxITem");
// These two captions are also state: the label showing one of them is where the form keeps the
// kind of party code.
const QString kCompany = QStringLiteral("업체번호");
const QString kManagement = QStringLiteral("관리번호");
const QColor kReadOnlyGrey(235, 235, 235);

const char kPriceMask[] = "999,999,999";
const char kQuantityMask[] = "9,999,999";
const char kAmountMask[] = "9,999,999,999";
const char kVatMask[] = "999,999,999";

// Pads to two digits, so row 3 gives "03" and the box is named "xEditDate03".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

qint64 valueOf(const TxEdit* box) { return StrToInt64Lenient(box->Text()); }

// The object name is more than a label: focusField looks boxes up by it, and SaveClick and
// eventFilter test its prefix. An empty format or a maxBytes of 0 leaves that setting untouched.
TxEdit* makeEdit(QWidget* parent, const QString& name, int maxBytes, const QString& format = {}) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  if (!format.isEmpty()) e->SetTextFormat(format);
  if (maxBytes > 0) e->setMaxLength(maxBytes);
  return e;
}

QLabel* makeLabel(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Puts a text into a combo box that does not offer it yet (a stored state such as
// "발행완료" is kept as it is).
void setComboText(QComboBox* box, const QString& text) {
  // An added text stays in the list, so asking for it again finds it instead of adding it twice.
  int i = box->findText(text);
  if (i < 0) {
    box->addItem(text);
    i = box->count() - 1;
  }
  box->setCurrentIndex(i);
}

}  // namespace

// Only creates the widgets. The values wait for FormShow, because the caller sets Mode and the
// tables after construction.
TFormKVTaxItem::TFormKVTaxItem(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVTaxItem");
  setWindowTitle(QStringLiteral(" 거래내역"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFont(QFont(QStringLiteral("굴림체"), 9));
  build();
}

TFormKVTaxItem::~TFormKVTaxItem() = default;

// Creates all boxes, lays them out and wires their signals. The number at the end of a box name is
// significant: it must stay equal to the number in the field name that a save result reports.
void TFormKVTaxItem::build() {
  GroupBoxHead = new QGroupBox(this);
  GroupBoxHead->setObjectName("GroupBoxHead");
  auto* head = new QGridLayout(GroupBoxHead);
  head->setHorizontalSpacing(6);
  head->setVerticalSpacing(4);

  xEditKVTax01 = makeEdit(GroupBoxHead, "xEditKVTax01", 0);
  LabelKVTax02 = makeLabel(GroupBoxHead, QStringLiteral("*발행일자"));
  LabelKVTax02->setObjectName("LabelKVTax02");
  LabelKVTax02->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter catches the mouse release and opens the
  // calendar.
  LabelKVTax02->installEventFilter(this);
  xEditKVTax02 = makeEdit(GroupBoxHead, "xEditKVTax02", 0, QStringLiteral("9999.99.99"));
  // Lets eventFilter see Enter in an empty date box before the box itself does.
  xEditKVTax02->installEventFilter(this);
  ComboBoxKVTax21 = new QComboBox(GroupBoxHead);
  ComboBoxKVTax21->setObjectName("ComboBoxKVTax21");
  ComboBoxKVTax21->addItems({QStringLiteral("영수"), QStringLiteral("청구"), QStringLiteral("제외")});
  ComboBoxKVTax23 = new QComboBox(GroupBoxHead);
  ComboBoxKVTax23->setObjectName("ComboBoxKVTax23");
  // The empty first entry stands for no payment kind, which is also what a new document starts
  // with.
  ComboBoxKVTax23->addItems({QString(), QStringLiteral("현금"), QStringLiteral("수표"), QStringLiteral("어음"),
                             QStringLiteral("외상")});
  ComboBoxKVTax29 = new QComboBox(GroupBoxHead);
  ComboBoxKVTax29->setObjectName("ComboBoxKVTax29");
  ComboBoxKVTax29->addItems({QStringLiteral("연동예정"), QStringLiteral("연동완료"), QStringLiteral("수정예정"),
                             QStringLiteral("발행안함")});

  StaticTextKVTax03 = makeLabel(GroupBoxHead, kCompany);
  StaticTextKVTax03->setObjectName("StaticTextKVTax03");
  xEditKVTax03 = makeEdit(GroupBoxHead, "xEditKVTax03", 0);
  xEditKVTax04 = makeEdit(GroupBoxHead, "xEditKVTax04", 12, QStringLiteral("999-99-99999"));
  xEditKVTax34 = makeEdit(GroupBoxHead, "xEditKVTax34", 12, QStringLiteral("999-99-99999"));
  // Tab skips this box; it takes the focus only by a mouse click.
  xEditKVTax34->setFocusPolicy(Qt::ClickFocus);
  LabelMsg = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"), GroupBoxHead);
  LabelMsg->setObjectName("LabelMsg");
  LabelMsg2 = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"), GroupBoxHead);
  LabelMsg2->setObjectName("LabelMsg2");
  for (QLabel* l : {LabelMsg, LabelMsg2}) {
    l->setStyleSheet(QStringLiteral("color: red;"));
    l->hide();
  }
  xEditKVTax05 = makeEdit(GroupBoxHead, "xEditKVTax05", 26);
  xEditKVTax06 = makeEdit(GroupBoxHead, "xEditKVTax06", 16);
  xEditKVTax07 = makeEdit(GroupBoxHead, "xEditKVTax07", 32);
  xEditKVTax08 = makeEdit(GroupBoxHead, "xEditKVTax08", 32);
  xEditKVTax09 = makeEdit(GroupBoxHead, "xEditKVTax09", 32);
  xEditKVTax10 = makeEdit(GroupBoxHead, "xEditKVTax10", 32);
  xEditKVTax24 = makeEdit(GroupBoxHead, "xEditKVTax24", 30);
  xEditKVTax25 = makeEdit(GroupBoxHead, "xEditKVTax25", 20);
  xEditKVTax26 = makeEdit(GroupBoxHead, "xEditKVTax26", 40);
  xEditKVTax19 = makeEdit(GroupBoxHead, "xEditKVTax19", 42);
  xEditKVTax20 = makeEdit(GroupBoxHead, "xEditKVTax20", 42);
  SpeedButtonGet2Tax = new QPushButton(QStringLiteral("세금계산서 발행내역"), GroupBoxHead);
  SpeedButtonGet2Tax->setObjectName("SpeedButtonGet2Tax");
  // Without a focus policy the button leaves the focus, and so the edit in progress, in the box
  // being typed in.
  SpeedButtonGet2Tax->setFocusPolicy(Qt::NoFocus);
  SpeedButtonGet2Pri = new QPushButton(QStringLiteral("사업자 정보"), GroupBoxHead);
  SpeedButtonGet2Pri->setObjectName("SpeedButtonGet2Pri");
  SpeedButtonGet2Pri->setFocusPolicy(Qt::NoFocus);

  // Row 0: number, date, kinds.
  head->addWidget(makeLabel(GroupBoxHead, QStringLiteral("문서번호")), 0, 0);
  head->addWidget(xEditKVTax01, 0, 1);
  head->addWidget(LabelKVTax02, 0, 2);
  head->addWidget(xEditKVTax02, 0, 3);
  auto* kinds = new QHBoxLayout;
  kinds->setSpacing(6);
  kinds->addWidget(new QLabel(QStringLiteral("발행구분"), GroupBoxHead));
  kinds->addWidget(ComboBoxKVTax21);
  kinds->addSpacing(12);
  kinds->addWidget(new QLabel(QStringLiteral("결제구분"), GroupBoxHead));
  kinds->addWidget(ComboBoxKVTax23);
  kinds->addSpacing(12);
  kinds->addWidget(new QLabel(QStringLiteral("전자발행상태"), GroupBoxHead));
  kinds->addWidget(ComboBoxKVTax29);
  kinds->addStretch(1);
  head->addLayout(kinds, 0, 4, 1, 3);
  // Row 1: party code, business numbers, buttons.
  head->addWidget(StaticTextKVTax03, 1, 0);
  head->addWidget(xEditKVTax03, 1, 1);
  head->addWidget(makeLabel(GroupBoxHead, QStringLiteral("사업자번호")), 1, 2);
  head->addWidget(xEditKVTax04, 1, 3);
  head->addWidget(makeLabel(GroupBoxHead, QStringLiteral("종사업장번호")), 1, 4);
  head->addWidget(xEditKVTax34, 1, 5);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButtonGet2Tax);
  buttons->addWidget(SpeedButtonGet2Pri);
  head->addLayout(buttons, 1, 6);
  auto* messages = new QHBoxLayout;
  messages->addWidget(LabelMsg);
  messages->addStretch(1);
  messages->addWidget(LabelMsg2);
  head->addLayout(messages, 2, 3, 1, 3);
  // Rows 3 to 6: the party.
  struct Pair {
    const char* caption;
    TxEdit* box;
  };
  // left and right are read with the same index and must both hold five entries. Entry i goes to
  // grid row 3 + i, so the e-mail box has to start at row 8.
  const Pair left[] = {{"업체상호", xEditKVTax05}, {"사업장주소1", xEditKVTax07}, {"업태", xEditKVTax09},
                       {"담당자명", xEditKVTax24}, {"기타1", xEditKVTax19}};
  const Pair right[] = {{"대표자명", xEditKVTax06}, {"주소2", xEditKVTax08}, {"종목", xEditKVTax10},
                        {"휴대폰", xEditKVTax25}, {"기타2", xEditKVTax20}};
  for (int i = 0; i < 5; ++i) {
    head->addWidget(makeLabel(GroupBoxHead, QString::fromUtf8(left[i].caption)), 3 + i, 0);
    head->addWidget(left[i].box, 3 + i, 1, 1, 3);
    head->addWidget(makeLabel(GroupBoxHead, QString::fromUtf8(right[i].caption)), 3 + i, 4);
    head->addWidget(right[i].box, 3 + i, 5, 1, 2);
  }
  head->addWidget(makeLabel(GroupBoxHead, QStringLiteral("이메일")), 8, 0);
  head->addWidget(xEditKVTax26, 8, 1, 1, 3);
  head->setColumnStretch(1, 2);
  head->setColumnStretch(3, 2);
  head->setColumnStretch(5, 2);

  // The rows.
  auto* rowsBox = new QGroupBox(this);
  rowsBox->setObjectName("GroupBoxRows");
  auto* grid = new QGridLayout(rowsBox);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(1);
  const char* const titles[] = {"거래일자", "품      목", "규   격", "단   가", "수  량", "단 위", "공급가액", "포함", "부가세액"};
  for (int c = 0; c < 9; ++c) {
    auto* t = new QLabel(QString::fromUtf8(titles[c]), rowsBox);
    t->setAlignment(Qt::AlignCenter);
    grid->addWidget(t, 0, c + 1);
  }
  // The index i counts from 0, while object names, Tag and the row arguments of the methods count
  // from 1: i = 0 builds "xEditDate01" with Tag 1.
  for (int i = 0; i < kRows; ++i) {
    const QString nn = two(i + 1);
    Row& r = Rows[std::size_t(i)];
    r.date = makeEdit(rowsBox, "xEditDate" + nn, 0, QStringLiteral("9999.99.99"));
    r.name = makeEdit(rowsBox, "xEditName" + nn, 20);
    r.spec = makeEdit(rowsBox, "xEditSpec" + nn, 12);
    r.price = makeEdit(rowsBox, "xEditDans" + nn, 0, QString::fromLatin1(kPriceMask));
    r.qty = makeEdit(rowsBox, "xEditSuea" + nn, 0, QString::fromLatin1(kQuantityMask));
    r.unit = makeEdit(rowsBox, "xEditKilo" + nn, 12);
    r.cost = makeEdit(rowsBox, "xEditCost" + nn, 0, QString::fromLatin1(kAmountMask));
    // The amount is derived: LineAmount writes it from price and quantity, so the user can neither
    // type in it nor tab to it.
    r.cost->setReadOnly(true);
    r.cost->setFocusPolicy(Qt::NoFocus);
    r.inc = new QCheckBox(rowsBox);
    r.inc->setObjectName("CheckBoxC" + nn);
    r.inc->setToolTip(QStringLiteral("단가와 공급가액에 부가세가 이미 포함되어있는 경우에 선택합니다."));
    r.inc->setFocusPolicy(Qt::NoFocus);
    r.vat = makeEdit(rowsBox, "xEditBuga" + nn, 0, QString::fromLatin1(kVatMask));
    QWidget* const cells[] = {r.date, r.name, r.spec, r.price, r.qty, r.unit, r.cost, r.inc, r.vat};
    // Tag carries the row number that SaveClick and eventFilter read back from a bare widget.
    for (QWidget* w : cells) w->setProperty("Tag", i + 1);
    auto* number = new QLabel(QString::number(i + 1), rowsBox);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(number, i + 1, 0);
    // Column 7, the check box, is centred; the other cells fill their grid cell.
    for (int c = 0; c < 9; ++c) grid->addWidget(cells[c], i + 1, c + 1, c == 7 ? Qt::AlignCenter : Qt::Alignment());
    r.date->setFixedWidth(100);
    r.name->setMinimumWidth(160);
    r.spec->setMinimumWidth(100);
    r.price->setFixedWidth(92);
    r.qty->setFixedWidth(74);
    r.unit->setFixedWidth(56);
    r.cost->setFixedWidth(104);
    r.vat->setFixedWidth(92);
    for (TxEdit* e : {r.date, r.name, r.spec, r.price, r.qty, r.unit, r.cost, r.vat}) e->setFixedHeight(21);

    // When the date box gets the focus, eventFilter offers it the issue date.
    r.date->installEventFilter(this);
    // The lambdas copy i, since the loop variable is gone by the time the signal arrives.
    connect(r.price, &TxEdit::exited, this, [this, i] { LineAmount(i + 1); });
    connect(r.qty, &TxEdit::exited, this, [this, i] { LineAmount(i + 1); });
    // clicked, unlike toggled, is not sent by setChecked, so clearing or loading the rows does not
    // recompute a stored VAT.
    connect(r.inc, &QCheckBox::clicked, this, [this, i] { ComputeLineVat(i + 1); });
    // A VAT typed by hand is kept and only the totals follow. It is replaced when the row's amount
    // is recomputed or its check box is clicked.
    connect(r.vat, &TxEdit::exited, this, [this] { ComputeTotals(); });
    connect(r.name, &TxEdit::exited, this, [this, i] {
      const Row& row = Rows[std::size_t(i)];
      // A row that has been given a name but no date takes the issue date. An empty name and a
      // single space both fail the comparison.
      if (row.name->Text() > QStringLiteral(" ") && IsBlank(row.date->Text())) copyIssueDateInto(i + 1);
      // Needed even when the date was not touched, because ComputeTotals is told for each row
      // whether it has a name.
      ComputeTotals();
    });
  }
  grid->setColumnStretch(2, 3);
  grid->setColumnStretch(3, 2);

  // Totals.
  auto* totals = new QGroupBox(this);
  totals->setObjectName("GroupBoxTotals");
  auto* sums = new QGridLayout(totals);
  // Supply, VAT and total can be typed in, but the next ComputeTotals overwrites them, and
  // SaveClick runs it before storing.
  xEditKVTax13 = makeEdit(totals, "xEditKVTax13", 0, QString::fromLatin1(kAmountMask));
  xEditKVTax14 = makeEdit(totals, "xEditKVTax14", 0, QString::fromLatin1(kAmountMask));
  xEditKVTax15 = makeEdit(totals, "xEditKVTax15", 0, QString::fromLatin1(kAmountMask));
  xEditKVTax16 = makeEdit(totals, "xEditKVTax16", 0, QString::fromLatin1(kAmountMask));
  xEditKVTax17 = makeEdit(totals, "xEditKVTax17", 0, QString::fromLatin1(kAmountMask));
  xEditKVTax18 = makeEdit(totals, "xEditKVTax18", 0, QString::fromLatin1(kAmountMask));
  auto* note = new QLabel(QStringLiteral("품목을 공백으로 저장하면 목록에서 자동으로 삭제됩니다."), totals);
  note->setStyleSheet(QStringLiteral("color: #0000c0;"));
  sums->addWidget(note, 0, 0, 1, 6);
  const Pair amounts[] = {{"공급가", xEditKVTax13},   {"부가세", xEditKVTax14},   {"합계", xEditKVTax15},
                          {"이전미수", xEditKVTax16}, {"입금금액", xEditKVTax17}, {"결제잔액", xEditKVTax18}};
  // Three amounts to a line, each with a caption and a box: i = 4 gives grid row 1 + 4 / 3 = 2,
  // caption column 2 and box column 3.
  for (int i = 0; i < 6; ++i) {
    sums->addWidget(makeLabel(totals, QString::fromUtf8(amounts[i].caption)), 1 + i / 3, (i % 3) * 2);
    sums->addWidget(amounts[i].box, 1 + i / 3, (i % 3) * 2 + 1);
    amounts[i].box->setFixedWidth(130);
  }
  sums->setColumnStretch(6, 1);
  // The balance box is left out, so a balance typed by hand stands until one of these three boxes
  // is left again.
  for (TxEdit* e : {xEditKVTax15, xEditKVTax16, xEditKVTax17})
    connect(e, &TxEdit::exited, this, [this] { ComputeBalance(); });

  BitBtnSaveOk = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  BitBtnSaveOk->setObjectName("BitBtnSaveOk");
  BitBtnSaveOk->setAutoDefault(false);
  // SaveClick depends on this: with no focus taken by the click, focusWidget() still names the box
  // being typed in.
  BitBtnSaveOk->setFocusPolicy(Qt::NoFocus);
  BitBtnClose = new QPushButton(QStringLiteral("저장취소[Esc]"), this);
  BitBtnClose->setObjectName("BitBtnClose");
  BitBtnClose->setAutoDefault(false);
  BitBtnClose->setFocusPolicy(Qt::NoFocus);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(BitBtnSaveOk);
  buttonRow->addWidget(BitBtnClose);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(6);
  layout->addWidget(GroupBoxHead);
  // Twenty item rows do not fit a small screen with the rest: they scroll, and the
  // field that takes the focus is brought into view.
  auto* rowsScroll = new QScrollArea(this);
  rowsScroll->setObjectName("ScrollBoxRows");
  rowsScroll->setFrameShape(QFrame::NoFrame);
  rowsScroll->setWidgetResizable(true);
  rowsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowsScroll->setWidget(rowsBox);
  // With the horizontal bar switched off, anything wider than the view would be out of reach, so
  // the width of the rows plus the vertical bar is the least allowed.
  rowsScroll->setMinimumWidth(rowsBox->minimumSizeHint().width() + rowsScroll->verticalScrollBar()->sizeHint().width());
  // The application object outlives the form. Naming rowsScroll as context ends the connection
  // with it, so the lambda never runs on deleted widgets.
  connect(qApp, &QApplication::focusChanged, rowsScroll, [rowsScroll, rowsBox](QWidget*, QWidget* now) {
    if (!now || !rowsBox->isAncestorOf(now)) return;
    // The whole box, not only its caret.
    const QPoint centre = now->mapTo(rowsBox, now->rect().center());
    // ensureVisible takes a point and margins around it, so half the size plus 2 pixels covers the
    // whole box: one of 92 by 21 gets margins of 48 and 12.
    rowsScroll->ensureVisible(centre.x(), centre.y(), now->width() / 2 + 2, now->height() / 2 + 2);
  });
  layout->addWidget(rowsScroll, 1);
  layout->addWidget(totals);
  layout->addLayout(buttonRow);

  connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(BitBtnClose, &QPushButton::clicked, this, [this] {
    // SaveClick refuses to run while this button is disabled, so nothing can be saved once the
    // form is being cancelled.
    BitBtnSaveOk->setEnabled(false);
    reject();
  });
  connect(SpeedButtonGet2Tax, &QPushButton::clicked, this, [this] { CopyPartyFromDocument(); });
  connect(SpeedButtonGet2Pri, &QPushButton::clicked, this, [this] { CopyPartyFromHost(); });
  // The check only shows or hides the warning; the user may leave the box with a number that fails
  // it.
  connect(xEditKVTax04, &TxEdit::exited, this, [this] { checkBusinessNo(xEditKVTax04, LabelMsg); });
  connect(xEditKVTax34, &TxEdit::exited, this, [this] { checkBusinessNo(xEditKVTax34, LabelMsg2); });
  connect(xEditKVTax01, &TxEdit::exited, this, [this] {
    // Filled to the stored width; a number too long to store is left whole, for the
    // save to refuse (cut here, two numbers could become one).
    const QString typed = xEditKVTax01->Text();
    // A read-only number is not rewritten, so a locked document keeps the number as it was loaded.
    if (!xEditKVTax01->isReadOnly() && taxdoc::KeyBytes(typed) <= taxdoc::kNumberWidth)
      xEditKVTax01->SetText(taxdoc::NumberKey(typed));
  });
}

// Read from the settings on each call, so a changed rate applies from the next computation on.
taxmath::VatRule TFormKVTaxItem::vatRule() const { return {Settings.vatOn(), Settings.vatRate()}; }

// The caption set by setPartyKind is the only record of the kind; changing the label text anywhere
// else would change what is saved.
bool TFormKVTaxItem::managementNumber() const { return StaticTextKVTax03->text() == kManagement; }

void TFormKVTaxItem::setPartyKind(bool management) { StaticTextKVTax03->setText(management ? kManagement : kCompany); }

// Spontaneous events come from the window system, for instance on restoring a minimised window.
// Running FormShow again there would wipe what was typed, hence also the shown_ flag. It runs
// before the base class so the form appears already filled.
void TFormKVTaxItem::showEvent(QShowEvent* event) {
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

// Quantity starts at 1, so a typed price alone gives LineAmount both of its factors. loadDocument
// fills only as many rows as the document has and relies on the rest having been reset here.
void TFormKVTaxItem::clearRows() {
  for (Row& r : Rows) {
    r.date->SetText(QString());
    r.name->SetText(QString());
    r.spec->SetText(QString());
    r.price->SetText(QString());
    r.unit->SetText(QString());
    r.qty->SetText(QStringLiteral("1"));
    r.cost->SetText(QStringLiteral("0"));
    r.vat->SetText(QStringLiteral("0"));
    r.inc->setChecked(false);
  }
}

// Prepares the form for its mode. Only the exact text "수정" loads a document; any other Mode is
// treated as a new one, and collectInput makes the same test.
void TFormKVTaxItem::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  LabelMsg->hide();
  LabelMsg2->hide();
  GroupBoxHead->setTitle(Mode);
  clearRows();
  if (Mode == QStringLiteral("수정")) {
    loadDocument();
  } else {
    // Today comes from the application's clock object, not straight from the system.
    xEditKVTax02->SetText(DateToText(appclock::get().today()));
    for (TxEdit* e : {xEditKVTax03, xEditKVTax04, xEditKVTax34, xEditKVTax05, xEditKVTax06, xEditKVTax07,
                      xEditKVTax08, xEditKVTax09, xEditKVTax10, xEditKVTax19, xEditKVTax20, xEditKVTax24,
                      xEditKVTax25, xEditKVTax26})
      e->SetText(QString());
    for (TxEdit* e : {xEditKVTax13, xEditKVTax14, xEditKVTax15, xEditKVTax16, xEditKVTax17, xEditKVTax18})
      e->SetText(QStringLiteral("0"));
    setComboText(ComboBoxKVTax21, QStringLiteral("청구"));
    setComboText(ComboBoxKVTax23, QString());
    setComboText(ComboBoxKVTax29, QStringLiteral("연동예정"));
    setPartyKind(false);
    // Comes last in this branch because it also moves the focus to the number box.
    ProposeNumber();
  }
  // Item and specification boxes: the input method's mode is the user's on this
  // system; SGS_HANName / SGS_HANSpec "N" asks for Latin input where the method honours it.
  for (Row& r : Rows) {
    r.name->setInputMethodHints(Settings.isYes(TSGSet::SGS_HANName) ? Qt::ImhNone : Qt::ImhPreferLatin);
    r.spec->setInputMethodHints(Settings.isYes(TSGSet::SGS_HANSpec) ? Qt::ImhNone : Qt::ImhPreferLatin);
  }
  // Without the host's hook there is nothing to copy the party from, so the button is greyed.
  SpeedButtonGet2Pri->setEnabled(bool(OnGetBusinessInfo));
  BitBtnSaveOk->setEnabled(true);
  xReadPosition(this, kPositionKey, 120, 30);
}

// Loads the document under the header cursor and remembers its record number for the save. If a
// table is closed or the cursor is at the end, the boxes are not filled.
void TFormKVTaxItem::loadDocument() {
  if (!HeaderTable || !HeaderTable->isOpen() || !LineTable || !LineTable->isOpen()) return;
  try {
    xbase::Cursor& h = HeaderTable->cursor();
    if (h.eof()) return;
    editedRecno_ = h.recno();
    loaded_ = taxdoc::TakeLoaded(*HeaderTable, *LineTable);  // what the save compares with
    // Returns to the edited record in case taking the snapshot moved the cursor, because
    // ReadTaxDocument is given no record number.
    h.go(editedRecno_);
    const TaxDocument doc = ReadTaxDocument(*HeaderTable, *LineTable, Settings);
    xEditKVTax01->SetText(TrimText(doc.number));
    xEditKVTax05->SetText(TrimText(doc.tradeName));
    xEditKVTax03->SetText(TrimText(doc.partyCode));
    xEditKVTax06->SetText(TrimText(doc.representative));
    xEditKVTax07->SetText(TrimText(doc.address1));
    xEditKVTax08->SetText(TrimText(doc.address2));
    xEditKVTax09->SetText(TrimText(doc.businessType));
    xEditKVTax10->SetText(TrimText(doc.businessItem));
    xEditKVTax19->SetText(TrimText(doc.remark1));
    xEditKVTax20->SetText(TrimText(doc.remark2));
    xEditKVTax24->SetText(TrimText(doc.contact));
    xEditKVTax25->SetText(TrimText(doc.mobile));
    xEditKVTax26->SetText(TrimText(doc.email));
    xEditKVTax02->SetText(doc.issueDate);
    xEditKVTax04->SetText(doc.businessNo);
    xEditKVTax34->SetText(doc.subWorkplace);
    // The figures are shown as stored; nothing is recomputed while loading.
    xEditKVTax13->SetText(QString::number(doc.supplyAmount));
    xEditKVTax14->SetText(QString::number(doc.vatAmount));
    xEditKVTax15->SetText(QString::number(doc.totalAmount));
    xEditKVTax16->SetText(QString::number(doc.previousUnpaid));
    xEditKVTax17->SetText(QString::number(doc.received));
    xEditKVTax18->SetText(QString::number(doc.balance));
    // A stored kind or state that the list lacks is added to it, so saving does not silently
    // replace it with another.
    setComboText(ComboBoxKVTax21, TrimText(doc.issueKind));
    setComboText(ComboBoxKVTax23, TrimText(doc.payKind));
    setComboText(ComboBoxKVTax29, TrimText(doc.issueState));
    // Only "C" means a company number; any other stored kind, a blank one included, shows as a
    // management number.
    setPartyKind(TrimText(doc.partyKind) != QLatin1String("C"));
    // With this setting on, the number of an existing document is locked: read-only, out of the
    // tab order and grey.
    if (Settings.isYes(TSGSet::SGS_ChangeNo)) {
      xEditKVTax01->setReadOnly(true);
      xEditKVTax01->setFocusPolicy(Qt::NoFocus);
      xEditKVTax01->SetColor(kReadOnlyGrey);
    }
    // Kept padded to the stored width, because the save and the party hook receive it as the
    // number before the edit.
    OldNumber = PadRight(doc.number, taxdoc::kNumberWidth);
    std::size_t i = 0;
    for (const TaxLine& line : doc.lines) {
      // Keeps the index within the fixed set of row boxes.
      if (i >= Rows.size()) break;
      Row& r = Rows[i++];
      r.date->SetText(TrimText(line.date));
      r.name->SetText(TrimText(line.name));
      r.spec->SetText(TrimText(line.spec));
      r.price->SetText(QString::number(line.storedUnitPrice));
      r.qty->SetText(QString::number(line.quantity));
      r.unit->SetText(TrimText(line.unit));
      r.cost->SetText(QString::number(line.amount));
      r.vat->SetText(QString::number(line.vat));
      r.inc->setChecked(line.includesVat);
    }
  } catch (const xbase::Error& e) {
    MessageOk(QStringLiteral("문서를 읽지 못했습니다.\r\r") + QString::fromUtf8(e.what()));
  }
}

// Puts the next free number in the box and selects it, so that typing replaces it. SaveClick calls
// this too when a new document's number is already taken. If no number can be found the box keeps
// its text.
void TFormKVTaxItem::ProposeNumber() {
  if (HeaderTable && HeaderTable->isOpen()) {
    try {
      xEditKVTax01->SetText(taxdoc::ProposeNumber(*HeaderTable));
    } catch (const xbase::Error& e) {
      MessageOk(QStringLiteral("다음 문서번호를 정하지 못했습니다.\r\r") + QString::fromUtf8(e.what()));
    }
  }
  xEditKVTax01->setFocus();
  xEditKVTax01->selectAll();
}

// Recomputes one row, counted from 1, from its price and quantity; a row number out of range is
// ignored.
void TFormKVTaxItem::LineAmount(int row) {
  if (row < 1 || row > kRows) return;
  Row& r = Rows[std::size_t(row - 1)];
  // collectInput reads the price in the same way; the two must stay alike, or the stored price
  // could differ from the one behind the amount.
  const qint64 price = StrToInt64Lenient(DigitsOnly(r.price->Text(), true));
  const qint64 qty = valueOf(r.qty);
  const taxmath::RowAmount a = taxmath::ComputeRowAmount(price, qty);
  if (!a.message.isEmpty()) MessageOk(a.message);
  // A price or quantity that comes back different was not accepted as typed, and its box is set to
  // 0. The comparison is with the parsed number, so mere formatting does not trigger it.
  if (a.unitPrice != price) r.price->SetText(QStringLiteral("0"));
  if (a.quantity != qty) r.qty->SetText(QStringLiteral("0"));
  r.cost->SetText(QString::number(a.amount));
  // Has to follow the line above, since ComputeLineVat reads the amount back from the box.
  ComputeLineVat(row);
}

// Derives the row's VAT from its amount, the included check box and the VAT settings, replacing
// whatever the VAT box held, then refreshes the totals.
void TFormKVTaxItem::ComputeLineVat(int row) {
  if (row < 1 || row > kRows) return;
  Row& r = Rows[std::size_t(row - 1)];
  const qint64 amount = valueOf(r.cost);
  r.vat->SetText(QString::number(taxmath::RowVat(amount, r.inc->isChecked(), vatRule())));
  ComputeTotals();
}

// Passes on all rows, each with a flag telling whether it has a name, and leaves it to taxmath to
// weigh them. The balance box is not touched here.
void TFormKVTaxItem::ComputeTotals() {
  std::vector<taxmath::RowValues> rows;
  for (const Row& r : Rows)
    rows.push_back({!IsBlank(r.name->Text()), valueOf(r.cost), valueOf(r.vat), r.inc->isChecked()});
  const taxmath::Totals t = taxmath::ComputeTotals(rows);
  xEditKVTax13->SetText(QString::number(t.supply));
  xEditKVTax14->SetText(QString::number(t.vat));
  xEditKVTax15->SetText(QString::number(t.total));
}

// The present balance is passed in as well, so the result may depend on what the box already
// shows.
void TFormKVTaxItem::ComputeBalance() {
  xEditKVTax18->SetText(QString::number(
      taxmath::ComputeBalance(valueOf(xEditKVTax15), valueOf(xEditKVTax16), valueOf(xEditKVTax17), valueOf(xEditKVTax18))));
}

void TFormKVTaxItem::copyIssueDateInto(int row) {
  if (row < 1 || row > kRows) return;
  TxEdit* date = Rows[std::size_t(row - 1)].date;
  // Compared as text: an empty date, or one holding blanks between its dots, sorts before
  // "0000.00.00" and is filled, while "2024.01.05" sorts after it and is kept.
  if (date->Text() < QStringLiteral("0000.00.00")) date->SetText(xEditKVTax02->Text());
}

// Shows the warning exactly when IsValidBusinessNo rejects the text; whether an empty box passes
// is decided there.
void TFormKVTaxItem::checkBusinessNo(TxEdit* box, QLabel* label) { label->setVisible(!IsValidBusinessNo(box->Text())); }

// Copies the boxes into a plain structure without checking anything; the checks come back as the
// outcome of SaveDocument.
TaxDocumentInput TFormKVTaxItem::collectInput() const {
  TaxDocumentInput in;
  in.isNew = Mode != QStringLiteral("수정");
  in.number = xEditKVTax01->Text();
  in.oldNumber = OldNumber;
  // Record number, old number and loaded snapshot let the save find the edited record and compare
  // it with what was read.
  in.recno = editedRecno_;
  in.loaded = loaded_;
  in.issueDate = xEditKVTax02->Text();
  in.partyCode = xEditKVTax03->Text();
  in.managementNumber = managementNumber();
  in.businessNo = xEditKVTax04->Text();
  in.subWorkplace = xEditKVTax34->Text();
  in.tradeName = xEditKVTax05->Text();
  in.representative = xEditKVTax06->Text();
  in.address1 = xEditKVTax07->Text();
  in.address2 = xEditKVTax08->Text();
  in.businessType = xEditKVTax09->Text();
  in.businessItem = xEditKVTax10->Text();
  in.remark1 = xEditKVTax19->Text();
  in.remark2 = xEditKVTax20->Text();
  in.contact = xEditKVTax24->Text();
  in.mobile = xEditKVTax25->Text();
  in.email = xEditKVTax26->Text();
  in.issueKind = ComboBoxKVTax21->currentText();
  in.payKind = ComboBoxKVTax23->currentText();
  in.issueState = ComboBoxKVTax29->currentText();
  in.previousUnpaid = valueOf(xEditKVTax16);
  in.received = valueOf(xEditKVTax17);
  in.balance = valueOf(xEditKVTax18);
  // Rows without a name are passed on as well. The note beside the totals tells the user that such
  // rows drop out of the list on saving.
  for (int i = 0; i < kRows; ++i) {
    const Row& r = Rows[std::size_t(i)];
    TaxRowInput& row = in.rows[std::size_t(i)];
    row.date = r.date->Text();
    row.name = TrimText(r.name->Text());
    row.spec = TrimText(r.spec->Text());
    row.unit = TrimText(r.unit->Text());
    row.unitPrice = StrToInt64Lenient(DigitsOnly(r.price->Text(), true));
    row.quantity = valueOf(r.qty);
    row.amount = valueOf(r.cost);
    row.vat = valueOf(r.vat);
    row.includesVat = r.inc->isChecked();
  }
  return in;
}

// Moves the focus to the box a refused save complains about. "KVTAX24" becomes "xEditKVTax24" by
// joining the text after its fifth character to the box prefix, and "ROW" with row 3 leads to the
// third name box. A field shown in a combo box, such as "KVTAX21", matches no TxEdit and leaves
// the focus alone.
void TFormKVTaxItem::focusField(const TaxStoreResult& r) {
  TxEdit* box = nullptr;
  if (r.field == QLatin1String("KVTAX01")) box = xEditKVTax01;
  else if (r.field == QLatin1String("KVTAX02")) box = xEditKVTax02;
  else if (r.field == QLatin1String("KVTAX03")) box = xEditKVTax03;
  else if (r.field == QLatin1String("ROW") && r.row >= 1 && r.row <= kRows) box = Rows[std::size_t(r.row - 1)].name;
  else if (r.field.startsWith(QLatin1String("KVTAX"))) box = findChild<TxEdit*>(QStringLiteral("xEditKVTax") + r.field.mid(5));
  if (!box) return;
  box->setFocus();
  box->selectAll();
}

// Returns true only after the document is stored and the dialog accepted; on false the form stays
// open with its contents. The F12 key calls this directly, so the button's enabled state must be
// tested here.
bool TFormKVTaxItem::SaveClick() {
  if (!BitBtnSaveOk->isEnabled()) return false;
  if (!HeaderTable || !HeaderTable->isOpen() || !LineTable || !LineTable->isOpen()) {
    MessageOk(QStringLiteral("세금계산서 자료가 열려 있지 않아 저장할 수 없습니다."));
    return false;
  }
  // The row being typed in counts with what it shows now.
  if (QWidget* f = focusWidget()) {
    // F12 does not move the focus, so the box being typed in has not sent its exited signal and
    // the row amount may be out of date.
    const QVariant tag = f->property("Tag");
    if (tag.isValid() && (f->objectName().startsWith(QLatin1String("xEditDans")) ||
                          f->objectName().startsWith(QLatin1String("xEditSuea"))))
      LineAmount(tag.toInt());
  }
  // Also covers a name or VAT typed just now, whose own exited signal has not come either.
  ComputeTotals();
  // Repeats only when a new document's number was taken and the user accepts another. The input is
  // collected afresh each time because the number box has changed.
  for (;;) {
    TaxDocumentInput input = collectInput();
    // Blocks a second save from starting during this one; it is enabled again below so that a
    // refused save can be corrected and retried.
    BitBtnSaveOk->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TaxStoreResult r = taxdoc::SaveDocument(*HeaderTable, *LineTable, input, StoreOptions);
    QApplication::restoreOverrideCursor();
    BitBtnSaveOk->setEnabled(true);
    switch (r.outcome) {
      case TaxStoreOutcome::Done: {
        NewNumber = r.storedNumber;
        // A new document had no earlier number, so both numbers handed to the hook are the same
        // and it sees no renumbering.
        if (input.isNew) OldNumber = NewNumber;
        try {
          // Leaves the header on the stored record for the caller. A failure here is ignored,
          // since the document has already been saved.
          HeaderTable->cursor().go(r.recno);
        } catch (const xbase::Error&) {
        }
        // Only a management number refers to a party the host keeps, so company codes and blank
        // codes do not reach the hook.
        if (input.managementNumber && !IsBlank(input.partyCode) && OnDocumentPartySaved) {
          TaxPartySaved saved;
          saved.oldNumber = OldNumber;
          saved.newNumber = NewNumber;
          // Sent in key form, not as typed, so the host gets the code in the form produced for
          // lookups.
          saved.partyCode = taxdoc::PartyCodeKey(input.partyCode);
          saved.businessNo = input.businessNo;
          saved.subWorkplace = input.subWorkplace;
          saved.representative = input.representative;
          saved.tradeName = input.tradeName;
          saved.address1 = input.address1;
          saved.address2 = input.address2;
          saved.businessType = input.businessType;
          saved.businessItem = input.businessItem;
          OnDocumentPartySaved(saved);
        }
        // Disabled for good this time, so that a further F12 cannot store the document again while
        // the form closes.
        BitBtnSaveOk->setEnabled(false);
        accept();
        return true;
      }
      case TaxStoreOutcome::Invalid:
        MessageOk(r.message);
        focusField(r);
        return false;
      case TaxStoreOutcome::NumberTaken:
        // An existing document is never given another number automatically; the user has to type
        // one.
        if (!input.isNew) {
          MessageOk(r.message);
          xEditKVTax01->setFocus();
          xEditKVTax01->selectAll();
          return false;
        }
        if (!MessageYesNo(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r"
                                         "저장하겠습니까 ?"))) {
          xEditKVTax01->setFocus();
          xEditKVTax01->selectAll();
          return false;
        }
        // Overwrites the number box, then goes round the loop to save under the new number.
        ProposeNumber();
        continue;
      case TaxStoreOutcome::NotFound:
      case TaxStoreOutcome::Changed:
      case TaxStoreOutcome::Failed:
        // The input stays in the boxes, so nothing typed is lost when the save did not go through.
        MessageOk(r.message);
        return false;
    }
    return false;
  }
}

// Lets the user pick an earlier document and copies its party into this form, including the
// contact and the two remark boxes. Number, date, rows and amounts are left as they are, and a
// cancelled search changes nothing.
void TFormKVTaxItem::CopyPartyFromDocument() {
  TFormKVTaxSeek seek(this);
  seek.FilterCount = 0;
  seek.FilterText.clear();
  if (seek.exec() != QDialog::Accepted) return;
  const TaxParty& p = seek.ChosenParty;
  setPartyKind(p.partyKind != QLatin1String("C"));
  xEditKVTax03->SetText(p.partyCode);
  xEditKVTax04->SetText(p.businessNo);
  xEditKVTax34->SetText(p.subWorkplace);
  xEditKVTax05->SetText(p.tradeName);
  xEditKVTax06->SetText(p.representative);
  xEditKVTax07->SetText(p.address1);
  xEditKVTax08->SetText(p.address2);
  xEditKVTax09->SetText(p.businessType);
  xEditKVTax10->SetText(p.businessItem);
  xEditKVTax19->SetText(p.remark1);
  xEditKVTax20->SetText(p.remark2);
  xEditKVTax24->SetText(p.contact);
  xEditKVTax25->SetText(p.mobile);
  xEditKVTax26->SetText(p.email);
  // The numbers were set by code and not typed, so both warnings are brought up to date here.
  checkBusinessNo(xEditKVTax04, LabelMsg);
  checkBusinessNo(xEditKVTax34, LabelMsg2);
}

// Fills the party from the host's own record, which is why the code becomes a management number.
// If the hook returns false nothing changes, and the two remark boxes are left alone in either
// case.
void TFormKVTaxItem::CopyPartyFromHost() {
  if (!OnGetBusinessInfo) return;
  TaxBusinessInfo info;
  if (!OnGetBusinessInfo(info)) return;
  setPartyKind(true);
  xEditKVTax03->SetText(info.partyCode);
  xEditKVTax04->SetText(info.businessNo);
  xEditKVTax34->SetText(info.subWorkplace);
  xEditKVTax06->SetText(info.representative);
  xEditKVTax05->SetText(info.tradeName);
  xEditKVTax07->SetText(info.address1);
  xEditKVTax08->SetText(info.address2);
  xEditKVTax09->SetText(info.businessType);
  xEditKVTax10->SetText(info.businessItem);
  xEditKVTax24->SetText(info.contact);
  xEditKVTax25->SetText(info.mobile);
  xEditKVTax26->SetText(info.email);
}

void TFormKVTaxItem::PickIssueDate() {
  QString date;
  // Leaving the calendar without a choice keeps the date already there; the focus goes to the date
  // box both ways.
  if (PickDate(date)) xEditKVTax02->SetText(date);
  xEditKVTax02->setFocus();
}

// Watches the date caption, the issue date box and the date box of each row. Returning true
// swallows the event; whatever is not handled goes on to the base class.
bool TFormKVTaxItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelKVTax02 && event->type() == QEvent::MouseButtonRelease) {
    PickIssueDate();
    return true;
  }
  if (watched == xEditKVTax02 && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Enter opens the calendar only while the date is blank; with a date present the key goes on
    // to the box.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && IsBlank(xEditKVTax02->Text())) {
      PickIssueDate();
      return true;
    }
  }
  // Fills in the row's date but does not swallow the event, so the box still takes the focus in
  // the normal way.
  if (event->type() == QEvent::FocusIn) {
    const QVariant tag = watched->property("Tag");
    if (tag.isValid() && watched->objectName().startsWith(QLatin1String("xEditDate"))) copyIssueDateInto(tag.toInt());
  }
  return QDialog::eventFilter(watched, event);
}

void TFormKVTaxItem::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F12:
      SaveClick();
      return;
    case Qt::Key_Escape:
      // Same order as the close button: saving is switched off before the dialog is rejected.
      BitBtnSaveOk->setEnabled(false);
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return;  // never the dialog's default button
    default:
      QDialog::keyPressEvent(event);
  }
}

// Both accept and reject end here, so the position is remembered after a save and after a cancel
// alike.
void TFormKVTaxItem::done(int result) {
  xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}
