/*
 * Shows one record of a register at a time, with its picture, memo and a grid of related rows, and
 * lets the user add, edit, find and delete records. A RegisterKind supplies the field names, so
 * the same code serves several registers. Data goes from reg_ through shown_ to the widgets in
 * DisplayRecord, and comes back through entryFromFields to reg_.save in SaveClick. The value mode_
 * (View, Add or Edit) decides which widgets and commands work. The constructor creates the shared
 * widgets, and buildWindow must follow before the window is shown. Requests from incoming calls
 * wait while a Question is alive.
 */
#include "staffing/SiteTeamForm.h"

#include "core/data/RecordFiles.h"
#include "core/data/RoadAddress.h"
#include "core/lib/FileFilter.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Clock.h"
#include "core/lib/Paths.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"
#include "sms/DataSetRecordSource.h"
#include "sms/TxSMS.h"
#include "staffing/KVDoc.h"
#include "staffing/KVMemo.h"
#include "staffing/MasterDelete.h"
#include "staffing/QuickSeek.h"
#include "staffing/RecordPicture.h"
#include "staffing/ZipSeek.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kViewColour(235, 235, 235);
// Background that highlight() gives the phone field matching the caller's number.
const QColor kCallerColour(216, 228, 248);

// A caption that opens something when clicked ("*등록일자").
class PickLabel : public QLabel {
 public:
  PickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
      : QLabel(text, parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The action runs on the press itself, before the label handles the event.
  void mousePressEvent(QMouseEvent* e) override {
    if (onClick_) onClick_();
    QLabel::mousePressEvent(e);
  }

 private:
  std::function<void()> onClick_;
};

// Wait cursor for the length of a scope. Qt stacks override cursors, so each set needs exactly one
// restore; the destructor supplies it on an exception too.
class HourGlass {
 public:
  HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Counts the window's open questions; an operation arriving meanwhile waits.
class SiteTeamForm::Question {
 public:
  // Questions may nest, so this is a count and not a flag: a dialog opened inside another keeps
  // deferred work waiting until the outer one has closed as well.
  explicit Question(SiteTeamForm& form) : form_(form) { ++form_.questions_; }
  ~Question() {
    // The zero timer starts the deferred work from the event loop, so the method that asked can
    // first finish with its answer. Using the form as context drops the call if the form is
    // destroyed meanwhile.
    if (--form_.questions_ == 0 && form_.deferred_) QTimer::singleShot(0, &form_, [f = &form_] { f->runDeferred(); });
  }

 private:
  SiteTeamForm& form_;
};

// Creates the widgets and signal connections but no layout; the buttons, counter labels and
// layouts are made in buildWindow.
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
  // Editable because DisplayRecord and NewClick write to it with setEditText, so a record's code
  // can be shown even when it is missing from the list.
  ComboArea->setEditable(true);
  ComboArea->setObjectName(QString::fromLatin1(kind.areaField));
  CheckBoxKVM39 = new QCheckBox(QStringLiteral("D.M 발송"), GroupBoxBase);
  CheckBoxKVM49 = new QCheckBox(QStringLiteral("문자발송"), GroupBoxBase);
  CheckBoxKVM80 = new QCheckBox(QStringLiteral("도로명"), GroupBoxBase);
  connect(CheckBoxKVM80, &QCheckBox::clicked, this, &SiteTeamForm::roadNameClicked);

  MemoInline = new QPlainTextEdit(this);
  MemoInline->setObjectName(QStringLiteral("MemoInline"));
  MemoInline->setTabChangesFocus(true);
  MemoInline->setMinimumHeight(80);
  // With the vertical policy Ignored the memo's own size hint has no say; it takes the height left
  // under the picture, down to the minimum of 80.
  MemoInline->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  ImagePicture = new QLabel(this);
  ImagePicture->setObjectName(QStringLiteral("ImagePicture"));
  ImagePicture->setFixedSize(200, 200);
  ImagePicture->setAlignment(Qt::AlignCenter);
  ImagePicture->setFrameShape(QFrame::Box);
  ImagePicture->setWordWrap(true);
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

// Makes an edit and registers it in edits_ under its field name. That key is what DisplayRecord
// reads from the entry and entryFromFields writes back, so an edit made here is loaded and saved
// without further code. A non-empty format governs the text; maxBytes applies only without one.
TxEdit* SiteTeamForm::addEdit(const char* field, const QString& format, int maxBytes) {
  auto* e = new TxEdit(GroupBoxBase);
  e->setObjectName(QStringLiteral("xEdit") + QString::fromLatin1(field));
  if (!format.isEmpty())
    e->SetTextFormat(format);
  else
    e->setMaxLength(maxBytes);
  // Wide enough for its text (long lines span several columns and stretch).
  const int chars = std::min(format.isEmpty() ? maxBytes : int(format.size()), 16);
  // The width counts at most 16 characters: with maxBytes 40 and a digit 7 pixels wide, the
  // minimum is 7 * 16 + 14 = 126 pixels. A 10-character format would give 84.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 14);
  // Sends the edit's key presses and focus changes through eventFilter, which supplies the Enter,
  // function key and selection behaviour.
  e->installEventFilter(this);
  edits_.insert(QString::fromLatin1(field), e);
  return e;
}

// A caption starting with an asterisk becomes clickable. Whatever its wording, the click picks a
// date for the kind's dateField, so the asterisk belongs on that field's caption.
QLabel* SiteTeamForm::fieldLabel(const QString& caption) {
  if (caption.startsWith(QLatin1Char('*')))
    return new PickLabel(caption, GroupBoxBase, [this] {
      if (mode_ == RegisterAction::View) return;
      TxEdit* date = edit(QString::fromLatin1(kind_.dateField));
      // The picker works on a copy; the field changes only when PickDate returns true.
      QString d = date->Text();
      if (PickDate(d)) date->SetText(d);
    });
  return new QLabel(caption, GroupBoxBase);
}

// Second half of construction. The edits must exist by the time the phone fields are connected
// near the end; a phone field without an edit is skipped silently there.
void SiteTeamForm::buildWindow(const QVector<GridColumn>& gridColumns) {
  model_->setColumns(gridColumns);
  AttachGridModel(DBGrid1, model_);
  model_->setColumnColour(0, QColor(255, 255, 0));
  // With the filter on the grid, memo, combo and check boxes, handleKey sees function keys before
  // those widgets use them. That is also why Page Up and Page Down on the grid move the record in
  // view mode.
  DBGrid1->installEventFilter(this);
  MemoInline->installEventFilter(this);
  ComboArea->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(CheckBoxKVM39), static_cast<QWidget*>(CheckBoxKVM49),
                     static_cast<QWidget*>(CheckBoxKVM80)})
    w->installEventFilter(this);

