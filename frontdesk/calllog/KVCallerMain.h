#pragma once
// TFormKVCallerMain, " CID 수신내역": the front desk's call log.
//
// Every call source (the serial caller-ID boxes through CallerDevices, the
// telephone-company services through TelephoneServices) hands each call to
// RecordCall: the caller is looked
// up through OnLookupCaller, the call is appended to KVCIDT.DBF (CallRecorder.h),
// the grid gets a row and ShowCall writes the call into the panes and, for a live
// call, brings the window forward, sends the absence notice and puts the caller on
// the main bar's button. Every 3 seconds the window re-reads the call log for calls
// recorded by other workstations (TimerNetworkTimer).
//
// The grid lists the calls in the call log's own order (date and time of the call,
// then the record number: CallLogModel.h), the same on every workstation. A call
// ringing on this workstation's line becomes the call in hand (the current pane, the
// bar's button, the pop-ups); a call found by the re-read, or one a box delivers late,
// goes into its place in the list and takes them only when it is newer than the call
// in hand, so that an earlier call of another line never displaces the caller the
// receptionist has just picked up. Text messages of the KT
// service are written by the services themselves and handed back to the window
// (showRecordedMessage) for their grid row and pane.
//
// How the main bar connects it, at each show:
//   caller->OnLookupCaller = ...;   (and the other hooks; an empty hook is never called)
//   caller->CallLogTable = &callLog; // its open KVCIDT.DBF (OpenCallLogTable)
//   caller->CallerButton = bar.callerButton();
//   caller->OpenDevices(true);       // ports, telephone services, grid rebuilt, last call shown
//   caller->show();
//
// Re-entry: a call that arrives while the window is busy (a message box of a
// previous call open in its own event loop, or the re-read running) is recorded at
// once when the table is free, or queued for the moment it is; the panes, pop-ups
// and notices of calls are shown one after the other, never one inside another.
//
// Commands (buttons, keys, the grid's pop-up menu, the memo pane: KVCallerCommands.cpp)
// act on the call of the selected row through the hooks. While one runs it holds the
// 3-second re-read (holdRefresh): counted, so that a command run inside another
// (through a hook, a dialog) never starts it again under the outer one, and given
// back however the command ends. A command that walks or writes the log holds calls
// too: they are queued and recorded when it is done. A command writes a row's call
// only after reading its record again by number and finding the row's serial there
// (CallLogEdits.h).

#include "core/data/DataSet.h"
#include "frontdesk/calllog/CallLogModel.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "frontdesk/devices/CallerDeviceHost.h"
#include "frontdesk/devices/CallerDevices.h"
#include "frontdesk/calllog/CallerLib.h"
#include "frontdesk/settings/CallerSettings.h"
#include "frontdesk/devices/TelephoneServiceHost.h"
#include "frontdesk/devices/TelephoneServices.h"
#include "platform/SerialPort.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class TFormKVCallerMain;

// What the big caller pop-up is given for a live call (BIGON).
struct BigCallerRequest {
  bool MemoAtTop = false;  // MEMGO
  QString CallTele, CallAddress, CallCustomerNumber, CallMode, CallLine, CallSerial;
  ShowCustomerHook OpenRecord;
  NewCustomerHook NewCustomer;  // OnNewCustomerB with COPON when assigned, else OnNewCustomerA (may be empty)
  MemoHook LoadMemo, SaveMemo;
  QString Number;       // "발신자표시제한" when withheld, else the number formatted
  QString Description;  // the caller's description
};

// What the auto-close confirmation is given for a live call of a known caller (AUTGO).
struct AutoCloseRequest {
  QString Text;  // the pane text of the call
  QString CallCustomerNumber, CallMode, CallLine, CallSerial;
  ShowCustomerHook OpenRecord;
};

// Held by a command of the log window while it runs (TFormKVCallerMain::holdRefresh).
class RefreshHold {
 public:
  RefreshHold(RefreshHold&& other) noexcept;
  RefreshHold(const RefreshHold&) = delete;
  RefreshHold& operator=(const RefreshHold&) = delete;
  RefreshHold& operator=(RefreshHold&&) = delete;
  ~RefreshHold();

 private:
  friend class TFormKVCallerMain;
  RefreshHold(TFormKVCallerMain* window, bool walksLog);
  TFormKVCallerMain* window_;
  bool walksLog_;
};

