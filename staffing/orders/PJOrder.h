#pragma once
// TFormPJOrder, " 오더관리": the order board. Every open order (status neither "완료"
// nor "취소") in order-number order with its site, contact, area, times, status and
// its first ten members; eleven area buttons narrow the list to one area ("전체":
// all). The business day shown on the date button is handed to every order-entry
// window the board opens. The rows are OrderBoard.h's.
//
// Created hidden at start-up; the site register and the site ledger show it and call
// NewOrderForSite. While shown a 3-second timer recomputes "잔여" and reads the list
// again when PJD.DBF or PJH.DBF changed (here or on another workstation; the tables'
// change marks cost two small reads when nothing changed), unless a dialog of the
// board is open. A reload keeps the selected order by its number; when the timer
// finds it gone, nothing is selected.
//
// Order entry is opened through the hook openOrderEntry (set by the start-up list);
// empty: "not available". Keys: F2 "접수[F2]", F3 "변경[F3]".

#include "core/data/DataSet.h"
#include "staffing/orders/OrderBoard.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class CellGridModel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;

class TFormPJOrder : public QWidget {
  Q_OBJECT

 public:
  explicit TFormPJOrder(QWidget* parent = nullptr);
  ~TFormPJOrder() override;

  // Opens order entry modeless (mode "ADD" or "REP", the order number for "REP", the
  // business day, the site number for a new order of a site) and returns its window.
  std::function<QWidget*(const QString& mode, const QString& orderNo, const QString& businessDay,
                         const QString& siteNo)>
      openOrderEntry;

  // Reads the list again (only while shown; otherwise nothing happens).
  void LoadOrders();
  // Order entry for a new order of the site (called right after showing the board).
  void NewOrderForSite(const QString& siteNumber);

  // Commands, as buttons and keys run them.
  void NewOrderClick();      // F2 "접수[F2]"
  void ChangeOrderClick();   // F3 "변경[F3]", double click
  void AreaClick(int button);  // 1..11
  void BusinessDayClick();
  void ExportClick();
  // The timer's work: remaining times, and a reload when the order tables changed.
  void TimerTick();
  void UpdateRemainingTimes();

  // State.
  const QString& businessDay() const { return businessDay_; }
  const QString& areaFilter() const { return areaFilter_; }
  int OrderCount() const { return int(rows_.size()); }
  const std::vector<OrderBoardRow>& rows() const { return rows_; }
  const OrderBoardCodes& codes() const { return codes_; }
  CellGridModel* model() const { return model_; }
  // The selected order's number as stored (empty: none); 1-based row, 0 for none.
  QString selectedOrder() const;
  int CurrentRow() const;
  void selectRow(int row);  // 1-based
  // How many times the list was read since the window was made (tests).
  int loadCount() const { return loads_; }
  // The window names of the order-entry windows opened and still open.
  QStringList openEntryNames() const;

  QTableView* AdvStringGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QPushButton* SpeedButtonDate = nullptr;
  QPushButton* SpeedButtonNew = nullptr;
  QPushButton* SpeedButtonRep = nullptr;
  QPushButton* SpeedButtonExt = nullptr;
  std::array<QPushButton*, 11> AreaButtons{};
  QTimer* TimerPJD = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormShow();
  void FormClose();
  void ShowAreaButtons();
  void markAreaButtons();
  // Reads the rows; the selected order stays selected by its number. When it left the
  // list: row 1 (firstWhenGone) or no selection (a reload of the timer, so that
  // "변경[F3]" never opens an order the user did not pick).
  void reload(bool firstWhenGone);
  void showRows(const QString& keepOrder, bool firstWhenGone);
  bool tablesChanged();
  void takeMarks();
  QWidget* openEntry(const QString& name, const QString& mode, const QString& orderNo, const QString& siteNo);
  QWidget* findEntry(const QString& name) const;
  bool busy() const;

  CellGridModel* model_ = nullptr;
  DataSet orders_;
  DataSet lines_;
  xbase::ChangeMark ordersMark_, linesMark_;
  OrderBoardCodes codes_;
  std::vector<OrderBoardRow> rows_;
  QString businessDay_;
  QString areaFilter_ = QStringLiteral("전체");
  std::vector<QPointer<QWidget>> entries_;
  int dialogs_ = 0;
  int loads_ = 0;
  bool open_ = false;
};
