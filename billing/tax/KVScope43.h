#pragma once
// TFormKVScope43, " 범위설정" of the issue lists: dates, company, issue and print
// options. The register builds the title and the filter from Result
// (taxlist::PeriodList / CompanyList). The radio choices are remembered under
// [KVScope43] of LOG\KVSTRING.INI: GUBUN and SCOPE at every close, PFORM at a close
// in list mode.

#include "billing/tax/TaxScopeDialog.h"

class TFormKVScope43 : public TaxScopeDialog {
  Q_OBJECT
 public:
  explicit TFormKVScope43(QWidget* parent = nullptr);

  bool ListMode = true;      // the period list (print option free)
  QString ProposedCode;      // business number for "아래의 사업자번호로 지정"
  QString ProposedName;      // trade name for "아래의 업체명으로 지정"

  QRadioButton *RadioButtonF1 = nullptr, *RadioButtonF2 = nullptr, *RadioButtonF3 = nullptr;
  TxEdit *xEditCorpName = nullptr, *xEditCorpCode = nullptr;
  QRadioButton *RadioButtonS1 = nullptr, *RadioButtonS2 = nullptr, *RadioButtonS3 = nullptr;
  QRadioButton *RadioButtonP1 = nullptr, *RadioButtonP2 = nullptr;

  TaxScopeChoice controls() const override;

 protected:
  void restoreChoices() override;
  void saveChoices(bool accepted) override;
  QString problem(const TaxScopeChoice& c) const override;
};
