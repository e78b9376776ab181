#pragma once
// TFormKVFront, " 상담관리": the consultation register over KVFRONT.DBF.
//
// A grid of consultations (ConsultationListModel: the rows of the register's view,
// read as they are shown) with the record boxes of the current entry below. The
// view is chosen by the five buttons of the top bar (all, finished only, in progress
// only, same customer number, same telephone) or by a multi-condition selection
// (F11); the order by the sort dialog (F6). F2 new, F3 change, F12 save, Esc cancel
// or close, F4 delete, F5 quick search, F9 report, F11 multi-condition selection;
// the grid's pop-up menu sends SMS, deletes a range of dates, prints a receipt,
// exports to and imports from Excel. The window is created hidden at start-up and
// only hidden when closed; each show reopens the table and restores the view.
//
// The main bar shows it and hands over the caller:
//   front->show();
//   front->PrefillCaller(customerNumber, customerName, telephone);
// Every new entry (F2) starts with that caller until the next hand-over.
//
// Every 3 seconds the window checks the table's record count and moves to the last
// entry when another workstation added one; not while the clock is frozen, while an
// entry is being typed, or while a command (a dialog, a print, an export, an import,
// a bulk delete) works on the table.

#include "core/data/DataSet.h"
#include "engine/xbase/Table.h"
#include "core/data/RecordSnapshot.h"
#include "core/ui/RecordNavigator.h"
#include "frontdesk/consultation/KVPrt3F.h"

#include <QString>
#include <QWidget>

#include <functional>

class ConsultationListModel;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class TxEdit;
class TxPrtOn;

// A host's customer search: four context values passed through unchanged and ten out
// texts, of which the register uses the 2nd (customer number), 3rd (name), 4th
// (contact), 5th (telephone) and 7th (mobile). True when a customer was chosen.
using FindCustomerHook =
    std::function<bool(const QString& c1, const QString& c2, const QString& c3, const QString& c4, QString out[10])>;
// A host opens a customer's record (the register as sender, the customer number third).
using GoToCustomerHook = std::function<void(QWidget* sender, int, int, const QString& customerNumber, int, int)>;

class TFormKVFront : public QWidget {
  Q_OBJECT
 public:
  explicit TFormKVFront(QWidget* parent = nullptr);
  ~TFormKVFront() override;

  // The caller for the next new entries (kept until the next hand-over).
  void PrefillCaller(const QString& customerNumber, const QString& customerName, const QString& telephone);

  // Hooks a host may fill; this system leaves them empty.
  FindCustomerHook OnFindCustomer;
  GoToCustomerHook OnGoToCustomer;
  GuestAddressHook OnGetGuestAddress;
  QString FindContext[4];  // the four context values of OnFindCustomer

  // The print dialog of the report and the receipt (empty: the real one; tests script it).
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;

  // State of the register (see the window's description above).
  QString FilterText;
  int FilterCount = 0;
  quint32 KnownRecCount = 0;
  QString CallerNumber, CallerName, CallerTele;
  QString LastConsultant;
  QString ReportForm;

  // The register's table (open while the window is shown) and its list.
  DataSet& table() { return front_; }
  ConsultationListModel* listModel() const { return model_; }
  // The current entry's record number (0 when the list is empty).
  quint32 currentRecno() const;
  // Moves to a record of the list (its row selected); false when it is not in the list.
  bool goToRecord(quint32 recno);
  // The mode caption: "자료조회", "신규입력" or "자료수정".
  QString mode() const;
  bool editing() const;
  // True while a command works on the table (the 3-second check waits).
  bool commandRunning() const { return commandDepth_ > 0; }
  bool clockFrozen() const { return frozen_; }