  // Navigation and the counter.
  auto navButton = [this](const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    // Without focus of its own, a button leaves the cursor in the field where the user was
    // working.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  NavFirst = navButton(QStringLiteral("|◀"), QStringLiteral("맨처음"));
  NavPrior = navButton(QStringLiteral("◀"), QStringLiteral("이전"));
  NavNext = navButton(QStringLiteral("▶"), QStringLiteral("다음"));
  NavLast = navButton(QStringLiteral("▶|"), QStringLiteral("마지막"));
  NavRefresh = navButton(QStringLiteral("↻"), QStringLiteral("새로고침"));
  connect(NavFirst, &QToolButton::clicked, this, &SiteTeamForm::GoFirst);
  connect(NavPrior, &QToolButton::clicked, this, [this] { MoveRecord(-1); });
  connect(NavNext, &QToolButton::clicked, this, [this] { MoveRecord(1); });
  connect(NavLast, &QToolButton::clicked, this, &SiteTeamForm::GoLast);
  connect(NavRefresh, &QToolButton::clicked, this, &SiteTeamForm::RefreshRecord);
  StaticTextRec = new QLabel(this);
  StaticTextRec->setMinimumWidth(110);
  StaticTextRec->setAlignment(Qt::AlignCenter);
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);
  StaticTextSORT = new QLabel(QStringLiteral("정렬순서"), this);
  StaticTextLAST = new QLabel(this);
  StaticTextLAST->setMinimumWidth(90);
  StaticTextLAST->setFrameShape(QFrame::Panel);
  StaticTextLAST->setFrameShadow(QFrame::Sunken);
  auto* top = new QHBoxLayout;
  for (QToolButton* b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh}) top->addWidget(b);
  top->addWidget(StaticTextRec);
  top->addSpacing(12);
  top->addWidget(StaticTextSORT);
  top->addWidget(StaticTextLAST);
  top->addStretch(1);

  // The field group.
  auto* grid = new QGridLayout(GroupBoxBase);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  layoutFields(grid);

  // Command buttons.
  auto command = [this](const QString& caption, const char* name, auto slot) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  BitBtnNew = command(QStringLiteral("신규등록[F2]"), "BitBtnNew", [this] { NewClick(); });
  BitBtnRep = command(QStringLiteral("자료수정[F3]"), "BitBtnRep", [this] { EditClick(); });
  BitBtnDel = command(QStringLiteral("자료삭제"), "BitBtnDel", [this] { DeleteClick(); });
  BitBtnSeek = command(QStringLiteral("자료검색[F5]"), "BitBtnSeek", [this] { SeekClick(); });
  BitBtnSort = command(QStringLiteral("정렬[F6]"), "BitBtnSort", [this] { SortClick(); });
  BitBtnAll = command(QStringLiteral("전체[F7]"), "BitBtnAll", [this] { AllClick(); });
  BitBtnSaveOk = command(QStringLiteral("저장[F12]"), "BitBtnSaveOk", [this] { SaveClick(); });
  BitBtnSaveCancel = command(QStringLiteral("취소[Esc]"), "BitBtnSaveCancel", [this] { CancelClick(); });
  BitBtnExit = command(QStringLiteral("완료[Esc]"), "BitBtnExit", [this] { close(); });
  SpeedButtonMEM = command(QStringLiteral("메모"), "SpeedButtonMEM", [this] { MemoWindow(); });
  SpeedButtonMEM->setToolTip(QStringLiteral("현재 고객의 메모장을 크게봅니다."));
  SpeedButtonSET = command(QStringLiteral("환경설정"), "SpeedButtonSET", [] {});
  SpeedButtonSMS = command(QStringLiteral("개별문자"), "SpeedButtonSMS", [this] { SmsClick(); });
  SpeedButtonDOC = command(QStringLiteral("문서파일"), "SpeedButtonDOC", [this] { DocumentsClick(); });
  SpeedButtonTEL = command(QStringLiteral("수신내역"), "SpeedButtonTEL", [this] { CallsClick(); });
  SpeedButtonMAL = command(QStringLiteral("e-메일전송"), "SpeedButtonMAL", [] {});
  SpeedButtonPRT = command(QStringLiteral("출력[F9]"), "SpeedButtonPRT", [] {});

  auto* commands = new QHBoxLayout;
  for (QPushButton* b : {BitBtnNew, BitBtnRep, BitBtnDel, BitBtnSeek, BitBtnSort, BitBtnAll}) commands->addWidget(b);
  commands->addStretch(1);
  for (QPushButton* b : {BitBtnSaveOk, BitBtnSaveCancel, BitBtnExit}) commands->addWidget(b);
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {SpeedButtonMEM, SpeedButtonSET, SpeedButtonSMS, SpeedButtonDOC, SpeedButtonTEL, SpeedButtonMAL})
    tools->addWidget(b);
  for (QPushButton* b : extraTools()) tools->addWidget(b);
  tools->addStretch(1);
  tools->addWidget(SpeedButtonPRT);

  auto* side = new QVBoxLayout;
  side->addWidget(ImagePicture, 0, Qt::AlignHCenter);
  side->addWidget(MemoInline, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(GroupBoxBase, 1);
  middle->addLayout(side);

  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(6, 6, 6, 6);
  all->addLayout(top);
  all->addLayout(middle);
  all->addLayout(commands);
  all->addLayout(tools);
  all->addWidget(DBGrid1, 1);

  // Focus and leaving rules of the phone fields and address line 2.
  for (const QString& f : mobileFields() + telephoneFields())
    if (TxEdit* e = edit(f))
      connect(e, &TxEdit::exited, this, [this, e] {
        // Numbers are reformatted on leaving a field only in Add and Edit, so a record that is
        // merely looked at keeps its text as loaded.
        if (mode_ != RegisterAction::View) e->SetText(FormatPhoneNumber(e->Text()));
      });
  setMode(RegisterAction::View);
  // A tool window of one size: the register's client area (more where its fields need it).
  FixWindowSize(this, QSize(1014, 606));
}

