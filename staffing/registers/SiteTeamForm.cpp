/*
 * Runs the window shared by the site and team registers: one record in edits and tick boxes, its
 * memo and picture, and a grid of rows. FormShow opens the register, reg_.current() delivers the
 * record, DisplayRecord spreads it over the controls, and entryFromFields collects it again. mode_
 * decides what is enabled, how it is painted and which keys work. Requests from calls go through
 * ShowRecord or startNewWithPhone, which save unfinished work first and wait in deferred_ while a
 * question is open; the call's serial is then kept with the record it belongs to.
 */
#include "staffing/registers/SiteTeamForm.h"

#include "core/data/RoadAddress.h"
#include "core/lib/Clock.h"
#include "core/lib/Paths.h"
#include "core/lib/PhoneNumbers.h"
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
#include "staffing/search/QuickSeek.h"
#include "staffing/attachments/RecordPicture.h"
#include "staffing/registers/SiteTeamFormShared.h"
#include "staffing/search/ZipSeek.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace {

const QColor kViewColour(235, 235, 235);
const QColor kCallerColour(216, 228, 248);

}  // namespace

// Makes the group box, area box, tick boxes, memo, picture and grid. The edits and StaticTextRec
// are not created here, yet DisplayRecord uses StaticTextRec without a check, so the derived
// constructor has to complete the window before it is shown.
SiteTeamForm::SiteTeamForm(const RegisterKind& kind, const QString& caption, const QString& positionKey,
                           QWidget* parent)
    : QWidget(parent), kind_(kind), reg_(kind), caption_(caption), positionKey_(positionKey) {
  setWindowTitle(caption);
  QFont f(QStringLiteral("굴림체"));
  f.setPointSize(9);
  setFont(f);

  GroupBoxBase = new QGroupBox(RegisterActionCaption(RegisterAction::View), this);
  GroupBoxBase->setObjectName(QStringLiteral("GroupBoxBase"));
  {
    // The fields are disabled in view mode and must still read as clearly as in the
    // member register: dark text, not the faint grey of a disabled control.
    QPalette p = GroupBoxBase->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      p.setColor(QPalette::Disabled, role, Qt::black);
    GroupBoxBase->setPalette(p);
  }
  ComboArea = new QComboBox(GroupBoxBase);
  ComboArea->setEditable(true);
  ComboArea->setObjectName(QString::fromLatin1(kind.areaField));
  CheckBoxKVM39 = new QCheckBox(QStringLiteral("D.M 발송"), GroupBoxBase);
  CheckBoxKVM49 = new QCheckBox(QStringLiteral("문자발송"), GroupBoxBase);
  CheckBoxKVM80 = new QCheckBox(QStringLiteral("도로명"), GroupBoxBase);
  // Connected to clicked, which setChecked does not emit, so filling the box in DisplayRecord or
  // takeAddress does not start an address conversion.
  connect(CheckBoxKVM80, &QCheckBox::clicked, this, &SiteTeamForm::roadNameClicked);

  MemoInline = new QPlainTextEdit(this);
  MemoInline->setObjectName(QStringLiteral("MemoInline"));
  MemoInline->setTabChangesFocus(true);
  MemoInline->setMinimumHeight(80);
  MemoInline->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  ImagePicture = new QLabel(this);
  ImagePicture->setObjectName(QStringLiteral("ImagePicture"));
  ImagePicture->setFixedSize(200, 200);
  ImagePicture->setAlignment(Qt::AlignCenter);
  ImagePicture->setFrameShape(QFrame::Box);
  ImagePicture->setWordWrap(true);
  // The label emits customContextMenuRequested only under this policy; the position it reports is
  // relative to the label, hence mapToGlobal below.
  ImagePicture->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupImage = new QMenu(this);
  QAction* load = PopupImage->addAction(QStringLiteral("&1. 사진올리기 260x260"));
  load->setObjectName(QStringLiteral("PopUpImageLoad"));
  QAction* clear = PopupImage->addAction(QStringLiteral("&2. 사진지우기"));
  clear->setObjectName(QStringLiteral("PopUpImageClear"));
  connect(load, &QAction::triggered, this, &SiteTeamForm::LoadPicture);
  connect(clear, &QAction::triggered, this, &SiteTeamForm::ClearPicture);
  connect(ImagePicture, &QLabel::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupImage->exec(ImagePicture->mapToGlobal(at)); });

  model_ = new DataSetGridModel(this);
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  SetUpListGrid(DBGrid1);
  connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { gridDoubleClicked(i.row()); });
}

