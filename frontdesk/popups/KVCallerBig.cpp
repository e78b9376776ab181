/*
 * Shows one caller at a time in a large window that stays on top: the caller's text under an
 * optional clock on the left, the picture and memo on the right. ShowRequest shows the window
 * first, so that FormShow has read the settings, then copies the call's data and callbacks and
 * fills the panes through ShowCallerInfo. The fonts the user chose are kept apart from the smaller
 * ones that may be on display, and closing writes them back with the boxes and the window's place.
 * A picture is edited as a temporary copy by another program and reaches the caller's file when
 * the user saves it; a new caller drops the copy.
 */
#include "frontdesk/popups/KVCallerBig.h"

#include "core/lib/Clock.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/FontChange.h"
#include "core/ui/WindowSettings.h"
#include "frontdesk/popups/CallerPicture.h"
#include "frontdesk/popups/KVQuickPrt.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kRightWidth = 521;
constexpr int kPictureHeight = 465;
constexpr int kClockHeight = 76;
const QString kCaption = QStringLiteral(" 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다");
const QString kNoPicture = QStringLiteral("그림없음");
const QString kCenterSample = QStringLiteral("홍길동");
// The centre text is never made smaller than this to fit its pane.
constexpr int kMinShownFontSize = 8;
// A blank page to draw on when the caller has no picture yet.
const QSize kBlankPage(640, 480);

QString clockText() {
  return appclock::get().now().toString(QStringLiteral("yyyy.MM.dd   HH:mm:ss"));
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent, const QString& hint = {}) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Without focus a button leaves the keyboard where it was, so a click on it does not take the
  // cursor out of the memo.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QCheckBox* makeCheck(const QString& name, const QString& caption, QWidget* parent) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  c->setFocusPolicy(Qt::NoFocus);
  return c;
}

// Changes the background of a text pane alone; starting from the pane's own palette keeps its blue
// text.
void setBase(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, colour);
  w->setPalette(p);
}

