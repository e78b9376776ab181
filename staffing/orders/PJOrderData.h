#pragma once
// TFormPJOrderData, order entry: a new order (" 오더관리 > 오더입력") or a change of one
// (" 오더관리 > 오더변경") - the work site, the requested workers by request type and
// head count, the members dispatched with their times and points, and the status.
//
// Opened by the order board, the site register and the site ledger through
//   OpenOrderEntry(hooks, "ADD" | "REP", orderNo, businessDay, siteNo)
// which shows a new window modelessly; it frees itself when it closes. Several may
// be open at once, each with its own tables (PJD.DBF and PJDS.DBF, kept open while
// it lives). The rules of the sheet are OrderSheet.h, the save OrderSave.h.
//
// Keys (the window sees them first): F5 site search, F9 dispatch roster, F8 the
// remarks, F12 save, Esc close. A save that fails or is refused keeps the window
// open with its entry; saving again completes the order. Position key PJOrderData.

#include "core/data/DataSet.h"
#include "staffing/orders/ClassTables.h"
#include "staffing/orders/OrderSheet.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;
class OrderLinesModel;

// The windows order entry must not know, joined by their owner.
struct OrderEntryHooks {
  // The order board: whether it is shown, and brought to the front with its list
  // read again (TFormPJOrder.RefreshOrders). Called when order entry closes while
  // the board is shown; empty hooks are not called.
  std::function<bool()> OrderBoardShown;
  std::function<void()> RefreshOrders;
  // The member register shown at a member (the dispatch roster's "멤버관리").
  std::function<void(const QString& memberNo)> ShowMember;
};

class TFormPJOrderData : public QWidget {
  Q_OBJECT
 public:
  explicit TFormPJOrderData(QWidget* parent = nullptr);
  ~TFormPJOrderData() override;

  // Inputs, set by the creator before the window is shown.
  QString EntryMode;    // "ADD" new order, "REP" change
  QString OrderNo;      // "REP": the order; after showing, the window's order number
  QString BusinessDay;  // "YYYY.MM.DD"
  QString SiteNo;       // "ADD" from a site window: the site; blank otherwise
  OrderEntryHooks Hooks;
  // Runs a modal dialog of the window (the site search, the roster, the date-time
  // dialog); tests stand in for the user here. Default: exec().
  std::function<int(QDialog&)> ExecDialog;
  // How long a save waits for locks (the tables' own wait by default).
  OrderSaveOptions SaveOptions;

  // State.
  const OrderInput& order() const { return order_; }
  QString OrderStatus() const { return order_.orderStatus; }
  int LineCount() const { return int(order_.lines.size()); }
  // False for a change whose order was not found: such a window cannot save.
  bool orderLoaded() const { return loaded_; }
  OrderLinesModel* linesModel() const { return linesModel_; }

  // Commands, as keys, buttons and the grid run them.
  void SearchSite();                                  // F5
  void PickMembers();                                 // F9
  void FocusRemarks();                                // F8
  bool SaveOrderData();                               // F12: true when saved (the window closes)
  void ChooseStatus(const QString& status);           // a status radio clicked
  void EditLineTime(int row, int column);             // double click on columns 9, 10
  void ToggleLineBox(int row, int column, bool checked);  // columns 6 to 8
  void PickDateFor(TxEdit* box);                      // the calendar for a date box
  // The site number typed into xEditD11, looked up when the box is left as the site
  // search would pick it: the site's boxes filled in, or the message that no site has
  // that number.
  void LookUpTypedSite();
  // The header boxes read into order() (done before every rule and the save).
  void ReadBoxes();

  // Header.
  TxEdit *xEditD02 = nullptr, *xEditD03 = nullptr, *xEditD05 = nullptr, *xEditD06 = nullptr, *xEditD07 = nullptr,
         *xEditD08 = nullptr;
  TxEdit *xEditD11 = nullptr, *xEditD12 = nullptr, *xEditD13 = nullptr, *xEditD14 = nullptr, *xEditD15 = nullptr,
         *xEditD16 = nullptr, *xEditD17 = nullptr, *xEditD18 = nullptr;
  std::array<QComboBox*, 6> ComboBoxRequest{};  // ComboBoxD21 .. D26
  std::array<QComboBox*, 6> ComboBoxCount{};    // ComboBoxD31 .. D36
  std::array<TxEdit*, 6> xEditSent{};           // xEditD41 .. D46
  std::array<TxEdit*, 6> xEditCode{};           // xEditA01 .. A05, xEditT01
  std::array<QRadioButton*, 4> AdvOfficeRadioButton{};  // D1 접수 .. D4 취소
  QLabel* LabelMsg1 = nullptr;
  QPushButton* SpeedButtonSite = nullptr;
  QPushButton* SpeedButtonPartTen = nullptr;
  QPushButton* BitBtnSaveOk = nullptr;
  QPushButton* BitBtnExit = nullptr;
  QTableView* AdvStringGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormShow();
  void ShowBoxes();
  void ShowCodes();
  void PaintArea();
  void ShowRadios();
  void ShowLines();
  void setComboText(QComboBox* box, const QString& text);
  bool handleKey(QKeyEvent* e);
  int execDialog(QDialog& dialog);
  void checkHeaderBox(TxEdit* box, bool date);
  // At the save: the number in xEditD11 names a site (its boxes filled in when they
  // are not yet that site's) or is the number the loaded order had; false with the
  // user told when it names none.
  bool settleSite();
  // The site's boxes filled in (ApplySite) and shown; it becomes the applied site.
  void showSite(const OrderSite& site);
  // The typed number (trimmed) is the site number the loaded order had.
  bool isLoadedSite(const QString& typed) const;
  // Found: the number names a site (into *site); None: no site has it; Unreadable:
  // the sites could not be read (told).
  enum class SiteLookup { Found, None, Unreadable };
  SiteLookup findTypedSite(const QString& typed, OrderSite* site);

  OrderInput order_;
  std::vector<TAreaTable> areas_;
  std::vector<TAgeTable> ages_;
  std::vector<TTukTable> skills_;
  DataSet orders_, dayOrders_;
  OrderLinesModel* linesModel_ = nullptr;
  QString folder_;
  QString loadedSite_;   // a change: the site number as the order stores it
  QString appliedSite_;  // the site whose boxes are shown (search, lookup, opening)
  bool shown_ = false;
  bool loaded_ = false;
  bool closed_ = false;
};

// Creates order entry, gives it its inputs and hooks, and shows it modelessly; the
// window frees itself when it closes.
TFormPJOrderData* OpenOrderEntry(const OrderEntryHooks& hooks, const QString& entryMode, const QString& orderNo,
                                 const QString& businessDay, const QString& siteNo);
