#pragma once
// TFormChangeNo: asks the new management number of the current record (and, when the
// table changes a second field with it, that field's new value). ChangeRecordNo
// (core/ui/ChangeRecordNo.h) runs it; the change itself is ApplyNumberChange.
//
// On show it notes the current record (CurrentRecNo) and the record that follows it in
// the table's order (NextRecNo; the last record when there is none) and leaves the
// table on the current record. OK refuses a blank number, one longer than 10 bytes and
// one that a record already holds, in the result line; the dialog then stays.
// "고유번호 변경후에 변경이전의 다음위치로 이동" is kept as dialog option "xChangeNo".

#include "core/ui/ChangeNoBase.h"

#include <cstdint>

class DataSet;
class QCheckBox;

class TFormChangeNo : public TFormChangeNoBase {
  Q_OBJECT
 public:
  explicit TFormChangeNo(QWidget* parent = nullptr);

  // Inputs.
  DataSet* Table = nullptr;
  QString NumberField;
  bool HasSecond = false;
  QString SecondValue;
  // Results (CurrentNumber and NewNumber are in the base).
  QString NewSecond;
  bool MoveToNext = false;
  std::uint32_t CurrentRecNo = 0;
  std::uint32_t NextRecNo = 0;

  TxEdit* xEditBName = nullptr;
  TxEdit* xEditAName = nullptr;
  QLabel* LabelNote = nullptr;
  QCheckBox* CheckBoxPos = nullptr;

 protected:
  void formShow() override;
  void formClose() override;
  QString checkNumber(const QString& typed) override;
  void takeResults() override;
};
