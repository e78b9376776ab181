/*
 * Runs the member window on top of a MemberRegister: it opens and closes the register with the
 * window, copies the current record into the boxes and back, and decides which controls work in
 * each mode. Showing the window for the first time leads through FormShow to the tables, the mode
 * and ShowCurrent, which refills everything from one MemberShown. A caller's record takes the same
 * route through ShowRecord, but waits while busy_ is above zero. Every change of mode_ goes
 * through setMode, because enabling, colours and the caption all follow from it.
 */
#include "staffing/registers/PJPart.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/ListGrid.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "sms/DataSetRecordSource.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/attachments/KVMemo.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/registers/PJPartShared.h"
#include "staffing/search/PjPartDupe.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/registers/RecordList.h"
#include "staffing/attachments/RecordPicture.h"
#include "staffing/search/RecordSort.h"
#include "staffing/search/ZipSeek.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace pjpart;

// The widgets must exist before setMode touches them, and the rights must be read before it
// because applyModeLook enables buttons from them. The dialogs are held as callables, so the rest
// of the window depends only on their results.
TFormPJPart::TFormPJPart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TFormPJPart"));
  setWindowTitle(QStringLiteral(" 멤버관리"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);
  buildWindow();

  // A record number of 0 stands for no choice here and in pickDuplicate, as DBF records count from
  // 1.
  searchMember = [] {
    QuickSeekResult found;
    return SearchMember(0, QString(), found) ? found.RecNo : 0u;
  };
  sortMembers = [](QWidget* owner, DataSet& members) {
    TFormPJPartSort dialog(&members, owner);
    dialog.exec();
  };
  listMembers = [](QWidget* owner, DataSet& members) {
    TFormPJPartAll list(owner);
    list.SetTable(&members);
    list.exec();
  };
  pickDuplicate = [](QWidget* owner, const QString& text) -> std::uint32_t {
    TFormPjPartDupe dialog(text, owner);
    return dialog.exec() == QDialog::Accepted ? dialog.RecNo : 0u;
  };
  pickDate = [](QString& date) { return PickDate(date); };

  readRights();
  setMode(RegisterMode::View);
}

TFormPJPart::~TFormPJPart() = default;

// Only refreshes the cached flags; buttons follow at the next applyModeLook, so call this before
// setMode or ShowCurrent.
void TFormPJPart::readRights() {
  editRight_ = HasEditRight();
  printRight_ = HasPrintRight();
  setupRight_ = HasSetupRight();
}

// --------------------------------------------------------------------------------
// Show and close.

void TFormPJPart::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Show events also arrive when a hidden window is shown again; opened_ keeps those from
  // reopening the tables and losing the current record or an entry.
  if (!opened_) FormShow();
}

