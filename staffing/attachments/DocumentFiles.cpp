/*
 * Keeps the documents attached to an owner: the files lie in a document folder, and their names
 * and descriptions stand in the slots of the owner's record in KVDOC.DBF. The folder comes from a
 * stored path, in the data folder's settings file or else the workstation's own, which is resolved
 * against the data folder before use. Attaching picks a free name and copies the file; recording
 * that name is a separate save of the slots. A folder change moves files and writes settings in
 * separate calls, and lookups fall back to the earlier folders for files left behind.
 */
#include "staffing/attachments/DocumentFiles.h"

#include "core/data/LockedWrite.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/FileReplace.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "staffing/attachments/DocumentBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace docs {

namespace {

const char kSection[] = "KVDOC";
const char kKey[] = "PATH";
// Holds the folders used before the current one in a single value, separated by "|".
const char kEarlier[] = "EARLIER";

// Where each workstation kept its own folder before the data folder held it.
QString workstationIni() { return settings::programLogFile(QStringLiteral("KVDOC.INI")); }

QString readKey(const QString& ini, const char* key) {
  return TrimText(IniFile(ini).readString(QString::fromLatin1(kSection), QString::fromLatin1(key)));
}

// Blank parts are dropped, so "A| |B" gives A and B.
QStringList splitFolders(const QString& stored) {
  QStringList folders;
  for (const QString& part : stored.split(QLatin1Char('|'), Qt::SkipEmptyParts))
    if (!TrimText(part).isEmpty()) folders << TrimText(part);
  return folders;
}

// Adds each folder not named yet.
void addFolders(QStringList& to, const QStringList& folders) {
  // The first spelling of a folder is the one kept, and the order of the list is the order in
  // which FindDocument later searches.
  for (const QString& f : folders) {
    bool known = false;
    for (const QString& k : to) known = known || SameFolder(k, f);
    if (!known) to << f;
  }
}

// Slot 3 has its description in KVDOC31 and its file name in KVDOC32. Slots count from 1, because
// KVDOC01 is the owner's key and KVDOC02 the number of documents.
QByteArray fieldName(int slot, char which) { return QByteArray("KVDOC") + QByteArray::number(slot) + which; }

std::string keyBytes(const QString& key) {
  const QByteArray b = cp949::encode(key);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Positions on the owner's record; false when it has none.
bool seekOwner(DataSet& table, const QString& ownerKey) {
  // A successful seek leaves the cursor on the record, and callers read or write there directly.
  // The key field is compared again after the seek, without trailing blanks, so a record counts
  // only when its whole key is the owner's.
  xbase::Cursor& c = table.cursor();
  c.setOrder(std::string("KVDOC01"));
  return c.seek(keyBytes(ownerKey), false) && TrimRightText(table.text("KVDOC01")) == TrimRightText(ownerKey);
}

// Readers ask this first, so that a data folder without the table simply has no documents.
bool tableExists(const QString& dataFolder) {
  return QFileInfo(paths::resolvePath(dataFolder, "KVDOC.DBF")).isFile();
}


// Strips the owner's prefix from the start of a name, as often as it is there
// (letter case of a-z ignored).
QString withoutPrefix(QString name, const QString& prefix) {
  if (prefix.isEmpty()) return name;
  // The first characters match when replacing the prefix in them leaves nothing. The strict size
  // test keeps the name from becoming empty: with "AB_", "AB_AB_a.doc" becomes "a.doc", but "AB_"
  // alone stays.
  while (name.size() > prefix.size() && ReplaceAll(name.left(prefix.size()), prefix, QString()).isEmpty())
    name = name.mid(prefix.size());
  return name;
}

// Names that differ only in letter case count as one, even on a disk that would keep both files
// apart.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool listed(const QStringList& names, const QString& name) {
  for (const QString& n : names)
    if (sameName(TrimText(n), name)) return true;
  return false;
}

// The tag goes before the last dot: "a.doc" with P12 becomes "a(P12).doc". A name with no dot, or
// with its only dot in front, gets the tag at its end.
QString withTag(const QString& name, const QString& tag) {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) return name + QLatin1Char('(') + tag + QLatin1Char(')');
  return name.left(dot) + QLatin1Char('(') + tag + QLatin1Char(')') + name.mid(dot);
}

