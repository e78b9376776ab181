#pragma once
// TFormKVSMSExcel (" 문자메시지"): takes a recipient list from a workbook whose column
// A holds mobile numbers and column B names (sms/ExcelRecipients), for the service
// window that opened it. The caller runs it modally and, when Loaded is set, takes
// Slots.

#include "sms/ExcelRecipients.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;

class TFormKVSMSExcel : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVSMSExcel(QWidget* parent = nullptr);

  std::vector<ExcelSlot> Slots;
  bool Loaded = false;

  QPushButton* SpeedButtonOpen = nullptr;
  QPushButton* SpeedButtonExit = nullptr;
  QList<QLabel*> Labels;

  void SpeedButtonOpenClick();
  void SpeedButtonExitClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Writes every number left out to a file of the program folder's DOC; the note that
  // names the file (or tells that it could not be written).
  static QString leftOutFileNote(const std::vector<ExcelLeftOutNumber>& numbers);
  bool placed_ = false;
};
