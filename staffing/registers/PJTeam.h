#pragma once
// TFormPJTeam, " 소속관리": the register of teams (PJT.DBF), one team at a time with
// its members (PJP.DBF rows whose team name PJP51 is the team's whole name) below.
// What it shares with the site register is SiteTeamForm; its data work is
// SiteTeamRegister with TeamKind(). Teams link no call.

#include "staffing/registers/SiteTeamForm.h"

class TFormPJTeam : public SiteTeamForm {
  Q_OBJECT

 public:
  explicit TFormPJTeam(QWidget* parent = nullptr);

  // The member register at a member (double click on the members grid): no
  // telephone, the member's number as stored.
  std::function<void(const QString& telephone, const QString& memberNumber)> showMember;

 protected:
  void layoutFields(QGridLayout* grid) override;
  void clearFields() override;
  QStringList areaCodeFields() const override;
  QStringList mobileFields() const override;
  QStringList telephoneFields() const override;
  const char* smsNameField() const override { return "PJT04"; }
  const char* smsPhoneField() const override { return "PJT05"; }
  void gridDoubleClicked(int row) override;
  QString deleteQuestion() const override;
};

// The members grid's columns.
QVector<GridColumn> TeamMemberColumns();