// Tells two kinds of failure apart: messages returned by open leave the register usable and give
// true, while an xbase::Error means a needed table failed and gives false. Either way the user
// sees the text.
bool TFormPJPart::openTables() {
  try {
    const QStringList problems = reg_.open(GetDataFolder());
    if (!problems.isEmpty()) MessageOk(problems.join(QStringLiteral("\r")));
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void TFormPJPart::FormShow() {
  // Set before anything below can show a message, whose event loop could deliver another show
  // event and start a second opening.
  opened_ = true;
  formColour_ = ReadFormColor();
  ApplyFormColor(this, formColour_);
  readRights();
  PaintFixedCells(DBGridHistory, formColour_);
  // A failed opening doesn't stop the rest: ShowCurrent then finds the register closed and shows
  // empty boxes and "0 / 0".
  openTables();
  // Clearing and filling a combo box changes its current item; the blockers keep that from
  // reaching the connected slots and last until FormShow returns.
  const QSignalBlocker b1(ComboBoxPJP51), b2(ComboBoxPJP52), b3(ComboBoxPJP53);
  ComboBoxPJP51->clear();
  ComboBoxPJP51->addItems(reg_.teamNames());
  ComboBoxPJP52->clear();
  for (const ClassEntry& c : reg_.ageClasses()) ComboBoxPJP52->addItem(c.name);
  ComboBoxPJP53->clear();
  for (const ClassEntry& c : reg_.skillClasses()) ComboBoxPJP53->addItem(c.name);
  // The model needs its data set before ShowCurrent hands it the row numbers of the member's
  // history.
  historyModel_->setDataSet(&reg_.history(), false);
  setMode(RegisterMode::View);
  ShowCurrent();
  xReadPosition(this, QStringLiteral("PJPart"), 100, 20);
}

void TFormPJPart::FormClose() {
  if (!opened_) return;
  opened_ = false;
  // The model points at a DataSet owned by reg_, so it is detached before the tables close under
  // it.
  historyModel_->setDataSet(nullptr, false);
  reg_.close();
  pendingPhoto_.clear();
  xWritePosition(this, QStringLiteral("PJPart"), y(), x());
}

void TFormPJPart::closeEvent(QCloseEvent* e) {
  // While a question or dialog of this window is running, closing would take the tables away from
  // the code waiting for its answer.
  if (busy_ > 0) {
    e->ignore();
    return;
  }
  // An unfinished entry must be given up first; when CancelRecord returns false the window stays
  // open with the entry intact.
  if (mode_ != RegisterMode::View && !CancelRecord()) {
    e->ignore();
    return;
  }
  FormClose();
  QWidget::closeEvent(e);
}

// --------------------------------------------------------------------------------
// Modes and showing the record.

void TFormPJPart::setMode(RegisterMode mode) {
  mode_ = mode;
  GroupBoxMode->setTitle(ModeCaption(mode));
  applyModeLook();
}

// Derives the whole look from mode_, the rights and formColour_, so it can be repeated at any
// time. It also resets box colours, which removes a mark set by markPhone.
void TFormPJPart::applyModeLook() {
  const bool view = mode_ == RegisterMode::View;
  const quint32 box = view ? kViewColour : kEditColour;
  for (TxEdit* e : {xEditPJP02, xEditPJP03, xEditPJP04, xEditPJP19, xEditPJP41, xEditPJP05, xEditPJP27, xEditPJP31,
                    xEditPJP32, xEditPJP33, xEditPJP18, xEditPJP11, xEditPJP54}) {
    e->setReadOnly(view);
    setBoxColour(e, box);
  }
  // The number can be typed only for a new member; in edit mode the save uses the stored number to
  // confirm that the record is still the same member.
  const bool numberEditable = mode_ == RegisterMode::Add;
  xEditPJP01->setReadOnly(!numberEditable);
  setBoxColour(xEditPJP01, numberEditable ? kEditColour : kViewColour);
  for (QComboBox* c : {ComboBoxPJP51, ComboBoxPJP52, ComboBoxPJP53}) {
    c->setEnabled(!view);
    // Read-only in view mode, but as legible as the other boxes.
    QPalette p = c->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      p.setColor(g, QPalette::Base, colour(box));
      p.setColor(g, QPalette::Text, Qt::black);
      p.setColor(g, QPalette::ButtonText, Qt::black);
    }
    c->setPalette(p);
  }
  for (QCheckBox* c : {CheckBoxKVM80, CheckBoxPJP61, CheckBoxDM39, CheckBoxSMS49}) c->setEnabled(!view);
  Memo1->setReadOnly(view);
  QPalette memo = Memo1->palette();
  memo.setColor(QPalette::Base, view ? colour(formColour_) : colour(kBlue));
  memo.setColor(QPalette::Text, view ? colour(kBlue) : QColor(Qt::white));
  Memo1->setPalette(memo);

  for (QPushButton* b : {BitBtnNew, BitBtnEdit, BitBtnDel, BitBtnSeek, BitBtnSort, BitBtnAll, BitBtnExit,
                         SpeedButtonTel, SpeedButtonSms})
    b->setEnabled(view);
  // Moving to another record is possible only in view mode, since it would replace the boxes of an
  // unsaved entry.
  DBNavigatorMaster.setEnabled(view);
  SpeedButtonMemo->setEnabled(view && editRight_);
  SpeedButtonDoc->setEnabled(view && editRight_);
  BitBtnSet->setEnabled(view && setupRight_);
  BitBtnPrt->setEnabled(view && printRight_);
  BitBtnMail->setEnabled(view && printRight_);
  BitBtnSave->setEnabled(!view);
  BitBtnCancel->setEnabled(!view);
  PanelPhoto->setEnabled(true);  // the photo menu works in every mode
}

// Counterpart of entryFromBoxes: a field added to MemberEntry has to be handled in both, or an
// edit would save it with its default value.
void TFormPJPart::fillBoxes(const MemberEntry& e) {
  xEditPJP01->SetText(e.number);
  xEditPJP02->SetText(e.regDate);
  xEditPJP03->SetText(e.name);
  xEditPJP04->SetText(e.title);
  xEditPJP19->SetText(e.resident);
  xEditPJP41->SetText(e.expiry);
  xEditPJP05->SetText(e.mobile);
  xEditPJP27->SetText(e.telephone);
  xEditPJP31->SetText(e.postCode);
  xEditPJP32->SetText(e.line1);
  xEditPJP33->SetText(e.line2);
  CheckBoxKVM80->setChecked(e.roadName);
  xEditPJP18->SetText(e.email);
  xEditPJP11->SetText(e.remarks);
  ComboBoxPJP51->setCurrentText(e.team);
  ComboBoxPJP52->setCurrentText(e.ageClass);
  ComboBoxPJP53->setCurrentText(e.skillClass);
  CheckBoxPJP61->setChecked(e.excluded);
  xEditPJP54->SetText(e.advance);
  CheckBoxDM39->setChecked(e.dm);
  CheckBoxSMS49->setChecked(e.sms);
  Memo1->setPlainText(e.memo);
  // A masked box keeps its one-character overwrite caret as a selection: a box
  // without the focus shows none.
  for (TxEdit* box : findChildren<TxEdit*>())
    if (!box->hasFocus()) box->deselect();
}

// Only name and title are trimmed here. The number goes out as typed, and the register
// right-aligns it, so "1" becomes nine blanks and "1".
MemberEntry TFormPJPart::entryFromBoxes() const {
  MemberEntry e;
  e.number = xEditPJP01->Text();
  e.regDate = xEditPJP02->Text();
  e.name = xEditPJP03->Text().trimmed();
  e.title = xEditPJP04->Text().trimmed();
  e.resident = xEditPJP19->Text();
  e.expiry = xEditPJP41->Text();
  e.mobile = xEditPJP05->Text();
  e.telephone = xEditPJP27->Text();
  e.postCode = xEditPJP31->Text();
  e.line1 = xEditPJP32->Text();
  e.line2 = xEditPJP33->Text();
  e.roadName = CheckBoxKVM80->isChecked();
  e.email = xEditPJP18->Text();
  e.remarks = xEditPJP11->Text();
  e.team = ComboBoxPJP51->currentText();
  e.ageClass = ComboBoxPJP52->currentText();
  e.skillClass = ComboBoxPJP53->currentText();
  e.excluded = CheckBoxPJP61->isChecked();
  e.advance = xEditPJP54->Text();
  e.dm = CheckBoxDM39->isChecked();
  e.sms = CheckBoxSMS49->isChecked();
  e.memo = Memo1->toPlainText();
  return e;
}

void TFormPJPart::ShowCurrent() {
  applyModeLook();  // the boxes take their mode's colours (a caller's mark goes)
  // With no open table shown_ is reset as well, so no record number or text of an earlier member
  // remains in it.
  if (!reg_.isOpen()) {
    shown_ = MemberShown{};
    fillBoxes(shown_.entry);
    StaticTextRec->setText(QStringLiteral("0 / 0"));
    showPhoto({});
    showHistory({});
    return;
  }
  try {
    // If current() throws, the assignment doesn't happen: shown_ and the boxes keep what they had.
    shown_ = reg_.current();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  // The class boxes stay silent while they are filled; their code boxes are set by the explicit
  // ShowClassCode calls below, which read the new texts and so must follow fillBoxes.
  const QSignalBlocker b2(ComboBoxPJP52), b3(ComboBoxPJP53);
  fillBoxes(shown_.entry);
  StaticTextRec->setText(shown_.counter);
  showPhoto(shown_.picture);
  ShowClassCode(ComboBoxPJP52, xEditAge);
  ShowClassCode(ComboBoxPJP53, xEditTuk);
  showHistory(shown_.history);
  showOrder();
  SpeedButtonDoc->setText(shown_.hasDocuments ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
  // Reported last, so the member is already complete on screen behind the message.
  if (!shown_.memoError.isEmpty()) MessageOk(shown_.memoError);
}

void TFormPJPart::showOrder() {
  LabelOrder1->setText(QStringLiteral("정렬순서"));
  LabelOrder2->setText(shown_.orderName);
}

void TFormPJPart::showPhoto(const QString& path) {
  // A picture that takes longer than a moment shows when it is drawn; meanwhile the
  // previous member's picture is not left standing.
  photoDrawer_.show(path, [this](const QImage& image, const QString&) {
    if (image.isNull()) {
      ImagePhoto->clear();
      ImagePhoto->hide();
      return;
    }
    ImagePhoto->setPixmap(QPixmap::fromImage(image));
    ImagePhoto->show();
  });
  // Still busy after show() means the picture hasn't been delivered yet; the callback will show
  // the label again.
  if (photoDrawer_.busy()) {
    ImagePhoto->clear();
    ImagePhoto->hide();
  }
}

// Picks the table by comparing the box pointer, so any box other than ComboBoxPJP52 is looked up
// among the skill classes. A name without an entry gives an empty code in black on light grey.
// Colours are in Windows order, so 0x0000FF is red.
void TFormPJPart::ShowClassCode(QComboBox* box, TxEdit* code) {
  const auto& entries = box == ComboBoxPJP52 ? reg_.ageClasses() : reg_.skillClasses();
  const ClassEntry e = FindClassEntry(entries, box->currentText());
  code->SetText(e.code);
  code->SetColor(colour(e.colour));
  QPalette p = code->palette();
  p.setColor(QPalette::Text, colour(e.fontColour));
  code->setPalette(p);
}

void TFormPJPart::showHistory(const std::vector<std::uint32_t>& rows) {
  historyModel_->setRecords(rows);
  // The last row is selected and scrolled into view: with 3 rows that is index 2. An empty history
  // has no row to select.
  if (!rows.empty()) {
    const QModelIndex last = historyModel_->index(int(rows.size()) - 1, 0);
    DBGridHistory->setCurrentIndex(last);
    DBGridHistory->scrollTo(last);
  }
}

void TFormPJPart::markPhone(const QString& telephone) {
  if (IsBlank(telephone)) return;
  const QString digits = DigitsOnly(telephone);
  // Without this check a text holding no digits would equal an empty box and mark it.
  if (digits.isEmpty()) return;
  // The mobile box is tried first, so when both boxes hold the number only that one is marked.
  if (DigitsOnly(xEditPJP05->Text()) == digits) setBoxColour(xEditPJP05, kMarkColour);
  else if (DigitsOnly(xEditPJP27->Text()) == digits) setBoxColour(xEditPJP27, kMarkColour);
}

// --------------------------------------------------------------------------------
// The caller's record.

void TFormPJPart::OpenFromCall(const QString& telephone, const QString& memberNumber) {
  if (isMinimized()) showNormal();
  // For a window not yet opened, show() runs FormShow through showEvent, so the tables are open
  // before ShowRecord checks for them.
  show();
  raise();
  activateWindow();
  ShowRecord(telephone, memberNumber);
}

void TFormPJPart::ShowRecord(const QString& telephone, const QString& memberNumber) {
  if (busy_ > 0) {
    // A question or dialog of this window is open: the record is shown once it closes.
    hasPending_ = true;
    // One call is remembered: a later one arriving in the meantime replaces it.
    pendingTelephone_ = telephone;
    pendingNumber_ = memberNumber;
    return;
  }
  if (!opened_ || !reg_.isOpen()) return;
  // An entry in progress is saved before the table moves; when the save doesn't succeed, the
  // caller's record isn't shown.
  if (mode_ != RegisterMode::View && !SaveRecord()) return;  // the entry is kept
  try {
    reg_.goToNumber(memberNumber);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ShowCurrent();
  // Must come after ShowCurrent, which fills the compared boxes and resets their colours.
  markPhone(telephone);
}

void TFormPJPart::runPending() {
  if (busy_ > 0 || !hasPending_) return;
  // Cleared before the call, because ShowRecord may set it again when another call arrives during
  // a question it raises.
  hasPending_ = false;
  ShowRecord(pendingTelephone_, pendingNumber_);
}

