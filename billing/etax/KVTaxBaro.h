#pragma once
// TFormKVTaxBaro, " 전자세금계산서": sends the office's tax documents to the
// electronic tax-invoice service and keeps their electronic issue state; holds the
// office's account at the service (membership, balance, certificate, the service's
// pages). Created hidden at start-up and shown by the tax-document register, which
// hands it its settings, selection and range first.
//
// The work is done by ETaxExchange (sending, states) and ETaxAccountPages (account);
// this window lists, asks and shows. While a command talks to the service every other
// command, F5 and closing are refused.

#include "billing/etax/ETaxAccount.h"
#include "billing/tax/TaxSettings.h"
#include "core/data/DataSet.h"
#include "platform/ETaxService.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DataSetGridModel;
class FtpClient;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class TxEdit;
class WebPageOpener;
struct TaxLinkCancel;

using ETaxServiceFactory = std::function<std::unique_ptr<ETaxService>(const QString& url)>;

// The register's linkage cancel: loads the account, cancels the trimmed key at the
// service. Success gives today's date "YYYY.MM.DD", failure the service's text (or
// why no answer came).
TaxLinkCancel DeleteInvoice(const QString& dataFolder, const QString& linkKey,
                            const ETaxServiceFactory& makeService = MakeETaxService);

class TFormKVTaxBaro : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kLayoutKey[] = "KVTaxBaro4";

  explicit TFormKVTaxBaro(QWidget* parent = nullptr);
  ~TFormKVTaxBaro() override;

  // Handed over by the register before each show.
  TSGSet Settings;
  QString SelectionCode;
  int SelectedCount = 0;
  QString FilterText;
  int FilterCount = 0;
  bool OpenOnMemberPage = false;
  QString DataFolder;

  // Outside services (the real ones by default; tests put fakes in).
  ETaxServiceFactory makeService = MakeETaxService;
  std::shared_ptr<FtpClient> ftp;
  std::shared_ptr<WebPageOpener> pages;
  // The register's list is read again (after states changed); empty: nothing to do.
  std::function<void()> registerChanged;

  // The account as loaded last (LoadSettings).
  const ETaxAccount& account() const { return account_; }
  DataSet& list() { return header_; }
  DataSetGridModel* model() const { return model_; }
  bool busy() const { return busy_; }

  void LoadSettings(bool fillControls);
  void ApplyPendingFilter();
  // The commands.
  void SendRun();             // F5
  void RefreshStates();       // 상태확인[F8]
  void OpenInteropBox();      // F6
  void OpenSalesBox();
  void MarkNotIssued();       // grid menu &1
  void CheckMembership();
  void RegisterMember();
  void UpdateMember();
  void ShowBalance();
  void OpenChargePage();
  void OpenHomePage();
  void ShowCertificate();
  void OpenCertificatePage();
  void OpenSealPage();

  QTabWidget* PageControl = nullptr;
  QTableView* DBGrid1 = nullptr;
  QLabel* LabelTitle = nullptr;
  QLabel* LabelCount = nullptr;
  QPushButton* SpeedButtonSend = nullptr;
  QPushButton* SpeedButtonSave = nullptr;
  QPushButton* SpeedButtonSale = nullptr;
  QPushButton* SpeedButtonStat = nullptr;
  QPushButton* BitBtnExit = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QAction* PopUpCancel = nullptr;
  QAction* PopUpFont = nullptr;
  QAction* PopUpReset = nullptr;
  // Page 2.
  TxEdit *xEditETaxNo = nullptr, *xEditETaxComp = nullptr, *xEditETaxName = nullptr, *xEditETaxAddr1 = nullptr,
         *xEditETaxPost = nullptr, *xEditETaxAddr2 = nullptr, *xEditETaxUp = nullptr, *xEditETaxJong = nullptr,
         *xEditETaxTel1 = nullptr, *xEditETaxTel2 = nullptr, *xEditETaxContact = nullptr, *xEditETaxJumin = nullptr,
         *xEditETaxMobile = nullptr, *xEditETaxEMail = nullptr, *xEditETaxID = nullptr, *xEditETaxPW = nullptr;
  QCheckBox* CheckBoxPW = nullptr;
  QPushButton* SpeedButtonCheck = nullptr;
  QPushButton* SpeedButtonLoginNew = nullptr;
  QPushButton* SpeedButtonLoginRep = nullptr;
  // Page 3.
  QLabel *LabelShowCash = nullptr, *LabelShowDan1 = nullptr, *LabelShowDan2 = nullptr, *LabelShowCnt1 = nullptr,
         *LabelShowCnt2 = nullptr, *LabelShowCnt3 = nullptr;
  QPushButton* SpeedButtonCashShow = nullptr;
  QPushButton* SpeedButtonCashBank = nullptr;
  QPushButton* SpeedButtonBaroSite = nullptr;
  // Page 4.
  QLabel* LabelShowCred = nullptr;
  QPushButton* SpeedButtonCredShow = nullptr;
  QPushButton* SpeedButtonCredSave = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  // Page 5.
  QCheckBox* CheckBoxEtc1 = nullptr;
  QCheckBox* CheckBoxEtc2 = nullptr;
  QCheckBox* CheckBoxFile = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  QWidget* buildSendPage();
  QWidget* buildMemberPage();
  QWidget* buildBalancePage();
  QWidget* buildCertificatePage();
  QWidget* buildOptionsPage();
  // A page's command button whose click runs action through run().
  QPushButton* command(QWidget* page, const char* name, const QString& caption, void (TFormKVTaxBaro::*action)(),
                       const QString& hint = {});
  void FormShow();
  void FormClose();
  void lockBox(TxEdit* box, bool locked);
  ETaxAccountBoxes boxes() const;
  void saveBoxes(bool memberOk);
  std::unique_ptr<ETaxService> service();
  // The register open and the account's settings read and usable; otherwise false,
  // after telling what is wrong with the account.
  bool readyToExchange();
  // The service for a registration or a change of the member's boxes b; null, after
  // telling what is missing, when a box is wrong.
  std::unique_ptr<ETaxService> memberService(const ETaxAccountBoxes& b);
  // Runs a command unless another one runs (false then).
  bool run(const std::function<void()>& command);
  void openPage(const std::function<ETaxReply(ETaxService&, const ETaxAccount&)>& ask);
  void reloadList();

  ETaxAccount account_;
  QStringList formLines_;
  DataSet header_;
  DataSet lines_;
  DataSetGridModel* model_ = nullptr;
  bool busy_ = false;
  bool shown_ = false;
  bool closing_ = false;
};
