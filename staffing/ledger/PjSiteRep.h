#pragma once
// TFormPjSiteRep, " 현장관리대장": the work sites of PJS.DBF as one table. Sites are
// marked one by one (space bar) or by a multi-select condition (TFormPjSiteScope),
// and the list commands (group SMS, D.M labels, Excel export) take the marked sites
// (staffing/ledger/SiteLedger.h). It also renumbers sites (staffing/ledger/SiteNumberChange.h
// through ChangeRecordNo / ChangeRecordNoAuto), jumps to the site register, opens a
// new order for a site and deletes a site with all that belongs to it.
//
// Created hidden at start-up (app/StartupWindows.cpp) and reached from the main
// bar's tray menu ("현장관리대장"). Each show opens PJS.DBF and KVEVENT.DBF, draws a
// new selection code and starts without marks or condition; each close stores the
// sort order ([PJSiteRep] SORT), the grid layout and the position, and closes them.
//
// While a command runs, the ledger's commands, the grid and the space bar are
// disabled; only the progress window's stop works.

#include "core/data/DataSet.h"
#include "core/ui/RecordNavigator.h"
#include "staffing/ledger/SiteLedger.h"

#include <QWidget>

#include <functional>

class DataSetGridModel;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class SiteLedgerModel;

class TFormPjSiteRep : public QWidget {
  Q_OBJECT

 public:
  explicit TFormPjSiteRep(QWidget* parent = nullptr);
  ~TFormPjSiteRep() override;

  // Hooks of other windows (empty: "not available").
  std::function<bool()> siteRegisterInUse;                    // the register is open and being worked in
  std::function<void(const QString& siteNumber)> showSite;    // "상세정보[F7]": show the register on the site
  std::function<void(const QString& siteNumber)> newOrderForSite;  // "오더접수": the order board, a new order
  std::function<void(QWidget* parent, DataSet& sites)> sortSites;  // "정렬순서[F6]": the sort dialog

  // Window state.
  QString DataFolder;
  LedgerSelection Selection;
  QString RecordTotalText;
  bool CmsInUse = true;

  // The commands, as buttons and keys run them.
  void SeqClick();        // F2 현장번호변경
  void AutoClick();       // F3 현장번호자동
  void SeekClick();       // F5
  void SortClick();       // F6
  void InfoClick();       // F7, double click
  void MultyClick();      // F11
  void ScopeClearClick(); // F12
  void PrtDMClick();
  void SmsClick(bool representatives = false);
  void MailClick();
  void SalesClick();
  void ExcelClick();
  void DeleteClick();     // Ctrl+D
  void FontClick();
  void ResetClick();
  void ToggleMark();      // space bar in the grid
  // The site register saved or deleted a site: rows read again, the current site kept.
  void Refresh();

  // The renumbering (the CMS checks are done by SeqClick and AutoClick).
  void ChangeSiteNumber(bool automatic);

  DataSet& sites() { return sites_; }
  DataSetGridModel* model() const;
  int currentRow() const;
  void GoToRow(int row);
  bool busy() const { return busy_ > 0; }

  QLabel* LabelHint = nullptr;
  QTableView* DBGrid1 = nullptr;
  QLabel* StaticTextRec = nullptr;
  QMenu* PopupMenu = nullptr;
  RecordNavigator DBNavigatorMaster;
  QPushButton *BitBtnSeq = nullptr, *BitBtnAuto = nullptr, *BitBtnSeek = nullptr, *BitBtnSort = nullptr,
              *BitBtnInfo = nullptr, *BitBtnCard = nullptr, *BitBtnRep = nullptr, *BitBtnMulty = nullptr,
              *BitBtnScopeClear = nullptr, *BitBtnPrtDM = nullptr, *BitBtnSMS = nullptr, *BitBtnMail = nullptr,
              *BitBtnSales = nullptr, *BitBtnClose = nullptr;
  QAction *PopUpExcel = nullptr, *PopUpImport = nullptr, *PopUpSure2 = nullptr, *PopUpDelete = nullptr,
          *PopUpFont = nullptr, *PopUpReset = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  class Busy;
  void FormShow();
  void FormClose();
  void applyRights();
  void readRows(std::uint32_t current);
  void syncTable();
  void ShowRecordCount();
  void MarkSortColumn();
  std::uint32_t currentRecord() const;
  bool handleKey(QKeyEvent* e);
  bool ready();
  void tell(const std::exception& e);
  // The marked view around a list command; false (after telling) when nothing goes.
  bool enterMarkedView(std::uint32_t& saved);
  void leaveMarkedView(std::uint32_t saved);

  DataSet sites_;
  DataSet events_;
  SiteLedgerModel* model_ = nullptr;
  int busy_ = 0;
  bool moving_ = false;
  bool open_ = false;
};
