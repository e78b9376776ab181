#pragma once
// TFormChangeNoAuto: asks the first new number of an automatic renumbering
// (ChangeRecordNoAuto, core/ui/ChangeRecordNo.h) and explains how the run works. OK
// refuses a blank number and one longer than 10 bytes in the result line.

#include "core/ui/ChangeNoBase.h"

class TFormChangeNoAuto : public TFormChangeNoBase {
  Q_OBJECT
 public:
  explicit TFormChangeNoAuto(QWidget* parent = nullptr);

  QLabel* LabelGuide = nullptr;
};
