#pragma once
// TFormKVTaxChange, " 문서번호정리": widens every shorter document number of the
// register's list to the digit count chosen (taxdoc::RenumberDocuments), with a
// progress window that can cancel. The register opens it modally from
// "&4. 문서번호정리" with its two data sets and its OnDocumentPartySaved hook.

#include "billing/tax/TaxHooks.h"
#include "billing/tax/TaxRenumber.h"

#include <QDialog>

#include <functional>

class DataSet;
class QComboBox;
class QPushButton;

class TFormKVTaxChange : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVTaxChange(QWidget* parent = nullptr);

  DataSet* HeaderTable = nullptr;
  DataSet* LineTable = nullptr;
  TaxDocumentPartySaved OnDocumentPartySaved;
  // Tests hold a document between its locks and its write.
  std::function<void(std::uint32_t recno)> BeforeWrite;

  // "진행[F12]".
  void Run();
  TaxRenumberResult LastResult;

  QComboBox* ComboBoxDigit = nullptr;
  QPushButton* SpeedButtonHelp = nullptr;  // "도움말[F1]"
  QPushButton* BitBtnOK = nullptr;         // "진행[F12]"
  QPushButton* BitBtnCancel = nullptr;     // "취소[Esc]"

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
};