// A stored corner may lie on a monitor that is no longer there. The primary screen is used then,
// and a fixed area when there is no screen at all.
QRect screenFor(const QPoint& at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

TFormKVCallerBig::TFormKVCallerBig(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormKVCallerBig"));
  setWindowFlag(Qt::Window, true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowTitle(kCaption);
  setFont(QFont(QStringLiteral("굴림체"), 9));
  buildWindow();
  // The result says whether the desktop took the file; SpeedButtonEditPictureClick starts no edit
  // when it is false.
  OnOpenPicture = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  TimerClock = new QTimer(this);
  TimerClock->setObjectName(QStringLiteral("TimerClock"));
  // One tick a second matches the seconds shown. The timer is not started here: ApplyClockOption
  // does that when the box is on.
  TimerClock->setInterval(1000);
  connect(TimerClock, &QTimer::timeout, this, [this] { showClock(); });
  resize(1022, 768);
}

TFormKVCallerBig::~TFormKVCallerBig() = default;

// Creates the controls first and connects them afterwards, since the connected handlers use
// several of them at once. The left column takes all spare width while the right one is fixed, so
// widening the window gives the caller's text more room.
void TFormKVCallerBig::buildWindow() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  root->setSpacing(2);
  auto* body = new QHBoxLayout;
  body->setSpacing(2);

  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  PanelTime = new QLabel(this);
  PanelTime->setObjectName(QStringLiteral("PanelTime"));
  PanelTime->setAlignment(Qt::AlignCenter);
  PanelTime->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // big letters never widen the window
  PanelTime->setMinimumWidth(1);
  PanelTime->setAutoFillBackground(true);
  QPalette white = PanelTime->palette();
  white.setColor(QPalette::Window, Qt::white);
  PanelTime->setPalette(white);
  // Turns the right click into a signal in place of a menu, which is how the font chooser opens
  // for the clock and, below, for the centre text.
  PanelTime->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PanelTime, &QWidget::customContextMenuRequested, this, [this] { ChooseFont(true); });
  MemoCID = new QTextEdit(this);
  MemoCID->setObjectName(QStringLiteral("MemoCID"));
  MemoCID->setReadOnly(true);
  // Lines are centred across the pane and never broken.
  MemoCID->setLineWrapMode(QTextEdit::WidgetWidth);
  MemoCID->setWordWrapMode(QTextOption::NoWrap);
  // A bar that is always there keeps the viewport's width the same for short and long texts, so
  // the room fitCentreText measures does not change with the number of lines.
  MemoCID->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette blue = MemoCID->palette();
  blue.setColor(QPalette::Text, Qt::blue);
  MemoCID->setPalette(blue);
  MemoCID->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(MemoCID, &QWidget::customContextMenuRequested, this, [this] { ChooseFont(false); });
  // The pane would get Enter and Esc before the window does; the filter sees them first and closes
  // the window.
  MemoCID->installEventFilter(this);
  left->addWidget(PanelTime);
  left->addWidget(MemoCID, 1);
  body->addLayout(left, 1);

  Panel_Memo_Image = new QWidget(this);
  Panel_Memo_Image->setObjectName(QStringLiteral("Panel_Memo_Image"));
  Panel_Memo_Image->setFixedWidth(kRightWidth);
  auto* right = new QVBoxLayout(Panel_Memo_Image);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(2);
  Panel_Image = new QWidget(Panel_Memo_Image);
  Panel_Image->setObjectName(QStringLiteral("Panel_Image"));
  Panel_Image->setFixedHeight(kPictureHeight);
  auto* pictureLayout = new QVBoxLayout(Panel_Image);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureLayout->setSpacing(2);
  OleContainerImage = new QLabel(Panel_Image);
  OleContainerImage->setObjectName(QStringLiteral("OleContainerImage"));
  OleContainerImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  OleContainerImage->setMinimumSize(1, 1);
  // Ignoring the size hint stops a large unscaled picture from pushing the pane wider or higher.
  OleContainerImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  LabelNoPicture = new QLabel(kNoPicture, Panel_Image);
  LabelNoPicture->setObjectName(QStringLiteral("LabelNoPicture"));
  LabelNoPicture->setAlignment(Qt::AlignCenter);
  // The label also carries the reason why a picture could not be read, which may be longer than
  // the pane is wide.
  LabelNoPicture->setWordWrap(true);
  LabelNoPicture->setFrameShape(QFrame::StyledPanel);
  auto* pictureButtons = new QHBoxLayout;
  CheckBoxMode = makeCheck(QStringLiteral("CheckBoxMode"), QStringLiteral("화면크기에 맞춤"), Panel_Image);
  CheckBoxMode->setChecked(true);
  SpeedButtonEditPicture = makeButton(QStringLiteral("SpeedButtonEditPicture"), QStringLiteral("그림편집[F9]"),
                                      Panel_Image, QStringLiteral("그림판으로 편집합니다."));
  SpeedButtonSavePicture =
      makeButton(QStringLiteral("SpeedButtonSavePicture"), QStringLiteral("그림저장[F10]"), Panel_Image);
  SpeedButtonCancelPicture =
      makeButton(QStringLiteral("SpeedButtonCancelPicture"), QStringLiteral("저장취소"), Panel_Image);
  pictureButtons->addWidget(CheckBoxMode);
  pictureButtons->addStretch(1);
  pictureButtons->addWidget(SpeedButtonEditPicture);
  pictureButtons->addWidget(SpeedButtonSavePicture);
  pictureButtons->addWidget(SpeedButtonCancelPicture);
  pictureLayout->addWidget(OleContainerImage, 1);
  pictureLayout->addWidget(LabelNoPicture, 1);
  pictureLayout->addLayout(pictureButtons);
  right->addWidget(Panel_Image);

  MemoCall = new QPlainTextEdit(Panel_Memo_Image);
  MemoCall->setObjectName(QStringLiteral("MemoCall"));
  MemoCall->setFont(QFont(QStringLiteral("굴림체"), 11));
  MemoCall->setAttribute(Qt::WA_InputMethodEnabled, true);
  QPalette memo = MemoCall->palette();
  memo.setColor(QPalette::Text, Qt::blue);
  MemoCall->setPalette(memo);
  // The filter is what notices typing and focus in the memo and starts the editing state.
  MemoCall->installEventFilter(this);
  MemoCall->setMinimumHeight(40);
  auto* memoButtons = new QHBoxLayout;
  SpeedButtonMemoSave = makeButton(QStringLiteral("SpeedButtonMemoSave"), QStringLiteral("메모저장[F11]"), this);
  SpeedButtonMemoCancel = makeButton(QStringLiteral("SpeedButtonMemoCancel"), QStringLiteral("메모취소"), this);
  memoButtons->addStretch(1);
  memoButtons->addWidget(SpeedButtonMemoSave);
  memoButtons->addWidget(SpeedButtonMemoCancel);
  right->addWidget(MemoCall, 1);
  right->addLayout(memoButtons);
  body->addWidget(Panel_Memo_Image);
  root->addLayout(body, 1);

  auto* bottom = new QHBoxLayout;
  SpeedButtonInfo = makeButton(QStringLiteral("SpeedButtonInfo"), QStringLiteral("고객정보[F3]"), this,
                               QStringLiteral("해당 고객번호의 고객정보로 이동합니다."));
  SpeedButtonPrint = makeButton(QStringLiteral("SpeedButtonPrint"), QStringLiteral("출력[F7]"), this,
                                QStringLiteral("화면의 내용을 프린터로 출력합니다."));
  SpeedButtonClose = makeButton(QStringLiteral("SpeedButtonClose"), QStringLiteral("닫기[Esc]"), this);
  CheckBox_INF = makeCheck(QStringLiteral("CheckBox_INF"), QStringLiteral("고객정보"), this);
  CheckBox_ADR = makeCheck(QStringLiteral("CheckBox_ADR"), QStringLiteral("고객주소"), this);
  CheckBox_TIM = makeCheck(QStringLiteral("CheckBox_TIM"), QStringLiteral("현재시간"), this);
  CheckBox_PIC = makeCheck(QStringLiteral("CheckBox_PIC"), QStringLiteral("그림보여주기"), this);
  CheckBox_RGH = makeCheck(QStringLiteral("CheckBox_RGH"), QStringLiteral("우측화면감추기"), this);
  bottom->addWidget(SpeedButtonInfo);
  bottom->addWidget(SpeedButtonPrint);
  bottom->addWidget(SpeedButtonClose);
  bottom->addStretch(1);
  for (QCheckBox* c : {CheckBox_INF, CheckBox_ADR, CheckBox_TIM, CheckBox_PIC, CheckBox_RGH}) bottom->addWidget(c);
  root->addLayout(bottom);

  connect(SpeedButtonInfo, &QPushButton::clicked, this, [this] { SpeedButtonInfoClick(); });
  connect(SpeedButtonPrint, &QPushButton::clicked, this, [this] { SpeedButtonPrintClick(); });
  connect(SpeedButtonClose, &QPushButton::clicked, this, [this] { close(); });
  connect(SpeedButtonEditPicture, &QPushButton::clicked, this, [this] { SpeedButtonEditPictureClick(); });
  connect(SpeedButtonSavePicture, &QPushButton::clicked, this, [this] { SpeedButtonSavePictureClick(); });
  connect(SpeedButtonCancelPicture, &QPushButton::clicked, this, [this] { SpeedButtonCancelPictureClick(); });
  connect(SpeedButtonMemoSave, &QPushButton::clicked, this, [this] { SpeedButtonMemoSaveClick(); });
  connect(SpeedButtonMemoCancel, &QPushButton::clicked, this, [this] { SpeedButtonMemoCancelClick(); });
  // Only a click by the user acts (settings applied on show set the boxes quietly).
  connect(CheckBox_INF, &QCheckBox::clicked, this, [this] { ComposeCallerText(); });
  connect(CheckBox_ADR, &QCheckBox::clicked, this, [this] { ComposeCallerText(); });
  connect(CheckBox_TIM, &QCheckBox::clicked, this, [this] { ApplyClockOption(); });
  connect(CheckBox_PIC, &QCheckBox::clicked, this, [this] { LoadCallerPicture(); });
  connect(CheckBox_RGH, &QCheckBox::clicked, this, [this] { LoadCallerPicture(); });
  connect(CheckBoxMode, &QCheckBox::clicked, this, [this] { applyPictureMode(); });

  SpeedButtonSavePicture->setEnabled(false);
  SpeedButtonCancelPicture->setEnabled(false);
  SpeedButtonMemoSave->setEnabled(false);
  SpeedButtonMemoCancel->setEnabled(false);
  // Starts with no picture, so that exactly one of the picture and the "그림없음" label is visible.
  showPicture({}, false, {});
}

