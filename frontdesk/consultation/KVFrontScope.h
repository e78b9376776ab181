#pragma once
// TFormKVFrontScope, " 다중선택 조건 ( ...이면서 ...인 )": the conditions of a
// multi-condition selection in the consultation register. Each ticked condition adds
// one clause; the result is the filter expression the register applies after OK.
//
// The 20 texts (TGetData) live under [KVFront] of <program>\LOG\KVFRONT.INI and are
// written whenever the dialog closes, by either button. OK with a ticked date range
// whose dates are not complete ("YYYY.MM.DD") is refused with a message; the dialog
// stays open.

#include "core/ui/ScopeDialog.h"

#include <QString>

class QCheckBox;
class TxEdit;

// The texts of the dialog, in the order of their keys.
struct TGetData {
  QString CF01 = "N", FF01 = "_", TF01 = "_";
  QString CF03 = "N", FF03 = "_";
  QString CF04 = "N", FF04 = "_";
  QString CF05 = "N", FF05 = "_";
  QString CF06 = "N", FF06 = "_";
  QString CF11 = "N", FF11 = "_";
  QString CF88 = "N", FF88 = "_";
  QString CF07 = "N", FF07 = "_", TF07 = "_";
  QString CF09 = "N", FF09 = "_";
};

namespace kvfrontscope {
TGetData read();                  // the 20 keys (defaults "N" and "_")
bool write(const TGetData& data);  // all 20 in one rewrite
// The expression: ".T." when nothing is ticked, otherwise the clauses of the ticked
// conditions joined by " .and. ", beginning with a blank. Texts enter as literals.
QString filterOf(const TGetData& data);
// Empty when every ticked date range holds complete dates; otherwise the message.
QString dateProblem(const TGetData& data);
}  // namespace kvfrontscope

class TFormKVFrontScope : public ScopeDialog {
  Q_OBJECT
 public:
  explicit TFormKVFrontScope(QWidget* parent = nullptr);

  // The expression built when the dialog closed (by either button).
  QString Result;

  QCheckBox *CheckBox01 = nullptr, *CheckBox03 = nullptr, *CheckBox04 = nullptr, *CheckBox05 = nullptr,
            *CheckBox06 = nullptr, *CheckBox11 = nullptr, *CheckBox88 = nullptr, *CheckBox07 = nullptr,
            *CheckBox09 = nullptr;
  TxEdit *xEditFF01 = nullptr, *xEditTF01 = nullptr, *xEditFF03 = nullptr, *xEditFF04 = nullptr,
         *xEditFF05 = nullptr, *xEditFF06 = nullptr, *xEditFF11 = nullptr, *xEditFF88 = nullptr,
         *xEditFF07 = nullptr, *xEditTF07 = nullptr, *xEditFF09 = nullptr;

  // The controls as texts.
  TGetData controls() const;
  void setControls(const TGetData& data);

 protected:
  QString refusal() const override;
  void closing(bool accepted) override;
};