// ---- show and close -------------------------------------------------------------

void SiteTeamForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Running FormShow for those would reopen the register and throw away an edit in
  // progress.
  if (!e->spontaneous()) FormShow();
}

// Opens the register afresh at each show; FormClose is the counterpart.
void SiteTeamForm::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  OpenedByJump = false;
  opened_ = false;
  // The grid lets go of the rows before the register is opened again, and gets them back only
  // after a successful open.
  model_->setDataSet(nullptr);
  try {
    reg_.open(GetDataFolder());  // a missing area or document table: an empty list
    // Set only once open() has returned without throwing. The commands test this flag before they
    // touch the register, so after a failed open the window stays up but empty.
    opened_ = true;
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ComboArea->clear();
  if (opened_) {
    ComboArea->addItems(reg_.areaCodes());
    model_->setDataSet(&reg_.rows(), false);
  }
  // The mode comes first because DisplayRecord repaints the fields only when it finds View.
  setMode(RegisterAction::View);
  DisplayRecord();
  xReadPosition(this, positionKey_, 100, 20);
}

void SiteTeamForm::closeEvent(QCloseEvent* e) {
  // CancelClick returns true only when the user agrees to drop the changes. On a refusal the event
  // is ignored, and window, mode and typed text all stay.
  if (mode_ != RegisterAction::View && !CancelClick()) {
    e->ignore();
    return;
  }
  FormClose();
  QWidget::closeEvent(e);
}

void SiteTeamForm::FormClose() {
  // The model is detached before the register closes, so the grid is not left on a closed data
  // set.
  model_->setDataSet(nullptr);
  reg_.close();
  opened_ = false;
  // A call that was never saved must not attach itself to a record the next time the window is
  // opened.
  pendingSerial_.clear();
  // The position is written with y first and x second.
  xWritePosition(this, positionKey_, y(), x());
}

// ---- modes and display ----------------------------------------------------------