// ---- show and close --------------------------------------------------------------

void TFormKVCallerBig::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimized window is
  // restored. Reading the settings then would throw away the place and the boxes changed since the
  // window opened.
  if (!event->spontaneous()) FormShow();
}

void TFormKVCallerBig::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  showClock();
  applySettings(ReadBigSettings(BigSettingsPath()));
  // Comes after ApplyFormColor, because the memo's resting background is the window colour in
  // force at that moment.
  setBase(MemoCall, palette().color(QPalette::Window));
}

void TFormKVCallerBig::applySettings(const BigSettings& s) {
  for (auto [box, on] : {std::pair{CheckBox_INF, s.INF}, std::pair{CheckBox_ADR, s.ADR},
                         std::pair{CheckBox_TIM, s.TIM}, std::pair{CheckBox_PIC, s.PIC}})
    box->setChecked(on);
  QFont top(s.FNameTop, s.FSizeTop);
  top.setBold(true);
  // Keeps the size the user chose. The label itself may carry a smaller font after fitClockText,
  // and storing that one would shrink the setting for good.
  clockFont_ = top;
  fitClockText();
  QFont centre(s.FNameCenter, s.FSizeCenter);
  centre.setBold(true);
  centreFont_ = centre;
  fitCentreText();
  applyPaneSizes();  // the panes first: the window's smallest size depends on them
  ApplyClockOption();
  // Has the layout work out its new smallest size now rather than at the next event, so the resize
  // below is not held to the old one.
  layout()->activate();
  // BigGeometry takes top before left, QPoint left before top. The stored corner picks the screen,
  // and placed_ is the place and size after fitting to it.
  placed_ = PlaceBigWindow({s.FormTop, s.FormLeft, s.FormHeight, s.FormWidth}, screenFor(QPoint(s.FormLeft, s.FormTop)));
  move(placed_.left, placed_.top);
  resize(placed_.width, placed_.height);
  // From here on the controls hold real settings; before this closeEvent writes nothing, so that
  // initial values cannot replace those in the file.
  settingsLoaded_ = true;
}

