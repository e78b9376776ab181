/*
 * Keeps a register of consultations: a list over one table, boxes showing the current record, and
 * commands that add, change, filter, print and exchange records. The title of the record box is
 * the mode, and enterViewMode and enterEditMode switch the boxes, buttons and timer to match it.
 * The list, the boxes and the dialogs share the table front_ and its cursor, so commands note the
 * shown record number first and select it again afterwards. A timer rereads the list when the
 * record count changes, but stands back while an entry is edited or a Command object is alive. The
 * table is opened on show, and the model releases it before it is closed.
 */
#include "frontdesk/KVFront.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/NumberText.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/FontChange.h"
#include "core/ui/GridFont.h"
#include "core/ui/GridLayout.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "core/ui/xTable.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "frontdesk/ConsultationFilters.h"
#include "frontdesk/ConsultationListModel.h"
#include "frontdesk/ConsultationRecord.h"
#include "frontdesk/KVFrontComp.h"
#include "frontdesk/KVFrontImport.h"
#include "frontdesk/KVFrontScope.h"
#include "frontdesk/KVFrontSeek.h"
#include "frontdesk/KVFrontSet.h"
#include "frontdesk/KVFrontSettings.h"
#include "frontdesk/KVFrontSort.h"
#include "frontdesk/KVPrt3L.h"
#include "sms/DataSetRecordSource.h"
#include "sms/TxSMS.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kKey = QStringLiteral("KVFrontx2");  // settings section, position key, grid layout
// These captions double as mode values. editing() is true for any title of the record box other
// than kView, so the title must be set from these constants alone.
const QString kView = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");
const QColor kGrey(0xEB, 0xEB, 0xEB);
const QString kEmptyDate = QString::fromLatin1(kEmptyDateText);

