/*
 * Keeps one byte of the table file write-locked from construction until destruction.
 */
#include "core/data/NumberLock.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/OfdLock.h"
#include "engine/xbase/Table.h"

#include <fcntl.h>
#include <unistd.h>

NumberLock::NumberLock(const QString& tablePath, int timeoutMs) {
  const QByteArray path = tablePath.toLocal8Bit();
  fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0)
    throw xbase::Error(xbase::Error::Kind::Io,
                       "번호를 확인할 테이블을 열 수 없습니다: " + tablePath.toStdString());
  // No destructor runs after a throwing constructor, so the descriptor has to be closed here.
  try {
    xbase::ofd::lock(fd_, xbase::kNumberLockByte, 1, xbase::ofd::LockType::Write, timeoutMs);
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

NumberLock::~NumberLock() {
  if (fd_ < 0) return;
  // An exception must not leave a destructor; the close below drops the lock even when unlocking
  // fails.
  try {
    xbase::ofd::unlock(fd_, xbase::kNumberLockByte, 1);
  } catch (...) {
  }
  ::close(fd_);
}
