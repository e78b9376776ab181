#pragma once
// The first sheet of a legacy .xls file read through the .xls library in a child
// process of its own, so that a fault of the library on a damaged file (it trusts
// lengths and offsets inside the file) cannot reach this process's memory. The child
// sends the cells through a pipe and ends; a child that crashes, runs past the time
// limit or sends what is no sheet counts as a damaged file. The cells are handed over
// as they arrive, so the parent holds only what it keeps of them; they count only when
// the read ends Sound.
//
//   xls::ChildRead r = xls::readFirstSheetInChild(path, maxCells, [&](xls::RawValue&& v) { ...; return true; });
//   if (r.status == xls::ChildRead::Sound) ...

#include <QByteArray>
#include <QString>

#include <functional>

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
};

// The longest text of a cell or a sheet's name, in UTF-8 bytes: Excel's 32,767
// characters. A longer one is no sheet's: the file counts as damaged.
constexpr qint64 kMaxTextBytes = 3 * 32767;

// Takes each cell that holds a value, row by row; false stops the read (it then ends
// Damaged).
using ValueSink = std::function<bool(RawValue&&)>;

// maxCells: the most cells (rows x columns) of a sheet the child reads.
ChildRead readFirstSheetInChild(const QString& path, qint64 maxCells, const ValueSink& sink, int timeoutMs = 60000);

}  // namespace xls
