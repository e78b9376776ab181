#pragma once
// Opens a file with the desktop's program for its kind (a workbook in the spreadsheet,
// a document in its editor), or tells that nothing could open it.
//
// Starting the desktop's opener is not enough: it starts even when no program is set
// for the kind of file, and then shows nothing. OpenFileOnDesktop waits a moment for
// the opener's answer and reports such a failure; an opener still busy after that
// moment has found its program.
//
//   if (!OpenFileOnDesktop(path)) MessageOk(FileNotOpenedMessage(path));  // core/print/SavedFileOpener.h

#include <QString>

#include <functional>

// False when the file is missing, the opener cannot be started, or it answers that
// no program opened the file. The opener is xdg-open, or the program named by
// QUORVELA_FILE_OPENER (tests set "true").
bool OpenFileOnDesktop(const QString& path);

// Replaces how files are opened (tests); an empty function restores the desktop's.
void SetFileOpener(std::function<bool(const QString& path)> opener);
