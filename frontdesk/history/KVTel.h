#pragma once
// TFormKVTel, " 수신내역": every call of one site, team or member, older log first,
// each in date order (CallHistoryModel in its Customer layout: the calls are found
// through the CIDSERI tag, the whole customer number compared, so member 12 never
// lists the calls of member 123). F5 " 엑셀로 저장[F5]" exports the list, Esc
// "닫기[Esc]" closes.
//
// A register's "수신내역" button opens it with the record's number and kind:
//   ShowCallHistory(this, memberNumber, QStringLiteral("P"));

#include "frontdesk/history/CallHistoryWindow.h"

class QPushButton;

class TFormKVTel : public CallHistoryWindow {
  Q_OBJECT
 public:
  explicit TFormKVTel(QWidget* parent = nullptr);

  QString HistoryMode;            // "S" site, "T" team, "P" member
  QString HistoryCustomerNumber;  // as the register holds it (trimmed or right-aligned)

  void SetupGrid();
  void LoadHistory();
  void ExportExcel();  // F5

  QPushButton* BitBtnExcel = nullptr;  // " 엑셀로 저장[F5]"
  QPushButton* BitBtnExit = nullptr;   // "닫기[Esc]"

 protected:
  void firstShow() override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the calls of the customer (number and kind letter "S", "T" or "P") modally.
void ShowCallHistory(QWidget* parent, const QString& customerNumber, const QString& mode);
