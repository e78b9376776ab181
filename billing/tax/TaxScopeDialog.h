#pragma once
// The base of the two range dialogs of the tax register (TFormKVScope43 for the issue
// lists, TFormKVScope45 for the range filter): the "발행일자" group (day, month,
// period and, in the filter dialog, "지정안함"), the buttons "설정[F12]" and
// "취소[Esc]", the position and the remembered radio choices. OK with dates that are
// no dates (or a period that ends before it starts) is refused with a message and the
// dialog stays open.

#include "billing/tax/TaxListFilters.h"
#include "core/ui/ScopeDialog.h"

#include <QString>

class QGroupBox;
class QRadioButton;
class TxEdit;

class TaxScopeDialog : public ScopeDialog {
  Q_OBJECT
 public:
  TaxScopeDialog(const QString& positionKey, bool withNone, QWidget* parent);

  // The result (DateMode 0 while not accepted).
  TaxScopeChoice Result;

  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr, *RadioButton4 = nullptr;
  TxEdit *xEdit1_FDate = nullptr, *xEdit2_FDate = nullptr, *xEdit3_FDate = nullptr, *xEdit3_TDate = nullptr;

  // The choice the controls hold now.
  virtual TaxScopeChoice controls() const;

 protected:
  void prepare() override;
  QString refusal() const override;
  void closing(bool accepted) override;
  // Called at show (after the dates) and at every close.
  virtual void restoreChoices() = 0;
  virtual void saveChoices(bool accepted) = 0;
  // Empty when the choice can be used.
  virtual QString problem(const TaxScopeChoice& c) const;

  QGroupBox* dateGroup() const { return dateGroup_; }
  static int choiceOf(const QString& value);  // "1" -> 1, "2" -> 2, else 3

 private:
  void showDateBoxes();
  QGroupBox* dateGroup_ = nullptr;
};
