#pragma once
// Attached documents of a record: up to nine files per owner, listed in KVDOC.DBF
// (KVDOC01 owner key "P"/"S"/"T" + number, KVDOC02 count, KVDOC<n>1 description and
// KVDOC<n>2 file name of slot n) and kept in one document folder for all owners.
//
// A copy is named after its owner: the owner's name without blanks, double quotes
// and \ / : * ? < > |, "_", and the chosen file's name. Two owners may carry the same
// name and one owner may attach two files of the same name, so a name that is
// already taken (an existing file or a name another slot refers to) is never
// overwritten: the copy then takes the owner's kind and number, and a counter when
// needed ("홍길동_계약서(P12).hwp", "홍길동_계약서(P12-2).hwp"). Only the file a slot
// itself refers to, and no other slot, is replaced when that slot attaches a file of
// the same name again.

#include "core/lib/Settings.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace docs {

constexpr int kSlotCount = 9;
constexpr int kDescriptionBytes = 20;
constexpr int kFileNameBytes = 200;  // width of KVDOC<n>2

struct DocumentSlot {
  QString description;
  QString fileName;  // without folder
};

// Where the document folder is set. Every workstation of a data folder must find
// the documents any of them attached, so the folder is a setting of the data folder:
// [KVDOC] PATH of <data>\LOG\KVDOC.INI. A data folder without it takes the
// workstation's own [KVDOC] PATH of <program>\LOG\KVDOC.INI, where each workstation
// kept its folder before. [KVDOC] EARLIER of the data folder's file lists the folders
// the documents were in before a change ("|" between them, the latest first); they
// are searched for documents that are not in the document folder.
QString DocumentSettingsFile(const QString& dataFolder);

// The document folder: the stored PATH, trimmed; missing or "_" gives <data>\DOCRUN,
// a relative path is taken under the data folder. A Windows path has its backslashes
// made slashes.
QString DocumentFolder(const QString& dataFolder);
// The folder a PATH value gives (as DocumentFolder does with the stored one).
QString FolderOfDocumentPath(const QString& dataFolder, const QString& value);
// The value PATH stores (the data folder's, else the workstation's; whenNone when
// neither stores one).
QString StoredDocumentPath(const QString& dataFolder, const QString& whenNone = QStringLiteral("_"));
// How a folder is stored: a folder inside the data folder relative to it ("DOCS",
// "." for the data folder itself), which every workstation resolves under its own
// path of the data folder; any other folder as given.
QString DocumentPathToStore(const QString& dataFolder, const QString& folder);
// True for a stored folder kept relative to the data folder (not "_").
bool IsRelativeDocumentPath(const QString& stored);
// The folder proposed by the folder setting for a data folder written Windows-style:
// "D:\KVDATA" gives "D:\DOCRUN", "\\SRV\DATA\KV" gives "\\SRV\DOCRUN". A POSIX data
// folder proposes its own DOCRUN ("/srv/kv" gives "/srv/kv/DOCRUN"): the folder the
// documents already use, which every workstation of the data folder reaches. Empty
// for an empty data folder.
QString ProposedDocumentPath(const QString& dataFolder);

// Folders other than the document folder where documents may lie: EARLIER of the data
// folder, then the workstation's own PATH and EARLIER from before the folder became a
// setting of the data folder (each once, as stored; never the document folder).
QStringList EarlierDocumentFolders(const QString& dataFolder);

// The file of a document: in the document folder, else in an earlier document folder,
// else in <data>\DOCRUN (where a workstation without a folder setting puts them); the
// path in the document folder when it is in none of them; empty, with the reason in
// *error, for a name that would lead out of its folder (core/lib/FolderEntry) or a file
// that may not be a document (DocumentBounds.h). Earlier folders that may not hold
// documents are not searched.
QString FindDocument(const QString& dataFolder, const QString& folder, const QString& fileName,
                     QString* error = nullptr);

// The documents the records refer to (file names, each once) that lie in folder and
// may be documents (DocumentBounds.h).
QStringList AttachedDocumentsIn(const QString& dataFolder, const QString& folder);

struct DocumentMove {
  QStringList moved;
  QStringList notMoved;  // "name: reason"
};
// Moves the documents from one folder to another (created when missing). A document
// is copied whole before the original goes; one whose name is already taken in the
// new folder, or that cannot be copied or removed, stays where it is, and so does
// whatever a name that would lead out of its folder points at and any file that may
// not be a document (DocumentBounds.h); nothing moves into a folder that may not hold
// documents.
DocumentMove MoveDocuments(const QString& dataFolder, const QStringList& names, const QString& from, const QString& to);

// Stores a new document folder for every workstation of the data folder, all or
// nothing: PATH, and EARLIER with the folder left (earlier) put first, so that a
// document still there is found by every workstation. False when the file could not
// be written (nothing changed).
bool WriteDocumentFolderChange(const QString& dataFolder, const QString& value, const QString& earlier);

// True when both name the same folder (trailing slashes and "." parts ignored).
bool SameFolder(const QString& a, const QString& b);

// The owner's part of a copy's name: the cleaned name and "_".
QString DocumentPrefix(const QString& ownerName);

// The nine slots of an owner (blank slots for an owner without a record).
QVector<DocumentSlot> LoadDocumentSlots(const QString& dataFolder, const QString& ownerKey);
// File names referred to by the records of every other owner.
QStringList DocumentNamesOfOtherOwners(const QString& dataFolder, const QString& ownerKey);

// Stores the rows of the window: rows with a blank file name are dropped (with their
// description), the others fill slots 1, 2, ... in order, KVDOC02 counts them. The
// owner's record is appended when missing, locked while written. False, with a
// Korean text in *error and nothing written, for a blank owner key, more than nine
// documents, text that code page 949 cannot store, or a file name that would lead
// out of the document folder; engine failures (a lock that
// times out) throw xbase::Error.
bool SaveDocumentSlots(const QString& dataFolder, const QString& ownerKey, const QVector<DocumentSlot>& rows,
                       QString* error = nullptr, int lockTimeoutMs = 0);

struct AttachResult {
  bool ok = false;
  bool copied = false;     // false when the chosen file is already the copy
  QString fileName;        // the name the row refers to now
  QString description;     // proposed description ("" when the row keeps its own)
  QString error;           // Korean text when !ok
};

// Copies a chosen file into the folder under the owner's name (see above).
// currentFileName: what the row refers to now; namesInUse: the file names every
// other row of this owner and every other owner refer to. currentDescription blank:
// the chosen file's name up to its first "." is proposed (cut to 20 bytes).
// Refused with a message: a chosen file that is missing (or a link to nothing), a
// folder, a name code page 949 cannot store or longer than the field, a document
// folder that cannot be made, a name no file of the folder may have, a name of a file
// the program uses in the data folder of GetDataFolder() (DocumentBounds.h), a copy that
// fails (nothing half-written is left; a file already there is replaced in place on a
// file server, core/lib/FileReplace).
AttachResult AttachDocument(const QString& chosenPath, const QString& folder, const QString& ownerName,
                            const QString& ownerKey, const QString& currentFileName,
                            const QString& currentDescription, const QStringList& namesInUse);

// The file of a row and the address the desktop opens it with; empty, with the
// message in *error, for a name that would lead out of the folder.
QString DocumentPath(const QString& folder, const QString& fileName, QString* error = nullptr);
QUrl DocumentUrl(const QString& folder, const QString& fileName);

}  // namespace docs
