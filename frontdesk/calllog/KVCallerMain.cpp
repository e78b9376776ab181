/*
 * Records incoming calls in the call log, lists them in a grid and shows the current one in a text
 * pane. Calls given to RecordCall wait in pendingCalls_ and are written one by one, while
 * rereadLog finds records added by other workstations on a timer. Both routes add a grid row, move
 * currentCall_ when the call qualifies, and queue a display that runs after the log work is over.
 * The flags recording_ and refreshing_ and the counters serviceBusy_ and logWalks_ keep log work
 * from nesting. Commands stop the timer by holding a RefreshHold.
 */
#include "frontdesk/calllog/KVCallerMain.h"

#include "core/ui/HourglassCursor.h"
#include "frontdesk/calllog/CallGrid.h"
#include "frontdesk/history/CallHistoryEntries.h"

#include "core/data/TableOpeners.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/FixedColumnTableView.h"
#include "core/ui/WindowSettings.h"
#include "frontdesk/settings/KVCallerSet.h"
#include "frontdesk/calllog/RunningWork.h"
#include "sms/SmsRules.h"
#include "sms/TxSMS.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

const QString kPositionKey = QStringLiteral("KVCaller7");
const QString kWithheldText = QStringLiteral("발신자표시제한");
const QString kNoticeName = QStringLiteral("알림이");
const QString kNoticeUnknownCaller = QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
constexpr int kRefreshMs = 3000;
// In both texts deletedRowText fills %1 and %2 with columns 1 and 2 of the row.
const QString kDeletedElsewhere = QStringLiteral(" ※ 선택한 수신내역(%1 %2)은 다른 곳에서 삭제되었습니다.");
const QString kDeletedHere = QStringLiteral(" ※ 선택한 수신내역(%1 %2)은 삭제되었습니다.");

// Sets a flag for a scope and puts back what it was.
struct FlagScope {
  bool& flag;
  bool before;
  explicit FlagScope(bool& f) : flag(f), before(f) { flag = true; }
  // Puts back the earlier value instead of false, so scopes on one flag can nest: addCallRow sets
  // recording_ again inside recordPendingCalls, and the flag stays true until the outer scope
  // ends.
  ~FlagScope() { flag = before; }
};

QPlainTextEdit* makePane(const QString& name, QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setObjectName(name);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setFont(QFont(QStringLiteral("굴림체"), 10));
  // New text is read from the start of its lines, whatever scrolled the pane sideways.
  QObject::connect(pane, &QPlainTextEdit::textChanged, pane, [pane] {
    pane->horizontalScrollBar()->setValue(0);
    // The second reset runs from the event loop, after the editor has finished reacting to the new
    // text. With the pane as context, the call is dropped if the pane is destroyed first.
    QTimer::singleShot(0, pane, [pane] { pane->horizontalScrollBar()->setValue(0); });
  });
  return pane;
}

// One entry describes the same command on both button panels: name1 and caption1 for the one-row
// panel, name2 and caption2 for the two-row panel, and one hint for the two.
struct ButtonDef {
  const char* name1;
  const char* name2;
  const char* caption1;
  const char* caption2;
  const char* hint;
};

// The order matters: buildButtonPanel pairs entry i with the i-th member pointer of each panel and
// tests the positions 1, 7 and 9 directly. Moving or inserting an entry means changing those
// places too.
const ButtonDef kButtons[] = {
    {"AdvSmoothButton1New", "AdvSmoothButton2New", " 신규A[F2]", " 신규A[F2]", "신규고객(A)으로 새로 입력합니다."},
    {"AdvSmoothButton1Cop", "AdvSmoothButton2Cop", " 신규B[F3]", " 신규B[F3]", "신규고객(B)으로 새로 입력합니다."},
    {"AdvSmoothButton1Fro", "AdvSmoothButton2Fro", " 상담[F4]", " 상담[F4]", "수신내역을 상담관리에 등록합니다"},
    {"AdvSmoothButton1Inf", "AdvSmoothButton2Inf", " 정보[F5]", " 정보[F5]", "발신자의 상세고객정보로 이동합니다"},
    {"AdvSmoothButton1Dup", "AdvSmoothButton2Dup", " 복사[F6]", " 복사[F6]",
     "현재 자료위치의 수신내역을 복사하여 고객정보로 이동합니다"},
    {"AdvSmoothButton1Sms", "AdvSmoothButton2Sms", " 문자[F10]", " 문자[F10]",
     "문자메시지(SMS)를 현재 위치의 한명에게만 전송합니다."},
    {"AdvSmoothButton1Prt", "AdvSmoothButton1", " 라벨[F11]", " 라벨[F11]", "현재 자료위치의 수신내역을 프린터로 인쇄합니다"},
    {"AdvSmoothButton1Set", "AdvSmoothButton2Set", "  설정", " 설정", "사용자 업무환경에 맞게끔 조정합니다."},
    {"AdvSmoothButton1Chk", "AdvSmoothButton2Chk", "  점검", " 점검", "단말기가 정상적으로 동작하는지 테스트합니다."},
    {"AdvSmoothButton1Esc", "AdvSmoothButton2Esc", "  닫기", " 닫기", ""},
};

// The cast is not checked at run time. It holds for AdvStringGrid1, which buildWindow creates as a
// FixedColumnTableView.
FixedColumnTableView* gridOf(QTableView* view) { return static_cast<FixedColumnTableView*>(view); }

}  // namespace

