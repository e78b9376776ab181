#pragma once
// The rows of a tax-document grid: the shared list model over a DataSet on KVTAX.DBF
// (core/ui/DataSetGridModel) with what the tax grids show differently. Amounts are
// grouped ("###,###,##0"); the calculated column KVTAX99_N shows "선택" when the
// document's mark KVTAX99 holds the selection code; with colourRows on (the
// register), documents whose KVTAX29 is not "발행완료" are drawn blue.

#include "core/ui/DataSetGridModel.h"

#include <QString>

class TaxListModel : public DataSetGridModel {
  Q_OBJECT
 public:
  using DataSetGridModel::DataSetGridModel;

  void setSelectionCode(const QString& code);
  const QString& selectionCode() const { return selectionCode_; }
  void setColourRows(bool on) { colourRows_ = on; }
  // True when the row's document is not issued ("발행완료"): drawn in the row colour.
  bool rowNotIssued(int row) const;
  // The text a cell shows.
  QString shownText(int row, const QString& field) const;

 protected:
  QVariant cellData(int row, const QString& field, int role) const override;

 private:
  bool numeric(const QString& field) const;

  QString selectionCode_;
  bool colourRows_ = false;
};
