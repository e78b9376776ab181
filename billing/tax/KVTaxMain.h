#pragma once
// TFormKVTaxMain, " 세금계산서/거래명세서 관리": the register of tax invoices and
// transaction statements. A grid over KVTAX.DBF with the commands to add, edit, find,
// sort, select and delete documents; it owns the two data sets the editor and the
// prints work on, the settings record and the selection code. Created hidden at
// start-up and reached from the main bar's tray menu.
//
// Commands that other parts of the billing component provide (prints, issue lists,
// range filter, settings, renumbering, the electronic tax invoice and its linkage
// cancels) plug in through `Hooks`; a command whose hook is empty says that its
// window cannot be opened yet. A print hook runs while the header data set shows only
// the selected documents (when some are selected, within the range in force); the
// register puts its list back afterwards.

#include "billing/tax/TaxHooks.h"
#include "billing/tax/TaxSettings.h"
#include "core/data/DataSet.h"
#include "core/ui/RecordNavigator.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TaxListModel;
class TFormKVTaxMain;

// The answer of the electronic tax-invoice service to a linkage cancel.
struct TaxLinkCancel {
  bool ok = false;
  QString resultText;  // stored in KVTAX27
  bool notSent = false;     // no answer, and the request never reached the service
  bool unanswered = false;  // the request went out and no answer came (it may have been carried out)
  QString message;          // why no answer came (Korean, for the user)
};

struct TaxRegisterHooks {
  // "세금계산서 인쇄[F7]", "거래명세서 인쇄[F8]" (see above).
  std::function<void(TFormKVTaxMain&)> printTaxInvoices;
  std::function<void(TFormKVTaxMain&)> printStatements;
  // "기간별 발행내역[F9]", "업체별 발행내역[F10]".
  std::function<void(TFormKVTaxMain&)> periodList;
  std::function<void(TFormKVTaxMain&)> companyList;
  // "범위설정[F11]": the range condition chosen, nothing when cancelled; the register
  // applies it (ApplyRangeFilter).
  std::function<std::optional<QString>(TFormKVTaxMain&)> rangeFilter;
  // "환경설정": true when the settings were saved (the register reloads them).
  std::function<bool(TFormKVTaxMain&)> settingsDialog;
  // "&4. 문서번호정리": the renumbering dialog; the list is read again afterwards.
  std::function<void(TFormKVTaxMain&)> renumber;
  // "전자세금계산서": shows the electronic tax-invoice window (it calls RefreshList).
  std::function<void(TFormKVTaxMain&)> electronicInvoice;
  // The service's cancel of a linked document, for "&1. 연동취소" (data folder, key).
  std::function<TaxLinkCancel(const QString& dataFolder, const QString& linkKey)> deleteInvoice;
  // "&2. 연동취소": the cancel of a typed key.
  std::function<void(TFormKVTaxMain&)> cancelTypedLink;
  // "개별발행이력": the issue-history window for a trade name and business number.
  std::function<void(const QString& tradeName, const QString& businessNo)> showIssueHistory;
};

class TFormKVTaxMain : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kLayoutKey[] = "KVTaxMain9";

  explicit TFormKVTaxMain(QWidget* parent = nullptr);
  ~TFormKVTaxMain() override;

  // State (see the register's description).
  QString DataFolder;
  int FilterCount = 0;
  QString FilterText;
  QString SelectionCode;
  int SelectedCount = 0;
  TSGSet Settings;
  TaxGetBusinessInfo OnGetBusinessInfo;        // handed to the editor; nothing sets it here
  TaxDocumentPartySaved OnDocumentPartySaved;  // handed to the editor and the renumbering
  TaxRegisterHooks Hooks;

  DataSet& header() { return header_; }
  DataSet& lines() { return lines_; }
  TaxListModel* model() const { return model_; }

  // Reads the list again, keeping the current document.
  void RefreshList();
  // Fills Settings from [SGS]; problems with the file are told.
  void LoadSettings();
  // Narrows the list to the condition: FilterText, FilterCount (0 when nothing
  // matches), the last record. False (and the list unchanged) for a condition the
  // engine refuses.
  bool ApplyRangeFilter(const QString& condition);
  // The header record of the grid's current row (0 when there is none).
  std::uint32_t currentRecord() const;
  // Moves to a document (false when it is not in the list).
  bool GoToRecord(std::uint32_t recno);
  // The counter's text.
  QString counterText() const;

  // The commands.
  void NewDocument();       // F2
  void EditDocument();      // F3
  void SearchDocument();    // F5
  void ChooseSortOrder();   // F6
  void PrintTaxInvoices();  // F7
  void PrintStatements();   // F8
  void PeriodList();        // F9
  void CompanyList();       // F10
  void RangeFilter();       // F11
  void AllDocuments();      // F12
  void ElectronicInvoice();
  void IssueHistory();
  void SettingsDialog();
  void ToggleMark();        // space in the grid
  void CancelLink();        // &1
  void CancelTypedLink();   // &2
  void DeleteDocument();    // &3
  void Renumber();          // &4

  QTableView* DBGrid1 = nullptr;
  QLabel* StaticTextRec = nullptr;
  QLabel* LabelHint = nullptr;
  RecordNavigator DBNavigatorMaster;
  QPushButton* SpeedButtonAdd = nullptr;
  QPushButton* SpeedButtonRep = nullptr;
  QPushButton* SpeedButtonSek = nullptr;
  QPushButton* SpeedButtonSrt = nullptr;
  QPushButton* SpeedButtonPr1 = nullptr;
  QPushButton* SpeedButtonPr2 = nullptr;
  QPushButton* SpeedButtonLs1 = nullptr;
  QPushButton* SpeedButtonLs2 = nullptr;
  QPushButton* SpeedButtonSco = nullptr;
  QPushButton* SpeedButtonAll = nullptr;
  QPushButton* SpeedButtonExt = nullptr;
  QPushButton* SpeedButtonTax = nullptr;
  QPushButton* SpeedButtonPri = nullptr;
  QPushButton* SpeedButtonSet = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QAction* PopUpCancel = nullptr;
  QAction* PopUpAbort = nullptr;
  QAction* PopUpDele = nullptr;
  QAction* PopUpDocu = nullptr;
  QAction* PopUpFont = nullptr;
  QAction* PopUpReset = nullptr;
  QAction* PopUpHelp = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void FormShow();
  void FormClose();
  void ApplyRights();
  void markSortColumn();
  void updateCounter();
  void reloadAt(std::uint32_t recno);
  void syncCurrent();
  bool opened() const;
  bool notYet(const QString& window) const;
  void runPrint(const std::function<void(TFormKVTaxMain&)>& print, const QString& window);
  void moveRow(int row);

  DataSet header_;
  DataSet lines_;
  TaxListModel* model_ = nullptr;
};