// Replaces CR LF pairs before lone CRs; the other order would turn each pair into two line breaks.
// "a\r\nb\rc" becomes "a\nb\nc".
QString memoForBox(const QString& stored) {
  QString t = stored;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// Reduces line ends to LF first, so a CR LF already present does not grow a second CR. "a\r\nb\nc"
// becomes "a\r\nb\r\nc".
QString memoForTable(const QString& box) {
  QString t = box;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

// A label that opens a pick list when clicked.
class PickLabel : public QLabel {
 public:
  PickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
      : QLabel(text, parent), onClick_(std::move(onClick)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (onClick_) onClick_();
    QLabel::mousePressEvent(e);
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

// Held while a command works on the table: the 3-second check waits meanwhile.
class TFormKVFront::Command {
 public:
  // Counts depth instead of setting a flag, so with nested holders the timer resumes only after
  // the last one goes. The destructor covers early returns and exceptions.
  explicit Command(TFormKVFront& w) : w_(w) { ++w_.commandDepth_; }
  ~Command() { --w_.commandDepth_; }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

 private:
  TFormKVFront& w_;
};

TFormKVFront::TFormKVFront(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormKVFront"));
  setWindowTitle(QStringLiteral(" 상담관리"));
  // The order matters: the menu and the keys attach to the grid and buttons that build() creates,
  // and enterViewMode touches them all. The table is still closed here, so the commands start
  // disabled until the first show.
  build();
  buildMenu();
  buildKeys();
  TimerFront = new QTimer(this);
  TimerFront->setInterval(3000);
  connect(TimerFront, &QTimer::timeout, this, &TFormKVFront::TimerFrontTimer);
  resize(frontsettings::kMinWidth, 640);
  enterViewMode();
}

TFormKVFront::~TFormKVFront() {
  // The model is a child object and outlives the table member during destruction, so it is
  // detached from the table here.
  model_->release();
  front_.close();
}

// --- building ------------------------------------------------------------------------

void TFormKVFront::build() {
  // Top bar: clock, views, counter, navigator.
  SpeedButtonClock = new QPushButton(this);
  SpeedButtonClock->setFlat(true);
  SpeedButtonClock->setToolTip(QStringLiteral("시간이 멈추면 실시간 화면갱신이 멈춥니다."));
  SpeedButtonClock->setMinimumWidth(200);
  connect(SpeedButtonClock, &QPushButton::clicked, this, &TFormKVFront::ClockClick);

  // A button group is exclusive by default: checking one view button unchecks the others. The Show
  // methods rely on this when they check a button, and FormClose when it works out which view to
  // store.
  ViewButtons = new QButtonGroup(this);
  auto viewButton = [this](const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    ViewButtons->addButton(b);
    return b;
  };
  SpeedButton77YES = viewButton("상담완료 자료만");
  SpeedButton77NOT = viewButton("상담진행 자료만");
  SpeedButton77ALL = viewButton("전체자료");
  SpeedButton10Sam = viewButton("동일한 고객번호");
  SpeedButton05Sam = viewButton("동일한 전화번호");
  connect(SpeedButton77YES, &QPushButton::clicked, this, &TFormKVFront::ShowFinished);
  connect(SpeedButton77NOT, &QPushButton::clicked, this, &TFormKVFront::ShowInProgress);
  connect(SpeedButton77ALL, &QPushButton::clicked, this, &TFormKVFront::ShowAll);
  connect(SpeedButton10Sam, &QPushButton::clicked, this, &TFormKVFront::ShowSameCustomer);
  connect(SpeedButton05Sam, &QPushButton::clicked, this, &TFormKVFront::ShowSameTelephone);

  StaticTextRec = new QLabel(this);
  StaticTextRec->setMinimumWidth(90);
  StaticTextRec->setAlignment(Qt::AlignCenter);
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);

  auto navButton = [this](const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  NavFirst = navButton(QStringLiteral("|◀"), QStringLiteral("맨처음"));
  NavPrior = navButton(QStringLiteral("◀"), QStringLiteral("이전"));
  NavNext = navButton(QStringLiteral("▶"), QStringLiteral("다음"));
  NavLast = navButton(QStringLiteral("▶|"), QStringLiteral("마지막"));
  NavRefresh = navButton(QStringLiteral("↻"), QString());
  // Without a current row the index is -1: Prior then clamps -2 to 0, and Next gives 0. In an
  // empty list Next and Last pass -1, which selectRow answers by clearing the boxes.
  connect(NavFirst, &QToolButton::clicked, this, [this] { selectRow(0); });
  connect(NavPrior, &QToolButton::clicked, this, [this] { selectRow(std::max(0, DBGrid1->currentIndex().row() - 1)); });
  connect(NavNext, &QToolButton::clicked, this,
          [this] { selectRow(std::min(model_->rowCount() - 1, DBGrid1->currentIndex().row() + 1)); });
  connect(NavLast, &QToolButton::clicked, this, [this] { selectRow(model_->rowCount() - 1); });
  connect(NavRefresh, &QToolButton::clicked, this, [this] {
    if (!front_.isOpen()) return;
    // The known count is brought up to date first, so the next timer tick does not see a change
    // and read the list a second time.
    KnownRecCount = front_.table().recordCount();
    reloadList(currentRecno());
  });

  auto* top = new QHBoxLayout;
  top->addWidget(SpeedButtonClock);
  for (QPushButton* b : {SpeedButton77YES, SpeedButton77NOT, SpeedButton77ALL, SpeedButton10Sam, SpeedButton05Sam})
    top->addWidget(b);
  top->addStretch(1);
  top->addWidget(StaticTextRec);
  for (QToolButton* b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh}) top->addWidget(b);

  // The list.
  model_ = new ConsultationListModel(this);
  DBGrid1 = new QTableView(this);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  DBGrid1->verticalHeader()->setDefaultSectionSize(20);
  DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid1->verticalHeader()->setVisible(false);
  DBGrid1->setWordWrap(false);
  AttachGridModel(DBGrid1, model_);
  // Connected after the model is attached, because a view gets a new selection model along with
  // its model and a connection to the old one would be lost.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
    // selecting_ keeps out the row changes that a list reload causes. During editing, showing
    // another record would overwrite the typed text.
    if (selecting_ || editing() || !front_.isOpen()) return;
    const quint32 r = model_->recordAt(now.row());
    try {
      // A failed move is ignored here because showRecord goes to the record again itself and
      // clears the boxes if that fails.
      if (r > 0) front_.cursor().go(r);
    } catch (const xbase::Error&) {
    }
    showRecord();
  });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
    if (SpeedButtonRep->isEnabled()) EditClick();
  });

  // The record boxes.
  GroupBoxItem = new QGroupBox(kView, this);
  // One record box: the field number that names it, its input mask, and its length, which counts
  // only when the mask is empty.
  struct Box {
    int field;
    const char* format;
    int length;
  };
  const Box boxes[] = {{1, "9999.99.99", 10}, {2, "99:99", 5},  {3, "", 10},  {4, "", 30},  {5, "####-#########", 14},
                       {6, "", 40},            {7, "9999.99.99", 10}, {8, "99:99", 5}, {9, "", 10}, {10, "", 10},
                       {11, "", 40},           {12, "###-##########", 14}, {13, "", 40}, {14, "", 40}, {15, "", 40},
                       {16, "", 40}};
  for (const Box& b : boxes) {
    auto* e = new TxEdit(GroupBoxItem);
    e->setObjectName(QStringLiteral("xEditKVFront%1").arg(b.field, 2, 10, QLatin1Char('0')));
    if (*b.format)
      e->SetTextFormat(QString::fromLatin1(b.format));
    else
      e->setMaxLength(b.length);
    // The filter lets Enter in an empty box open the matching pick list.
    e->installEventFilter(this);
    xEditKVFront[b.field] = e;
  }
  // The customer number is filled by pickCustomer or a new entry and is not typed, so this box
  // stays read-only in every mode; enterEditMode skips it for the same reason.
  xEditKVFront[10]->setReadOnly(true);
  xEditKVFront[10]->setFocusPolicy(Qt::NoFocus);
  connect(xEditKVFront[9], &TxEdit::exited, this, &TFormKVFront::processorExit);
  connect(xEditKVFront[5], &TxEdit::exited, this, [this] { phoneExit(5); });
  connect(xEditKVFront[12], &TxEdit::exited, this, [this] { phoneExit(12); });

  // Makes a clickable label when a pick action is given. The hand cursor follows the leading
  // asterisk; label 4 starts without one, and FormShow gives it both once it knows whether
  // customers can be looked up.
  auto label = [this](const char* text, std::function<void()> pick) -> QLabel* {
    const QString t = QString::fromUtf8(text);
    QLabel* l = pick ? new PickLabel(t, GroupBoxItem, std::move(pick)) : new QLabel(t, GroupBoxItem);
    if (t.startsWith(QLatin1Char('*'))) l->setCursor(Qt::PointingHandCursor);
    return l;
  };
  FieldLabel[1] = label("*상담일시", [this] { pickDate(1); });
  FieldLabel[3] = label("상 담 자", nullptr);
  FieldLabel[4] = label(" 고객정보", [this] { pickCustomer(); });
  FieldLabel[5] = label(" 전화번호", nullptr);
  FieldLabel[12] = label(" 휴 대 폰", nullptr);
  FieldLabel[6] = label("*상담제목", [this] { pickCode(6); });
  FieldLabel[7] = label("*처리일시", [this] { pickDate(7); });
  FieldLabel[9] = label("*처 리 자", [this] { pickCode(9); });
  FieldLabel[11] = label("*기타사항1", [this] { pickCode(11); });
  FieldLabel[13] = label("*기타사항2", [this] { pickCode(13); });
  FieldLabel[14] = label("*기타사항3", [this] { pickCode(14); });
  FieldLabel[15] = label("*기타사항4", [this] { pickCode(15); });
  FieldLabel[16] = label("*기타사항5", [this] { pickCode(16); });
  // Boxes 2, 8 and 10 stand beside 1, 7 and 4 and share their labels, so these entries are second
  // pointers to the same objects and each index from 1 to 16 is usable.
  FieldLabel[2] = FieldLabel[1];
  FieldLabel[8] = FieldLabel[7];
  FieldLabel[10] = FieldLabel[4];

  Memo88 = new QPlainTextEdit(GroupBoxItem);
  Memo88->setObjectName(QStringLiteral("Memo88"));
  // Tab moves on to the next control instead of going into the memo text.
  Memo88->setTabChangesFocus(true);
  CheckBox_KVFront77 = new QCheckBox(QStringLiteral("상담완료된 자료입니다"), GroupBoxItem);

  auto pair = [](QWidget* a, QWidget* b) {
    auto* l = new QHBoxLayout;
    l->setSpacing(2);
    l->addWidget(a, 3);
    l->addWidget(b, 2);
    return l;
  };
  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(6);
  fields->setVerticalSpacing(3);
  fields->addWidget(FieldLabel[1], 0, 0);
  fields->addLayout(pair(xEditKVFront[1], xEditKVFront[2]), 0, 1);
  fields->addWidget(FieldLabel[3], 0, 2);
  fields->addWidget(xEditKVFront[3], 0, 3);
  fields->addWidget(FieldLabel[4], 1, 0);
  fields->addLayout(pair(xEditKVFront[4], xEditKVFront[10]), 1, 1, 1, 3);
  fields->addWidget(FieldLabel[5], 2, 0);
  fields->addWidget(xEditKVFront[5], 2, 1);
  fields->addWidget(FieldLabel[12], 2, 2);
  fields->addWidget(xEditKVFront[12], 2, 3);
  fields->addWidget(FieldLabel[6], 3, 0);
  fields->addWidget(xEditKVFront[6], 3, 1, 1, 3);
  fields->addWidget(FieldLabel[7], 4, 0);
  fields->addLayout(pair(xEditKVFront[7], xEditKVFront[8]), 4, 1);
  fields->addWidget(FieldLabel[9], 4, 2);
  fields->addWidget(xEditKVFront[9], 4, 3);
  fields->addWidget(FieldLabel[11], 0, 4);
  fields->addWidget(xEditKVFront[11], 0, 5);
  fields->addWidget(FieldLabel[13], 1, 4);
  fields->addWidget(xEditKVFront[13], 1, 5);
  fields->addWidget(FieldLabel[14], 2, 4);
  fields->addWidget(xEditKVFront[14], 2, 5);
  fields->addWidget(FieldLabel[15], 3, 4);
  fields->addWidget(xEditKVFront[15], 3, 5);
  fields->addWidget(FieldLabel[16], 4, 4);
  fields->addWidget(xEditKVFront[16], 4, 5);
  fields->setColumnStretch(1, 3);
  fields->setColumnStretch(3, 2);
  fields->setColumnStretch(5, 3);
  auto* memoSide = new QVBoxLayout;
  memoSide->addWidget(new QLabel(QStringLiteral("참고사항"), GroupBoxItem));
  memoSide->addWidget(Memo88, 1);
  memoSide->addWidget(CheckBox_KVFront77);
  auto* item = new QHBoxLayout(GroupBoxItem);
  item->addLayout(fields, 3);
  item->addLayout(memoSide, 1);

  // Command buttons.
  auto command = [this](const char* caption, void (TFormKVFront::*slot)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setAutoDefault(false);
    // Without focus a click leaves the keyboard where it was, in the grid or in the box being
    // edited.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  SpeedButtonAdd = command("신규[F2]", &TFormKVFront::NewClick);
  SpeedButtonRep = command("수정[F3]", &TFormKVFront::EditClick);
  SpeedButtonDel = command("삭제[F4]", &TFormKVFront::DeleteClick);
  SpeedButtonFnd = command("검색[F5]", &TFormKVFront::SeekClick);
  SpeedButtonSrt = command("정렬[F6]", &TFormKVFront::SortClick);
  SpeedButtonPrt = command("보고서[F9]", &TFormKVFront::ReportClick);
  SpeedButtonSco = command("다중선택[F11]", &TFormKVFront::ScopeClick);
  SpeedButtonSet = command("환경설정", &TFormKVFront::SettingsClick);
  BitBtnSaveOK = command("저장[F12]", &TFormKVFront::SaveClick);
  BitBtnSaveCancel = command("취소/닫기[Esc]", &TFormKVFront::CancelClick);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonFnd, SpeedButtonSrt,
                         SpeedButtonPrt, SpeedButtonSco, SpeedButtonSet})
    bottom->addWidget(b);
  bottom->addStretch(1);
  bottom->addWidget(BitBtnSaveOK);
  bottom->addWidget(BitBtnSaveCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  layout->addWidget(GroupBoxItem);
  layout->addLayout(bottom);
}

