#pragma once
// Opening a file the program has just written (a workbook export) in the desktop's
// program for its kind. The printing code knows no desktop: the program hands it the
// opener at start (app/main.cpp gives the desktop's), as windows get their hooks;
// without one nothing is started and the user is told that the file was not opened.
//
//   SetSavedFileOpener([](const QString& path) { return OpenFileOnDesktop(path); });
//   ...
//   if (MessageYesNo(question)) OpenSavedFile(file);

#include <QString>

#include <functional>

// True when a program took the file.
using SavedFileOpener = std::function<bool(const QString& path)>;

// Replaces the opener; an empty function leaves none.
void SetSavedFileOpener(SavedFileOpener opener);

// Opens the file with the opener; when there is none or it could not open the file,
// the OK box says so (naming the file) and the result is false.
bool OpenSavedFile(const QString& path);

// The message for a file that could not be opened; it names the file.
QString FileNotOpenedMessage(const QString& path);