SiteTeamForm::~SiteTeamForm() = default;

// ---- show and close -------------------------------------------------------------

void SiteTeamForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A spontaneous show event comes from the window system, for instance when a minimised window is
  // restored; the tables are opened only when the program itself shows the window.
  if (!e->spontaneous()) FormShow();
}

void SiteTeamForm::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  OpenedByJump = false;
  opened_ = false;
  model_->setDataSet(nullptr);
  try {
    reg_.open(GetDataFolder());  // a missing area or document table: an empty list
    opened_ = true;
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ComboArea->clear();
  if (opened_) {
    ComboArea->addItems(reg_.areaCodes());
    // Only ties the model to the table; the rows to show come from setRecords in DisplayRecord.
    model_->setDataSet(&reg_.rows(), false);
  }
  setMode(RegisterAction::View);
  DisplayRecord();
  xReadPosition(this, positionKey_, 100, 20);
}

void SiteTeamForm::closeEvent(QCloseEvent* e) {
  // Outside view mode closing depends on CancelClick: if it returns false the window stays open
  // and the register is not closed.
  if (mode_ != RegisterAction::View && !CancelClick()) {
    e->ignore();
    return;
  }
  FormClose();
  QWidget::closeEvent(e);
}

void SiteTeamForm::FormClose() {
  // The model points at reg_.rows(), so it is detached before reg_ is closed.
  model_->setDataSet(nullptr);
  reg_.close();
  opened_ = false;
  pendingSerial_.clear();
  xWritePosition(this, positionKey_, y(), x());
}

// ---- modes and display ----------------------------------------------------------

void SiteTeamForm::setMode(RegisterAction mode) {
  mode_ = mode;
  const bool view = mode == RegisterAction::View;
  GroupBoxBase->setTitle(RegisterActionCaption(mode));
  DBNavigatorMaster.setEnabled(view);
  // The casts give the list one element type, QWidget*; the null check allows for a register that
  // lacks some of these buttons.
  for (QWidget* w : {static_cast<QWidget*>(BitBtnNew), static_cast<QWidget*>(BitBtnRep),
                     static_cast<QWidget*>(BitBtnDel), static_cast<QWidget*>(BitBtnSeek),
                     static_cast<QWidget*>(BitBtnSort), static_cast<QWidget*>(BitBtnAll),
                     static_cast<QWidget*>(BitBtnExit), static_cast<QWidget*>(SpeedButtonSMS),
                     static_cast<QWidget*>(SpeedButtonTEL)})
    if (w) w->setEnabled(view);
  if (BitBtnSaveOk) BitBtnSaveOk->setEnabled(!view);
  if (BitBtnSaveCancel) BitBtnSaveCancel->setEnabled(!view);
  if (SpeedButtonMEM) SpeedButtonMEM->setEnabled(view && HasEditRight());
  if (SpeedButtonDOC) SpeedButtonDOC->setEnabled(view && HasEditRight());
  if (SpeedButtonSET) SpeedButtonSET->setEnabled(view && HasSetupRight());
  if (SpeedButtonPRT) SpeedButtonPRT->setEnabled(view && HasPrintRight());
  if (SpeedButtonMAL) SpeedButtonMAL->setEnabled(view && HasPrintRight());
  enableExtra(view);
  GroupBoxBase->setEnabled(!view);
  MemoInline->setReadOnly(view);
  // The number can be typed only while adding; in edit mode it stays read-only, and paintFields
  // leaves it grey to match while the other fields turn white.
  if (TxEdit* number = edit(QString::fromLatin1(kind_.numberField)))
    number->setReadOnly(mode != RegisterAction::Add);
  paintFields();
}