// Gathers what applySettings sets, so a new setting has to be added to both. CheckBox_RGH is not
// among them: hiding the right side is not stored.
BigSettings TFormKVCallerBig::currentSettings() const {
  BigSettings s;
  s.INF = CheckBox_INF->isChecked();
  s.ADR = CheckBox_ADR->isChecked();
  s.TIM = CheckBox_TIM->isChecked();
  s.PIC = CheckBox_PIC->isChecked();
  // Name and size come from the chosen fonts, not from the labels, whose fonts may have been made
  // smaller to fit.
  s.FNameTop = clockFont_.family();
  s.FSizeTop = clockFont_.pointSize();
  s.FNameCenter = centreFont_.family();
  s.FSizeCenter = centreFont_.pointSize();
  // y() and x() are the corner with the window frame, height() and width() the inside without it.
  // That is what move() and resize() expect, so an unchanged window is stored with the same
  // numbers.
  s.FormTop = y();
  s.FormLeft = x();
  s.FormHeight = height();
  s.FormWidth = width();
  return s;
}

void TFormKVCallerBig::closeEvent(QCloseEvent* event) {
  // A closed window needs no ticking clock; the next show starts it again through ApplyClockOption
  // when the box is on.
  TimerClock->stop();
  if (settingsLoaded_) WriteBigSettings(BigSettingsPath(), currentSettings());
  QWidget::closeEvent(event);
}

void TFormKVCallerBig::showClock() {
  PanelTime->setText(clockText());
  // Fitted at each tick, since the digits of a proportional font can change the width of the text.
  fitClockText();
}

void TFormKVCallerBig::ApplyClockOption() {
  if (CheckBox_TIM->isChecked()) {
    PanelTime->setFixedHeight(kClockHeight);
    PanelTime->show();
    // Sets the time at once; otherwise an old time would stand there until the first tick a second
    // later.
    showClock();
    TimerClock->start();
  } else {
    PanelTime->setFixedHeight(0);
    PanelTime->hide();
    TimerClock->stop();
  }
}

// ---- a call ----------------------------------------------------------------------

void TFormKVCallerBig::ShowRequest(const BigCallerRequest& r) {
  // show() alone leaves a minimized window minimized, so it is restored first.
  if (isMinimized()) showNormal();
  show();  // the settings are read when it was hidden
  raise();
  activateWindow();
  // Copied before ShowCallerInfo, which reads these members and calls OnLoadMemo.
  MemoAtTop = r.MemoAtTop;
  CallTele = r.CallTele;
  CallAddress = r.CallAddress;
  CallCustomerNumber = r.CallCustomerNumber;
  CallMode = r.CallMode;
  CallLine = r.CallLine;
  CallSerial = r.CallSerial;
  // The callbacks belong to this call and replace the previous caller's, empty ones included, so
  // that a button cannot act on the earlier record.
  OnShowCustomer = r.OpenRecord;
  OnNewCustomer = r.NewCustomer;
  OnLoadMemo = r.LoadMemo;
  OnSaveMemo = r.SaveMemo;
  ShowCallerInfo(r.Number, r.Description);
}

bool TFormKVCallerBig::hasCustomer() const { return !CallCustomerNumber.trimmed().isEmpty(); }

// Right-aligns the trimmed number in ten characters: "123" gets seven fill characters in front.
// OnShowCustomer and OnSaveMemo receive this form, OnLoadMemo the number as it came with the call.
QString TFormKVCallerBig::paddedCustomerNumber() const { return PadLeft(CallCustomerNumber.trimmed(), 10); }

