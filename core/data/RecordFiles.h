#pragma once
// Files that belong to a record: its pictures in <data>\Image and its memo text
// file (<data>\MEMO\PJP-<number>.TXT and the like).

#include <QString>

// Deletes <dataFolder>\Image\<key><ext> for .jpg, .jpeg, .bmp, .ico, .emf and .wmf,
// after every blank and "*" is removed from the key (such as "P" + member number).
// Files that do not exist are skipped. A key that is empty after the clean-up, or
// that no file of the folder may be named after (core/lib/FolderEntry), deletes
// nothing. Always true.
bool DeleteRecordImages(const QString& key, const QString& dataFolder);
// The same in GetDataFolder().
bool DeleteRecordImages(const QString& key);

// Saves a memo to its text file (CP949, one line per memo line, CR LF after each).
// A memo that holds nothing but blanks and line breaks removes the file instead, so
// that an emptied memo stays empty. The folder of the file is created when missing.
// The file is replaced whole or not at all. False, with a Korean text in *error,
// when the memo holds characters that CP949 cannot store (nothing is written then)
// or the file cannot be written or removed.
bool SaveMemoFile(const QString& text, const QString& path, QString* error = nullptr);

// Loads a memo text file: its lines joined with "\n". A missing file is an empty
// memo (true). False, with a Korean text in *error and text emptied, when the file
// exists but cannot be read.
bool LoadMemoFile(const QString& path, QString& text, QString* error = nullptr);