void SiteTeamForm::setMode(RegisterAction mode) {
  // Stored before anything else because paintFields, called at the end, reads mode_ to choose the
  // colours.
  mode_ = mode;
  const bool view = mode == RegisterAction::View;
  GroupBoxBase->setTitle(RegisterActionCaption(mode));
  for (QWidget* w : {static_cast<QWidget*>(NavFirst), static_cast<QWidget*>(NavPrior), static_cast<QWidget*>(NavNext),
                     static_cast<QWidget*>(NavLast), static_cast<QWidget*>(NavRefresh),
                     static_cast<QWidget*>(BitBtnNew), static_cast<QWidget*>(BitBtnRep),
                     static_cast<QWidget*>(BitBtnDel), static_cast<QWidget*>(BitBtnSeek),
                     static_cast<QWidget*>(BitBtnSort), static_cast<QWidget*>(BitBtnAll),
                     static_cast<QWidget*>(BitBtnExit), static_cast<QWidget*>(SpeedButtonSMS),
                     static_cast<QWidget*>(SpeedButtonTEL)})
    if (w) w->setEnabled(view);
  if (BitBtnSaveOk) BitBtnSaveOk->setEnabled(!view);
  if (BitBtnSaveCancel) BitBtnSaveCancel->setEnabled(!view);
  // The tools from here on need a user right as well as view mode; the buttons in the list above
  // depend on the mode alone.
  if (SpeedButtonMEM) SpeedButtonMEM->setEnabled(view && HasEditRight());
  if (SpeedButtonDOC) SpeedButtonDOC->setEnabled(view && HasEditRight());
  if (SpeedButtonSET) SpeedButtonSET->setEnabled(view && HasSetupRight());
  if (SpeedButtonPRT) SpeedButtonPRT->setEnabled(view && HasPrintRight());
  if (SpeedButtonMAL) SpeedButtonMAL->setEnabled(view && HasPrintRight());
  enableExtra(view);
  // Disabling the group box disables its edits, combo and check boxes in one step. The memo lies
  // outside the box and is set read-only instead, so its text can still be scrolled and selected.
  GroupBoxBase->setEnabled(!view);
  MemoInline->setReadOnly(view);
  // A record's number can be typed only while adding. In Edit it stays fixed, and editNumber_
  // keeps the number the record had when editing began.
  if (TxEdit* number = edit(QString::fromLatin1(kind_.numberField)))
    number->setReadOnly(mode != RegisterAction::Add);
  paintFields();
}

void SiteTeamForm::paintFields() {
  const bool view = mode_ == RegisterAction::View;
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    const bool number = it.key() == QLatin1String(kind_.numberField);
    // In View all edits are grey, in Add all are white, and in Edit all are white except the
    // number, which is read-only there.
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
  MemoInline->setPalette(p);
  // The loop above has painted over the caller colour, so no field counts as highlighted any more.
  highlighted_.clear();
}

// Refills the whole window from the register's current record. Commands move the cursor first and
// then call this, so shown_ and the widgets change together; later commands take the record number
// and key from shown_.
void SiteTeamForm::DisplayRecord() {
  if (!opened_) {
    StaticTextRec->setText(QStringLiteral("0 / 0"));
    model_->clear();
    return;
  }
  // roadNameClicked does nothing while this is set. It has to be reset on each way out, or the
  // road-name box would stop responding.
  displaying_ = true;
  try {
    shown_ = reg_.current();
  } catch (const xbase::Error& e) {
    displaying_ = false;
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  // Also removes a caller highlight left by the previous record, which is why ShowRecord
  // highlights after this method and not before.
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
  // The last row is selected and scrolled into view: with 5 rows that is index 4. An empty list
  // would give index -1, hence the test.
  if (!shown_.rows.empty()) {
    const QModelIndex last = model_->index(int(shown_.rows.size()) - 1, 0);
    DBGrid1->setCurrentIndex(last);
    DBGrid1->scrollTo(last);
  }
  SpeedButtonDOC->setText(shown_.hasDocuments ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
  // Leaving the record a call was opened for drops the call. One meant for a new record is kept,
  // since it has no record number to compare yet.
  if (!pendingForNew_) dropCallUnlessOn(shown_.recno);
  displaying_ = false;
}

// Does nothing when no call is pending, when the call is for a new record, or when recno is the
// record the call belongs to.
void SiteTeamForm::dropCallUnlessOn(std::uint32_t recno) {
  if (!pendingSerial_.isEmpty() && !pendingForNew_ && pendingRecno_ != recno) pendingSerial_.clear();
}

// An empty path leaves the frame blank. A file that can't be read puts the reader's note in the
// frame as text.
void SiteTeamForm::showPicture(const QString& path) {
  pictureNote_.clear();
  ImagePicture->clear();
  if (path.isEmpty()) return;
  const QImage image = ReadPictureFile(path, &pictureNote_);
  if (image.isNull()) {
    ImagePicture->setText(pictureNote_);
    return;
  }
  // Stretched to the label without keeping proportions: a 400 x 200 picture is drawn as 200 x 200.
  ImagePicture->setPixmap(QPixmap::fromImage(image.scaled(ImagePicture->size(), Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation)));
}

QString SiteTeamForm::pictureNote() const { return pictureNote_; }
// False both for a blank frame and for one showing the failure note, because a QLabel holding text
// has no pixmap.
bool SiteTeamForm::pictureShown() const { return !ImagePicture->pixmap().isNull(); }

// Mirror image of DisplayRecord. A widget outside edits_ has to be handled in both, or in
// showExtra and readExtra, or its value is lost on saving.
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

// ---- commands -------------------------------------------------------------------

void SiteTeamForm::NewClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  // Lets CancelClick return to the record that was on screen; 0 means there was none.
  recnoBeforeNew_ = shown_.recno;
  // A call pending for the record on screen must not be saved with the new one. startNewWithPhone
  // therefore sets its own call only after NewClick has returned.
  pendingSerial_.clear();
  pendingForNew_ = false;
  setMode(RegisterAction::Add);
  clearFields();
  CheckBoxKVM39->setChecked(true);
  CheckBoxKVM49->setChecked(true);
  CheckBoxKVM80->setChecked(false);
  ComboArea->setEditText(QString());
  MemoInline->clear();
  showPicture(QString());
  assignNewNumber();
  // Kind S narrows the grid by the proposed number. Other kinds use the name field, which
  // clearFields has just been called on. A database error here only empties the grid; adding goes
  // on.
  const bool site = kind_.letter == QLatin1Char('S');
  TxEdit* number = edit(QString::fromLatin1(kind_.numberField));
  try {
    model_->setRecords(reg_.narrowRows(site ? number->Text() : edit(QString::fromLatin1(kind_.nameField))->Text()));
  } catch (const xbase::Error&) {
    model_->clear();
  }
  // The date is filled in after clearFields, which would otherwise run over it.
  edit(QString::fromLatin1(kind_.dateField))->SetText(DateToText(appclock::get().today()));
  number->setFocus();
}

// Fills in the number proposed by the register. A database error is turned into a proposal with no
// number, so both kinds of failure end in the same message, and the user can still type a number.
void SiteTeamForm::assignNewNumber() {
  RegisterNumberProposal p;
  try {
    p = reg_.proposeNumber();
  } catch (const xbase::Error& e) {
    p.error = QString::fromUtf8(e.what());
  }
  // These two labels normally show the sort order; DisplayRecord puts that back once adding ends.
  StaticTextSORT->setText(QStringLiteral("LastNo"));
  StaticTextLAST->setText(p.last);
  edit(QString::fromLatin1(kind_.numberField))->SetText(p.number);
  if (p.number.isEmpty() && !p.error.isEmpty()) {
    Question q(*this);
    MessageOk(p.error);
  }
}

void SiteTeamForm::EditClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  // Record number 0 stands for no current record.
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // Record number, key and loaded values are fixed when editing starts. SaveClick hands them to
  // reg_.save, so the save refers to the record as it was opened here, wherever the table cursor
  // has gone since.
  editRecno_ = shown_.recno;
  editNumber_ = shown_.number;
  editLoaded_ = shown_.loaded;
  setMode(RegisterAction::Edit);
  edit(QString::fromLatin1(kind_.dateField))->setFocus();
}