void TFormKVFront::buildMenu() {
  PopupMenuGrid = new QMenu(this);
  auto add = [this](const char* caption, void (TFormKVFront::*slot)()) {
    QAction* a = PopupMenuGrid->addAction(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  PopUpGuest = add("&1. 고객정보로 이동 - 고객번호가 있는 고객에 한하여 상세정보로 이동합니다", &TFormKVFront::GoToCustomerClick);
  PopUpGuest->setShortcut(QKeySequence(Qt::Key_F7));
  // The action is added to the grid and its shortcut limited to it, so F7 works while the grid has
  // the focus and not from the record boxes.
  PopUpGuest->setShortcutContext(Qt::WidgetShortcut);
  DBGrid1->addAction(PopUpGuest);
  PopupMenuGrid->addSeparator();
  PopUpSendOne = add("&3. 개별문자 - 문자메세지(SMS)를 현재 위치의 한명에게만 전송합니다.", &TFormKVFront::SendOneClick);
  PopUpSendAll = add("&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.", &TFormKVFront::SendAllClick);
  PopupMenuGrid->addSeparator();
  PopUpComp = add("&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다", &TFormKVFront::BulkDeleteClick);
  PopUpSrp3 = add("&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다", &TFormKVFront::ReceiptClick);
  PopUpExpo = add("&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다", &TFormKVFront::ExportClick);
  PopUpImpo = add("&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다", &TFormKVFront::ImportClick);
  PopupMenuGrid->addSeparator();
  PopUpFont = add("&a. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다", &TFormKVFront::FontClick);
  PopUpReset = add("&b. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다", &TFormKVFront::ResetLayoutClick);
  connect(DBGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    // The grid is disabled during editing, so the menu cannot be opened over a half-typed entry.
    if (DBGrid1->isEnabled()) PopupMenuGrid->exec(DBGrid1->viewport()->mapToGlobal(at));
  });
}

void TFormKVFront::buildKeys() {
  // Each key works only while its button is enabled.
  auto key = [this](int k, QPushButton* button) {
    auto* s = new QShortcut(QKeySequence(k), this);
    // Window-wide, so that F12 and Escape also work from inside a box. The button is captured as a
    // pointer, hence build() has to run before.
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [button] {
      if (button->isEnabled()) button->click();
    });
  };
  key(Qt::Key_F2, SpeedButtonAdd);
  key(Qt::Key_F3, SpeedButtonRep);
  key(Qt::Key_F4, SpeedButtonDel);
  key(Qt::Key_F5, SpeedButtonFnd);
  key(Qt::Key_F6, SpeedButtonSrt);
  key(Qt::Key_F9, SpeedButtonPrt);
  key(Qt::Key_F11, SpeedButtonSco);
  key(Qt::Key_F12, BitBtnSaveOK);
  key(Qt::Key_Escape, BitBtnSaveCancel);
}

// --- show and close ------------------------------------------------------------------

void TFormKVFront::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, for example on restoring a minimized window,
  // and must not reopen the table. closeEvent clears shown_, so the next real opening runs
  // FormShow again.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

bool TFormKVFront::openTable() {
  try {
    OpenConsultationTable(GetDataFolder(), front_, false, false);
    return true;
  } catch (const std::exception& e) {
    // The text is taken out now, because the exception no longer exists when the timer fires.
    const QString text = QString::fromUtf8(e.what());
    // Told once the window is on screen.
    QTimer::singleShot(0, this, [text] { MessageOk(text); });
    return false;
  }
}

