#pragma once
// A check of a legacy .xls file's structure before a library reads it: the compound
// file (header, sector allocation tables, directory, the chains of its streams) and
// the records of the workbook stream, with the strings of those the library reads as
// it opens the file. The .xls library trusts these and reads past its buffers on a
// damaged file; a file that passes this check holds nothing that points outside the
// file or outside a record.
//
//   switch (xls::checkStructure(path, maxCells)) { case xls::Structure::Sound: ... }

#include <QByteArray>
#include <QHash>
#include <QString>

namespace xls {

enum class Structure {
  Sound,
  Damaged,    // not a compound file with a workbook stream, or damaged
  Encrypted,  // a password-protected workbook
  TooLarge,   // a sheet declares more cells (rows x columns) than maxCells, or the file is huge
};

// The file's bytes; files larger than this are not read (TooLarge).
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

// The text cells of the first sheet that take their text from the workbook's shared
// strings (BIFF8), with the length each text has in the file (UTF-16 units), so that a
// text the library reads short is told: key (row << 16) | column.
struct SharedTexts {
  QHash<quint32, quint32> lengths;
};

Structure checkStructure(const QString& path, qint64 maxCells, SharedTexts* texts = nullptr);
Structure checkStructure(const QByteArray& file, qint64 maxCells, SharedTexts* texts = nullptr);

}  // namespace xls