// Returns true only when the record was saved. ShowRecord and startNewWithPhone rely on that
// before they leave the current record.
bool SiteTeamForm::SaveClick() {
  if (!opened_ || mode_ == RegisterAction::View) return false;
  RegisterEntry entry = entryFromFields();
  const bool adding = mode_ == RegisterAction::Add;
  // Decides whether the pending call belongs to what is being saved. A call opened for record 12
  // goes along when record 12 is edited but not when record 15 is; while adding, it counts only if
  // it was meant for a new record.
  const bool callHere = !pendingSerial_.isEmpty() &&
                        (adding ? pendingForNew_ : (!pendingForNew_ && pendingRecno_ == editRecno_));
  RegisterSaveResult r;
  {
    // Held during the save so that a call arriving meanwhile is deferred and can't change the
    // fields or the mode underneath it.
    Question q(*this);
    HourGlass busy;
    r = reg_.save(mode_, entry, editRecno_, editNumber_, callHere ? pendingSerial_ : QString(),
                  [this](const RegisterNumberProposal& p) {
                    edit(QString::fromLatin1(kind_.numberField))->SetText(p.number);
                    StaticTextSORT->setText(QStringLiteral("LastNo"));
                    StaticTextLAST->setText(p.last);
                  },
                  adding ? RecordSnapshot() : editLoaded_);
  }
  // On failure the mode, the fields and the pending call are left alone, so the user can correct
  // the entry and save again. A declined save needs no message, as the user made that choice.
  if (!r.saved()) {
    if (r.outcome != RegisterSaveResult::Outcome::Declined) {
      Question q(*this);
      MessageOk(r.message);
    }
    return false;
  }
  // The call is given up only now that it has been saved with the record.
  if (callHere) {
    pendingSerial_.clear();
    pendingForNew_ = false;
  }
  setMode(RegisterAction::View);
  // The cursor goes to the saved record before the display is reloaded, so the window shows what
  // was stored and not what was typed.
  reg_.goToRecord(r.recno);
  DisplayRecord();
  const QString warnings = r.warnings();
  if (!warnings.isEmpty()) {
    Question q(*this);
    MessageOk(warnings);
  }
  recordsChanged();
  return true;
}

