#pragma once
// Names that come from data (a table's field, a settings file, a device, a service's
// answer, a record's number) and name a file of one folder: a document of the document
// folder, a record's picture or memo, a print form, an invoice's attachment. Such a
// name never leads out of its folder. One that is empty, holds a folder separator
// ('/' or '\'), a drive or stream mark (':') or a control character, or is made of
// dots alone ("." and ".." name the folder itself and the one above) is refused with a
// Korean message that names it, and nothing is read, written, moved or deleted under it.
//
//   QString error;
//   const QString file = folderentry::path(docFolder, storedName, &error);
//   if (file.isEmpty()) { MessageOk(error); return; }

#include <QString>

namespace folderentry {

// Empty when name can be a file of a folder; otherwise the message that names it.
QString refusal(const QString& name);
inline bool usable(const QString& name) { return refusal(name).isEmpty(); }

// name inside folder, resolved as every stored path is (paths::resolvePath: an existing
// entry matches without regard to case). Empty, with the message in *error, when the
// name is refused.
QString path(const QString& folder, const QString& name, QString* error = nullptr);

// A name made from data for a file this program creates (a proposed export's name):
// every character the rule refuses becomes '_', and so does a name of dots alone.
QString cleaned(const QString& name);

}  // namespace folderentry