void TFormKVFront::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  // The layout first: applied to an empty grid it costs nothing per row.
  LoadGridLayout(kKey, DBGrid1);
  xReadPosition(this, kKey, 90, 180);
  if (openTable()) {
    int order = StrToIntLenient(ReadStringSetting(kKey, QStringLiteral("SORT"), QStringLiteral("1")));
    // A stored order outside the table's tags falls back to the first: with 5 tags, 0 and 7 both
    // become 1. It is set before a view is chosen, so the list is read in that order at once.
    if (order < 1 || order > int(front_.table().tagNames().size())) order = 1;
    try {
      front_.cursor().setOrder(order);
    } catch (const xbase::Error&) {
    }
    // Both counts are set before the view loads the list, because loading it already draws the
    // counter.
    FilterCount = 0;
    KnownRecCount = front_.table().recordCount();
    // ShowAll and its siblings read the list. A stored value other than ALL or YES opens the view
    // of consultations in progress.
    const QString view = ReadStringSetting(kKey, QStringLiteral("FRONT77"), QStringLiteral("ALL"));
    if (view == QLatin1String("ALL"))
      ShowAll();
    else if (view == QLatin1String("YES"))
      ShowFinished();
    else
      ShowInProgress();
  } else {
    model_->release();
    SpeedButton77ALL->setChecked(true);
  }
  // Runs after the attempt to open, since the commands are enabled according to whether the table
  // is open.
  enterViewMode();
  MarkSortColumn();
  LastConsultant = TrimText(ReadStringSetting(kKey, QStringLiteral("Name"), QStringLiteral("_")));
  FieldLabel[4]->setText(OnFindCustomer ? QStringLiteral("*고객정보") : QStringLiteral(" 고객정보"));
  FieldLabel[4]->setCursor(OnFindCustomer ? Qt::PointingHandCursor : Qt::ArrowCursor);
  const QDate today = appclock::get().today();
  // The date part is built once per show; the timer appends just the time to it.
  clockPrefix_ = QStringLiteral("【 ") + DateToText(today) + QStringLiteral("/") + WeekdayName(today) + QStringLiteral(" 】 ");
  SpeedButtonClock->setText(clockPrefix_ + appclock::get().now().toString(QStringLiteral("HH:mm:ss")));
  LoadSettings();
  if (front_.isOpen()) TimerFront->start();
}

void TFormKVFront::LoadSettings() {
  ReportForm = frontsettings::reportForm();
  resize(frontsettings::windowWidth(), height());
}

void TFormKVFront::closeEvent(QCloseEvent* event) {
  if (editing() && !MessageYesNo(QStringLiteral("입력하거나 수정하던 내용을 저장하지 않고 닫겠습니까 ?"))) {
    event->ignore();
    return;
  }
  // Leaves edit mode so the window opens in view mode next time. This may start the timer again,
  // which FormClose then stops.
  if (editing()) enterViewMode();
  FormClose();
  shown_ = false;
  QWidget::closeEvent(event);
}

void TFormKVFront::FormClose() {
  // The sort order comes from the cursor, so it is stored before the table closes, and the model
  // lets go before that too. When the table could not be opened, just the width is written and the
  // stored order, layout, view and position stay as they were.
  if (front_.isOpen()) {
    TimerFront->stop();
    WriteStringSetting(kKey, QStringLiteral("SORT"), QString::number(front_.cursor().order()));
    SaveGridLayout(kKey, DBGrid1);
    model_->release();
    front_.close();
    WriteStringSetting(kKey, QStringLiteral("Name"), LastConsultant);
    xWritePosition(this, kKey, y(), x());
    QString view = QStringLiteral("NOT");
    if (SpeedButton77ALL->isChecked()) view = QStringLiteral("ALL");
    else if (SpeedButton77YES->isChecked()) view = QStringLiteral("YES");
    WriteStringSetting(kKey, QStringLiteral("FRONT77"), view);
  }
  frontsettings::writeWindowWidth(width());
}

// Keeps the caller for later: ClearForNew puts these values into each new entry until others
// replace them. An entry already being typed is not touched.
void TFormKVFront::PrefillCaller(const QString& customerNumber, const QString& customerName, const QString& telephone) {
  CallerNumber = customerNumber;
  CallerName = customerName;
  CallerTele = telephone;
}

// --- modes and display ---------------------------------------------------------------

QString TFormKVFront::mode() const { return GroupBoxItem->title(); }
bool TFormKVFront::editing() const { return mode() != kView; }

void TFormKVFront::enterViewMode() {
  // Goes first, because showRecord below returns at once while editing() is true and would leave
  // the typed text in the boxes.
  GroupBoxItem->setTitle(kView);
  editRecno_ = 0;
  // The snapshot and record number belong to one edit; dropping them here means a later save
  // cannot compare against an earlier record.
  loaded_.clear();
  for (int i = 1; i <= 16; ++i) {
    xEditKVFront[i]->setReadOnly(true);
    xEditKVFront[i]->SetColor(kGrey);
    xEditKVFront[i]->setFocusPolicy(Qt::NoFocus);
  }
  Memo88->setReadOnly(true);
  Memo88->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); color: blue; }"));
  CheckBox_KVFront77->setEnabled(false);
  DBGrid1->setEnabled(true);
  for (QToolButton* b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh}) b->setEnabled(true);
  setCommandsEnabled();
  BitBtnSaveOK->setEnabled(false);
  // Not started from the constructor or for a hidden window; FormShow starts it once the table is
  // open.
  if (front_.isOpen() && isVisible()) TimerFront->start();
  showRecord();
  DBGrid1->setFocus();
}

// Every command here needs the open table, and some need a user right on top: import goes by the
// edit right, report, export and receipt by the print right. Save is not set here because it
// follows the mode.
void TFormKVFront::setCommandsEnabled() {
  const bool open = front_.isOpen();
  SpeedButtonAdd->setEnabled(open && HasAddRight());
  SpeedButtonRep->setEnabled(open && HasEditRight());
  SpeedButtonDel->setEnabled(open && HasDeleteRight());
  SpeedButtonPrt->setEnabled(open && HasPrintRight());
  for (QPushButton* b : {SpeedButtonFnd, SpeedButtonSrt, SpeedButtonSco, SpeedButtonSet}) b->setEnabled(open);
  PopUpComp->setEnabled(open && HasDeleteRight());
  PopUpExpo->setEnabled(open && HasPrintRight());
  PopUpSrp3->setEnabled(open && HasPrintRight());
  PopUpImpo->setEnabled(open && HasEditRight());
  for (QAction* a : {PopUpGuest, PopUpSendOne, PopUpSendAll}) a->setEnabled(open);
}