class TFormKVCallerMain : public QWidget, public CallerDeviceHost, public TelephoneServiceHost {
  Q_OBJECT
 public:
  // ports opens the caller-ID boxes' serial ports; telephones are the controls of the
  // telephone-company services (by default those the program uses: see
  // TelephoneControls::createDefault).
  explicit TFormKVCallerMain(QWidget* parent = nullptr, SerialLinkFactory ports = serialports::systemFactory(),
                             TelephoneControls telephones = TelephoneControls::createDefault());
  ~TFormKVCallerMain() override;

  // Hooks, filled by the main bar. An empty hook is never called: an empty
  // OnLookupCaller finds nobody.
  LookupCallerHook OnLookupCaller;
  ShowCustomerHook OnShowCustomer;
  NewCustomerHook OnNewCustomerA;
  NewCustomerHook OnNewCustomerB;
  ConsultationHook OnConsultation;
  PrintLabelHook OnPrintLabel;
  MemoHook OnLoadMemo;
  MemoHook OnSaveMemo;
  CustomerExistsHook OnCustomerExists;
  // The big caller pop-up and the auto-close confirmation live in windows of their
  // own; until they are connected a live call shows neither.
  std::function<void(const BigCallerRequest&)> OnShowBigCaller;
  std::function<void(const AutoCloseRequest&)> OnOfferAutoClose;

  // The main bar's open KVCIDT.DBF (not owned) and its caller button (not owned).
  DataSet* CallLogTable = nullptr;
  QAbstractButton* CallerButton = nullptr;
  // The last live call shown (with TOPON): the main bar's button opens it.
  QString LastCallTele, LastCallCustomerNumber, LastCallMode, LastCallLine, LastCallSerial;

  // Record count of the call log when the window last loaded or re-read it.
  quint32 KnownRecordCount = 0;
  // Set while the window records a call or a text message, re-reads the log or
  // shows calls: the grid's row commands do nothing meanwhile.
  bool Busy() const { return recording_ || refreshing_ || displaying_ || commandBusy_ || serviceBusy_ > 0; }

  // Stops the 3-second re-read until the last hold is given back; it starts again
  // then when it ran before the first (or the window was shown meanwhile). With
  // walksLog, calls that arrive meanwhile are queued and recorded at the end.
  [[nodiscard]] RefreshHold holdRefresh(bool walksLog = false);
  int refreshHolds() const { return refreshHolds_; }
  // A command's end that changed the log: calls of other workstations not seen yet
  // are taken first (so they still show as live calls), then the grid is reloaded.
  void catchUpAndReload();

  // CallerDeviceHost and TelephoneServiceHost: records one call (see CallRecorder.h
  // for the rules).
  void RecordCall(int port, int lineIndex, const QString& lineText, const QString& dateTime, const QString& number,
                  const QString& lateFlag, const QString& serial) override;
  // A call written to the log here outside RecordCall (a text message of a telephone
  // service): its row at the bottom, selected; the re-read does not show it again.
  void AddRecordedCall(quint32 recno, const QString& dateTime);
  void clearDeviceLog() override;
  void addDeviceLogLines(const QStringList& lines) override;
  void showDeviceLogTab() override;

  // TelephoneServiceHost.
  DataSet* callLogTable() override { return CallLogTable; }
  void lookupCaller(const QString& number, const QString& areaOption, TCallerData& caller) override;
  QString areaCodeOption() const override { return settings_.ADDNO; }
  void setBusy(bool busy) override;
  void showRecordedMessage(const RecordedMessage& message) override;
  void reloadCallLog() override { LoadCallLog(); }
  void setWindowCaption(const QString& caption) override { setWindowTitle(caption); }
  void addServiceLogLine(const QString& line) override;

  // The KT and LG U+ services (the pop-up menu's fetch of missed calls and dialling
  // go to them).
  TelephoneServices& telephoneServices() { return *telephones_; }
  // Logs in the services switched on in the stored log-ins (OpenDevices, step 3).
  void StartTelephoneServices();

  // Shows a call: kind "C" live call, "D" display only; state "T" call, "S" text message.
  void ShowCall(const QString& kind, const QString& description, const QString& dateTime, const QString& number,
                const QString& lateFlag, const QString& state, const QString& customerNumber, const QString& mode,
                const QString& line, const QString& serial, const QString& name, const QString& telephone,
                const QString& address);
  // ShowCall("D", ...) with the call of a grid row (columns as the grid shows them).
  void ShowRowCall(int row);