void SiteTeamForm::paintFields() {
  const bool view = mode_ == RegisterAction::View;
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    const bool number = it.key() == QLatin1String(kind_.numberField);
    const bool white = !view && (!number || mode_ == RegisterAction::Add);
    it.value()->SetColor(white ? QColor(Qt::white) : kViewColour);
  }
  QPalette p = MemoInline->palette();
  if (view) {
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    p.setColor(QPalette::Text, QColor(0, 0, 255));
  } else {
    p.setColor(QPalette::Base, QColor(0, 0, 255));
    p.setColor(QPalette::Text, Qt::white);
  }
  // Skips setPalette when the memo already has this palette of its own; WA_SetPalette is tested
  // because a palette that is merely inherited could compare equal.
  if (!MemoInline->testAttribute(Qt::WA_SetPalette) || MemoInline->palette() != p) MemoInline->setPalette(p);
  // The loop above has painted over the caller's colour, so no field counts as highlighted;
  // ShowRecord therefore calls highlight after DisplayRecord.
  highlighted_.clear();
}

void SiteTeamForm::DisplayRecord() {
  if (!opened_) {
    StaticTextRec->setText(QStringLiteral("0 / 0"));
    model_->clear();
    return;
  }
  // While this is set roadNameClicked ignores the tick box. It is cleared on the error path as
  // well as at the end, or the box would stop responding.
  displaying_ = true;
  try {
    shown_ = reg_.current();
  } catch (const xbase::Error& e) {
    displaying_ = false;
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  if (mode_ == RegisterAction::View) paintFields();
  StaticTextRec->setText(shown_.counter);
  StaticTextSORT->setText(QStringLiteral("정렬순서"));
  StaticTextLAST->setText(shown_.orderName);
  for (auto it = edits_.begin(); it != edits_.end(); ++it) it.value()->SetText(shown_.entry.get(it.key()));
  ComboArea->setEditText(shown_.entry.get(QString::fromLatin1(kind_.areaField)).trimmed());
  CheckBoxKVM39->setChecked(shown_.entry.dm);
  CheckBoxKVM49->setChecked(shown_.entry.sms);
  CheckBoxKVM80->setChecked(shown_.entry.roadName);
  showExtra(shown_.entry);
  MemoInline->setPlainText(shown_.entry.memo);
  showPicture(shown_.picture);
  model_->setRecords(shown_.rows);
  // The last row is made current and scrolled into view, so with 30 rows the grid stands on index
  // 29; an empty list has no such index and is skipped.
  if (!shown_.rows.empty()) {
    const QModelIndex last = model_->index(int(shown_.rows.size()) - 1, 0);
    DBGrid1->setCurrentIndex(last);
    DBGrid1->scrollTo(last);
  }
  SpeedButtonDOC->setText(shown_.hasDocuments ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
  if (!pendingForNew_) dropCallUnlessOn(shown_.recno);
  displaying_ = false;
}

// Forgets the call's serial once the display shows another record than the one it was taken for. A
// call waiting for a new record is kept, since its pendingRecno_ is 0 and would match no stored
// record.
void SiteTeamForm::dropCallUnlessOn(std::uint32_t recno) {
  if (!pendingSerial_.isEmpty() && !pendingForNew_ && pendingRecno_ != recno) pendingSerial_.clear();
}

void SiteTeamForm::showPicture(const QString& path) {
  pictureNote_.clear();
  ImagePicture->clear();
  // A picture that takes longer than a moment shows when it is drawn.
  pictureDrawer_.show(path, [this, path](const QImage& image, const QString& error) {
    pictureNote_ = error;
    ImagePicture->clear();
    if (path.isEmpty()) return;
    if (image.isNull()) {
      ImagePicture->setText(pictureNote_);
      return;
    }
    // The picture is stretched to the label's fixed 200x200 whatever its shape, so one of 260x130
    // comes out square.
    ImagePicture->setPixmap(QPixmap::fromImage(image.scaled(ImagePicture->size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation)));
  });
}

QString SiteTeamForm::pictureNote() const { return pictureNote_; }
bool SiteTeamForm::pictureShown() const { return !ImagePicture->pixmap().isNull(); }

// The counterpart of DisplayRecord; a value shown there but not read here would be missing from
// the entry. readExtra comes last, when the common values are already set.
RegisterEntry SiteTeamForm::entryFromFields() const {
  RegisterEntry e;
  for (auto it = edits_.begin(); it != edits_.end(); ++it) e.set(it.key(), it.value()->Text());
  e.set(QString::fromLatin1(kind_.areaField), ComboArea->currentText());
  e.dm = CheckBoxKVM39->isChecked();
  e.sms = CheckBoxKVM49->isChecked();
  e.roadName = CheckBoxKVM80->isChecked();
  e.memo = MemoInline->toPlainText();
  readExtra(e);
  return e;
}

// ---- calls ----------------------------------------------------------------------

bool SiteTeamForm::whenFree(std::function<void()> fn) {
  // Returns false when the caller may go on at once. Otherwise the request is stored and true
  // returned; there is one place for it, so if two calls arrive during a question only the second
  // is kept.
  if (questions_ == 0) return false;
  deferred_ = std::move(fn);
  return true;
}

void SiteTeamForm::runDeferred() {
  if (questions_ > 0 || !deferred_) return;
  // Moved out and cleared before the run, because fn may itself reach whenFree and store a new
  // request.
  auto fn = std::move(deferred_);
  deferred_ = nullptr;
  fn();
}

// Shows the record with this number and marks the field that holds the telephone. True can also
// mean that the request was put off, or that the number was not found and the register's current
// record is shown; false means the register is not open or unfinished work could not be saved.
bool SiteTeamForm::ShowRecord(const QString& telephone, const QString& number) {
  // Taken and cleared first, so the serial cannot pass to a later record; the deferred run puts it
  // back before calling again.
  const QString serial = CallSerial;
  CallSerial.clear();
  if (whenFree([this, serial, telephone, number] {
        CallSerial = serial;
        ShowRecord(telephone, number);
      }))
    return true;
  OpenedByJump = true;
  if (!opened_) return false;
  if (mode_ != RegisterAction::View && !SaveClick()) {
    Question q(*this);
    MessageOk(QStringLiteral("작업 중인 자료를 저장하지 못해 요청한 자료를 열지 않았습니다.\r\r저장하거나 취소한 후 다시 여십시오."));
    return false;
  }
  const bool found = reg_.goToNumber(number);
  DisplayRecord();
  // Done after DisplayRecord, which drops a serial tied to another record and fills shown_.recno.
  if (found && !serial.trimmed().isEmpty()) {
    pendingSerial_ = serial;
    pendingRecno_ = shown_.recno;
    pendingForNew_ = false;
  }
  highlight(telephone);
  return true;
}

void SiteTeamForm::BringUp() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool SiteTeamForm::OpenFromCall(const QString& telephone, const QString& number, const QString& serial) {
  // Comes first because showing a hidden window runs FormShow, which opens the register that
  // ShowRecord needs.
  BringUp();
  CallSerial = serial;
  return ShowRecord(telephone, number);
}

bool SiteTeamForm::startNewWithPhone(const QString& telephone, const char* mobileField, const char* telephoneField) {
  const QString serial = CallSerial;
  CallSerial.clear();
  // The two field names are captured as pointers, so they must outlive the wait; string literals
  // do.
  if (whenFree([this, serial, telephone, mobileField, telephoneField] {
        CallSerial = serial;
        startNewWithPhone(telephone, mobileField, telephoneField);
      }))
    return true;
  if (!opened_) return false;
  if (mode_ != RegisterAction::View && !SaveClick()) {
    Question q(*this);
    MessageOk(QStringLiteral("작업 중인 자료를 저장하지 못해 새 자료를 시작하지 않았습니다.\r\r저장하거나 취소한 후 다시 하십시오."));
    return false;
  }
  NewClick();
  // NewClick may not lead to Add mode; then no field is filled and the serial is dropped.
  if (mode_ != RegisterAction::Add) return false;
  // A number starting with 01, such as 010, goes to the mobile field; one starting with 02 goes to
  // the telephone field.
  const char* field = telephone.startsWith(QLatin1String("01")) ? mobileField : telephoneField;
  edit(QString::fromLatin1(field))->SetText(FormatPhoneNumber(telephone));
  if (!serial.trimmed().isEmpty()) {
    pendingSerial_ = serial;
    pendingRecno_ = 0;
    pendingForNew_ = true;
  }
  return true;
}

void SiteTeamForm::highlight(const QString& telephone) {
  QStringList texts;
  // A missing edit still adds an empty text, so that index i means the same field in texts and in
  // kind_.phoneFields.
  for (const QString& f : kind_.phoneFields) texts << (edit(f) ? edit(f)->Text() : QString());
  const int i = MatchingPhoneField(telephone, texts);
  if (i < 0) return;
  highlighted_ = kind_.phoneFields[i];
  edit(highlighted_)->SetColor(kCallerColour);
}

void SiteTeamForm::notAvailable(const QString& what) {
  MessageOk(QStringLiteral("%1 창은 아직 이 시스템에서 열 수 없습니다.").arg(what));
}

// ---- addresses ------------------------------------------------------------------

void SiteTeamForm::takeAddress(bool road, const QString& post, const QString& line1, const QString& line2,
                               const QString& areaCode) {
  CheckBoxKVM80->setChecked(road);
  edit(QString::fromLatin1(kind_.postField))->SetText(post);
  edit(QString::fromLatin1(kind_.line1Field))->SetText(line1);
  edit(QString::fromLatin1(kind_.line2Field))->SetText(line2);
  if (areaCode.trimmed().isEmpty()) return;
  for (const QString& f : areaCodeFields()) {
    TxEdit* e = edit(f);
    e->SetText(areaCode + QLatin1Char('-') + CopyPadded(e->Text(), 6, 0));
  }
}

void SiteTeamForm::addressByText() {
  TxEdit* post = edit(QString::fromLatin1(kind_.postField));
  TxEdit* line1 = edit(QString::fromLatin1(kind_.line1Field));
  TxEdit* line2 = edit(QString::fromLatin1(kind_.line2Field));
  const QString code = post->Text().trimmed();
  // A post code field left blank under a mask such as ###-### trims to a lone dash, so "-" counts
  // as empty. With address and code both present Enter only moves on to the second line.
  if (!IsBlank(line1->Text()) && !code.isEmpty() && code != QLatin1String("-")) {
    line2->setFocus();
    return;
  }
  TxZipCode zip;
  bool ok = false;
  {
    Question q(*this);
    ok = zip.SearchAddress(line1->Text(), line2->Text(), CheckBoxKVM80->isChecked());
  }
  if (ok) takeAddress(zip.RoadName, zip.PostCode, zip.Address1, zip.Address2, zip.AreaCode);
  line2->setFocus();
  line2->setSelection(0, 1);
}

void SiteTeamForm::addressByPostCode() {
  TxEdit* post = edit(QString::fromLatin1(kind_.postField));
  TxEdit* line1 = edit(QString::fromLatin1(kind_.line1Field));
  TxEdit* line2 = edit(QString::fromLatin1(kind_.line2Field));
  if (!IsBlank(line1->Text())) {
    line1->setFocus();
    return;
  }
  TxZipCode zip;
  bool ok = false;
  {
    Question q(*this);
    ok = zip.SearchPostCode(post->Text(), CheckBoxKVM80->isChecked(), line2->Text());
  }
  if (ok) takeAddress(zip.RoadName, zip.PostCode, zip.Address1, zip.Address2, zip.AreaCode);
  line1->setFocus();
  line1->setCursorPosition(line1->text().size());
}

void SiteTeamForm::roadNameClicked() {
  if (mode_ == RegisterAction::View || displaying_) return;
  TxEdit* post = edit(QString::fromLatin1(kind_.postField));
  TxEdit* line1 = edit(QString::fromLatin1(kind_.line1Field));
  TxEdit* line2 = edit(QString::fromLatin1(kind_.line2Field));
  const bool ticked = CheckBoxKVM80->isChecked();
  auto moveOn = [this] { CheckBoxKVM80->nextInFocusChain()->setFocus(); };
  // The stored record already has a road-name address, so nothing is converted: ticking brings
  // back the stored address and unticking the previous one kept beside it.
  if (mode_ == RegisterAction::Edit && shown_.storedRoad == QLatin1String("Y")) {
    if (ticked) {
      post->SetText(shown_.storedPost);
      line1->SetText(shown_.storedLine1.trimmed());
      line2->SetText(shown_.storedLine2.trimmed());
    } else {
      post->SetText(shown_.previousPost);
      line1->SetText(shown_.previousLine1.trimmed());
      line2->SetText(shown_.previousLine2.trimmed());
    }
    return moveOn();
  }
  if (ticked) {
    // The box claims a road-name address only for one that was converted.
    CheckBoxKVM80->setChecked(false);
    if (!IsBlank(line1->Text())) {
      QString l1, l2, code;
      try {
        // The two address lines are joined with one space for the look-up; l1, l2 and code replace
        // the fields only when it succeeds.
        if (ConvertToRoadAddress(paths::programFolder(),
                                 line1->Text().trimmed() + QLatin1Char(' ') + line2->Text().trimmed(), l1, l2, code)) {
          CheckBoxKVM80->setChecked(true);
          post->SetText(code);
          line1->SetText(l1);
          line2->SetText(l2);
          return moveOn();
        }
        Question q(*this);
        MessageOk(RoadAddressNotConvertedMessage());
      } catch (const xbase::Error& e) {
        Question q(*this);
        MessageOk(QString::fromUtf8(e.what()));
      }
    }
  }
  // Reached when the box was unticked or nothing was converted. An edited record gets its stored
  // address back; a new one keeps what was typed.
  if (mode_ == RegisterAction::Edit) {
    post->SetText(shown_.storedPost);
    line1->SetText(shown_.storedLine1);
    line2->SetText(shown_.storedLine2);
  }
  moveOn();
}

// ---- keys -----------------------------------------------------------------------

void SiteTeamForm::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e)) return;
  QWidget::keyPressEvent(e);
}