TFormKVCallerMain::TFormKVCallerMain(QWidget* parent, SerialLinkFactory ports, TelephoneControls telephones)
    : QWidget(parent) {
  setObjectName(QStringLiteral("FormKVCallerMain"));
  setWindowFlag(Qt::Window, true);
  setWindowTitle(QStringLiteral(" CID 수신내역"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  devices_ = std::make_unique<CallerDevices>(*this, std::move(ports), this);
  // The callback uses model_, which buildWindow creates further down, so it must not fire before
  // the constructor has got past that call.
  devices_->onReloadGrid = [this] {
    SetupCallGrid();
    LoadCallLog();
    if (model_->rowCount() > 0) ShowRowCall(model_->rowCount() - 1);
  };
  telephones_ = std::make_unique<TelephoneServices>(*this, std::move(telephones));
  devices_->onStartTelephoneServices = [this] { StartTelephoneServices(); };
  buildWindow();

  MemoCID_L->clear();
  MemoCID_R->clear();
  PageControlCID->setCurrentWidget(TabSheetCID);
  KnownRecordCount = 0;
  // Needs the widgets of buildWindow, whose captions and sizes it sets, and telephones_, whose
  // logins it reads at its end; it cannot move above either.
  LoadCallerSettings();
  // Placed once the layout has given the window its size: a position kept for the
  // other layout or a wider screen is brought back onto the screen.
  xReadPosition(this, kPositionKey, 170, 130);

  TimerNetwork = new QTimer(this);
  TimerNetwork->setObjectName(QStringLiteral("TimerNetwork"));
  // The timer is only prepared here. showEvent starts it, so a window that has not been shown does
  // not poll the log.
  TimerNetwork->setInterval(kRefreshMs);
  connect(TimerNetwork, &QTimer::timeout, this, [this] { TimerNetworkTimer(); });
  connectCommands();
  ConnectCallHistoryEntries(*this);
}

TFormKVCallerMain::~TFormKVCallerMain() = default;

// ---- layout ----------------------------------------------------------------------

void TFormKVCallerMain::buildWindow() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  PanelMemo = new QWidget(this);
  PanelMemo->setObjectName(QStringLiteral("PanelMemo"));
  auto* memoLayout = new QVBoxLayout(PanelMemo);
  memoLayout->setContentsMargins(2, 2, 2, 0);
  PageControlCID = new QTabWidget(PanelMemo);
  PageControlCID->setObjectName(QStringLiteral("PageControlCID"));
  memoLayout->addWidget(PageControlCID);

  TabSheetCID = new QWidget;
  TabSheetCID->setObjectName(QStringLiteral("TabSheetCID"));
  auto* paneLayout = new QHBoxLayout(TabSheetCID);
  paneLayout->setContentsMargins(2, 2, 2, 2);
  paneLayout->setSpacing(2);
  MemoCID_L = makePane(QStringLiteral("MemoCID_L"), TabSheetCID);
  MemoCID_R = makePane(QStringLiteral("MemoCID_R"), TabSheetCID);
  paneLayout->addWidget(MemoCID_L);
  paneLayout->addWidget(MemoCID_R);
  PageControlCID->addTab(TabSheetCID, QStringLiteral("수신정보"));

  TabSheetMemo = new QWidget;
  TabSheetMemo->setObjectName(QStringLiteral("TabSheetMemo"));
  auto* memoTab = new QVBoxLayout(TabSheetMemo);
  memoTab->setContentsMargins(2, 2, 2, 2);
  memoTab->setSpacing(2);
  auto* memoBar = new QHBoxLayout;
  LabelMemoName = new QLabel(QStringLiteral("고객명"), TabSheetMemo);
  LabelMemoName->setObjectName(QStringLiteral("LabelMemoName"));
  SpeedButtonMemoSave = new QPushButton(QStringLiteral("저장"), TabSheetMemo);
  SpeedButtonMemoSave->setObjectName(QStringLiteral("SpeedButtonMemoSave"));
  SpeedButtonMemoExit = new QPushButton(QStringLiteral("취소"), TabSheetMemo);
  SpeedButtonMemoExit->setObjectName(QStringLiteral("SpeedButtonMemoExit"));
  memoBar->addWidget(LabelMemoName, 1);
  memoBar->addWidget(SpeedButtonMemoSave);
  memoBar->addWidget(SpeedButtonMemoExit);
  MemoCall = new QPlainTextEdit(TabSheetMemo);
  MemoCall->setObjectName(QStringLiteral("MemoCall"));
  MemoCall->setPlainText(QStringLiteral("고객관리-메모창"));
  MemoCall->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab types a tab character into the memo instead of moving the focus.
  MemoCall->setTabChangesFocus(false);
  MemoCall->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoTab->addLayout(memoBar);
  memoTab->addWidget(MemoCall, 1);
  PageControlCID->addTab(TabSheetMemo, QStringLiteral("메모"));
  root->addWidget(PanelMemo);

  PanelGrid = new QWidget(this);
  PanelGrid->setObjectName(QStringLiteral("PanelGrid"));
  auto* gridLayout = new QVBoxLayout(PanelGrid);
  gridLayout->setContentsMargins(2, 2, 2, 2);
  // The row number (순번) stays in place while the grid scrolls sideways.
  AdvStringGrid1 = new FixedColumnTableView(PanelGrid);
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  gridLayout->addWidget(AdvStringGrid1);
  root->addWidget(PanelGrid);

  // Both panels exist for the life of the window and LoadCallerSettings makes one of them visible.
  // Code that changes the caption or state of a button has to change its twin as well, as the
  // paired loops there do.
  PanelMenu1 = buildButtonPanel(false);
  PanelMenu2 = buildButtonPanel(true);
  root->addWidget(PanelMenu1);
  root->addWidget(PanelMenu2);

  // Created before SetupCallGrid, which attaches it to the view.
  model_ = new CallLogModel(this);
  SetupCallGrid();
  buildPopupMenu();
  // Older calls are read when the bar reaches its top. fetchOlderAtTop then moves the bar off the
  // minimum, so one scroll to the top does not keep loading.
  connect(AdvStringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value == AdvStringGrid1->verticalScrollBar()->minimum()) fetchOlderAtTop();
  });
}