  void SetupCallGrid();
  // Fills the grid from CallLogTable: the newest calls, older ones as the grid is
  // scrolled up; the last call selected.
  void LoadCallLog();
  // Reads the settings (with the telephone services' stored log-ins) and lays the
  // window out.
  void LoadCallerSettings();
  const CallerSettings& settings() const { return settings_; }
  // Opens the ports and telephone services; with reload also rebuilds the grid and
  // shows the last call in the panes.
  void OpenDevices(bool reload);
  CallerDevices& devices() { return *devices_; }
  // The 설정 command: the caller-ID settings window, modal. After OK the ports are
  // closed, the settings (with the telephone log-ins) read again and the devices
  // and services opened with them. The re-read timer rests meanwhile.
  void OpenCallerSettings();

  // The 3-second re-read of the call log (also called by tests); nothing while a
  // command holds it.
  void TimerNetworkTimer();

  // Commands (KVCallerCommands.cpp). Those on a call need a selected row and do
  // nothing without one.
  void AdvSmoothButton1NewClick();  // 신규A [F2]
  void AdvSmoothButton1CopClick();  // 신규B [F3]
  void AdvSmoothButton1FroClick();  // 상담 [F4]
  void AdvSmoothButton1InfClick();  // 정보 [F5]
  void AdvSmoothButton1DupClick();  // 복사 [F6]
  void AdvSmoothButton1SmsClick();  // 문자 [F10]
  void AdvSmoothButton1PrtClick();  // 라벨 [F11]
  void AdvSmoothButton1ChkClick();  // 점검
  void PopUpCallClick();            // &1 전화걸기
  void PopUpMyCallClick();          // &2 알림 테스트
  void PopUpScanClick();            // &4 고객정보 재확인
  void PopUpClsClick();             // &6 자료삭제
  void PopUpBigClick();             // &8 크게보기
  void PopUpYNClick();              // &9 자동닫기
  void PopUpExcelClick();           // &a 엑셀로 저장하기
  void PopUpCheckClick();           // &b 자료점검
  void PopUpQookClick();            // &c 부재중확인
  void PopupHlpClick();             // &d 도움말
  void SpeedButtonMemoSaveClick();  // memo pane 저장
  void SpeedButtonMemoExitClick();  // memo pane 취소
  // The grid: a row entered (shows its call, loads its memo) and a double click.
  void AdvStringGrid1RowChanging(int row);
  void AdvStringGrid1DblClickCell(int row);
  // The window's keys; true when the key ran a command.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The selected data row, -1 when none.
  int selectedRow() const;
  // The row's customer number (column 6) trimmed and padded on the left to 10 characters.
  QString paddedCustomerNumber(int row) const;
  // Where the help page of &d is opened (the web browser by default).
  std::function<void(const QString& topic, const QString& kind)> OnOpenHelp;
  // The customer whose memo the memo pane shows.
  QString MemoCustomerNumber, MemoMode;

  CallLogModel* callLogModel() const { return model_; }
  // The pane that shows the current call and the one with the previous call.
  QPlainTextEdit* currentPane() const;
  QPlainTextEdit* previousPane() const;
  QColor paneTextColor(QPlainTextEdit* pane) const;
  // Normal windows (not stay-on-top) of the program whose name does not begin with
  // "FORMMAIN": the working windows the auto-close confirmation would close.
  static int CountWorkingWindows();