// True means nothing unsaved is left, which includes the case where nothing was being edited;
// closeEvent relies on this.
bool SiteTeamForm::CancelClick() {
  if (mode_ == RegisterAction::View) return true;
  {
    Question q(*this);
    if (!MessageYesNo(QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다"))) return false;
  }
  if (mode_ == RegisterAction::Add) {
    // Dropping a new record drops the call meant for it. A call pending for an existing record
    // survives a cancelled edit and can go with a later save of that record.
    if (pendingForNew_) pendingSerial_.clear();
    pendingForNew_ = false;
    if (recnoBeforeNew_) reg_.goToRecord(recnoBeforeNew_);
  }
  setMode(RegisterAction::View);
  DisplayRecord();
  return true;
}

void SiteTeamForm::DeleteClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // The number is kept along with the record number so that both can be compared after the
  // question: a position in the table alone doesn't prove that it still holds the same record.
  const std::uint32_t recno = shown_.recno;
  const QString number = shown_.number;
  {
    Question q(*this);
    if (!MessageYesNo(deleteQuestion())) return;
  }
  // The record asked about, whatever moved the table while the question was open.
  const bool there = reg_.goToRecord(recno) && reg_.table().text(kind_.numberField) == number;
  if (!there) {
    MessageOk(QStringLiteral("삭제하려던 자료(%1)를 찾을 수 없습니다. 다른 곳에서 이미 삭제되었거나 번호가 바뀌었습니다.")
                  .arg(number.trimmed()));
    DisplayRecord();
    return;
  }
  CascadeOptions options;
  options.dataFolder = reg_.dataFolder();
  options.lockTimeoutMs = reg_.lockTimeout();
  bool deleted = false;
  {
    Question q(*this);
    deleted = DeleteMasterRecord(kind_.letter, reg_.table(), options);
  }
  if (deleted) {
    // The record count has changed, so the counter has to be worked out again.
    reg_.invalidateCounter();
    xbase::Cursor& c = reg_.table().cursor();
    try {
      // Moves on to the following record, or to the last one when the deleted record was at the
      // end. A failure of this move is ignored, as DisplayRecord reads the record next and reports
      // errors itself.
      c.next();
      if (c.eof()) c.last();
    } catch (const xbase::Error&) {
    }
  }
  DisplayRecord();
  if (deleted) recordsChanged();
}

void SiteTeamForm::SeekClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  QuickSeekResult found;
  const bool ok = kind_.letter == QLatin1Char('S') ? SearchSite(0, QString(), found) : SearchTeam(0, QString(), found);
  // The cursor moves only on a successful search, but the display is reloaded either way.
  if (ok) reg_.goToRecord(found.RecNo);
  DisplayRecord();
}

void SiteTeamForm::SortClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  // The sort window is a hook set from outside; without one the user gets a message and nothing
  // changes. AllClick works the same way with listRecords.
  if (!sortRecords) return notAvailable(QStringLiteral("정렬"));
  sortRecords(this, reg_.table());
  // The hook was given the live table, so the counter can't be assumed to hold afterwards.
  reg_.invalidateCounter();
  DisplayRecord();
}

void SiteTeamForm::AllClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (!listRecords) return notAvailable(QStringLiteral("전체목록"));
  listRecords(this, reg_.table());
  reg_.invalidateCounter();
  DisplayRecord();
}

void SiteTeamForm::MoveRecord(int step) {
  if (!opened_ || mode_ != RegisterAction::View) return;
  xbase::Cursor& c = reg_.table().cursor();
  try {
    c.skip(step);
    // Moving past the end stops on the last record instead of leaving the cursor on none.
    if (c.eof()) c.last();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  DisplayRecord();
}

void SiteTeamForm::GoFirst() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  reg_.table().cursor().first();
  DisplayRecord();
}

void SiteTeamForm::GoLast() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  reg_.table().cursor().last();
  DisplayRecord();
}

void SiteTeamForm::RefreshRecord() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  reg_.table().cursor().refresh();
  // Drops the cached counter as well, so the position shown is worked out from the refreshed
  // table.
  reg_.invalidateCounter();
  DisplayRecord();
}

// Puts the cursor on a free last line of the memo. If the last line is "abc" a new line is added;
// if it is empty or holds only spaces it is used as it is.
void SiteTeamForm::MemoFreeLine() {
  if (mode_ == RegisterAction::View) return;
  QTextCursor cursor = MemoInline->textCursor();
  cursor.movePosition(QTextCursor::End);
  if (!cursor.block().text().trimmed().isEmpty()) cursor.insertText(QStringLiteral("\n"));
  MemoInline->setTextCursor(cursor);
  MemoInline->setFocus();
}

void SiteTeamForm::MemoWindow() {
  if (!opened_ || mode_ != RegisterAction::View || shown_.recno == 0) return;
  const QString path = reg_.memoPath(edit(QString::fromLatin1(kind_.numberField))->Text());
  if (path.isEmpty()) return;
  TFormKVMemo memo(this);
  memo.SetFileName(path);
  // The large memo window takes over the width and font size of the small memo.
  memo.SetPaneWidth(MemoInline->width());
  memo.SetFontSize(MemoInline->font().pointSize());
  memo.SetWriteAtTop(false);
  {
    Question q(*this);
    memo.exec();
  }
  // Loads the record again so that text changed in the memo window appears in the small memo.
  DisplayRecord();
}