  // Commands (also reached by their keys and buttons).
  void ShowAll();         // "전체자료"
  void ShowFinished();    // "상담완료 자료만"
  void ShowInProgress();  // "상담진행 자료만"
  void ShowSameCustomer();   // "동일한 고객번호"
  void ShowSameTelephone();  // "동일한 전화번호"
  void NewClick();     // F2
  void EditClick();    // F3
  void DeleteClick();  // F4
  void SeekClick();    // F5
  void SortClick();    // F6
  void ReportClick();  // F9
  void ScopeClick();   // F11
  void SettingsClick();  // "환경설정"
  void SaveClick();    // F12
  void CancelClick();  // Esc
  void GoToCustomerClick();  // F7
  void SendOneClick();
  void SendAllClick();
  void BulkDeleteClick();
  void ReceiptClick();
  void ExportClick();
  void ImportClick();
  void FontClick();
  void ResetLayoutClick();
  void ClockClick();
  // The 3-second tick (also called by tests).
  void TimerFrontTimer();
  // Reads RFORM and WIDTH again.
  void LoadSettings();
  // The same-number views' text for the clock button.
  QString clockPrefix() const { return clockPrefix_; }

  // Controls of the window (names as in the register's description).
  QPushButton* SpeedButtonClock = nullptr;
  QPushButton *SpeedButton77YES = nullptr, *SpeedButton77NOT = nullptr, *SpeedButton77ALL = nullptr,
              *SpeedButton10Sam = nullptr, *SpeedButton05Sam = nullptr;
  QButtonGroup* ViewButtons = nullptr;
  QLabel* StaticTextRec = nullptr;
  RecordNavigator DBNavigatorMaster;
  QTableView* DBGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QAction *PopUpGuest = nullptr, *PopUpSendOne = nullptr, *PopUpSendAll = nullptr, *PopUpComp = nullptr,
          *PopUpSrp3 = nullptr, *PopUpExpo = nullptr, *PopUpImpo = nullptr, *PopUpFont = nullptr,
          *PopUpReset = nullptr;
  QGroupBox* GroupBoxItem = nullptr;
  TxEdit* xEditKVFront[17] = {};  // [1] ... [16]
  QLabel* FieldLabel[17] = {};    // the label of each box ([2] and [8] share [1] and [7])
  QPlainTextEdit* Memo88 = nullptr;
  QCheckBox* CheckBox_KVFront77 = nullptr;
  QPushButton *SpeedButtonAdd = nullptr, *SpeedButtonRep = nullptr, *SpeedButtonDel = nullptr,
              *SpeedButtonFnd = nullptr, *SpeedButtonSrt = nullptr, *SpeedButtonPrt = nullptr,
              *SpeedButtonSco = nullptr, *SpeedButtonSet = nullptr, *BitBtnSaveOK = nullptr,
              *BitBtnSaveCancel = nullptr;
  QTimer* TimerFront = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Command;
  void build();
  void buildMenu();
  void buildKeys();
  void FormShow();
  void FormClose();
  void enterViewMode();
  void enterEditMode(const QString& caption);
  void ClearForNew();
  void showRecord();
  void showCounter();
  void MarkSortColumn();
  // Applies a filter to the register's table and reads the list again; false (after
  // telling the user) when it cannot be read.
  bool applyFilter(const QString& filter);
  // Reads the list again under the table's filter and order and selects the record
  // (the last row when it is not in the list, or when recno is 0).
  void reloadList(quint32 recno = 0, int fallbackRow = -1);
  void selectRow(int row);
  void fallBackToAll();
  void pickDate(int field);
  void pickCode(int field);
  void pickCustomer();
  void processorExit();
  void phoneExit(int field);
  bool openTable();
  void setCommandsEnabled();
  void tellError(const std::exception& e);

  DataSet front_;
  xbase::ChangeMark frontMark_;  // what the list knew of the table at the last look
  ConsultationListModel* model_ = nullptr;
  quint32 editRecno_ = 0;  // the entry being changed (0 for a new one)
  RecordSnapshot loaded_;  // that entry as this window loaded it
  QString loadedMemo_;     // its memo as stored, and as its box showed it: a memo left
  QString loadedMemoBox_;  // as it was is saved as stored (line ends and all)
  int commandDepth_ = 0;
  bool frozen_ = false;
  bool shown_ = false;
  bool selecting_ = false;
  QString clockPrefix_;
};
