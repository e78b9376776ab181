#pragma once
// A folder listing in the fixed-width form the lists and prints use.

#include <QChar>
#include <QList>
#include <QString>

struct DirectoryEntry {
  QString FileName;  // the name, blank-padded or cut to 32 bytes
  qint64 FileSize;   // size in bytes (0 for folders)
  QString FileDate;  // last write, local time, "YYYY.MM.DD"
  QString FileTime;  // last write, local time, "HH:MM"
  QChar FileKind;    // 'D' folder, 'F' file
};
using aDirectory = QList<DirectoryEntry>;

// Every file and folder matching a path with a wildcard mask ("DOC\*.TXT",
// "/data/Image/*.*"). The folder part is resolved like every Windows-style path
// (relative paths from the program folder); the mask matches names without regard to
// case, and "*.*" matches every name, as on Windows. Hidden entries are included, and
// "." and ".." when the mask matches them. Files of size 0 are left out. Entries come
// in name order, letter case ignored. Nothing matching, or no such folder: an empty
// list.
aDirectory ReadDirectory(const QString& pathMask);