// True means the key is used up. Esc closes in view mode and cancels otherwise; while editing, F1
// to F11 are swallowed so that a command such as F2 cannot start in the middle of the work.
bool SiteTeamForm::handleKey(QKeyEvent* e) {
  const bool view = mode_ == RegisterAction::View;
  const int key = e->key();
  if (key == Qt::Key_Escape) {
    if (view)
      close();
    else
      CancelClick();
    return true;
  }
  if (!view) {
    if (key == Qt::Key_F12) {
      SaveClick();
      return true;
    }
    if (key == Qt::Key_M && (e->modifiers() & Qt::AltModifier)) {
      MemoFreeLine();
      return true;
    }
    return key >= Qt::Key_F1 && key <= Qt::Key_F11;  // the other function keys do nothing
  }
  switch (key) {
    case Qt::Key_F2:
      NewClick();
      return true;
    case Qt::Key_F3:
      EditClick();
      return true;
    case Qt::Key_F5:
      SeekClick();
      return true;
    case Qt::Key_F6:
      SortClick();
      return true;
    case Qt::Key_F7:
      AllClick();
      return true;
    case Qt::Key_PageUp:
      MoveRecord(-1);
      return true;
    case Qt::Key_PageDown:
      MoveRecord(1);
      return true;
    default:
      return false;
  }
}

