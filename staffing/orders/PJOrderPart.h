#pragma once
// TFormPJOrderPart, " 파견관리 > 오더입력 > 파견관리": the dispatch roster from which
// order entry picks members for an order. It lists the members clocked in on the
// business day (DispatchRoster.h), narrowed by rows of area, team and age-class
// buttons and sorted by points (누적순) or waiting time (대기시간순); members on an
// open order have no box. The ticked members come back in Picked (at most 40; more
// are refused with a message and the roster stays open).
//
// Opened modally by order entry (blocking only order entry, so the member register
// can be used beside it). Keys: F12 선택, Esc 취소. Position key PJOrderPart.

#include "staffing/orders/ClassTables.h"
#include "staffing/orders/DispatchRoster.h"
#include "staffing/orders/PartTable.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class RosterModel;

class TFormPJOrderPart : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPJOrderPart(QWidget* parent = nullptr);
  ~TFormPJOrderPart() override;

  // Inputs, set before the roster is shown.
  bool PickEnabled = false;
  // The day listed; blank: the order board's business day (ReadBusinessDay).
  QString BusinessDay;
  // "멤버관리" and a double click: the member register shown at that member (the
  // owner's hook; empty: not available here).
  std::function<void(const QString& memberNo)> ShowMember;

  // Results after OK.
  TPartArray Picked;
  int PickedCount = 0;

  // Filters: an area CODE, a team name, an age class BIGO, or "전체".
  QString AreaFilter, TeamFilter, AgeFilter;
  int SelectedArea = 0, SelectedTeam = 0, SelectedAge = 0;

  void ListMembers();
  void ClickArea(int tag);  // 1..11
  void ClickTeam(int tag);  // 1..11
  void ClickAge(int tag);   // 1..6
  void PickMembers();       // 선택[F12]
  void ShowMemberRegister(int row);  // -1: the current line
  const std::vector<RosterRow>& rows() const;
  // Ticks or unticks a line's box (free members only).
  void SetTicked(int row, bool ticked);

  std::array<QPushButton*, 11> AdvSmoothButtonArea{};
  std::array<QPushButton*, 11> AdvSmoothButtonTeam{};
  std::array<QPushButton*, 6> AdvSmoothButtonAge{};
  QPushButton* SpeedButtonDate = nullptr;
  QPushButton* SpeedButtonPart = nullptr;
  QLabel* LabelShow = nullptr;
  QRadioButton* RadioButtonPoints = nullptr;  // 누적순
  QRadioButton* RadioButtonWait = nullptr;    // 대기시간순
  QTableView* AdvStringGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QPushButton* BitBtnSaveOk = nullptr;
  QPushButton* BitBtnExit = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormShow();
  void ShowAreaButtons();
  void ShowTeamButtons();
  void ShowAgeButtons();
  void paintButtons();
  bool handleKey(QKeyEvent* e);

  std::vector<TAreaTable> areas_;
  std::vector<TAgeTable> ages_;
  std::vector<TTukTable> skills_;
  std::vector<TTeamTable> teams_;
  RosterModel* model_ = nullptr;
  bool shown_ = false;
};