QWidget* TFormKVCallerMain::buildButtonPanel(bool twoRows) {
  auto* panel = new QWidget(this);
  panel->setObjectName(twoRows ? QStringLiteral("PanelMenu2") : QStringLiteral("PanelMenu1"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  // These arrays hold the addresses of the member pointers, so the loop below can store each new
  // button in its member by position.
  QPushButton** slots1[] = {&AdvSmoothButton1New, &AdvSmoothButton1Cop, &AdvSmoothButton1Fro, &AdvSmoothButton1Inf,
                            &AdvSmoothButton1Dup, &AdvSmoothButton1Sms, &AdvSmoothButton1Prt, &AdvSmoothButton1Set,
                            &AdvSmoothButton1Chk, &AdvSmoothButton1Esc};
  // The seventh entry is plain AdvSmoothButton1: it is the two-row twin of AdvSmoothButton1Prt,
  // despite its name.
  QPushButton** slots2[] = {&AdvSmoothButton2New, &AdvSmoothButton2Cop, &AdvSmoothButton2Fro, &AdvSmoothButton2Inf,
                            &AdvSmoothButton2Dup, &AdvSmoothButton2Sms, &AdvSmoothButton1,    &AdvSmoothButton2Set,
                            &AdvSmoothButton2Chk, &AdvSmoothButton2Esc};
  for (int i = 0; i < 10; ++i) {
    const ButtonDef& def = kButtons[i];
    auto* button = new QPushButton(QString::fromUtf8(twoRows ? def.caption2 : def.caption1), panel);
    button->setObjectName(QString::fromLatin1(twoRows ? def.name2 : def.name1));
    button->setToolTip(QString::fromUtf8(def.hint));
    // A click leaves the keyboard focus where it was, for example in the grid.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setEnabled(i != 1);  // 신규B: only with OnNewCustomerB (on show)
    // Five buttons to a row: i = 7 goes to row 1, column 2.
    if (twoRows) grid->addWidget(button, i / 5, i % 5);
    else grid->addWidget(button, 0, i);
    *(twoRows ? slots2[i] : slots1[i]) = button;
    // The window is hidden, not destroyed, and the timer is left running, so the log is still
    // re-read in the background.
    if (i == 9) connect(button, &QPushButton::clicked, this, [this] { hide(); });
    if (i == 7) connect(button, &QPushButton::clicked, this, [this] { OpenCallerSettings(); });
  }
  return panel;
}

void TFormKVCallerMain::buildPopupMenu() {
  PopupMenuGrid = new QMenu(this);
  PopupMenuGrid->setObjectName(QStringLiteral("PopupMenuGrid"));
  auto add = [this](const char* name, const char* caption, QKeySequence key = {}) {
    QAction* a = PopupMenuGrid->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    // The entries of the call history (전체보기, 통화량집계, 일괄삭제) join with their windows.
    a->setEnabled(std::strcmp(name, "PopUpAll") != 0 && std::strcmp(name, "PopUpSum") != 0 &&
                  std::strcmp(name, "PopUpCmp") != 0);
    return a;
  };
  PopUpCall = add("PopUpCall", "&1. 전화걸기 - 현재위치의 고객에게 전화를 겁니다 ( LG U+ 고객만 )", QKeySequence(Qt::Key_F7));
  PopupMenuGrid->addSeparator();
  PopUpMyCall = add("PopUpMyCall", "&2. 알림중지 - 부재 시 알림이 서비스가 작동 중입니다");
  PopupMenuGrid->addSeparator();
  PopUpAll = add("PopUpAll", "&3. 전체보기 - 최근수신내역 이외에 전체수신내역을 확인합니다");
  PopUpScan = add("PopUpScan", "&4. 고객정보 재확인 - 등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다");
  PopUpSum = add("PopUpSum", "&5. 통화량집계 - 년간 수신내역을 집계내어 보여줍니다.");
  PopupMenuGrid->addSeparator();
  PopUpCls = add("PopUpCls", "&6. 자료삭제 - 현재 위치의 자료를 삭제합니다", QKeySequence(Qt::CTRL | Qt::Key_F4));
  PopUpCmp = add("PopUpCmp", "&7. 일괄삭제 - 기간을 지정하여 일괄삭제합니다");
  PopupMenuGrid->addSeparator();
  PopUpBig = add("PopUpBig", "&8. 크게보기 - 환경설정에서 최대한으로 크게보기를 테스트합니다");
  PopUpYN = add("PopUpYN", "&9. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫기 테스트합니다");
  PopupMenuGrid->addSeparator();
  PopUpExcel = add("PopUpExcel", "&a. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다");
  PopUpCheck = add("PopUpCheck", "&b. 자료점검 - 구버전의 자료호환성문제를 점검합니다");
  PopUpQook = add("PopUpQook", "&c. 부재중확인 - KT OPEN API의 부재중전화를 확인합니다 ");
  PopupHlp = add("PopupHlp", "&d. 도 움 말 - 사용법을 간단하게 안내합니다", QKeySequence(Qt::Key_F1));
  AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the requested point is in viewport coordinates, so it is mapped from the
  // viewport. Mapping it from the grid would shift the menu by the size of the headers.
  connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuGrid->popup(AdvStringGrid1->viewport()->mapToGlobal(at)); });
}