void TFormKVCallerBig::ShowCallerInfo(const QString& numberText, const QString& description) {
  // The fixed part of the centre text, kept in a member so that a click on a check box can compose
  // the text again without the description.
  CallText = numberText.trimmed() + QStringLiteral("\r\n") + CallerNameLine(description);
  InfoLine = CallerInfoLine(description);
  ComposeCallerText();
  LoadCallerMemo();
  // Ends an editing state left from the previous caller, or one started by the focus entering the
  // memo while the window came up.
  setMemoEditing(false);
  // A new caller: a picture being edited for the previous one is dropped.
  endPictureEdit();
  // Has to follow endPictureEdit: while editPath_ is set, LoadCallerPicture returns without
  // looking for the new caller's file.
  LoadCallerPicture();
  SpeedButtonInfo->setEnabled(true);
  // One button serves both cases: it opens the record of a known customer or starts a new one. It
  // is off when the call brought no callback for its case, and F3 obeys the same state.
  if (hasCustomer()) {
    SpeedButtonInfo->setText(QStringLiteral("고객정보[F3]"));
    SpeedButtonInfo->setEnabled(bool(OnShowCustomer));
  } else {
    SpeedButtonInfo->setText(QStringLiteral("신규고객[F3]"));
    SpeedButtonInfo->setEnabled(bool(OnNewCustomer));
  }
}

void TFormKVCallerBig::ComposeCallerText() {
  // The leading :: selects the free function of BigCallerText.h; inside the class the plain name
  // means this method.
  const QString text =
      ::ComposeCallerText(CallText, InfoLine, CallAddress, CheckBox_INF->isChecked(), CheckBox_ADR->isChecked());
  // Each line becomes one text block, the unit that is centred below and sized separately in
  // fitCentreText.
  MemoCID->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  QTextCursor all(MemoCID->document());
  // Alignment belongs to the blocks, so it is set over the whole document again after the text has
  // been replaced.
  all.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  all.mergeBlockFormat(centred);
  fitCentreText();
}

void TFormKVCallerBig::LoadCallerMemo() {
  if (!OnLoadMemo) return;
  // The callback is foreign code reached from Qt event handling, where an exception must not
  // escape; it is caught here and shown to the user.
  try {
    OnLoadMemo(MemoCall, CallCustomerNumber, CallMode);
  } catch (const std::exception& e) {
    tellFailure(e);
  }
}

void TFormKVCallerBig::tellFailure(const std::exception& e) {
  MessageOk(QStringLiteral("처리하는 중에 문제가 발생하였습니다.\r\n") + QString::fromUtf8(e.what()));
}

// ---- the record ------------------------------------------------------------------

void TFormKVCallerBig::SpeedButtonInfoClick() {
  try {
    // The same test as in ShowCallerInfo, so the action matches the button's caption.
    if (hasCustomer()) {
      if (OnShowCustomer) OnShowCustomer(QString(), QString(), paddedCustomerNumber(), CallMode, CallLine, CallSerial);
    } else if (OnNewCustomer) {
      OnNewCustomer(CallTele, CallLine, CallSerial);
    }
  } catch (const std::exception& e) {
    tellFailure(e);
  }
}

// ---- keys ------------------------------------------------------------------------

void TFormKVCallerBig::keyPressEvent(QKeyEvent* event) {
  // Keys arrive here when the control with the focus did not use them. Enter typed in the memo
  // therefore makes a new line there and does not close the window.
  switch (event->key()) {
    case Qt::Key_F3:
      if (SpeedButtonInfo->isEnabled()) SpeedButtonInfoClick();
      break;
    case Qt::Key_F11:
      if (SpeedButtonMemoSave->isEnabled()) SpeedButtonMemoSaveClick();
      break;
    case Qt::Key_F9:
      SpeedButtonEditPictureClick();
      break;
    case Qt::Key_F7:
      SpeedButtonPrintClick();
      break;
    // F10 and F9 call their handlers without looking at a button: the save handler returns when no
    // edit is open, and the edit handler tells the user when there is no customer.
    case Qt::Key_F10:
      SpeedButtonSavePictureClick();
      break;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // 닫기 is the default and the cancel button: keys no control took close the window.
      close();
      break;
    default:
      QWidget::keyPressEvent(event);
      // Returns before accept(), so the base class decides what becomes of a key not handled here.
      return;
  }
  event->accept();
}