void SiteTeamForm::SmsClick() {
  if (!opened_ || mode_ != RegisterAction::View || shown_.recno == 0) return;
  try {
    // The job keeps a pointer to this local object, so source has to be declared before the job
    // and outlive Execute().
    DataSetRecordSource source(reg_.table());
    TxSMS job;
    job.SourceTable = &source;
    job.Mode = QStringLiteral("P");
    job.Name1 = reg_.table().trimmed(smsNameField());
    job.Phone1 = reg_.table().trimmed(smsPhoneField());
    job.Message.clear();
    Question q(*this);
    job.Execute();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
}

void SiteTeamForm::DocumentsClick() {
  if (!opened_ || mode_ != RegisterAction::View || shown_.recno == 0) return;
  TFormKVDoc docs(this);
  // Documents are filed under the kind's letter followed by the number as displayed: letter S and
  // number 0012 give S0012.
  docs.SetOwnerKey(QString(kind_.letter) + edit(QString::fromLatin1(kind_.numberField))->Text());
  docs.SetOwnerName(edit(QString::fromLatin1(kind_.nameField))->Text());
  Question q(*this);
  docs.exec();
}

void SiteTeamForm::CallsClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (!showCalls) return notAvailable(QStringLiteral("수신내역"));
  Question q(*this);
  showCalls(this, edit(QString::fromLatin1(kind_.numberField))->Text(), QString(kind_.letter));
}

void SiteTeamForm::LoadPicture() {
  // Allowed in View and in Edit, but not in Add, where the new record has not been stored yet.
  if (!opened_ || shown_.recno == 0 || mode_ == RegisterAction::Add) return;
  const QString key = reg_.pictureKey(edit(QString::fromLatin1(kind_.numberField))->Text());
  if (key.isEmpty()) return;
  QString file;
  {
    Question q(*this);
    file = prompter::get().openFileName(QStringLiteral("사진올리기"), QString(),
                                        FileFilter(QStringLiteral("그림 파일"), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                                                                    QStringLiteral("ico"), QStringLiteral("emf"), QStringLiteral("wmf")}));
  }
  if (file.isEmpty()) return;
  // The picture is stored at once and not by SaveClick, so cancelling an edit afterwards doesn't
  // undo it.
  const PictureStoreResult r = StoreRecordPicture(reg_.dataFolder(), key, file);
  if (r.ok) showPicture(r.path);
  if (!r.ok) {
    Question q(*this);
    MessageOk(r.error);
  }
}

void SiteTeamForm::ClearPicture() {
  if (!opened_ || shown_.recno == 0 || mode_ == RegisterAction::Add) return;
  const QString key = reg_.pictureKey(edit(QString::fromLatin1(kind_.numberField))->Text());
  {
    Question q(*this);
    if (!MessageYesNo(QStringLiteral("확실히 사진을 지우겠습니까 ?\r\r"))) return;
  }
  showPicture(QString());
  // The images are deleted straight away; CancelClick doesn't bring them back.
  if (!key.isEmpty()) DeleteRecordImages(key, reg_.dataFolder());
}

// ---- calls ----------------------------------------------------------------------

bool SiteTeamForm::whenFree(std::function<void()> fn) {
  // False tells the caller to carry on itself. True means fn has been kept for later and the
  // caller must stop. There is one slot, so a newer request replaces one that is still waiting.
  if (questions_ == 0) return false;
  deferred_ = std::move(fn);
  return true;
}

void SiteTeamForm::runDeferred() {
  // Another question may have opened between the timer being set and firing; the work then waits
  // for that one to close.
  if (questions_ > 0 || !deferred_) return;
  auto fn = std::move(deferred_);
  // The slot is emptied before the call because fn may open a question and have new work deferred,
  // which must not be wiped out afterwards.
  deferred_ = nullptr;
  fn();
}

// Goes to the record with the given number on behalf of a call. A return of true can also mean
// that the request was put off until the open question closes.
bool SiteTeamForm::ShowRecord(const QString& telephone, const QString& number) {
  const QString serial = CallSerial;
  // The serial is passed in through a member, so it is taken and cleared at once; otherwise it
  // could stick to a later, unrelated request. The deferred path puts it back before calling
  // again.
  CallSerial.clear();
  if (whenFree([this, serial, telephone, number] {
        CallSerial = serial;
        ShowRecord(telephone, number);
      }))
    return true;
  OpenedByJump = true;
  if (!opened_) return false;
  // Work in progress is saved without asking first. If the save fails, the window stays on that
  // work and the request is dropped.
  if (mode_ != RegisterAction::View && !SaveClick()) {
    Question q(*this);
    MessageOk(QStringLiteral("작업 중인 자료를 저장하지 못해 요청한 자료를 열지 않았습니다.\r\r저장하거나 취소한 후 다시 여십시오."));
    return false;
  }
  const bool found = reg_.goToNumber(number);
  DisplayRecord();
  // Set after DisplayRecord because only then does shown_.recno name the record found. If the
  // number was not found, the serial is not attached to whatever record is on screen.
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
  // Has to come first: showing a hidden window runs FormShow, which opens the register, and
  // ShowRecord gives up when the register is not open. FormShow also resets OpenedByJump, which
  // ShowRecord then sets.
  BringUp();
  CallSerial = serial;
  return ShowRecord(telephone, number);
}

