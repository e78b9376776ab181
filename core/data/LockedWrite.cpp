/*
 * Commits pending changes and cleans up after failed writes; cancel and unlock have separate try
 * blocks, so a failing cancel still lets the unlock be tried and no error leaves the noexcept
 * functions.
 */
#include "core/data/LockedWrite.h"

void CommitPending(xbase::Cursor& c) {
  if (c.modified()) c.commit();
}

void DropChangesAndUnlock(xbase::Cursor& c) noexcept {
  try {
    c.cancel();
  } catch (...) {
  }
  try {
    c.unlockRecord();
  } catch (...) {
  }
}

void RemoveAppendedAndUnlock(xbase::Cursor& c, std::uint32_t added) noexcept {
  try {
    c.cancel();
  } catch (...) {
  }
  try {
    if (c.eof() || c.recno() != added) c.go(added);
    // Without the record lock the delete mark is not attempted.
    if (c.locked() && !c.deleted()) c.remove();
  } catch (...) {
    DropChangesAndUnlock(c);  // the delete mark was not written: let it go unwritten
    return;
  }
  try {
    c.unlockRecord();
  } catch (...) {
  }
}
