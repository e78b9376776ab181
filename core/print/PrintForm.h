#pragma once
// Print forms: text files in CP949 under the data folder's sys\ folder
// (sys\KVPRT#<code>.TXT), one printed line per text line, laid out like the page.
//
// Loading rewrites two directives of the form:
// - ".FCUT" in a line is removed and "#FCUT" appended to the line 5 lines further down;
// - ".WCUT" (in a line without ".FCUT") is removed and "#WCUT" appended to the line
//   4 lines further down.
// A directive is recognised only in capitals; its removal takes every occurrence in
// the line in either case. Only lines 1 to high - 3 are scanned, and a marker that
// would fall past the last entry is not written. Nothing in the program reads the
// markers; a report that does not leave such a line out prints it as text.

#include <QString>
#include <QStringList>

// Entries a loaded line may hold at most (longer lines are cut, never inside a
// two-byte character).
constexpr int kPrintFormLineWidth = 254;

// <data folder>\sys\<fileName>, resolved (the file need not exist); empty for a
// name that would lead out of sys\ (core/lib/FolderEntry).
QString PrintFormPath(const QString& fileName);

// Reads lines 1 .. high + 1 of the form into (*lines)[0 .. high] (entries past the
// end of the file are empty) and applies the directives. A missing form shows
// "출력양식이 존재하지않습니다: ..." and gives false; so does a form that cannot be
// read or holds no text at all in those lines (with its own message). The report
// then prints nothing.
bool LoadPrintForm(const QString& path, QStringList* lines, int high);

// The same for sys\<fileName> of the data folder.
bool LoadPrintFormFile(const QString& fileName, QStringList* lines, int high);
