#pragma once
// Writing a record the cursor holds locked, all or nothing.
//
//   c.lockRecord();
//   ... checks on the record as it is now ...
//   WriteLocked(c, [&] { table.setText("KVM01", name); });
//
// The write (changes to the record, or its removal) is committed and the lock let go.
// When the write or the commit throws, the pending changes are dropped, the lock is let
// go and the error goes on to the caller; the clean-up never hides that first error.

#include "engine/xbase/Cursor.h"

#include <cstdint>
#include <utility>

// Drops the cursor's pending changes and lets its record locks go. Errors of the
// clean-up itself are swallowed (the caller is already on its way out with one).
void DropChangesAndUnlock(xbase::Cursor& c) noexcept;

// For record `added`, just appended by the cursor: drops the pending changes, marks the
// record deleted so nothing half-written is left, and lets the locks go.
void RemoveAppendedAndUnlock(xbase::Cursor& c, std::uint32_t added) noexcept;

// Posts what is pending, synced under CommitLevel::Full (what was posted during the
// write, a removal for one, was synced then).
void CommitPending(xbase::Cursor& c);

template <class Write>
void WriteLocked(xbase::Cursor& c, Write&& write) {
  try {
    std::forward<Write>(write)();
    CommitPending(c);
    c.unlockRecord();
  } catch (...) {
    DropChangesAndUnlock(c);
    throw;
  }
}

// A new record (Cursor::appendOnPost) filled by `write` and appended whole, the lock let
// go; its record number. On failure nothing of it is written (a record whose keys could
// not follow is marked deleted by the engine) and the error goes on to the caller.
// The fields must all go to the new record: a write that moved the cursor (posting the
// new record early) is refused before anything else is posted.
template <class Write>
std::uint32_t WriteNewRecord(xbase::Cursor& c, Write&& write) {
  bool posting = false;
  try {
    c.appendOnPost();
    std::forward<Write>(write)();
    if (c.recno() != 0) throw xbase::Error("새 자료를 쓰는 중에 현재 자료가 바뀌어 나머지를 기록하지 않았습니다.");
    posting = true;
    c.unlockRecord();  // appended whole (and synced under full commit)
    return c.recno();
  } catch (...) {
    // Written but not finished (its sync or the unlock failed): taken back as a record
    // appended the usual way is.
    if (posting && c.recno() != 0) RemoveAppendedAndUnlock(c, c.recno());
    else DropChangesAndUnlock(c);
    throw;
  }
}

// The same for the record c has just appended (and holds locked since the append): on
// failure that record is removed, also when the write moved the cursor away from it.
template <class Write>
void WriteAppended(xbase::Cursor& c, Write&& write) {
  const std::uint32_t added = c.recno();
  try {
    std::forward<Write>(write)();
    CommitPending(c);
    c.unlockRecord();
  } catch (...) {
    RemoveAppendedAndUnlock(c, added);
    throw;
  }
}