bool SiteTeamForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && mode_ != RegisterAction::View) {
      if (watched == edit(QString::fromLatin1(kind_.line1Field))) {
        addressByText();
        return true;
      }
      if (watched == edit(QString::fromLatin1(kind_.postField))) {
        addressByPostCode();
        return true;
      }
      TxEdit* date = edit(QString::fromLatin1(kind_.dateField));
      // Enter on an empty date asks for one with PickDate; with a date already there the key falls
      // through to the handling below.
      if (watched == date && IsBlank(date->Text())) {
        QString d = date->Text();
        Question q(*this);
        if (PickDate(d)) date->SetText(d);
        return true;
      }
      if (watched == ComboArea || qobject_cast<QComboBox*>(watched)) {
        focusNextChild();
        return true;
      }
    }
    // Enter has to reach the memo to start a new line, so it is not filtered.
    if (watched == MemoInline && enter) return false;
    if (handleKey(key)) return true;
  } else if (e->type() == QEvent::FocusIn && mode_ != RegisterAction::View) {
    auto* field = qobject_cast<TxEdit*>(watched);
    if (field) {
      QString name;
      for (auto it = edits_.begin(); it != edits_.end(); ++it)
        if (it.value() == field) name = it.key();
      if (mobileFields().contains(name)) {
        // The zero timer makes the selection after the edit's own focus handling, which could
        // otherwise replace it. It starts at the third character, so a leading 01 stays and typing
        // replaces what follows.
        QTimer::singleShot(0, field, [field] { field->setSelection(2, 12); });
      } else if (telephoneFields().contains(name)) {
        // A leading blank means the area code is not filled in, so nothing is selected; otherwise
        // the selection starts at index 5, after four places and the dash of a mask such as
        // ####-#########.
        if (!field->text().startsWith(QLatin1Char(' ')))  // as shown: an area code
          QTimer::singleShot(0, field, [field] { field->setSelection(5, 10); });
      } else if (name == QLatin1String(kind_.line2Field) && field->Text().trimmed().startsWith(QLatin1Char('('))) {
        QTimer::singleShot(0, field, [field] { field->setSelection(0, 1); });
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}