void TFormKVFront::enterEditMode(const QString& caption) {
  TimerFront->stop();
  GroupBoxItem->setTitle(caption);
  for (int i = 1; i <= 16; ++i) {
    xEditKVFront[i]->SetColor(Qt::white);
    // Box 10 turns white like the others but stays read-only and out of the focus order.
    if (i == 10) continue;
    xEditKVFront[i]->setReadOnly(false);
    xEditKVFront[i]->setFocusPolicy(Qt::StrongFocus);
  }
  Memo88->setReadOnly(false);
  Memo88->setStyleSheet(QStringLiteral("QPlainTextEdit { background: blue; color: white; }"));
  CheckBox_KVFront77->setEnabled(true);
  // With the grid and the navigator off, the current row cannot be changed by the user under the
  // entry being edited.
  DBGrid1->setEnabled(false);
  for (QToolButton* b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh}) b->setEnabled(false);
  for (QPushButton* b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonFnd, SpeedButtonSrt,
                         SpeedButtonPrt, SpeedButtonSco, SpeedButtonSet})
    b->setEnabled(false);
  // The customer and SMS actions are left enabled; their handlers test editing() themselves and do
  // nothing during an edit.
  for (QAction* a : {PopUpComp, PopUpSrp3, PopUpExpo, PopUpImpo}) a->setEnabled(false);
  BitBtnSaveOK->setEnabled(true);
  xEditKVFront[1]->setFocus();
  xEditKVFront[1]->selectAll();
}

// Callers take 0 to mean that no record is current and must test for it before moving the cursor.
quint32 TFormKVFront::currentRecno() const { return model_->recordAt(DBGrid1->currentIndex().row()); }

// A filtered view shows the number of matches alone, such as "25". Otherwise the text is record
// number and table count, such as "12 / 340"; the first figure is the physical record number and
// not the row in the list.
void TFormKVFront::showCounter() {
  if (FilterCount != 0)
    StaticTextRec->setText(QString::number(FilterCount));
  else
    StaticTextRec->setText(QString::number(currentRecno()) + QStringLiteral(" / ") + QString::number(KnownRecCount));
}

// Fills the boxes from the table and not from the list, and leaves the cursor on the shown record.
// If there is no current record, or reading it fails, everything is blanked so that no text of
// another record remains.
void TFormKVFront::showRecord() {
  if (editing()) return;
  showCounter();
  const quint32 recno = currentRecno();
  bool have = false;
  if (front_.isOpen() && recno > 0) {
    try {
      xbase::Cursor& c = front_.cursor();
      c.go(recno);
      have = !c.eof();
      if (have) {
        // These fields are shown untrimmed, exactly as stored; the free-text ones below lose their
        // padding.
        for (int n : {1, 2, 5, 7, 8, 10, 12}) xEditKVFront[n]->SetText(front_.text(consultation::fieldKey(n).constData()));
        for (int n : {3, 4, 6, 9, 11, 13, 14, 15, 16})
          xEditKVFront[n]->SetText(front_.trimmed(consultation::fieldKey(n).constData()));
        Memo88->setPlainText(memoForBox(cp949::decode(QByteArray::fromStdString(c.getMemo("KVFRONT88")))));
        CheckBox_KVFront77->setChecked(front_.trimmed("KVFRONT77") == QStringLiteral("완료"));
      }
    } catch (const xbase::Error&) {
      // The error may come after some boxes were filled, so the record counts as absent and all of
      // them are cleared below.
      have = false;
    }
  }
  if (!have) {
    for (int n = 1; n <= 16; ++n) xEditKVFront[n]->SetText(QString());
    Memo88->clear();
    CheckBox_KVFront77->setChecked(false);
  }
}

// Passes the active index tag in upper case to the model, which marks the column of that field.
// With the table closed the tag is empty.
void TFormKVFront::MarkSortColumn() {
  QString tag;
  if (front_.isOpen()) tag = QString::fromStdString(front_.cursor().orderName()).toUpper();
  model_->setMarkedField(tag);
}

void TFormKVFront::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    showRecord();
    return;
  }
  // Keeps the current column, so moving between records does not scroll the grid sideways; without
  // a current cell it takes column 0.
  const QModelIndex at = model_->index(row, std::max(0, DBGrid1->currentIndex().column()));
  DBGrid1->setCurrentIndex(at);
  DBGrid1->selectRow(row);
  DBGrid1->scrollTo(at);
  // Called outright, because the selection model reports no change when the new row equals the old
  // one, as when the record now at the same row is a different one.
  showRecord();
}

// False means the record is not in the list as read, either because the filter excludes it or
// because it was added later. The selection is then left alone.
bool TFormKVFront::goToRecord(quint32 recno) {
  const int row = model_->rowOfRecord(recno);
  if (row < 0) return false;
  selectRow(row);
  return true;
}

void TFormKVFront::reloadList(quint32 recno, int fallbackRow) {
  // While the model is rebuilt its row changes must not move the cursor or fill the boxes. Both
  // the normal path and the error path clear the flag; left set, it would stop the boxes from
  // following the grid.
  selecting_ = true;
  try {
    model_->reload(&front_);
  } catch (const std::exception& e) {
    selecting_ = false;
    tellError(e);
    showRecord();
    return;
  }
  selecting_ = false;
  int row = recno > 0 ? model_->rowOfRecord(recno) : -1;
  // The wanted record comes first, then the fallback row, then the last row. If the last of 11
  // entries (row 10) was deleted, 10 remain and min(10, 9) selects row 9. An empty list gives -1
  // and clears the boxes.
  if (row < 0) row = fallbackRow >= 0 ? std::min(fallbackRow, model_->rowCount() - 1) : model_->rowCount() - 1;
  if (row < 0) {
    DBGrid1->setCurrentIndex(QModelIndex());
    showRecord();
    return;
  }
  selectRow(row);
}

// True means that the filter was accepted, not that records match it; callers look at the row
// count for that. When the filter is refused the list is not reread and keeps its rows.
bool TFormKVFront::applyFilter(const QString& filter) {
  if (!front_.isOpen()) return false;
  try {
    if (filter.isEmpty())
      front_.cursor().clearFilter();
    else
      front_.cursor().setFilter(cp949::encode(filter).toStdString());
  } catch (const std::exception& e) {
    tellError(e);
    return false;
  }
  reloadList();
  return true;
}

void TFormKVFront::tellError(const std::exception& e) { MessageOk(QString::fromUtf8(e.what())); }

// --- views ---------------------------------------------------------------------------

void TFormKVFront::ShowFinished() {
  SpeedButton77YES->setChecked(true);
  // Remembered for the search dialog, which is given the same filter text and count as the list.
  FilterText = consultation::finishedFilter();
  applyFilter(FilterText);  // the list read again, on its last entry
  // The count is known only after the reload, which has already drawn the counter with the old
  // figure, so it is drawn once more.
  FilterCount = model_->rowCount();
  showCounter();
}

