#pragma once
// TFormKVSMSMessage (" 문자메시지 - 이모티콘"): the office's saved messages (KVSMS.DBF in
// the data folder) with six previews; the user picks one with "자료선택[F12]" (Enter, a
// double click) and adds, changes or deletes messages. A service window runs it
// modally and, when it closed with OK, takes SelectedText.
//
// The list reads its rows through a DataSetGridModel (record numbers in the tag's
// order, records read as rows are shown); the previews read the current message and
// the five after it through a second DataSet of their own. F2, F3 and F4 press their
// buttons while the user's rights allow them.

#include "core/data/DataSet.h"
#include "core/ui/RecordNavigator.h"

#include "core/ui/ListDialog.h"

#include <cstdint>
#include <vector>

class DataSetGridModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class TFormKVSMSMessage : public ListDialog {
  Q_OBJECT
 public:
  explicit TFormKVSMSMessage(QWidget* parent = nullptr);
  ~TFormKVSMSMessage() override;

  QString DataFolder;
  QString SelectedText;  // SMSMEM of the record the list stood on when it closed

  DataSet ApolloDataSetKVSMS;   // the list
  DataSet ApolloDataSetKVSMS2;  // the previews

  QLabel* StaticTextRec = nullptr;
  std::vector<QPlainTextEdit*> MemoMessageF;  // MemoMessageF1 .. MemoMessageF6
  RecordNavigator DBNavigatorMaster;
  QPushButton* SpeedButtonAdd = nullptr;
  QPushButton* SpeedButtonRep = nullptr;
  QPushButton* SpeedButtonDel = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnExit = nullptr;

  void ShowPreviews();
  void ApplyRights();
  void SpeedButtonAddClick();
  void SpeedButtonRepClick();
  void SpeedButtonDelClick();
  void GoToRow(int row);
  int currentRow() const;
  std::uint32_t currentRecord() const;
  DataSetGridModel* model() const { return model_; }

 protected:
  void done(int result) override;
  void FormShow() override;
  bool handleKey(QKeyEvent* event, QObject* target) override;

 private:
  // Reads the rows again and stands on the record (or the nearest row).
  void reload(std::uint32_t recno, int fallbackRow);
  void editRecord(const QString& mode);

  DataSetGridModel* model_ = nullptr;
  bool opened_ = false;
};