bool copyWhole(const QString& from, const QString& to, QString* error) {
  QFile in(from);
  // Opened only to find out whether the source can be read, so that this failure gets its own
  // message; the copy below works from the path.
  if (!in.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("첨부할 파일을 읽을 수 없습니다.\n%1").arg(QDir::toNativeSeparators(from));
    return false;
  }
  in.close();
  // A file already there is written in place on a file server, where a viewer of the
  // document would make a renamed-over file vanish (core/lib/FileReplace).
  QString why;
  if (!filereplace::copy(from, to, &why)) {
    *error = QStringLiteral("문서파일을 복사하지 못했습니다.\n%1").arg(why);
    return false;
  }
  return true;
}

// Every file name of the document table with its owner's key (right-trimmed), in
// record order; nothing when the table does not exist.
template <class F>
void forEachDocumentName(const QString& dataFolder, F f) {
  if (!tableExists(dataFolder)) return;
  DataSet table;
  OpenDocumentTable(dataFolder, table, false, false);
  xbase::Cursor& c = table.cursor();
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next()) {
    const QString owner = TrimRightText(table.text("KVDOC01"));
    for (int n = 1; n <= kSlotCount; ++n) {
      const QString name = table.trimmed(fieldName(n, '2').constData());
      if (!name.isEmpty()) f(owner, name);
    }
  }
}
}  // namespace

// Lies in the data folder, so all workstations on that folder share one setting.
QString DocumentSettingsFile(const QString& dataFolder) {
  return paths::resolvePath(dataFolder, QStringLiteral("LOG\\KVDOC.INI"));
}

// Empty and "_" stand for the default folder and are not relative paths. "." is one, and
// DocumentPathToStore writes it for the data folder itself.
bool IsRelativeDocumentPath(const QString& stored) {
  const QString p = paths::fromStoredFolder(TrimText(stored));
  return !p.isEmpty() && p != QLatin1String("_") && !p.startsWith(QLatin1Char('/')) &&
         !(p.size() >= 2 && p[1] == QLatin1Char(':'));
}

// The reverse of FolderOfDocumentPath for folders inside the data folder. With data in /srv/kv,
// /srv/kv/DOCS is stored as "DOCS" and /srv/kv as ".".
QString DocumentPathToStore(const QString& dataFolder, const QString& folder) {
  const QString value = TrimText(folder);
  if (value.isEmpty() || value == QLatin1String("_") || IsRelativeDocumentPath(value)) return value;
  const QString data = QDir::cleanPath(paths::fromStoredFolder(dataFolder));
  const QString chosen = QDir::cleanPath(paths::fromStoredFolder(value));
  if (data.isEmpty() || data == QLatin1String("/")) return value;
  if (chosen == data) return QStringLiteral(".");
  // The added slash keeps a neighbour such as /srv/kv2 from passing as a folder inside /srv/kv.
  if (chosen.startsWith(data + QLatin1Char('/'))) return chosen.mid(data.size() + 1);
  return value;
}

// The shared setting wins; the workstation's own file counts only while the shared one has no
// path, and whenNone only when both lack it.
QString StoredDocumentPath(const QString& dataFolder, const QString& whenNone) {
  QString value = readKey(DocumentSettingsFile(dataFolder), kKey);
  if (value.isEmpty()) value = readKey(workstationIni(), kKey);
  return value.isEmpty() ? whenNone : value;
}