  // Parts of the window.
  QWidget* PanelMemo = nullptr;     // pane area
  QTabWidget* PageControlCID = nullptr;
  QWidget* TabSheetCID = nullptr;   // MemoCID_L and MemoCID_R
  QWidget* TabSheetMemo = nullptr;  // the memo pane
  QPlainTextEdit* MemoCID_L = nullptr;
  QPlainTextEdit* MemoCID_R = nullptr;
  QPlainTextEdit* MemoCall = nullptr;
  QPushButton* SpeedButtonMemoSave = nullptr;
  QPushButton* SpeedButtonMemoExit = nullptr;
  QLabel* LabelMemoName = nullptr;
  QWidget* PanelGrid = nullptr;
  QTableView* AdvStringGrid1 = nullptr;
  QWidget* PanelMenu1 = nullptr;  // one row of buttons (wide layout)
  QWidget* PanelMenu2 = nullptr;  // two rows of buttons (narrow layout)
  QPushButton *AdvSmoothButton1New = nullptr, *AdvSmoothButton2New = nullptr;
  QPushButton *AdvSmoothButton1Cop = nullptr, *AdvSmoothButton2Cop = nullptr;
  QPushButton *AdvSmoothButton1Fro = nullptr, *AdvSmoothButton2Fro = nullptr;
  QPushButton *AdvSmoothButton1Inf = nullptr, *AdvSmoothButton2Inf = nullptr;
  QPushButton *AdvSmoothButton1Dup = nullptr, *AdvSmoothButton2Dup = nullptr;
  QPushButton *AdvSmoothButton1Sms = nullptr, *AdvSmoothButton2Sms = nullptr;
  QPushButton *AdvSmoothButton1Prt = nullptr, *AdvSmoothButton1 = nullptr;
  QPushButton *AdvSmoothButton1Set = nullptr, *AdvSmoothButton2Set = nullptr;
  QPushButton *AdvSmoothButton1Chk = nullptr, *AdvSmoothButton2Chk = nullptr;
  QPushButton *AdvSmoothButton1Esc = nullptr, *AdvSmoothButton2Esc = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QAction *PopUpCall = nullptr, *PopUpMyCall = nullptr, *PopUpAll = nullptr, *PopUpScan = nullptr,
          *PopUpSum = nullptr, *PopUpCls = nullptr, *PopUpCmp = nullptr, *PopUpBig = nullptr, *PopUpYN = nullptr,
          *PopUpExcel = nullptr, *PopUpCheck = nullptr, *PopUpQook = nullptr, *PopupHlp = nullptr;
  QTimer* TimerNetwork = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class RefreshHold;
  void releaseRefresh(bool walksLog);
  // Lets the re-read run again for a while under a command's hold (a lock wait of the
  // command: calls and the log go on meanwhile); letRefreshRun(false) ends it.
  void letRefreshRun(bool on);
  // The re-read itself (TimerNetworkTimer when no command holds it).
  void rereadLog();
  enum class Hold { None, Timer, TimerAndLog };
  // Runs a command: the row it needs, its hold, and a failure told to the user.
  void runCommand(bool needsRow, Hold hold, const std::function<void(int row)>& body);
  void connectCommands();
  QString cell(int row, int column) const;
  void newCustomer(const NewCustomerHook& hook, int row);
  void showBigCaller(int row);
  void offerAutoClose(int row);
  void prepareMemoLine();
  void setMemoEditing(bool editing);
  void buildWindow();
  QWidget* buildButtonPanel(bool twoRows);
  void buildPopupMenu();
  void recordPendingCalls();
  void recordOne(const CallInput& call);
  // The call's row at its place in the log's order; selected with select.
  void addCallRow(quint32 recno, const QString& dateTime, bool select);
  // Whether a call comes after the current call (the one the current pane shows as
  // the call in hand) in the log's order.
  bool newerThanCurrentCall(const CallOrderKey& key) const;
  void selectRow(int row);
  void fetchOlderAtTop();
  void sizeColumns();
  // Widens the columns the row's texts need (never narrows them).
  void fitColumnsToRow(int row);
  // Scrolls the grid to its left edge with the current row whole in view.
  void revealLastCall();
  // The current pane says once that the row's call was deleted elsewhere.
  void noteDeletedRow(int row);
  QString deletedRowText(int row) const;
  bool openGridTable();
  // Work shown to the user (panes, pop-ups, notices, messages) runs one at a time.
  void queueDisplay(std::function<void()> work);
  void runDisplays();
  void showLiveExtras(const QString& paneText, const QString& description, const QString& number, bool withheld,
                      const QString& customerNumber, const QString& mode, const QString& line, const QString& serial,
                      const QString& name, const QString& telephone, const QString& address);
  void setPaneTextColor(QPlainTextEdit* pane, const QColor& colour);

  CallerSettings settings_;
  std::unique_ptr<CallerDevices> devices_;
  std::unique_ptr<TelephoneServices> telephones_;
  CallLogModel* model_ = nullptr;
  DataSet gridTable_;  // the grid's own cursor on KVCIDT.DBF
  std::deque<CallInput> pendingCalls_;
  std::deque<std::function<void()>> displays_;
  QSet<quint32> ownRecords_;  // records appended here that the re-read has not passed yet
  CallOrderKey currentCall_;  // the call in hand: the newest after a load, then each call shown as current
  bool recording_ = false;
  bool refreshing_ = false;
  bool displaying_ = false;
  int serviceBusy_ = 0;  // setBusy(true) not yet matched by setBusy(false)
  bool commandBusy_ = false;  // a command moves the grid's selection itself
  int refreshHolds_ = 0;      // commands running that hold the re-read
  int logWalks_ = 0;          // of those, the ones that walk or write the log
  int refreshLetRun_ = 0;     // letRefreshRun(true) not yet ended
  bool resumeRefresh_ = false;  // the re-read starts again when the last hold ends
  bool revealLastCall_ = false;    // the grid was loaded and is to open at the last call
  quint32 deletedNoted_ = 0;       // the record whose deletion the pane told
  QSet<quint32> deletedHere_;      // records this window deleted (not "다른 곳에서")
};