void TFormKVCallerMain::LoadCallerSettings() {
  // The leading :: selects the free function of the same name; without it the method would call
  // itself without end.
  settings_ = ::LoadCallerSettings();
  // The notifier switch is the enabled state of the pop-up menu entry.
  PopUpMyCall->setEnabled(settings_.OKCALL);
  PopUpMyCall->setText(settings_.OKCALL ? QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다")
                                        : QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다"));
  PageControlCID->setCurrentWidget(settings_.MEMON ? TabSheetMemo : TabSheetCID);
  SpeedButtonMemoSave->setEnabled(false);
  SpeedButtonMemoExit->setEnabled(false);
  for (QPushButton* b : {AdvSmoothButton1New, AdvSmoothButton2New}) b->setText(settings_.newCustomerACaption());
  for (QPushButton* b : {AdvSmoothButton1Cop, AdvSmoothButton2Cop}) b->setText(settings_.newCustomerBCaption());

  // A height of 1 marks a collapsed panel. The panes and both menus use it, and the tests against
  // 1 below hide such a panel, so the marker and the tests have to change together.
  const int paneHeight = settings_.MEMOFF ? 1 : 225;
  const int gridHeight = settings_.LINIS == QLatin1String("11") ? 232 : 156;
  const bool narrow = settings_.SCRIS == QLatin1String("2");
  const int menu1Height = narrow ? 1 : 34;
  const int menu2Height = narrow ? 60 : 1;
  PanelMemo->setFixedHeight(paneHeight);
  PanelMemo->setVisible(paneHeight > 1);
  PanelGrid->setFixedHeight(gridHeight);
  PanelMenu1->setFixedHeight(menu1Height);
  PanelMenu1->setVisible(menu1Height > 1);
  PanelMenu2->setFixedHeight(menu2Height);
  PanelMenu2->setVisible(menu2Height > 1);
  // The window's outer sizes: 922 x 520 wide, 477 x 550 narrow (295 and 325 with
  // the panes collapsed), 76 less with the short grid "06". The client area is the
  // panels stacked.
  const int width = narrow ? 477 : 922;
  // Wide with panes and the short grid this gives 225 + 156 + 34 = 415; narrow with the tall grid,
  // 225 + 232 + 60 = 517. Collapsed panes are hidden and take no room, so their 1 is taken off
  // again: 1 + 232 + 34 - 1 = 266.
  int height = paneHeight + gridHeight + (narrow ? menu2Height : menu1Height);
  if (paneHeight == 1) height -= 1;
  // Kept to tell a real layout change from settings that leave the size alone; only a change moves
  // a visible window.
  const QSize before = size();
  setFixedSize(width, height);
  // Another layout on the screen: the window stays whole on it.
  if (isVisible() && size() != before) KeepWindowOnScreen(this);
  telephones_->readLogins();
}

// ---- grid ------------------------------------------------------------------------

void TFormKVCallerMain::SetupCallGrid() {
  // The model is attached once, while the grid setup below is repeated on each call, since the
  // devices' reload comes through here again.
  if (AdvStringGrid1->model() != model_) AttachGridModel(AdvStringGrid1, model_);
  SetUpCallGrid(AdvStringGrid1, CallLogModel::kChunk);
}

// Gives the grid its own table on the log, apart from CallLogTable, whose cursor the re-read moves
// about. An unchanged path only needs a refresh; another path is opened anew. On false the grid
// table is closed and the callers clear the model, so no row refers to a table that cannot be
// read.
bool TFormKVCallerMain::openGridTable() {
  if (!CallLogTable || !CallLogTable->isOpen()) {
    gridTable_.close();
    return false;
  }
  try {
    if (gridTable_.isOpen() && gridTable_.path() == CallLogTable->path()) {
      gridTable_.cursor().refresh();
    } else {
      OpenCallLogTable(CallLogTable->folder(), gridTable_, false);
    }
    return true;
  } catch (const xbase::Error& e) {
    gridTable_.close();
    MemoCID_L->appendPlainText(QStringLiteral(" 수신내역을 읽을 수 없습니다: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

// Rebuilds the list from the log and resets what the re-read compares against: the known record
// count, the set of own records and the current call. The call is not displayed here; callers that
// want it in the pane use ShowRowCall.
void TFormKVCallerMain::LoadCallLog() {
  HourglassCursor hourglass;
  FlagScope busy(refreshing_);
  if (openGridTable()) model_->reload(&gridTable_);
  else model_->clear();
  ownRecords_.clear();
  // Stays 0 if the count cannot be read, and then the next re-read starts at record 1. Otherwise
  // it becomes the full count, so that the records just listed are not taken for new arrivals.
  KnownRecordCount = 0;
  // The newest call of the log is the current one (OpenDevices shows it).
  currentCall_ = model_->keyAt(model_->rowCount() - 1);
  if (CallLogTable && CallLogTable->isOpen()) {
    try {
      CallLogTable->cursor().refresh();
      KnownRecordCount = CallLogTable->table().recordCount();
    } catch (const xbase::Error&) {
    }
  }
  sizeColumns();
  if (model_->rowCount() > 0) {
    selectRow(model_->rowCount() - 1);
    AdvStringGrid1->setFocus();
  }
  // The grid opens at its left edge with the newest call whole in view; a window
  // not on screen yet does it when it is shown and laid out.
  revealLastCall_ = true;
  if (isVisible()) revealLastCall();
}

void TFormKVCallerMain::revealLastCall() {
  if (!revealLastCall_) return;
  // Cleared before scrolling, so this acts once per load. Hiding and showing the window later
  // leaves the user's scroll position alone.
  revealLastCall_ = false;
  AdvStringGrid1->horizontalScrollBar()->setValue(0);
  const QModelIndex current = AdvStringGrid1->currentIndex();
  if (current.isValid()) AdvStringGrid1->scrollTo(current, QAbstractItemView::EnsureVisible);
}

void TFormKVCallerMain::sizeColumns() {
  // An empty grid keeps its designed widths until its first call.
  FitCallColumns(AdvStringGrid1, CallLogModel::designedColumns());
}

void TFormKVCallerMain::fitColumnsToRow(int row) {
  gridOf(AdvStringGrid1)->widenColumnsForRow(row, kCallColumnPadding, kWidestCallColumn);
}

void TFormKVCallerMain::selectRow(int row) {
  // A row outside the list is ignored, which also covers row -1, the "last row" of an empty list.
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex at = model_->index(row, 1);
  AdvStringGrid1->setCurrentIndex(at);
  AdvStringGrid1->scrollTo(at);
}

void TFormKVCallerMain::fetchOlderAtTop() {
  if (!model_->canFetchOlder()) return;
  const int added = model_->fetchOlder();
  if (added > 0) {
    // The bar is moved in rows: at value 0 with 50 older calls added in front, it goes to 50,
    // where the former top row now is.
    QScrollBar* bar = AdvStringGrid1->verticalScrollBar();
    bar->setValue(bar->value() + added);  // the rows that were shown stay in place
    // Older calls are put in front, so the new rows are 0 to added - 1.
    for (int row = 0; row < added; ++row) fitColumnsToRow(row);
  }
}

void TFormKVCallerMain::addCallRow(quint32 recno, const QString& dateTime, bool select) {
  // The flag keeps a queued call or a re-read from starting while the row goes in. Called from the
  // re-read or from a recording, this scope nests inside theirs.
  FlagScope busy(recording_);
  const int row = model_->insertRecord(recno, dateTime);
  // A negative row means the model has no row to show for the record, so there is nothing to fit
  // or select.
  if (row < 0) return;
  fitColumnsToRow(row);
  if (select) selectRow(row);
}

void TFormKVCallerMain::AddRecordedCall(quint32 recno, const QString& dateTime) {
  // A record above the known count would be met again by the next re-read. With 100 known, and 101
  // written by another workstation before 102 was written here, remembering 102 lets the walk
  // still find 101 and step over 102.
  if (recno > KnownRecordCount) ownRecords_.insert(recno);
  addCallRow(recno, dateTime, true);
}

bool TFormKVCallerMain::newerThanCurrentCall(const CallOrderKey& key) const {
  // The test is strict: a call with the same key as the current one does not displace it. With no
  // current call, any key counts as newer.
  return currentCall_.isNull() || currentCall_ < key;
}

void TFormKVCallerMain::ShowRowCall(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  auto c = [&](int column) { return model_->cell(row, column); };
  if (model_->recordDeleted(row)) {
    // Nothing to show of it but that.
    deletedNoted_ = model_->recordAt(row);
    currentPane()->setPlainText(deletedRowText(row));
    return;
  }
  // Column 2 is passed twice, as the number and as the telephone. Kind "D" keeps a browsed row out
  // of the pop-ups, the notice and the bar's button, which are for arriving calls.
  ShowCall(QStringLiteral("D"), c(12), c(1), c(2), QString(), c(11), c(6), c(9), c(3), c(7), c(4), c(2), c(5));
}

// ---- recording -------------------------------------------------------------------

void TFormKVCallerMain::RecordCall(int port, int lineIndex, const QString& lineText, const QString& dateTime,
                                   const QString& number, const QString& lateFlag, const QString& serial) {
  // Queued before anything is tried, so a call that arrives during other log work is not lost and
  // the calls are recorded in their order of arrival.
  pendingCalls_.push_back({port, lineIndex, lineText, dateTime, number, lateFlag, serial});
  recordPendingCalls();
}

// Empties the queue when nothing else is using the log. A nested call returns at the guard, and
// the outer loop still takes its entry, because it tests the queue again on each turn. The
// displays run after the block, once recording_ is back to its former value: they can open message
// boxes, and a call arriving during one can then be recorded at once.
void TFormKVCallerMain::recordPendingCalls() {
  // The running work records them when it ends.
  if (recording_ || refreshing_ || serviceBusy_ > 0 || logWalks_ > 0) return;
  {
    HourglassCursor hourglass;
    FlagScope busy(recording_);
    while (!pendingCalls_.empty()) {
      // Copied and taken off the queue before it is recorded, so a call that fails is not tried
      // again.
      const CallInput call = pendingCalls_.front();
      pendingCalls_.pop_front();
      recordOne(call);
    }
  }
  runDisplays();
}

void TFormKVCallerMain::recordOne(const CallInput& call) {
  const CallRecordResult r = RecordCallInTable(CallLogTable, settings_, call, OnLookupCaller);
  using O = CallRecordResult::Outcome;
  switch (r.outcome) {
    case O::Stopped:
      return;
    case O::LateFlagUpdated:
      // The record was already there and has only changed, so no row is added and nothing is
      // displayed.
      model_->forgetRecord(r.recno);
      return;
    case O::Recorded: {
      // A call ringing here is the current one. One the box delivers late (from its
      // memory) is so only when it is newer than the call shown; else it is listed in
      // its place and nothing else changes.
      const CallOrderKey key = model_->keyOfRecord(r.recno);
      const bool current = call.lateFlag != QLatin1String("B") || newerThanCurrentCall(key);
      if (r.recno > KnownRecordCount) ownRecords_.insert(r.recno);
      addCallRow(r.recno, call.dateTime, current);
      if (!current) return;
      // A record without a usable key leaves the former current call as the mark for later
      // comparisons.
      if (!key.isNull()) currentCall_ = key;
      break;
    }
    // A call that could not be written gets no row and does not move currentCall_, but it is still
    // displayed below, followed by the error.
    case O::Failed:
      break;
  }
  const TCallerData caller = r.caller;
  const QString dateTime = call.dateTime, lateFlag = call.lateFlag;
  // All values are captured as copies, because the display can run after this method and its
  // arguments are gone.
  queueDisplay([this, r, caller, dateTime, lateFlag] {
    ShowCall(QStringLiteral("C"), caller.InfoText, dateTime, r.number, lateFlag, QStringLiteral("T"), caller.CustomerNo,
             caller.Mode, r.line, r.serial, caller.CustomerName, r.telephone, r.address);
  });
  // Queued after ShowCall on purpose: ShowCall replaces the text of the pane, so a note appended
  // earlier would be wiped out.
  if (r.outcome == O::Failed) {
    const QString error = r.error;
    queueDisplay([this, error] {
      currentPane()->appendPlainText(QStringLiteral("\n ※ 이 전화는 수신내역에 기록되지 않았습니다.\n ") + error);
      MessageOk(error);
    });
  }
  if (!r.lookupError.isEmpty()) {
    const QString error = r.lookupError;
    queueDisplay([error] {
      MessageOk(QStringLiteral("발신자를 찾는 중에 문제가 발생하여 발신자 정보 없이 기록하였습니다.\r") + error);
    });
  }
}

// ---- telephone services ----------------------------------------------------------

void TFormKVCallerMain::StartTelephoneServices() { telephones_->StartTelephoneServices(); }

void TFormKVCallerMain::lookupCaller(const QString& number, const QString& areaOption, TCallerData& caller) {
  if (OnLookupCaller) {
    OnLookupCaller(number, areaOption, caller);
    return;
  }
  // With no lookup handler the caller is reset completely and gets mode "N", so nothing of an
  // earlier lookup remains in it.
  caller = TCallerData{};
  caller.Mode = QStringLiteral("N");
}

// Calls nest, and override cursors stack in the same way, so each true needs its own false. A
// false too many is ignored and leaves the cursor stack alone. When the count returns to 0, the
// calls that were held back are recorded.
void TFormKVCallerMain::setBusy(bool busy) {
  if (busy) {
    ++serviceBusy_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  if (serviceBusy_ == 0) return;
  --serviceBusy_;
  QApplication::restoreOverrideCursor();
  // Calls that arrived meanwhile, then the panes of the message.
  if (serviceBusy_ == 0) recordPendingCalls();
}

void TFormKVCallerMain::showRecordedMessage(const RecordedMessage& m) {
  // Its row, as for a call recorded here: the re-read does not list it again and
  // still finds the calls of other workstations recorded before it. The row shows
  // the record: "S" in column 11, column 3 lime green, the description in 12.
  AddRecordedCall(m.recno, m.dateTime);
  // The message becomes the current call without a comparison, unlike a late call or one found by
  // the re-read.
  if (const CallOrderKey key = model_->keyOfRecord(m.recno); !key.isNull()) currentCall_ = key;
  queueDisplay([this, m] {
    ShowCall(QStringLiteral("C"), m.description, m.dateTime, m.number, QString(), QStringLiteral("S"),
             m.caller.CustomerNo, m.caller.Mode, m.line, m.serial, m.caller.CustomerName, m.telephone, m.address);
  });
  // While a service is busy the display stays in the queue, and the setBusy call that ends the
  // work brings it up.
  if (serviceBusy_ == 0) recordPendingCalls();
}

void TFormKVCallerMain::addServiceLogLine(const QString& line) { MemoCID_L->appendPlainText(line); }

void TFormKVCallerMain::queueDisplay(std::function<void()> work) { displays_.push_back(std::move(work)); }

void TFormKVCallerMain::runDisplays() {
  if (displaying_) return;  // the display running takes the new ones in turn
  FlagScope busy(displaying_);
  while (!displays_.empty()) {
    // Moved out and removed before it runs. The work may open a message box whose event loop
    // queues more displays; those are added behind and taken by this same loop.
    auto work = std::move(displays_.front());
    displays_.pop_front();
    work();
  }
}

// ---- showing a call --------------------------------------------------------------

QPlainTextEdit* TFormKVCallerMain::currentPane() const {
  // The narrow layout keeps the current call in the left pane, the wide one in the right.
  // previousPane has to stay the exact mirror of this choice, or a new call would overwrite the
  // text it should push aside.
  return settings_.SCRIS == QLatin1String("2") ? MemoCID_L : MemoCID_R;
}

QPlainTextEdit* TFormKVCallerMain::previousPane() const {
  return settings_.SCRIS == QLatin1String("2") ? MemoCID_R : MemoCID_L;
}

QColor TFormKVCallerMain::paneTextColor(QPlainTextEdit* pane) const { return pane->palette().color(QPalette::Text); }

void TFormKVCallerMain::setPaneTextColor(QPlainTextEdit* pane, const QColor& colour) {
  QPalette p = pane->palette();
  p.setColor(QPalette::Text, colour);
  pane->setPalette(p);
}

// Puts one call into the current pane. Kind "C" is an arriving call and first moves the shown text
// to the other pane; kind "D" is a row chosen from the list, which returns the text to black and
// leaves the other pane alone. The live extras follow only for kind "C" that is neither a message
// (state "S") nor delivered late (flag "B").
void TFormKVCallerMain::ShowCall(const QString& kind, const QString& description, const QString& dateTime,
                                 const QString& number, const QString& lateFlag, const QString& state,
                                 const QString& customerNumber, const QString& mode, const QString& line,
                                 const QString& serial, const QString& name, const QString& telephone,
                                 const QString& address) {
  // The number goes to the clipboard as received, before any formatting, and for browsed rows as
  // well as arriving calls.
  if (settings_.CLPON) QGuiApplication::clipboard()->setText(number);
  const QString trimmedNumber = number.trimmed();
  const bool withheld = trimmedNumber.isEmpty() || trimmedNumber == QLatin1String("?") ||
                        trimmedNumber.startsWith(QStringLiteral("발신자"));
  QString headline;
  if (state == QLatin1String("S")) headline = QStringLiteral(" 문자수신 : ") + FormatPhoneNumber(number);
  else if (withheld) headline = QStringLiteral(" 발신자표시제한 : ---------");
  else headline = QStringLiteral(" 수신번호 : ") + FormatPhoneNumber(number);
  // The time is cut out by position, after a ten-character date and a space: "2024.03.05 14:07:30"
  // gives "14:07".
  QString text = headline + QStringLiteral("  ( ") + dateTime.mid(11, 5) + QStringLiteral(" )\r\n\r\n") + description;
  if (description.isEmpty())
    text += state == QLatin1String("S") ? QStringLiteral(" 등록 안된 곳에서 문자가 왔습니다.")
                                        : QStringLiteral(" 등록 안된 곳에서 전화가 걸려왔습니다.");

  QPlainTextEdit* current = currentPane();
  if (kind == QLatin1String("C")) previousPane()->setPlainText(current->toPlainText());
  else if (kind == QLatin1String("D")) setPaneTextColor(current, Qt::black);
  // The pane gets plain "\n" breaks, while text itself keeps "\r\n" and is passed on in that form
  // to the auto-close request.
  current->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));

  if (kind == QLatin1String("C") && state != QLatin1String("S") && lateFlag != QLatin1String("B"))
    showLiveExtras(text, description, number, withheld, customerNumber, mode, line, serial, name, telephone, address);
}

void TFormKVCallerMain::showLiveExtras(const QString& paneText, const QString& description, const QString& number,
                                       bool withheld, const QString& customerNumber, const QString& mode,
                                       const QString& line, const QString& serial, const QString& name,
                                       const QString& telephone, const QString& address) {
  if (settings_.SCRON) {
    // A minimized window is restored first, because raising it alone would not bring it back.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
  }
  if (settings_.COLON) {
    QPlainTextEdit* current = currentPane();
    // The colour alternates so that two calls in a row look different: black turns blue, blue
    // turns red, red turns blue. Browsing a row sets black, so the next call starts with blue
    // again.
    setPaneTextColor(current, paneTextColor(current) == QColor(Qt::blue) ? QColor(Qt::red) : QColor(Qt::blue));
  }
  // Closing the user's work is offered only for a caller with a description, and only when there
  // are working windows and a handler for it.
  if (settings_.AUTGO && !description.isEmpty() && CountWorkingWindows() > 0 && OnOfferAutoClose) {
    AutoCloseRequest request;
    request.Text = paneText;
    request.CallCustomerNumber = customerNumber;
    request.CallMode = mode;
    request.CallLine = line;
    request.CallSerial = serial;
    request.OpenRecord = OnShowCustomer;
    OnOfferAutoClose(request);
  }
  if (settings_.BIGON && OnShowBigCaller) {
    BigCallerRequest request;
    request.MemoAtTop = settings_.MEMGO;
    request.CallTele = telephone;
    request.CallAddress = address;
    request.CallCustomerNumber = customerNumber;
    request.CallMode = mode;
    request.CallLine = line;
    request.CallSerial = serial;
    request.OpenRecord = OnShowCustomer;
    // The B handler is used when the setting asks for it and it is set; in the other cases the A
    // handler is passed, which may itself be empty.
    request.NewCustomer = settings_.COPON && OnNewCustomerB ? OnNewCustomerB : OnNewCustomerA;
    request.LoadMemo = OnLoadMemo;
    request.SaveMemo = OnSaveMemo;
    request.Number = withheld ? kWithheldText : FormatPhoneNumber(number);
    request.Description = description;
    OnShowBigCaller(request);
  }
  if (PopUpMyCall->isEnabled()) {
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Name1 = kNoticeName;
    job.Phone1 = settings_.MYCALL;
    // A caller with a description is announced by name, any other by the fixed text.
    job.Message = description.isEmpty() ? kNoticeUnknownCaller : name;
    job.Sender = SenderNumberText(telephone);  // the calling number as the services take it
    job.AutoSend = true;
    job.Unseen = true;  // no window comes up at every call, nor keeps the notice
    job.Execute();
  }
  if (settings_.TOPON) {
    // The values and the button's caption change together, so they describe the same call. Without
    // a button the values are still stored.
    LastCallTele = telephone;
    LastCallCustomerNumber = customerNumber;
    LastCallMode = mode;
    LastCallLine = line;
    LastCallSerial = serial;
    // Qt breaks a caption at "\n".
    if (CallerButton) CallerButton->setText(telephone + QStringLiteral("\n") + name);
  }
}

int TFormKVCallerMain::CountWorkingWindows() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    // The whole window type is compared. Pop-ups, tool windows and tooltips carry the Window bit
    // too, so testing that bit alone would count them as work.
    if (type != Qt::Window && type != Qt::Dialog) continue;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) continue;
    // Upper-casing makes the match independent of case: "FormMain" is left out, and so is any
    // longer name that starts with it.
    if (w->objectName().toUpper().startsWith(QLatin1String("FORMMAIN"))) continue;
    ++count;
  }
  return count;
}

// ---- the re-read -----------------------------------------------------------------

void TFormKVCallerMain::TimerNetworkTimer() {
  // A command runs: it catches up when it needs to (unless it lets the re-read run).
  if (refreshHolds_ > 0 && refreshLetRun_ == 0) return;
  rereadLog();
}

// Compares the log's record count with KnownRecordCount: fewer records mean a reload, otherwise
// the walk starts just after the last known one. If other log work is running it returns without
// changing anything, and a later run still finds the same records because the known count has not
// moved.
void TFormKVCallerMain::rereadLog() {
  if (!CallLogTable || !CallLogTable->isOpen()) return;
  if (recording_ || refreshing_ || serviceBusy_ > 0 || logWalks_ > 0) return;
  {
    FlagScope busy(refreshing_);
    try {
      xbase::Cursor& c = CallLogTable->cursor();
      c.refresh();
      // Rows shown read their records again (links made by other windows show).
      model_->forgetTexts();
      // The row is -1 when nothing is selected, and the checks on it are then skipped.
      const int selected = AdvStringGrid1->currentIndex().row();
      if (selected >= 0) {
        fitColumnsToRow(selected);
        if (model_->recordDeleted(selected)) noteDeletedRow(selected);
      }
      const quint32 count = c.recordCount();
      if (count < KnownRecordCount) {
        // The log was emptied or replaced: read it afresh.
        if (openGridTable()) model_->reload(&gridTable_);
        else model_->clear();
        ownRecords_.clear();
        KnownRecordCount = count;
      } else {
        // Every record added since the last one known, in the order the records were
        // added: calls recorded late or with an earlier clock are found too.
        for (quint32 r = KnownRecordCount + 1; r <= count; ++r) {
          // True only for a record written by this window, which is already listed. The known
          // count moves up one record at a time in each branch, so a walk that stops early resumes
          // at the right place.
          if (ownRecords_.remove(r)) {
            KnownRecordCount = r;
            continue;
          }
          c.go(r);
          if (c.deleted()) {
            KnownRecordCount = r;
            continue;
          }
          if (CallLogTable->trimmed("CIDSNUM").isEmpty() && CallLogTable->trimmed("CIDDATE").isEmpty()) {
            // A blank record: still being written by its workstation (it holds the
            // lock) - look again at the next re-read - or left blank by one that failed.
            if (!c.tryLockRecord()) break;
            // Read again under the lock, because the writer may have finished between the first
            // look and the lock. Judging by the first look could pass over a real call as blank.
            c.go(r);
            const bool blank = CallLogTable->trimmed("CIDSNUM").isEmpty() && CallLogTable->trimmed("CIDDATE").isEmpty();
            c.unlockRecord();
            if (blank) {
              KnownRecordCount = r;
              continue;
            }
          }
          // Moved on before the row is added, so an error further down does not bring the same
          // record up again.
          KnownRecordCount = r;
          // Listed in its place in the log's order; it becomes the current call (the
          // pane, the bar's button, the pop-ups) only when it is newer than the call
          // shown: an earlier call of another line found now never displaces it.
          const CallOrderKey key = CallOrderKeyOf(*CallLogTable);
          // With CIDSH off, calls of other workstations are still listed but do not take over the
          // pane.
          const bool current = settings_.CIDSH && newerThanCurrentCall(key);
          addCallRow(r, QString(), current);
          if (current) {
            currentCall_ = key;
            // The fields are read out now: the cursor goes on to other records before the queued
            // display runs.
            const QString memo = CallMemoText(*CallLogTable);
            const QString dateTime = CallLogTable->text("CIDDATE") + QStringLiteral(" ") + CallLogTable->text("CIDTIME");
            const QString tele = CallLogTable->trimmed("CIDTELE"), buff = CallLogTable->text("CIDBUFF"),
                          stat = CallLogTable->text("CIDSTAT"), seri = CallLogTable->trimmed("CIDSERI"),
                          mode = CallLogTable->text("CIDMODE"), line = CallLogTable->trimmed("CIDLINE"),
                          snum = CallLogTable->trimmed("CIDSNUM"), name = CallLogTable->trimmed("CIDNAME"),
                          addr = CallLogTable->trimmed("CIDADDR");
            queueDisplay([=, this] {
              ShowCall(QStringLiteral("C"), memo, dateTime, tele, buff, stat, seri, mode, line, snum, name, tele, addr);
            });
          }
        }
        // Records of this window that the walk passed are known now.
        for (auto it = ownRecords_.begin(); it != ownRecords_.end();) {
          // After an early stop, higher numbers stay in the set, so the next walk still recognises
          // them as this window's own.
          if (*it <= KnownRecordCount) it = ownRecords_.erase(it);
          else ++it;
        }
      }
    } catch (const xbase::Error& e) {
      // The folder may be out of reach for a moment: the next re-read tries again.
      qWarning("caller log: re-read failed: %s", e.what());
    }
  }
  // Placed after the block because its guard returns while refreshing_ is set. It also runs the
  // displays queued by the walk.
  recordPendingCalls();  // calls that arrived meanwhile; then what is to be shown
}

// ---- devices ---------------------------------------------------------------------

void TFormKVCallerMain::OpenDevices(bool reload) {
  // The settings are handed over at each opening, so a change made in the settings dialog reaches
  // the devices here.
  devices_->setSettings(settings_.deviceSettings());
  devices_->OpenDevices(reload);
}

void TFormKVCallerMain::OpenCallerSettings() {
  // Held until the method returns, so the timer stays off during the dialog and while the ports
  // are closed and opened again.
  const RefreshHold hold = holdRefresh();
  int result = QDialog::Rejected;
  {
    TFormKVCallerSet form(this);
    result = form.exec();
  }
  if (result == QDialog::Accepted) {
    // Bytes the ports have received are read before they close.
    QCoreApplication::processEvents();
    // The devices close under the old settings, then the new ones are loaded, then the devices
    // open with them. Opening before the load would hand them the old values.
    devices_->CloseDevices();
    LoadCallerSettings();
    OpenDevices(false);
  }
}

// ---- the commands' hold of the re-read -------------------------------------------

RefreshHold::RefreshHold(TFormKVCallerMain* window, bool walksLog) : window_(window), walksLog_(walksLog) {}

RefreshHold::RefreshHold(RefreshHold&& other) noexcept : window_(other.window_), walksLog_(other.walksLog_) {
  // The emptied source does nothing when it is destroyed, so a hold that is moved is still
  // released exactly once.
  other.window_ = nullptr;
}

RefreshHold::~RefreshHold() {
  if (!window_) return;
  // An exception that left a destructor would end the program, so failures from the work done on
  // release are only logged.
  try {
    window_->releaseRefresh(walksLog_);
  } catch (const std::exception& e) {
    qWarning("caller log: after a command: %s", e.what());
  } catch (...) {
    qWarning("caller log: after a command: unknown failure");
  }
}

// Holds are counted, and only the first one notes whether the timer was running. A second, nested
// hold finds it already stopped; if it noted that, the timer would stay off after the last
// release. walksLog also blocks recording and re-reading until the walk ends.
RefreshHold TFormKVCallerMain::holdRefresh(bool walksLog) {
  if (refreshHolds_++ == 0) {
    resumeRefresh_ = TimerNetwork->isActive();
    TimerNetwork->stop();
  }
  if (walksLog) ++logWalks_;
  RunningWork::enter();
  return RefreshHold(this, walksLog);
}

void TFormKVCallerMain::releaseRefresh(bool walksLog) {
  RunningWork::leave();
  if (walksLog && logWalks_ > 0) --logWalks_;
  // Only the last release starts the timer again, and only if it was running at the first hold or
  // the window was shown in the meantime.
  if (refreshHolds_ > 0 && --refreshHolds_ == 0 && resumeRefresh_) {
    resumeRefresh_ = false;
    TimerNetwork->start();
  }
  // Calls queued while the log was walked, and what waits to be shown.
  if (walksLog && logWalks_ == 0) recordPendingCalls();
}

void TFormKVCallerMain::letRefreshRun(bool on) {
  if (on) {
    // Lets the timer run inside a hold, but not one that was idle before the hold. rereadLog still
    // refuses while a command walks the log.
    if (refreshLetRun_++ == 0 && refreshHolds_ > 0 && resumeRefresh_) TimerNetwork->start();
    return;
  }
  // The timer is stopped only if a hold is still in force. Once the command has released it, the
  // timer belongs to the normal re-read and is left running.
  if (refreshLetRun_ > 0 && --refreshLetRun_ == 0 && refreshHolds_ > 0) TimerNetwork->stop();
}

void TFormKVCallerMain::catchUpAndReload() {
  // The re-read comes first, so calls of other workstations are displayed as arrivals. LoadCallLog
  // sets the known count to the whole log, and after it those records would no longer be noticed
  // as new.
  rereadLog();
  LoadCallLog();
}

QString TFormKVCallerMain::deletedRowText(int row) const {
  // Record numbers in deletedHere_ select the text for a deletion made here; a deleted row not in
  // that set is reported as deleted elsewhere.
  const QString& text = deletedHere_.contains(model_->recordAt(row)) ? kDeletedHere : kDeletedElsewhere;
  return text.arg(model_->cell(row, 1).trimmed(), model_->cell(row, 2));
}

void TFormKVCallerMain::noteDeletedRow(int row) {
  const quint32 recno = model_->recordAt(row);
  // The timer comes by every three seconds with the same row selected, so the notice is added once
  // per record. Number 0 means the row has no record.
  if (recno == 0 || recno == deletedNoted_) return;
  deletedNoted_ = recno;
  currentPane()->appendPlainText(QStringLiteral("\n") + deletedRowText(row));
}

void TFormKVCallerMain::clearDeviceLog() { MemoCID_L->clear(); }

void TFormKVCallerMain::addDeviceLogLines(const QStringList& lines) {
  for (const QString& line : lines) MemoCID_L->appendPlainText(line);
}

void TFormKVCallerMain::showDeviceLogTab() { PageControlCID->setCurrentWidget(TabSheetCID); }

// ---- show and close --------------------------------------------------------------

void TFormKVCallerMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Applied first, because the memo's background is then taken from the window colour it sets.
  ApplyFormColor(this, ReadFormColor());
  QPalette memo = MemoCall->palette();
  memo.setColor(QPalette::Base, palette().color(QPalette::Window));
  MemoCall->setPalette(memo);
  // Checked at each showing, because the handler may be set after the constructor has run, and the
  // buttons start out disabled.
  const bool newB = bool(OnNewCustomerB);
  AdvSmoothButton1Cop->setEnabled(newB);
  AdvSmoothButton2Cop->setEnabled(newB);
  if (refreshHolds_ > 0) resumeRefresh_ = true;  // started when the running command ends
  else if (!TimerNetwork->isActive()) TimerNetwork->start();
  // After the layout has sized the grid.
  if (revealLastCall_) QTimer::singleShot(0, this, [this] { revealLastCall(); });
}

void TFormKVCallerMain::closeEvent(QCloseEvent* event) {
  // Written under the key the constructor reads, with the top edge before the left one.
  xWritePosition(this, kPositionKey, y(), x());
  QWidget::closeEvent(event);
}