void TFormKVFront::ShowInProgress() {
  SpeedButton77NOT->setChecked(true);
  FilterText = consultation::inProgressFilter();
  applyFilter(FilterText);  // the list read again, on its last entry
  FilterCount = model_->rowCount();
  showCounter();
}

void TFormKVFront::ShowAll() {
  SpeedButton77ALL->setChecked(true);
  FilterText.clear();
  // Cleared before the reload, because selecting the last entry there draws the counter and would
  // still show the old match count.
  FilterCount = 0;
  applyFilter(QString());  // the list read again, on its last entry
  showCounter();
}

// The click has already checked the button of a view that cannot be shown. ShowAll moves the check
// back, and the record is found again by number because its row may differ in the full list.
void TFormKVFront::fallBackToAll() {
  const quint32 at = currentRecno();
  ShowAll();
  goToRecord(at);
}

void TFormKVFront::ShowSameCustomer() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  const QString filter = consultation::sameCustomerFilter(xEditKVFront[10]->Text());
  if (filter.isEmpty()) {
    MessageOk(QStringLiteral("현재 위치의 고객번호가 공백이므로 동일한 고객번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                             "고객번호가 있는 위치에서만 이 작업을 할 수 있습니다."));
    fallBackToAll();
    return;
  }
  // Noted before filtering, since the reload moves the selection to the last match.
  const quint32 at = currentRecno();
  // The current record matches its own number, so a single row means there is no other
  // consultation; only two or more make the view worth showing.
  if (applyFilter(filter) && model_->rowCount() > 1) {
    SpeedButton10Sam->setChecked(true);  // on the last entry
    return;
  }
  MessageOk(QStringLiteral("동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다."));
  ShowAll();
  goToRecord(at);
}

void TFormKVFront::ShowSameTelephone() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  const QString telephone = xEditKVFront[5]->Text(), mobile = xEditKVFront[12]->Text();
  const QString filter = consultation::sameTelephoneFilter(telephone, mobile);
  // The test uses both numbers of the shown record; when they are too short, or no filter can be
  // built from them, the full list is shown again.
  if (consultation::telephoneTooShort(telephone, mobile) || filter.isEmpty()) {
    MessageOk(QStringLiteral("현재 위치의 전화번호가 비정상적이므로 동일한 전화번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                             "전화번호나 휴대폰번호가 7자리 이상인 위치에서만 이 작업을 할 수 있습니다."));
    fallBackToAll();
    return;
  }
  const quint32 at = currentRecno();
  // As with the customer number, one row is just the current record itself. The filter is then
  // removed and that record selected again.
  if (applyFilter(filter) && model_->rowCount() > 1) {
    SpeedButton05Sam->setChecked(true);  // on the last entry
    return;
  }
  MessageOk(QStringLiteral("동일한 전화번호의 이전 상담자료를 찾을 수 가 없습니다."));
  ShowAll();
  goToRecord(at);
}

// --- entries -------------------------------------------------------------------------

void TFormKVFront::ClearForNew() {
  const QDateTime now = appclock::get().now();
  xEditKVFront[1]->SetText(DateToText(now.date()));
  xEditKVFront[2]->SetText(now.toString(QStringLiteral("HH:mm")));
  xEditKVFront[3]->SetText(TrimText(LastConsultant));
  xEditKVFront[4]->SetText(TrimText(CallerName));
  xEditKVFront[5]->SetText(QString());
  // The mobile box starts with the common prefix. A caller number beginning "01" replaces it; one
  // beginning "02" goes to the telephone box and the mobile box keeps its "01".
  xEditKVFront[12]->SetText(QStringLiteral("01"));
  if (CallerTele.left(2) == QLatin1String("01"))
    xEditKVFront[12]->SetText(CallerTele);
  else
    xEditKVFront[5]->SetText(CallerTele);
  for (int n : {6, 7, 8, 9, 11, 13, 14, 15, 16}) xEditKVFront[n]->SetText(QString());
  xEditKVFront[10]->SetText(CallerNumber);
  Memo88->clear();
  CheckBox_KVFront77->setChecked(false);
}

void TFormKVFront::NewClick() {
  if (!front_.isOpen() || editing()) return;
  enterEditMode(kNew);
  editRecno_ = 0;
  ClearForNew();
  // enterEditMode selected the old text of this box and ClearForNew has replaced it since, so the
  // new date is selected again for overtyping.
  xEditKVFront[1]->selectAll();
}

void TFormKVFront::EditClick() {
  if (!front_.isOpen() || editing()) return;
  const quint32 recno = currentRecno();
  if (recno == 0) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // What the save compares with: the entry as it is now, shown as it is.
  try {
    front_.cursor().go(recno);
    loaded_ = RecordSnapshot::take(front_);
  } catch (const std::exception& e) {
    tellError(e);
    return;
  }
  // Has to come before enterEditMode, because showRecord does nothing once the mode is an editing
  // one.
  showRecord();
  enterEditMode(kChange);
  editRecno_ = recno;
}

void TFormKVFront::SaveClick() {
  if (!editing() || !front_.isOpen()) return;
  consultation::Entry entry;
  for (int n = 1; n <= 16; ++n) entry.fields[std::size_t(n)] = xEditKVFront[n]->Text();
  entry.finished = CheckBox_KVFront77->isChecked();
  entry.memo = memoForTable(Memo88->toPlainText());
  if (const QString bad = consultation::checkDateBoxes(entry); !bad.isEmpty()) {
    MessageOk(bad);  // nothing written; the window keeps its mode and text
    return;
  }
  quint32 saved = 0;
  {
    Command busy(*this);
    try {
      // A change goes to its record again by number: the list may have moved meanwhile.
      saved = consultation::save(front_, mode() == kNew ? 0 : editRecno_, entry,
                                 mode() == kNew ? RecordSnapshot() : loaded_);
    } catch (const std::exception& e) {
      // The window stays in its mode with the text as typed.
      tellError(e);
      return;
    }
  }
  // Becomes the consultant proposed in the next new entry, and is stored in the settings on
  // closing.
  LastConsultant = entry.fields[3];
  // The added record is counted here, so the timer does not take it for one from another user and
  // jump to the end of the list.
  KnownRecCount = front_.table().recordCount();
  // The mode changes before the reload; in an editing mode the reload could not fill the boxes
  // with the saved record.
  GroupBoxItem->setTitle(kView);
  // The row serves as a fallback when the saved record no longer passes the current filter, as
  // when a consultation is marked finished in the in-progress view.
  reloadList(saved, DBGrid1->currentIndex().row());
  enterViewMode();
}

// One button with two roles: in view mode it closes the window, during an edit it drops the typed
// text without asking and shows the stored record again.
void TFormKVFront::CancelClick() {
  if (!editing()) {
    close();
    return;
  }
  enterViewMode();
}

void TFormKVFront::DeleteClick() {
  if (!front_.isOpen() || editing()) return;
  const quint32 recno = currentRecno();
  if (recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // Held before the question is asked, so the timer cannot reload the list and change the current
  // row while the user decides.
  Command busy(*this);
  if (!MessageYesNo(QStringLiteral("확실히 삭제하겠습니까 ?"))) return;
  const int row = DBGrid1->currentIndex().row();
  try {
    consultation::remove(front_, recno);
  } catch (const std::exception& e) {
    tellError(e);
    return;
  }
  // The entry that took its place in the list (the next one) becomes current.
  reloadList(0, row);
}

// --- dialogs ---------------------------------------------------------------------------

void TFormKVFront::SeekClick() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  // The two same-number views filter the table without setting FilterText or FilterCount.
  // Returning to the full list makes the values handed to the dialog agree with what the table
  // shows.
  if (SpeedButton10Sam->isChecked() || SpeedButton05Sam->isChecked()) ShowAll();
  TFormKVFrontSeek dialog(this);
  dialog.FilterCount = FilterCount;
  dialog.FilterText = FilterText;
  // Record number 0 means that no record was chosen, so the list stays where it is.
  if (dialog.exec() != QDialog::Accepted || dialog.ResultRecno == 0) return;
  if (!goToRecord(dialog.ResultRecno)) {
    // Added since the list was read: read it again.
    reloadList(dialog.ResultRecno);
  }
}

void TFormKVFront::SortClick() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  TFormKVFrontSort dialog(this);
  dialog.Table = &front_;
  // The dialog works on the table itself, so its result is not tested: the list is reread and the
  // column marked in whatever order is now active, with the same record selected.
  dialog.exec();
  reloadList(at);
  MarkSortColumn();
}

void TFormKVFront::ScopeClick() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  TFormKVFrontScope dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Clears the earlier filter and moves the check to the full view. It also empties FilterText, so
  // the new filter is stored after it and not before.
  ShowAll();
  FilterText = dialog.Result;
  applyFilter(FilterText);  // on the last entry
  FilterCount = model_->rowCount();
  showCounter();
  QApplication::restoreOverrideCursor();
  MessageOk(QStringLiteral("전체 ") + QString::number(front_.table().recordCount()) + QStringLiteral("개중에") +
            QStringLiteral("\r\r") + QString::number(FilterCount) + QStringLiteral("개의 자료가 선택되었습니다.") +
            QStringLiteral("\r"));
  DBGrid1->setFocus();
}

