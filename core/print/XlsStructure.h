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
//
// A shared string may run on from its record into the continuation records after it.
// The library reads one that runs on into the next record, but misreads the whole
// table (texts cut, shifted, or bytes it never read) when one runs on over two
// records or more, or when one whose rich-text runs or extended data run on into the
// next record ends with that record and another string follows; such a file is not
// handed to it.
struct SharedTexts {
  QHash<quint32, quint32> lengths;
  // Cells whose text runs on into the next record, as read here; taken instead of
  // the library's.
  QHash<quint32, QString> continued;
  // A string the library cannot read: the first cell of the first sheet (row-major)
  // showing such a string, with its length and the characters its first two records
  // hold (all of them when only its formatting data is what cannot be read: format);
  // when no cell shows one, cell is -1 and the figures are those of the first such
  // string in the table.
  struct Unreadable {
    qint64 cell = -1;
    quint32 length = 0;
    quint32 readable = 0;
    bool format = false;
  };
  bool hasUnreadable = false;
  Unreadable unreadable;
};

Structure checkStructure(const QString& path, qint64 maxCells, SharedTexts* texts = nullptr);
Structure checkStructure(const QByteArray& file, qint64 maxCells, SharedTexts* texts = nullptr);

}  // namespace xls
