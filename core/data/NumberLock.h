#pragma once
// The number lock of a table: whoever checks that a new management number (order,
// member, site, team, tax document, cash receipt) is free and then writes the record
// that takes it holds this lock across both, so two workstations never store one
// number twice. It is one byte-range lock on the table's file (xbase::kNumberLockByte,
// listed in engine/xbase/Table.h), taken through a descriptor of its own so that it
// never mixes with the engine's own locks on that file.
//
//   NumberLock lock(members.path(), members.cursor().lockTimeout());   // throws
//   ... seek the number, append, write, post ...
//
// Waits up to timeoutMs, then throws xbase::Error(Kind::Locked) with the engine's lock
// message; a file that cannot be opened throws xbase::Error(Kind::Io). Released when
// the object goes.

#include <QString>

class NumberLock {
 public:
  NumberLock(const QString& tablePath, int timeoutMs);
  ~NumberLock();
  NumberLock(const NumberLock&) = delete;
  NumberLock& operator=(const NumberLock&) = delete;

 private:
  int fd_ = -1;
};