void TFormKVFront::SettingsClick() {
  Command busy(*this);
  TFormKVFrontSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) LoadSettings();
}

void TFormKVFront::BulkDeleteClick() {
  if (!front_.isOpen() || editing() || !PopUpComp->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  const int row = DBGrid1->currentIndex().row();
  TFormKVFrontComp dialog(this);
  dialog.Table = &front_;
  const bool done = dialog.exec() == QDialog::Accepted;
  // The current record may be among the deleted ones; the list then settles on the same row
  // number, or on the last row if fewer remain.
  if (done) reloadList(at, row);
}

// --- prints and files ----------------------------------------------------------------

void TFormKVFront::ReportClick() {
  if (!front_.isOpen() || !SpeedButtonPrt->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  TKVPrt3F report;
  report.Table = &front_;
  report.RangeChoice = true;
  report.ReportForm = ReportForm;
  report.OnGetGuestAddress = OnGetGuestAddress;
  report.PrintDialog = PrintDialog;
  if (at > 0) front_.cursor().go(at);  // "현재이하" and "현재위치" start here
  report.Print(QStringLiteral("상담관리대장"));
  // The run walked the table: back to the entry shown.
  if (!goToRecord(at)) showRecord();
}

void TFormKVFront::ReceiptClick() {
  if (!front_.isOpen() || editing() || !PopUpSrp3->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  TKVPrt3L receipt;
  receipt.Table = &front_;
  receipt.RangeChoice = true;
  receipt.AutoStart = false;
  receipt.PrintDialog = PrintDialog;
  // The cursor may have been left elsewhere, so it is put on the shown record before the receipt
  // starts.
  if (at > 0) front_.cursor().go(at);
  receipt.Print(QStringLiteral("라벨출력"));
  if (!goToRecord(at)) showRecord();
}

void TFormKVFront::ExportClick() {
  if (!front_.isOpen() || editing() || !PopUpExpo->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  TFormDBF2Excel w(this);
  w.SourceKind = QStringLiteral("DBF");
  w.SourceTable = &front_;
  w.ExportName = QStringLiteral("KVFront");
  // Paired by position with the captions, which come from the import class, so an exported sheet
  // carries the headings the import knows. Changing the order or number of columns means changing
  // both; kColumns must not exceed the entries here.
  const int fields[] = {1, 2, 3, 10, 4, 5, 12, 6, 11, 13, 14, 15, 16, 7, 8, 9, 77, 88};
  const QStringList captions = TKVFrontImport::captions();
  for (int i = 0; i < TKVFrontImport::kColumns; ++i) w.ColumnList.append({consultation::fieldName(fields[i]), captions[i]});
  w.exec();
  if (!goToRecord(at)) showRecord();
}

void TFormKVFront::ImportClick() {
  if (!front_.isOpen() || editing() || !PopUpImpo->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  // "Start afresh" opens the table alone: the list lets go of it first.
  model_->release();
  TKVFrontImport import;
  import.Table = &front_;
  import.Execute(this);
  // The import may leave the table closed. If it cannot be opened again, view mode is entered anew
  // so that the commands are disabled and the boxes cleared.
  if (!front_.isOpen() && !openTable()) {
    enterViewMode();
    return;
  }
  KnownRecCount = front_.table().recordCount();
  reloadList(at);
}

// --- SMS -------------------------------------------------------------------------------

void TFormKVFront::SendOneClick() {
  if (!front_.isOpen() || editing()) return;
  Command busy(*this);
  const quint32 recno = currentRecno();
  TxSMS job;
  job.Mode = QStringLiteral("P");
  // Without a current record, or when reading fails, the name and number stay empty and the SMS
  // window still opens.
  if (recno > 0) {
    try {
      front_.cursor().go(recno);
      job.Name1 = front_.trimmed("KVFRONT04");
      job.Phone1 = front_.trimmed("KVFRONT12");
    } catch (const xbase::Error&) {
    }
  }
  job.Execute();
}

void TFormKVFront::SendAllClick() {
  if (!front_.isOpen() || editing()) return;
  Command busy(*this);
  try {
    // Declared before the job that keeps a pointer to it, so it is destroyed after the job.
    DataSetRecordSource source(front_);
    TxSMS job;
    job.Mode = QStringLiteral("A");
    job.SourceTable = &source;
    // Here the two members carry field names to be read from each record of the source, while
    // SendOneClick puts the actual name and number in them.
    job.Name1 = QStringLiteral("KVFRONT04");
    job.Phone1 = QStringLiteral("KVFRONT12");
    job.Execute();
  } catch (const std::exception& e) {
    tellError(e);
  }
}

// --- grid menu -------------------------------------------------------------------------

void TFormKVFront::GoToCustomerClick() {
  if (!OnGoToCustomer || !front_.isOpen() || editing()) return;
  const quint32 recno = currentRecno();
  if (recno == 0) return;
  QString number;
  try {
    front_.cursor().go(recno);
    number = front_.text("KVFRONT10");
  } catch (const xbase::Error&) {
    return;
  }
  // Compares with ten spaces, so an empty or blank number fails: "" sorts below and ten spaces are
  // equal. A number such as "0000012345" passes, because "0" sorts after a space.
  if (number > QString(10, QLatin1Char(' '))) OnGoToCustomer(this, 0, 0, number, 0, 0);
}

void TFormKVFront::FontClick() {
  TFormFontChange dialog(this);
  dialog.FontName = DBGrid1->font().family();
  dialog.FontSizeText = QString::number(DBGrid1->font().pointSize());
  if (dialog.exec() != QDialog::Accepted) return;
  QFont f = DBGrid1->font();
  f.setFamily(dialog.chosenFontName());
  const int size = StrToIntLenient(dialog.chosenSizeText());
  // A size that does not read as a positive number leaves the grid's present size, and just the
  // family changes.
  if (size > 0) f.setPointSize(size);
  ApplyGridFont(DBGrid1, f);
}

void TFormKVFront::ResetLayoutClick() { ResetGridLayout(kKey); }

// --- clock -----------------------------------------------------------------------------

void TFormKVFront::ClockClick() {
  frozen_ = !frozen_;
  QPalette p = SpeedButtonClock->palette();
  p.setColor(QPalette::ButtonText, frozen_ ? Qt::red : Qt::black);
  SpeedButtonClock->setPalette(p);
}

void TFormKVFront::TimerFrontTimer() {
  if (frozen_) return;
  SpeedButtonClock->setText(clockPrefix_ + appclock::get().now().toString(QStringLiteral("HH:mm:ss")));
  // Never while an entry is typed or a command works on the table.
  if (editing() || commandDepth_ > 0 || !front_.isOpen()) return;
  // Only the number of records is compared: going from 120 to 121 rereads the list, while a change
  // inside an existing record goes unnoticed until the next reload.
  quint32 count = 0;
  try {
    count = front_.table().recordCount();
  } catch (const xbase::Error&) {
    return;
  }
  if (count == KnownRecCount) return;
  // Stored before the reload, so a reload that fails is not tried again on every tick with its
  // message each time.
  KnownRecCount = count;
  reloadList();
}

// --- pick lists and field rules --------------------------------------------------------

void TFormKVFront::pickDate(int field) {
  // The labels stay clickable in view mode, so the mode is tested here.
  if (!editing()) return;
  Command busy(*this);
  QString date;
  if (PickDate(date)) xEditKVFront[field]->SetText(date);
}

void TFormKVFront::pickCode(int field) {
  if (!editing()) return;
  Command busy(*this);
  TxTable pick;
  // The field name selects which pick list is shown; leaving it without a choice changes nothing.
  if (!pick.Execute(consultation::fieldName(field))) return;
  xEditKVFront[field]->SetText(pick.Text());
  // Choosing a processor sets the handling date and time to now, replacing what was there. Typing
  // the name goes through processorExit instead, which keeps a date already entered.
  if (field == 9) {
    const QDateTime now = appclock::get().now();
    xEditKVFront[7]->SetText(DateToText(now.date()));
    xEditKVFront[8]->SetText(now.toString(QStringLiteral("HH:mm")));
  }
}

void TFormKVFront::pickCustomer() {
  if (!editing() || !OnFindCustomer) return;
  Command busy(*this);
  QString out[10];
  if (!OnFindCustomer(FindContext[0], FindContext[1], FindContext[2], FindContext[3], out)) return;
  // The handler fills the array by position: 1 is the customer number, 2 and 3 make up the
  // information text, 4 the telephone and 6 the mobile number. Parts "A" and "B" give "A/B"; a
  // blank second part leaves "A" without the slash.
  QString info = TrimText(out[2]);
  if (!IsBlank(out[3])) info += QStringLiteral("/") + TrimText(out[3]);
  xEditKVFront[4]->SetText(info);
  xEditKVFront[10]->SetText(out[1]);
  xEditKVFront[5]->SetText(TrimText(out[4]));
  xEditKVFront[12]->SetText(TrimText(out[6]));
  // Moves the focus on as if the box had been filled by hand.
  focusNextChild();
}

void TFormKVFront::processorExit() {
  if (!editing()) return;
  // A plain text comparison: a date box still holding blanks sorts below "0000.00.00", since a
  // space comes before "0", and is stamped with the present time. A typed date such as
  // "2024.05.01" sorts above it and is kept.
  if (!IsBlank(xEditKVFront[9]->Text()) && xEditKVFront[7]->Text() < QLatin1String("0000.00.00")) {
    const QDateTime now = appclock::get().now();
    xEditKVFront[7]->SetText(DateToText(now.date()));
    xEditKVFront[8]->SetText(now.toString(QStringLiteral("HH:mm")));
  }
}

void TFormKVFront::phoneExit(int field) {
  if (!editing()) return;
  xEditKVFront[field]->SetText(FormatPhoneNumber(xEditKVFront[field]->Text()));
}

// Turns Enter in an empty box into its pick list during an edit. The listed fields are those with
// something to pick; in other boxes, or in one already filled, the key goes on as usual.
bool TFormKVFront::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && editing()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      for (int field : {1, 4, 6, 7, 9, 11, 13, 14, 15, 16}) {
        if (watched != xEditKVFront[field]) continue;
        const QString text = xEditKVFront[field]->Text();
        const bool date = field == 1 || field == 7;
        // A masked date box keeps its separators, so it counts as empty when it equals the empty
        // date text, not when it is blank.
        if (date ? text == kEmptyDate : IsBlank(text)) {
          if (date)
            pickDate(field);
          else if (field == 4) {
            // Without a customer lookup there is nothing to open, so the loop is left and Enter
            // goes to the box itself.
            if (!OnFindCustomer) break;
            pickCustomer();
          } else
            pickCode(field);
          // The key is used up even if the pick was cancelled, so the box does not also act on it.
          return true;
        }
        break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
