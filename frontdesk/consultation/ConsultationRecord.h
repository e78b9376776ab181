#pragma once
// Entries of the consultation register KVFRONT.DBF as the register and its import
// write them.
//
// Fields: KVFRONT01 ... KVFRONT16 (the record boxes of the register), KVFRONT65 the
// search text, KVFRONT77 the status ("완료" finished, blank in progress), KVFRONT88
// the consultation text (memo, lines separated by CR LF), KVFRONT99 "good" after a
// save in the register.
//
// Writing follows one rule: a new entry is appended and written while its lock is
// held; when the write fails the blank record is removed again, so a failed save
// never leaves an empty entry. A changed entry is sought again by its record number
// and locked before anything is written; an entry that another workstation deleted
// meanwhile is not written, nor one that another workstation changed since the
// window loaded it (the snapshot taken then no longer matches). Failures throw xbase::Error with the text to show (the
// engine's own text for a lock that cannot be had); the record is then as it was.

#include "core/data/DataSet.h"
#include "core/data/RecordSnapshot.h"

#include <QString>

#include <array>
#include <functional>

namespace consultation {

// "KVFRONT01" ... for 1 ... 16, 65, 77, 88, 99.
QString fieldName(int number);
QByteArray fieldKey(int number);  // the same as Latin-1 bytes
// The caption of a field (상담일자, 고객정보, ...); "" for 65 and 99.
QString caption(int number);

// The text a register saves.
struct Entry {
  std::array<QString, 17> fields;  // [1] ... [16]: KVFRONT01 ... KVFRONT16 as shown
  bool finished = false;           // KVFRONT77 "완료"
  QString memo;                    // KVFRONT88, lines separated by CR LF
};

// Empty when every text has a code-page-949 form; otherwise the message that names
// the characters that do not and the boxes that hold them.
QString unencodableMessage(const Entry& entry);

// Empty when the date and time boxes (상담일자, 상담시간, 처리일자, 처리시간) hold real
// dates and times or are blank; otherwise the message of the shared date rule naming
// the first box that does not. The register checks it before saving.
QString checkDateBoxes(const Entry& entry);

// The message when an entry was deleted by another workstation before it could be
// written or deleted here.
QString deletedMessage();
// The message when an entry was changed by another workstation after this window
// loaded it.
QString changedMessage();

// Appends a record (recno 0) or takes record recno, calls write() with the DataSet
// positioned on it and its lock held, and posts. Returns the record number written.
// The DataSet's cursor stays on that record. See the rule above.
// A change with a known snapshot is written only while the record still matches it
// (else xbase::Error with changedElsewhereMessage).
quint32 writeRecord(DataSet& table, quint32 recno, const std::function<void(DataSet&)>& write,
                    const RecordSnapshot& loaded = {});

// Saves an entry: the 16 fields as given, KVFRONT77, KVFRONT99 "good", the search
// text and the memo. Throws as writeRecord, and xbase::Error with the message of
// unencodableMessage() before anything is written.
quint32 save(DataSet& table, quint32 recno, const Entry& entry, const RecordSnapshot& loaded = {});

// Deletes record recno (sought again and locked first). False when another
// workstation deleted it already (nothing to do). Throws xbase::Error on a lock.
bool remove(DataSet& table, quint32 recno);

}  // namespace consultation
