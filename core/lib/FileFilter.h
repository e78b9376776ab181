#pragma once
// File-dialog filters in Qt's form ("title (*.a *.b)", several joined by ";;"), as
// the user reads them. The program's file dialog (DialogPrompter) matches them in any
// letter case: Linux file names keep their case, and a file named "PRICES.XLS" or
// "photo.JPG" shows under "*.xls" or "*.jpg".
//
//   FileFilter(QStringLiteral("엑셀 파일"), {"xlsx", "xls"}) == "엑셀 파일 (*.xlsx *.xls)"

#include <QString>
#include <QStringList>

// One filter: the title and its extensions (without the dot).
QString FileFilter(const QString& title, const QStringList& extensions);
// Several filters, joined as Qt's file dialogs take them.
QString FileFilters(const QStringList& filters);
// The filter that shows every file.
QString AllFilesFilter();
