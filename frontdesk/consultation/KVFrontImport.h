#pragma once
// TKVFrontImport: consultations imported from an Excel sheet through the import
// window TFormExcel2DBF. The sheet's columns are those of the register's own export,
// A to R: 상담일자, 상담시간, 상 담 자, 고객번호, 고객정보, 전화번호, 휴 대 폰,
// 상담제목, 기타사항1 ... 기타사항5, 처리일자, 처리시간, 처 리 자, 구분, 상담내용.
//
//   TKVFrontImport import;
//   import.Table = &consultations;   // the register's open DataSet
//   import.Execute(this);
//
// An entry is known by its consultation date, time and consultant as they will be
// stored: in the modes "skip" and "init" a row whose entry exists is left out ("D"),
// in the mode "over" it overwrites that entry. Each entry gets its search text, so
// the quick search finds it. Rows are checked before they are written: a sheet
// without all 18 columns, a date that cannot be read or a customer number longer
// than 10 characters stops the import at that row, naming the cell; the rows before
// it stay. The register's order and filter are as before when Execute returns (the
// mode "init" reopens the table).

#include <QString>
#include <QStringList>

#include <memory>

class DataSet;
class QWidget;
namespace xbase {
class Cursor;
}

class TKVFrontImport {
 public:
  TKVFrontImport();
  ~TKVFrontImport();
  TKVFrontImport(const TKVFrontImport&) = delete;
  TKVFrontImport& operator=(const TKVFrontImport&) = delete;

  DataSet* Table = nullptr;

  static constexpr int kColumns = 18;
  // The sheet column captions A ... R (also the register's export captions).
  static QStringList captions();
  // The sheet column name of a cell: "A열(상담일자)".
  static QString cellName(int cell);

  // Shows the import window modally and imports what the user chooses.
  void Execute(QWidget* parent = nullptr);

  // The sheet's first row: checked for all 18 columns before the first row is taken.
  void SetHeader(const QStringList& header);
  // The row routine of TFormExcel2DBF: result "E" blank row, "D" already present,
  // "N" written. Throws xbase::Error to stop the import (a bad cell, a lock).
  void ImportRow(const QString& mode, const QStringList& cells, QString& result);

 private:
  xbase::Cursor& lookup();

  QStringList header_;
  bool headerChecked_ = false;
  std::unique_ptr<xbase::Cursor> lookup_;
};
