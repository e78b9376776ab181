#pragma once
// TFormKVTel, " 수신내역": every call of one site, team or member, older log first,
// each in date order (CallHistoryModel in its Customer layout: the calls are found
// through the CIDSERI tag, the whole customer number compared, so member 12 never
// lists the calls of member 123). F5 " 엑셀로 저장[F5]" exports the list, Esc
// "닫기[Esc]" closes.
//
// A register's "수신내역" button opens it with the record's number and kind:
//   ShowCallHistory(this, memberNumber, QStringLiteral("P"));

#include "core/data/DataSet.h"
#include "frontdesk/CallHistoryModel.h"

#include <QDialog>

class QPushButton;
class QTableView;

class TFormKVTel : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVTel(QWidget* parent = nullptr);
  ~TFormKVTel() override;

  QString HistoryMode;            // "S" site, "T" team, "P" member
  QString HistoryCustomerNumber;  // as the register holds it (trimmed or right-aligned)
  QString DataFolder;             // empty: GetDataFolder() on show

  void SetupGrid();
  void LoadHistory();
  void ExportExcel();  // F5

  CallHistoryModel* model() const { return model_; }

  QTableView* AdvStringGrid1 = nullptr;
  QPushButton* BitBtnExcel = nullptr;  // " 엑셀로 저장[F5]"
  QPushButton* BitBtnExit = nullptr;   // "닫기[Esc]"

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CallHistoryModel* model_ = nullptr;
  DataSet older_, current_;
  bool loaded_ = false;
};

// Shows the calls of the customer (number and kind letter "S", "T" or "P") modally.
void ShowCallHistory(QWidget* parent, const QString& customerNumber, const QString& mode);
