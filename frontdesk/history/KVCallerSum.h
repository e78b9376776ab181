#pragma once
// TFormKVCallerSum, " 통화량 집계": calls per day and month of one year of the older
// call log (CallVolume.h for the counting rule), in a grid of 13 columns (the month)
// by 33 rows (the day; row 32 the month totals). "이전년도", "다음년도" and "금년도"
// change the year and count again; "보 고 서[F9]" prints the year (TKVPrt32);
// "확인[Esc]" closes. The caller-ID log window shows it modally.

#include "frontdesk/history/CallVolume.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TKVPrt32;

class TFormKVCallerSum : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVCallerSum(QWidget* parent = nullptr);

  int Year = 0;
  CallCounts Counts;
  QString DataFolder;  // empty: GetDataFolder() on show

  void ApplyRights();
  // Counts Year in KVCID.DBF with the progress window (cancelling keeps the counts
  // made so far) and fills the grid.
  void CountCallsOfYear();
  void FillTotalsGrid();
  void PreviousYearClick();
  void NextYearClick();
  void ThisYearClick();
  void ReportClick();  // F9

  // How the report is printed (tests look at it); empty: TKVPrt32::Print.
  std::function<void(TKVPrt32& report, const QString& title)> RunReport;
  bool lastCountCancelled() const { return cancelled_; }

  QTableWidget* AdvStringGridSum = nullptr;
  QPushButton* BitBtnPrev = nullptr;    // "이전년도"
  QPushButton* BitBtnNext = nullptr;    // "다음년도"
  QPushButton* BitBtnThis = nullptr;    // "금년도"
  QPushButton* BitBtnReport = nullptr;  // "보 고 서[F9]"
  QPushButton* BitBtnExit = nullptr;    // "확인[Esc]"

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool cancelled_ = false;
};