QString FolderOfDocumentPath(const QString& dataFolder, const QString& value) {
  const QString stored = TrimText(value);
  if (stored.isEmpty() || stored == QLatin1String("_")) return paths::resolvePath(dataFolder, "DOCRUN");
  // A folder of the data folder is kept relative to it: each workstation reaches the
  // data folder by its own path (a share mounted elsewhere, another drive letter).
  if (IsRelativeDocumentPath(stored)) return QDir::cleanPath(paths::resolvePath(dataFolder, stored));
  // Trailing slashes go, but a lone "/" remains, hence the size test.
  QString folder = paths::fromStoredFolder(stored);
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

QString DocumentFolder(const QString& dataFolder) {
  return FolderOfDocumentPath(dataFolder, StoredDocumentPath(dataFolder));
}

QStringList EarlierDocumentFolders(const QString& dataFolder) {
  QStringList folders;
  addFolders(folders, splitFolders(readKey(DocumentSettingsFile(dataFolder), kEarlier)));
  // The workstation's own path is an earlier folder once the shared setting names another. While
  // it is still the one in use, the filter below takes it out again.
  const QString own = readKey(workstationIni(), kKey);
  if (!own.isEmpty()) addFolders(folders, {own});
  addFolders(folders, splitFolders(readKey(workstationIni(), kEarlier)));
  const QString current = DocumentFolder(dataFolder);
  // Only a folder that may hold documents: the settings file is shared and any program
  // may write it.
  folders.erase(std::remove_if(folders.begin(), folders.end(),
                               [&](const QString& f) {
                                 // Resolved before comparing, because the same folder may be
                                 // stored relative in one place and in full in another.
                                 const QString folder = FolderOfDocumentPath(dataFolder, f);
                                 return SameFolder(folder, current) || !DocumentFolderRefusal(dataFolder, folder).isEmpty();
                               }),
                folders.end());
  return folders;
}

// An empty result means the name or the file was refused, with the reason in error. A file found
// nowhere still gives its path in the current folder, so a caller must check that the file exists.
QString FindDocument(const QString& dataFolder, const QString& folder, const QString& fileName, QString* error) {
  const QString here = DocumentPath(folder, fileName, error);
  if (here.isEmpty()) return here;
  const QString refused = DocumentFileRefusal(dataFolder, here);
  if (!refused.isEmpty()) {
    if (error) *error = refused;
    return {};
  }
  if (QFileInfo(here).isFile()) return here;
  QStringList others;
  // Earlier folders come in their stored order, and the default DOCRUN last, since files may lie
  // there without any setting naming it.
  for (const QString& earlier : EarlierDocumentFolders(dataFolder)) others << FolderOfDocumentPath(dataFolder, earlier);
  others << paths::resolvePath(dataFolder, "DOCRUN");
  for (const QString& other : others) {
    const QString there = DocumentPath(other, fileName);
    if (QFileInfo(there).isFile() && DocumentFileRefusal(dataFolder, there).isEmpty()) return there;
  }
  return here;
}

QStringList AttachedDocumentsIn(const QString& dataFolder, const QString& folder) {
  QStringList names;
  forEachDocumentName(dataFolder, [&](const QString&, const QString& name) {
    // Several slots may refer to one file, which must be listed once or a move would try it a
    // second time.
    if (names.contains(name)) return;
    const QString path = DocumentPath(folder, name);
    if (QFileInfo(path).isFile() && DocumentFileRefusal(dataFolder, path).isEmpty()) names << name;
  });
  return names;
}

// Each name ends in moved or in notMoved with its reason, and one failure does not stop the rest.
// The settings are not touched here; WriteDocumentFolderChange does that.
DocumentMove MoveDocuments(const QString& dataFolder, const QStringList& names, const QString& from, const QString& to) {
  DocumentMove r;
  const QString folderRefused = DocumentFolderRefusal(dataFolder, to);
  if (!folderRefused.isEmpty()) {
    for (const QString& n : names) r.notMoved << n + QStringLiteral(": ") + folderRefused;
    return r;
  }
  if (!QDir().mkpath(to)) {
    for (const QString& n : names) r.notMoved << n + QStringLiteral(": 새 문서 폴더를 만들 수 없습니다.");
    return r;
  }
  for (const QString& name : names) {
    QString refused;
    const QString source = DocumentPath(from, name, &refused), target = DocumentPath(to, name);
    // With an empty source, refused already holds the reason from DocumentPath and must not be
    // overwritten.
    if (!source.isEmpty()) refused = DocumentFileRefusal(dataFolder, source);
    if (refused.isEmpty()) refused = DocumentFileRefusal(dataFolder, target);
    if (source.isEmpty() || !refused.isEmpty()) {
      r.notMoved << name + QStringLiteral(": ") + refused;
      continue;
    }
    // Must come before the copy, which would replace a file already there, possibly another
    // document.
    if (QFileInfo::exists(target)) {
      r.notMoved << name + QStringLiteral(": 새 폴더에 같은 이름의 파일이 있습니다.");
      continue;
    }
    QString error;
    if (!copyWhole(source, target, &error)) {
      r.notMoved << name + QStringLiteral(": 복사하지 못했습니다.");
      continue;
    }
    // The source is deleted only after a complete copy, so a failure at any step leaves the
    // document in its old folder.
    if (!QFile::remove(source)) {
      QFile::remove(target);  // the original stays the one document
      r.notMoved << name + QStringLiteral(": 원래 파일을 지울 수 없습니다.");
      continue;
    }
    r.moved << name;
  }
  return r;
}

bool WriteDocumentFolderChange(const QString& dataFolder, const QString& value, const QString& earlier) {
  const QString file = DocumentSettingsFile(dataFolder);
  const QString newFolder = FolderOfDocumentPath(dataFolder, value);
  QStringList folders;
  // The folder being left goes to the front, so it is searched first. With PATH=A and EARLIER=B, a
  // change back to B lists A and B, then drops B as the new folder, leaving EARLIER=A.
  if (!TrimText(earlier).isEmpty()) folders << DocumentPathToStore(dataFolder, earlier);
  addFolders(folders, splitFolders(readKey(file, kEarlier)));
  folders.erase(std::remove_if(folders.begin(), folders.end(),
                               [&](const QString& f) { return SameFolder(FolderOfDocumentPath(dataFolder, f), newFolder); }),
                folders.end());
  std::vector<IniEntry> entries;
  entries.push_back(IniEntry::text(QString::fromLatin1(kSection), QString::fromLatin1(kKey),
                                   DocumentPathToStore(dataFolder, value)));
  entries.push_back(IniEntry::text(QString::fromLatin1(kSection), QString::fromLatin1(kEarlier), folders.join(QLatin1Char('|'))));
  // The settings file's folder may not exist yet in the data folder.
  if (!paths::ensureFolder(QFileInfo(file).absolutePath())) return false;
  return IniFile(file).writeEntries(entries);
}

// Compares cleaned paths as text: links are not followed and a relative path is not resolved
// against the data folder. Where the two may be stored differently, pass both through
// FolderOfDocumentPath first.
bool SameFolder(const QString& a, const QString& b) {
  return QDir::cleanPath(paths::fromStoredFolder(TrimText(a))) == QDir::cleanPath(paths::fromStoredFolder(TrimText(b)));
}

// Proposes DOCRUN at the top of the server or drive: "\\SRV\data\kv" gives "\\SRV\DOCRUN", and
// "D:\KV\DATA" gives "D:\DOCRUN". Any other data folder gets DOCRUN inside itself.
QString ProposedDocumentPath(const QString& dataFolder) {
  const QString d = TrimText(dataFolder);
  if (d.isEmpty()) return QString();
  if (d.startsWith(QLatin1String("\\\\"))) {
    const QString rest = d.mid(2);
    const int slash = rest.indexOf(QLatin1Char('\\'));
    return QStringLiteral("\\\\") + (slash < 0 ? rest : rest.left(slash)) + QStringLiteral("\\DOCRUN");
  }
  if (d.size() >= 2 && d[1] == QLatin1Char(':')) return d.left(3) + QStringLiteral("DOCRUN");
  return paths::resolvePath(d, "DOCRUN");
}

// Blanks and the characters Windows forbids in file names are removed, so "A/S Center" gives
// "ASCenter_". An empty name still gives "_".
QString DocumentPrefix(const QString& ownerName) {
  QString name = ownerName;
  for (const QChar c : QStringLiteral(" \"\\/:*?<>|")) name.remove(c);
  return name + QLatin1Char('_');
}

// The result has kSlotCount entries in every case, blank ones when the key, the table or the
// record is missing, so callers may index it without checking its size.
QVector<DocumentSlot> LoadDocumentSlots(const QString& dataFolder, const QString& ownerKey) {
  QVector<DocumentSlot> result(kSlotCount);
  if (IsBlank(ownerKey) || !tableExists(dataFolder)) return result;
  DataSet table;
  OpenDocumentTable(dataFolder, table, false, false);
  if (!seekOwner(table, ownerKey)) return result;
  for (int n = 1; n <= kSlotCount; ++n) {
    result[n - 1].description = table.trimmed(fieldName(n, '1').constData());
    result[n - 1].fileName = table.trimmed(fieldName(n, '2').constData());
  }
  return result;
}

QStringList DocumentNamesOfOtherOwners(const QString& dataFolder, const QString& ownerKey) {
  QStringList names;
  // Right-trimmed like the keys passed in by forEachDocumentName; otherwise the owner's own names
  // would come back as another's.
  const QString owner = TrimRightText(ownerKey);
  forEachDocumentName(dataFolder, [&](const QString& key, const QString& name) {
    if (key != owner) names << name;
  });
  return names;
}

// All checks on the rows run before the table is opened, so a refused row leaves the record as it
// was.
bool SaveDocumentSlots(const QString& dataFolder, const QString& ownerKey, const QVector<DocumentSlot>& rows,
                       QString* error, int lockTimeoutMs) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (IsBlank(ownerKey)) return fail(QStringLiteral("문서의 주인(관리번호)이 없어 저장할 수 없습니다."));
  QVector<DocumentSlot> filled;
  // Rows without a file name are dropped and later ones move up: rows 1 and 3 filled are stored in
  // slots 1 and 2, with a count of 2.
  for (const DocumentSlot& row : rows)
    if (!IsBlank(row.fileName)) filled.push_back({TrimText(row.description), TrimText(row.fileName)});
  if (filled.size() > kSlotCount)
    return fail(QStringLiteral("문서는 %1개까지 첨부할 수 있습니다.").arg(kSlotCount));
  for (const DocumentSlot& s : filled) {
    const QString bad = cp949::unencodable(s.description + s.fileName);
    if (!bad.isEmpty()) return fail(QStringLiteral("저장할 수 없는 글자가 있습니다: %1").arg(bad));
    // A file name that is too long is refused, because a cut name would no longer match its file.
    // A long description is merely cut when written.
    if (ByteLength(s.fileName) > kFileNameBytes) return fail(QStringLiteral("파일 이름이 너무 깁니다: %1").arg(s.fileName));
    const QString refused = folderentry::refusal(s.fileName);
    if (!refused.isEmpty()) return fail(refused);
  }

  DataSet table;
  OpenDocumentTable(dataFolder, table, true, false);
  xbase::Cursor& c = table.cursor();
  if (lockTimeoutMs > 0) c.setLockTimeout(lockTimeoutMs);
  const bool appended = !seekOwner(table, ownerKey);
  // An existing record is locked before its slots are rewritten; a new one is appended through
  // WriteNewRecord instead.
  if (!appended) c.lockRecord();
  auto write = [&] {
    if (appended) table.setText("KVDOC01", ownerKey);
    // Goes through all slots, not just the filled ones, so that documents taken off the list are
    // blanked in the record.
    for (int n = 1; n <= kSlotCount; ++n) {
      const DocumentSlot s = n <= filled.size() ? filled[n - 1] : DocumentSlot{};
      table.setText(fieldName(n, '1').constData(), cp949::leftBytes(s.description, kDescriptionBytes));
      table.setText(fieldName(n, '2').constData(), s.fileName);
    }
    c.setNumber("KVDOC02", filled.size());
  };
  if (appended)
    WriteNewRecord(c, write);  // written whole or not at all
  else
    WriteLocked(c, write);
  return true;
}