bool SiteTeamForm::startNewWithPhone(const QString& telephone, const char* mobileField, const char* telephoneField) {
  const QString serial = CallSerial;
  CallSerial.clear();
  // The two field names are captured as plain pointers, so they must stay valid until the deferred
  // call runs; string literals do.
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
  if (mode_ != RegisterAction::Add) return false;
  // A number beginning 010 goes to mobileField, one beginning 02 to telephoneField. The test looks
  // at the raw text, before formatting.
  const char* field = telephone.startsWith(QLatin1String("01")) ? mobileField : telephoneField;
  edit(QString::fromLatin1(field))->SetText(FormatPhoneNumber(telephone));
  if (!serial.trimmed().isEmpty()) {
    pendingSerial_ = serial;
    // There is no record number until the new record is saved; pendingForNew_ marks the call
    // instead.
    pendingRecno_ = 0;
    pendingForNew_ = true;
  }
  return true;
}

void SiteTeamForm::highlight(const QString& telephone) {
  QStringList texts;
  // A field without an edit still adds an empty text, so index i below points at the same entry in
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
  // Setting the box from code doesn't emit clicked, so roadNameClicked doesn't try to convert the
  // address just chosen.
  CheckBoxKVM80->setChecked(road);
  edit(QString::fromLatin1(kind_.postField))->SetText(post);
  edit(QString::fromLatin1(kind_.line1Field))->SetText(line1);
  edit(QString::fromLatin1(kind_.line2Field))->SetText(line2);
  // With no area code the phone numbers stay as they are. Otherwise the code and a hyphen replace
  // the front of each area-code field, and the part CopyPadded returns is kept.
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
  // Once both the address and the post code are there, Enter simply moves on. A code of "-" counts
  // as missing: it is what trimming leaves of a mask that holds only its hyphen.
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
  // The signal arrives after the box has changed, so this is the new state and not the old one.
  const bool ticked = CheckBoxKVM80->isChecked();
  auto moveOn = [this] { CheckBoxKVM80->nextInFocusChain()->setFocus(); };
  // A stored road-name record being edited carries both addresses in shown_, so ticking and
  // unticking just swaps between them and nothing is converted.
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
  // Reached when the box was unticked or no conversion took place. Editing returns to the stored
  // address, replacing what was typed; adding has no stored address, so the typed text stays.
  if (mode_ == RegisterAction::Edit) {
    post->SetText(shown_.storedPost);
    line1->SetText(shown_.storedLine1);
    line2->SetText(shown_.storedLine2);
  }
  moveOn();
}

// ---- keys -----------------------------------------------------------------------

void SiteTeamForm::keyPressEvent(QKeyEvent* e) {
  // Catches keys that the focused widget passed on; widgets with the event filter have already
  // been through handleKey.
  if (handleKey(e)) return;
  QWidget::keyPressEvent(e);
}

// True means the key is used up and must go no further; eventFilter and keyPressEvent both depend
// on that.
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
    // Tests the Alt bit alone, so the shortcut also works with another modifier held down.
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

// Handles keys in a fixed order: Enter on particular fields first, then the window's own keys, and
// the widget itself last.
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
      // Matches only a completely empty date mask. Enter opens the picker then, and is used up
      // even if no date is chosen; on a date already filled in it passes through.
      if (watched == date && date->Text() == QLatin1String("    .  .  ")) {
        QString d = date->Text();
        Question q(*this);
        if (PickDate(d)) date->SetText(d);
        return true;
      }
      // Enter on a combo box moves to the next field, as in the other entry fields with a step of
      // their own.
      if (watched == ComboArea || qobject_cast<QComboBox*>(watched)) {
        focusNextChild();
        return true;
      }
    }
    if (watched == MemoInline && enter) return false;
    if (handleKey(key)) return true;
  } else if (e->type() == QEvent::FocusIn && mode_ != RegisterAction::View) {
    auto* field = qobject_cast<TxEdit*>(watched);
    if (field) {
      QString name;
      for (auto it = edits_.begin(); it != edits_.end(); ++it)
        if (it.value() == field) name = it.key();
      if (mobileFields().contains(name)) {
        // The zero timer lets the edit finish its own focus handling, which could otherwise
        // replace the selection. It starts at the third character and covers at most 12.
        QTimer::singleShot(0, field, [field] { field->setSelection(2, 12); });
      } else if (telephoneFields().contains(name)) {
        // A number starting with a space gets no selection; otherwise it starts at the sixth
        // character, leaving the front of the number out.
        if (!field->Text().startsWith(QLatin1Char(' ')))
          QTimer::singleShot(0, field, [field] { field->setSelection(5, 10); });
      } else if (name == QLatin1String(kind_.line2Field) && field->Text().trimmed().startsWith(QLatin1Char('('))) {
        QTimer::singleShot(0, field, [field] { field->setSelection(0, 1); });
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}
