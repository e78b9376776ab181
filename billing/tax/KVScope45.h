#pragma once
// TFormKVScope45, " 범위설정" of the register's range filter ("범위설정[F11]"): the
// dates (or "지정안함") and the electronic-issue option, remembered as SCOPE under
// [KVScope45] of LOG\KVSTRING.INI. The register builds the condition from Result
// (taxlist::RangeFilter).

#include "billing/tax/TaxScopeDialog.h"

class TFormKVScope45 : public TaxScopeDialog {
  Q_OBJECT
 public:
  explicit TFormKVScope45(QWidget* parent = nullptr);

  QRadioButton *RadioButtonS1 = nullptr, *RadioButtonS2 = nullptr, *RadioButtonS3 = nullptr;

  TaxScopeChoice controls() const override;

 protected:
  void restoreChoices() override;
  void saveChoices(bool accepted) override;
};
