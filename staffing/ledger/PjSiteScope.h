#pragma once
// TFormPjSiteScope, " 다중선택 조건 ( ...이면서 ...인 )": up to eight conditions on
// the work sites, all of which must hold. The site ledger creates it, shows it
// modally and reads Condition after an OK close. The entries live in
// <program>\LOG\PjSiteScope.INI (staffing/ledger/SiteScope.h) and are written at every
// close, OK or not. OK with a half-typed date or a "from" above its "to" is refused
// with a message; the dialog stays open.

#include "core/ui/ScopeDialog.h"
#include "staffing/ledger/SiteScope.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class TxEdit;

class TFormPjSiteScope : public ScopeDialog {
  Q_OBJECT
 public:
  explicit TFormPjSiteScope(QWidget* parent = nullptr);

  // The condition built at the last close.
  QString Condition;

  // The controls as the 18 texts, and back.
  sitescope::TGetData controls() const;
  void setControls(const sitescope::TGetData& data);

  QCheckBox *CheckBoxKVM05 = nullptr, *CheckBoxKVM07 = nullptr, *CheckBoxPJS11 = nullptr, *CheckBoxKVM32 = nullptr,
            *CheckBoxPJS21 = nullptr, *CheckBoxPJS41 = nullptr, *CheckBoxPJS42 = nullptr, *CheckBoxKVM39 = nullptr;
  TxEdit *xEditFKVM05 = nullptr, *xEditTKVM05 = nullptr, *xEditFKVM07 = nullptr, *xEditTKVM07 = nullptr,
         *xEditFPJS11 = nullptr, *xEditFKVM32 = nullptr;
  QRadioButton *RadioButtonN21_1 = nullptr, *RadioButtonN21_2 = nullptr;
  QRadioButton *RadioButtonS39_1 = nullptr, *RadioButtonS39_2 = nullptr;
  QComboBox *ComboBoxPJS41 = nullptr, *ComboBoxPJS42 = nullptr;

 protected:
  void prepare() override;
  QString refusal() const override;
  void closing(bool accepted) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void alignSiteNumbers(bool pad);
  bool shown_ = false;
};
