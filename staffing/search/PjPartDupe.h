#pragma once
// TFormPjPartDupe (" 자료중복확인"): the members whose search text holds a name or
// title being typed for a new member, so that the user sees a duplicate before
// saving. The member register creates it with the typed text, shows it modally and,
// on OK ("해당자료로 이동[F12]", F12, Enter or a double click in the grid), moves
// its own table to RecNo.
//
// The dialog opens its own member table in number order, narrowed to the members
// whose KVM55 holds the text without blanks and "-", a-z upper-cased as KVM55 is
// stored (so "kim" finds "KIM"); the text enters the filter only through
// xbase::literal.

#include "core/data/DataSet.h"
#include "core/ui/GridChoiceDialog.h"

#include <QString>

#include <cstdint>

class DataSetGridModel;

// The filter of the duplicate list for a typed text (".F.", no member, for a text
// that is blank once blanks and "-" are gone).
QString DupeQuery(const QString& text);

class TFormPjPartDupe : public GridChoiceDialog {
  Q_OBJECT

 public:
  explicit TFormPjPartDupe(const QString& searchText, QWidget* parent = nullptr);
  ~TFormPjPartDupe() override;

  void ChooseRecord() override;  // F12
  DataSetGridModel* model() const { return model_; }

 protected:
  void FormShow() override;
  void FormClose() override;
  bool handleKey(QKeyEvent* e, QObject* target) override;

 private:
  QString searchText_;
  DataSet members_;
  DataSetGridModel* model_ = nullptr;
};