bool TFormKVCallerBig::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MemoCall) {
    // The first key pressed in the memo of a known customer starts the editing state. The event is
    // passed on afterwards, so that key still reaches the text.
    if (event->type() == QEvent::KeyPress && !SpeedButtonMemoSave->isEnabled() && hasCustomer()) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // F11 and Esc are commands, not input; without this test F11 would start an edit merely to
      // save it.
      if (key != Qt::Key_F11 && key != Qt::Key_Escape) setMemoEditing(true);
    } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F11 &&
               SpeedButtonMemoSave->isEnabled()) {
      // When the key press has already saved, the button is off and this release does nothing, so
      // one stroke of F11 does not save twice.
      SpeedButtonMemoSaveClick();
    } else if (event->type() == QEvent::FocusIn && OnLoadMemo && !SpeedButtonMemoSave->isEnabled()) {
      // Reached when the focus enters while no edit is open. Coming back to the memo during an
      // edit adds no further line.
      setMemoEditing(true);
      QTextCursor cursor(MemoCall->document());
      if (MemoAtTop) {
        // A new cursor stands at the start of the document. With "A" on the first line a block is
        // inserted, giving an empty line above "A"; a first line that is already blank is used as
        // it is.
        if (!MemoCall->document()->firstBlock().text().trimmed().isEmpty()) cursor.insertBlock();
        cursor.movePosition(QTextCursor::Start);
      } else {
        cursor.movePosition(QTextCursor::End);
        // At the end a new line is added each time, even when the last one is blank.
        cursor.insertBlock();
      }
      MemoCall->setTextCursor(cursor);
    }
  } else if (watched == MemoCID && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      close();
      // Handled here, so the key does not go on to the pane.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- the memo pane ---------------------------------------------------------------

void TFormKVCallerBig::setMemoEditing(bool editing) {
  // White marks a memo being edited, the window colour one at rest.
  setBase(MemoCall, editing ? QColor(Qt::white) : palette().color(QPalette::Window));
  // The enabled state of the save button is itself the editing flag: eventFilter, F11 and the
  // print method read it. Switching the button anywhere else would change what they do.
  SpeedButtonMemoSave->setEnabled(editing);
  SpeedButtonMemoCancel->setEnabled(editing);
}

void TFormKVCallerBig::SpeedButtonMemoSaveClick() {
  try {
    if (OnSaveMemo) OnSaveMemo(MemoCall, paddedCustomerNumber(), CallMode);
  } catch (const std::exception& e) {
    tellFailure(e);
    return;  // the edit stays, to be saved again
  }
  setMemoEditing(false);
  // Not reached when the save threw, so the log window does not show a memo whose saving failed.
  if (OnMemoSaved) OnMemoSaved(MemoCall->toPlainText());
}

void TFormKVCallerBig::SpeedButtonMemoCancelClick() {
  setMemoEditing(false);
  // The typed text is undone by loading the memo again; no copy of the earlier text is kept here.
  LoadCallerMemo();
}

// ---- fonts -----------------------------------------------------------------------

void TFormKVCallerBig::ChooseFont(bool top) {
  TFormFontChange chooser(this);
  // Starts from the chosen font, not from the one on display, which may have been made smaller.
  QFont font = top ? clockFont_ : centreFont_;
  chooser.SampleText = top ? appclock::get().today().toString(QStringLiteral("yyyy.MM.dd")) : kCenterSample;
  chooser.FontName = font.family();
  chooser.FontSizeText = QString::number(font.pointSize());
  if (chooser.exec() != QDialog::Accepted) return;
  // A size outside kBigFontMin to kBigFontMax, such as 0 or 250, leaves the old size, and a blank
  // name the old family. The new font is written to the settings file when the window closes.
  const int size = StrToIntLenient(chooser.chosenSizeText());
  if (!chooser.chosenFontName().trimmed().isEmpty()) font.setFamily(chooser.chosenFontName().trimmed());
  if (size >= kBigFontMin && size <= kBigFontMax) font.setPointSize(size);
  if (top) {
    clockFont_ = font;
    fitClockText();
  } else {
    centreFont_ = font;
    fitCentreText();
  }
}

namespace {

// The font for a text in room pixels: the chosen one, made smaller when the text
// would not fit (never below kMinShownFontSize).
QFont fittedFont(const QFont& chosen, const QString& text, int room) {
  QFont font = chosen;
  const int width = QFontMetrics(chosen).horizontalAdvance(text);
  // The size shrinks in proportion to the width: 36 points, a text 1200 pixels wide and 800 pixels
  // of room give 36 * 800 / 1200 = 24. A room of 0 or less, as in a pane without a width, keeps
  // the chosen font.
  if (room > 0 && width > room)
    font.setPointSize(std::max(kMinShownFontSize, std::min(chosen.pointSize(), int(chosen.pointSizeF() * room / width))));
  return font;
}

}  // namespace

void TFormKVCallerBig::fitCentreText() {
  // Each line in the chosen font, a line that would not fit the pane made smaller:
  // the caller's number and name stay big, a long address is still seen whole.
  if (MemoCID->font() != centreFont_) MemoCID->setFont(centreFont_);
  // The usable width is the viewport less the document's margin on both sides and 4 spare pixels:
  // 500 wide with a margin of 4 leaves 488.
  const int room = MemoCID->viewport()->width() - 2 * int(MemoCID->document()->documentMargin()) - 4;
  for (QTextBlock block = MemoCID->document()->firstBlock(); block.isValid(); block = block.next()) {
    // Measured from centreFont_ each time, not from the size now in the block, so a line grows
    // back when the pane gets wider.
    const QFont font = fittedFont(centreFont_, block.text(), room);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat size;
    size.setFontPointSize(font.pointSize());
    cursor.mergeCharFormat(size);
    // An empty line has no characters to carry a size; its height follows the block's own
    // character format. The blank line ComposeCallerText puts in front when the address is off
    // depends on this.
    cursor.mergeBlockCharFormat(size);
  }
}

void TFormKVCallerBig::fitClockText() {
  // Also starts from the chosen font, so the clock regains its size in a wider window; 8 pixels
  // are kept free.
  PanelTime->setFont(fittedFont(clockFont_, PanelTime->text(), PanelTime->width() - 8));
}

void TFormKVCallerBig::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // After the layout has given the panes their new sizes.
  QTimer::singleShot(0, this, [this] {
    // The timer has this window as its context, so the call is dropped when the window is
    // destroyed before it runs.
    fitCentreText();
    fitClockText();
  });
}

