#pragma once
// What may be a document. A document is only ever a file the program attached: a
// name read from KVDOC.DBF or a folder read from KVDOC.INI (both shared, and both
// writable by other programs) never makes the documents' list, 보기, the folder change
// or its move take a file or folder the program itself uses, wherever the documents
// folder is (the data folder itself included).
//
// The program's own: in the data folder and in the program folder, every table,
// index and memo file and every settings file (by kind: .DBF, .DBT, .NSX and an index
// being written, .INI, and the index kinds of other DBF programs), and the folders
// the program keeps there (LOG, MEMO, TIME, sys, BILL, DocPay, Image, DOC, ZIPCODE)
// with all they hold. A document folder is never one of those folders nor a folder of
// the system (/etc, /proc, /usr, a hidden folder and the like); a document is never a
// link that leads out of its folder.

#include <QString>

namespace docs {

// Empty when folder may hold documents (as the document folder or an earlier one);
// otherwise why not, in Korean.
QString DocumentFolderRefusal(const QString& dataFolder, const QString& folder);

// Empty when the file at path (a name in a document folder) may be a document;
// otherwise why not, in Korean.
QString DocumentFileRefusal(const QString& dataFolder, const QString& path);

}  // namespace docs