// The copy is the last step that can fail, so an earlier error leaves no new file, though the
// folder may have been created. The caller still has to save the returned name with
// SaveDocumentSlots; copied tells whether a file was written.
AttachResult AttachDocument(const QString& chosenPath, const QString& folder, const QString& ownerName,
                            const QString& ownerKey, const QString& currentFileName,
                            const QString& currentDescription, const QStringList& namesInUse) {
  AttachResult r;
  const QFileInfo chosen(chosenPath);
  if (chosen.isDir()) {
    r.error = QStringLiteral("폴더는 첨부할 수 없습니다. 문서파일을 선택하십시오.\n%1").arg(QDir::toNativeSeparators(chosenPath));
    return r;
  }
  if (!chosen.isFile()) {
    r.error = QStringLiteral("선택한 문서파일을 찾을 수 없습니다.\n%1").arg(QDir::toNativeSeparators(chosenPath));
    return r;
  }
  const QString prefix = DocumentPrefix(ownerName);
  // Stripped before it is added again, so attaching "AB_a.doc" for the same owner does not give
  // "AB_AB_a.doc".
  const QString base = withoutPrefix(chosen.fileName(), prefix);
  const QString bad = cp949::unencodable(base + prefix);
  if (!bad.isEmpty()) {
    r.error = QStringLiteral("파일 이름에 저장할 수 없는 글자가 있습니다: %1\n\n파일 이름을 바꾼 뒤 다시 첨부하십시오.").arg(bad);
    return r;
  }
  if (!paths::ensureFolder(folder)) {
    r.error = QStringLiteral("문서 폴더를 만들 수 없습니다. 환경설정에서 문서 폴더를 확인하십시오.\n%1")
                  .arg(QDir::toNativeSeparators(folder));
    return r;
  }

  QString name = prefix + base;
  const QString refused = folderentry::refusal(name);
  if (!refused.isEmpty()) {
    r.error = refused + QStringLiteral("\n\n파일 이름을 바꾼 뒤 다시 첨부하십시오.");
    return r;
  }
  // The canonical path is empty when no such file exists, hence the test below. If the chosen file
  // is already the one in the document folder, it keeps its name and is not copied onto itself.
  const QString plain = QFileInfo(DocumentPath(folder, name)).canonicalFilePath();
  const bool isTheCopy = !plain.isEmpty() && plain == chosen.canonicalFilePath();
  if (!isTheCopy) {
    // A name is free when nothing else refers to it and, unless it is the row's own
    // file, no file of that name exists.
    auto taken = [&](const QString& n) {
      // A name recorded elsewhere is taken even when its file is missing at the moment.
      if (listed(namesInUse, n)) return true;
      // The row's own file may be overwritten: attaching a newer copy under the same name replaces
      // it.
      return QFileInfo::exists(DocumentPath(folder, n)) && !sameName(n, TrimText(currentFileName));
    };
    QString tag = ownerKey;
    tag.remove(QLatin1Char(' '));
    if (taken(name)) {
      const QString plainName = name;
      // Key "P        12" gives the tag P12: "AB_a.doc" becomes "AB_a(P12).doc", then
      // "AB_a(P12-2).doc" and so on. Each try starts from plainName, so tags do not pile up.
      name = withTag(plainName, tag);
      for (int counter = 2; taken(name); ++counter)
        name = withTag(plainName, tag + QLatin1Char('-') + QString::number(counter));
    }
  }
  // Measured in bytes and after the tag, which may push a fitting name over the field's length.
  if (ByteLength(name) > kFileNameBytes) {
    r.error = QStringLiteral("파일 이름이 너무 깁니다 (%1바이트까지). 이름을 줄인 뒤 다시 첨부하십시오.\n%2")
                  .arg(kFileNameBytes)
                  .arg(name);
    return r;
  }
  if (const QString refusedTarget = DocumentFileRefusal(GetDataFolder(), DocumentPath(folder, name));
      !refusedTarget.isEmpty()) {
    r.error = refusedTarget;
    return r;
  }
  if (!isTheCopy) {
    if (!copyWhole(chosen.absoluteFilePath(), DocumentPath(folder, name), &r.error)) return r;
    r.copied = true;
  }
  r.ok = true;
  r.fileName = name;
  const QString chosenName = chosen.fileName();
  // Proposed only when the row has no description yet: the chosen name up to its first dot, so
  // "plan.v2.doc" gives "plan".
  if (chosenName.contains(QLatin1Char('.')) && IsBlank(currentDescription))
    r.description = cp949::leftBytes(chosenName.left(chosenName.indexOf(QLatin1Char('.'))), kDescriptionBytes);
  return r;
}

QString DocumentPath(const QString& folder, const QString& fileName, QString* error) {
  const QString name = TrimText(fileName);
  // Has to precede the join, because QDir::filePath returns an absolute name unchanged and would
  // ignore the folder. On success error is left as it was.
  const QString refused = folderentry::refusal(name);
  if (!refused.isEmpty()) {
    if (error) *error = refused;
    return {};
  }
  return QDir(folder).filePath(name);
}

QUrl DocumentUrl(const QString& folder, const QString& fileName) {
  const QString path = DocumentPath(folder, fileName);
  return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

}  // namespace docs