// ---- the picture -----------------------------------------------------------------

bool TFormKVCallerBig::applyPaneSizes() {
  Panel_Memo_Image->setFixedWidth(CheckBox_RGH->isChecked() ? 0 : kRightWidth);
  Panel_Memo_Image->setVisible(!CheckBox_RGH->isChecked());
  // The width was just fixed at 0 or kRightWidth (521), so this is true exactly when the right
  // side is hidden. The picture pane is then left as it is.
  if (Panel_Memo_Image->maximumWidth() < 500) return false;
  const bool shown = CheckBox_PIC->isChecked();
  Panel_Image->setFixedHeight(shown ? kPictureHeight : 0);
  Panel_Image->setVisible(shown);
  // The result says whether the picture pane is to be seen; LoadCallerPicture reads no file when
  // it is not.
  return shown;
}

void TFormKVCallerBig::LoadCallerPicture() {
  if (!applyPaneSizes()) return;
  if (!editPath_.isEmpty()) return;  // the copy being edited stays on the pane
  const CallerPictureFile file = ChooseCallerPicture(GetDataFolder(), CallCustomerNumber, CallMode);
  // Kept even when no such file exists yet: it is where SpeedButtonSavePictureClick writes the
  // edited picture.
  PicturePath = file.path;
  if (!hasCustomer() || file.path.isEmpty()) {
    showPicture({}, false, {});
  } else {
    // Again the free function, this time of CallerPicture.h; the plain name would be this method.
    const CallerPictureLoad load = ::LoadCallerPicture(file.path);
    showPicture(load.image, CallerPictureStretched(GetDataFolder(), file.stretchKey), load.problem);
  }
  SpeedButtonSavePicture->setEnabled(false);
  SpeedButtonCancelPicture->setEnabled(false);
}

void TFormKVCallerBig::showPicture(const QImage& image, bool stretched, const QString& problem) {
  // Kept at its full size, so that changing the display mode starts from the original and an edit
  // begins with the whole picture.
  picture_ = image;
  pictureProblem_ = problem;
  const bool has = !image.isNull();
  OleContainerImage->setVisible(has);
  LabelNoPicture->setVisible(!has);
  LabelNoPicture->setText(problem.isEmpty() ? kNoPicture : kNoPicture + QStringLiteral("\n\n") + problem);
  if (has) {
    // Setting the box by code does not emit clicked, so the mode is applied by the call that
    // follows.
    CheckBoxMode->setChecked(stretched);
    applyPictureMode();
  } else {
    OleContainerImage->clear();
  }
}

void TFormKVCallerBig::applyPictureMode() {
  // The box can be clicked while no picture is shown.
  if (picture_.isNull()) return;
  OleContainerImage->setScaledContents(CheckBoxMode->isChecked());  // stretched to the pane, or unscaled and clipped
  OleContainerImage->setPixmap(QPixmap::fromImage(picture_));
}

void TFormKVCallerBig::endPictureEdit() {
  // An empty editPath_ means that no edit is open; LoadCallerPicture and the save handler go by
  // it.
  editPath_.clear();
  // Destroying the QTemporaryDir removes the folder together with the edited copy, so what is to
  // be kept must have been saved before.
  editFolder_.reset();
  SpeedButtonSavePicture->setEnabled(false);
  SpeedButtonCancelPicture->setEnabled(false);
}

