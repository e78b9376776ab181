#pragma once
// The first sheet of a legacy .xls file read through the .xls library in a child
// process of its own, so that a fault of the library on a damaged file (it trusts
// lengths and offsets inside the file) cannot reach this process's memory. The child
// sends the cells through a pipe and ends; a child that crashes, runs past the time
// limit or sends what is no sheet counts as a damaged file.
//
//   xls::ChildRead r = xls::readFirstSheetInChild(path, maxCells);
//   if (r.status == xls::ChildRead::Sound) for (const xls::RawValue& v : r.values) ...

#include <QByteArray>
#include <QString>

#include <vector>

namespace xls {

struct RawValue {
  enum Type : unsigned char { Integer = 1, Double = 2, Text = 3 };
  int row = 0;
  int column = 0;
  Type type = Text;
  qint64 integer = 0;
  double number = 0;
  QByteArray text;  // UTF-8, as the library gives it (dates and times as text too)
};

struct ChildRead {
  enum Status { Sound, Damaged, Encrypted, TooLarge };
  Status status = Damaged;
  QString sheetName;
  std::vector<RawValue> values;  // cells that hold a value, row by row
};

// maxCells: the most cells (rows x columns) of a sheet the child reads.
ChildRead readFirstSheetInChild(const QString& path, qint64 maxCells, int timeoutMs = 60000);

}  // namespace xls
