#pragma once
// TFormPJSite, " 현장관리": the register of work sites (PJS.DBF), one site at a time
// with its order history (PJSS.DBF) below. What it shares with the team register is
// SiteTeamForm; its data work is SiteTeamRegister with SiteKind().
//
// From a call (app/StartupWindows.cpp): show the window, write the call's serial
// into CallSerial, then ShowRecord(telephone, site number) or
// NewRecordWithPhone(telephone).

#include "staffing/registers/SiteTeamForm.h"

class QRadioButton;

class TFormPJSite : public SiteTeamForm {
  Q_OBJECT

 public:
  explicit TFormPJSite(QWidget* parent = nullptr);

  // Saves a pending edit, starts a new site and puts the formatted telephone into the
  // contact's mobile (numbers beginning "01") or the main telephone. False when a
  // pending edit could not be saved (the window stays on it).
  bool NewRecordWithPhone(const QString& telephone);
  // The door of an unknown caller: the window brought up, the serial handed over,
  // then NewRecordWithPhone.
  bool NewFromCall(const QString& telephone, const QString& serial);

  // Hooks of later windows (empty: "not available"; the ledger's refresh is skipped).
  std::function<void(const QString& siteNumber)> newOrderForSite;   // "오더접수"
  std::function<void(const QString& orderNumber)> showSiteOrders;  // history double click
  std::function<void()> sitesChanged;                              // after a save or delete

  void OrderClick();

  QRadioButton* RadioButtonNormal = nullptr;  // "일반수납"
  QRadioButton* RadioButtonCMS = nullptr;     // "자동이체(CMS)"
  QComboBox* ComboBoxPJS42 = nullptr;
  QPushButton* SpeedButtonCMS = nullptr;
  QPushButton* SpeedButtonORD = nullptr;

 protected:
  void layoutFields(QGridLayout* grid) override;
  QList<QPushButton*> extraTools() override;
  void clearFields() override;
  void showExtra(const RegisterEntry& entry) override;
  void readExtra(RegisterEntry& entry) const override;
  QStringList areaCodeFields() const override;
  QStringList mobileFields() const override;
  QStringList telephoneFields() const override;
  const char* smsNameField() const override { return "PJS01"; }
  const char* smsPhoneField() const override { return "PJS02"; }
  void enableExtra(bool view) override;
  void gridDoubleClicked(int row) override;
  void recordsChanged() override;
  QString deleteQuestion() const override;
};

// The order-history grid's columns.
QVector<GridColumn> SiteHistoryColumns();