void TFormKVCallerBig::SpeedButtonEditPictureClick() {
  // A picture belongs to a caller: without a customer number there is no file of
  // one's own to keep it in.
  if (!hasCustomer() || PicturePath.isEmpty()) {
    MessageOk(QStringLiteral("고객번호가 없는 전화는 그림을 편집할 수 없습니다."));
    return;
  }
  // Held in a local pointer at first: each early return below removes the folder again and leaves
  // an edit already open untouched.
  auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("quorvela-picture-XXXXXX")));
  if (!folder->isValid()) {
    MessageOk(QStringLiteral("그림을 편집할 임시 파일을 만들 수 없습니다.\r\n") + folder->errorString());
    return;
  }
  // The ending .png lets the desktop choose a picture program; the caller's own file ends in .OLE.
  const QString copy = folder->filePath(folderentry::cleaned(CallCustomerNumber.trimmed()) + QStringLiteral(".png"));
  // The edit starts from the picture on the pane. Without one, or when the file could not be
  // shown, a blank white page is used.
  QImage page = picture_;
  if (page.isNull()) {
    page = QImage(kBlankPage, QImage::Format_RGB32);
    page.fill(Qt::white);
  }
  QString error;
  if (!SaveCallerPicture(page, copy, &error)) {
    MessageOk(error);
    return;
  }
  // The copy has to be complete on disk before the other program is asked to open it.
  if (!OnOpenPicture || !OnOpenPicture(copy)) {
    MessageOk(QStringLiteral("그림을 편집할 프로그램을 열 수 없습니다.\r\n") + copy);
    return;
  }
  // The new edit takes effect here. If another was open, its folder and copy are deleted by this
  // assignment.
  editFolder_ = std::move(folder);
  editPath_ = copy;
  // The pane is opened even when CheckBox_PIC is off, because the buttons that save or cancel the
  // edit are on it.
  Panel_Image->setFixedHeight(kPictureHeight);
  Panel_Image->show();
  // Passing the box's own state keeps the display mode, as showPicture would otherwise set it.
  showPicture(page, CheckBoxMode->isChecked(), {});
  SpeedButtonSavePicture->setEnabled(true);
  SpeedButtonCancelPicture->setEnabled(true);
}

void TFormKVCallerBig::SpeedButtonSavePictureClick() {
  if (editPath_.isEmpty()) return;  // saves only what 그림편집 opened
  // The other program wrote to the copy, so the result is read from disk; picture_ still holds the
  // page as it was when the edit began.
  const CallerPictureLoad edited = ::LoadCallerPicture(editPath_);
  if (edited.image.isNull()) {
    MessageOk(QStringLiteral("편집한 그림을 읽을 수 없어 저장하지 않았습니다.\r\n") +
              (edited.problem.isEmpty() ? QStringLiteral("그림 파일이 없습니다.") : edited.problem));
    // The edit stays open, so the user can save in the picture program and press the button again.
    return;
  }
  // A file that cannot be shown here (the earlier system's, or damaged) is replaced
  // only when the user says so.
  const CallerPictureLoad current = ::LoadCallerPicture(PicturePath);
  // A missing file reports no problem and is created without a question; a readable picture is
  // replaced without one too.
  if (!current.problem.isEmpty() &&
      !MessageYesNo(QStringLiteral("지금 있는 그림 파일은 이 프로그램에서 읽을 수 없습니다.\r\n") + current.problem +
                    QStringLiteral("\r\n\r\n편집한 그림으로 바꾸겠습니까 ?")))
    return;
  QString error;
  // Written from the decoded image, so the file holds PNG whatever format the other program left
  // in the copy.
  if (!SaveCallerPicture(edited.image, PicturePath, &error)) {
    MessageOk(QStringLiteral("그림을 저장하지 못했습니다.\r\n") + error);
    return;
  }
  // The edit has to end first, or LoadCallerPicture would keep the copy on the pane. The caller's
  // file is then read back, so the pane shows what was really stored.
  endPictureEdit();
  LoadCallerPicture();
}

void TFormKVCallerBig::SpeedButtonCancelPictureClick() {
  // The same order as after a save; the caller's file was never touched, so loading it brings the
  // earlier picture back.
  endPictureEdit();
  LoadCallerPicture();
}

// ---- print -----------------------------------------------------------------------

void TFormKVCallerBig::SpeedButtonPrintClick() {
  // The memo is given a white background for the picture of the window, then the colour that fits
  // its editing state.
  setBase(MemoCall, Qt::white);
  const QImage image = grab().toImage();
  setBase(MemoCall, SpeedButtonMemoSave->isEnabled() ? QColor(Qt::white) : palette().color(QPalette::Window));
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image);  // it stays there
  // The clipboard has the image by now, so the key is of use even without a print window.
  if (!QuickPrint) return;
  // The print window takes the image from this field, so it is set before PrintFormImage is
  // called.
  QuickPrint->QRImage1 = image;
  QuickPrint->PrintFormImage();
  QuickPrint->close();
}
