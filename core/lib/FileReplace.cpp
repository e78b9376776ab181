#include "core/lib/FileReplace.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/FileIo.h"
#include "engine/xbase/OfdLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filereplace {

namespace {

// A writer in place holds its lock only while it writes.
constexpr int kLockWaitMs = 10000;
constexpr int kReadWaitMs = 3000;

QString reasonOf(int err) {
  if (err == ENAMETOOLONG) return QStringLiteral("파일 이름이 이 파일 시스템에 쓸 수 있는 길이(255바이트)보다 깁니다");
  return QString::fromStdString(xbase::fileio::reason(err));
}

bool fail(QString* error, const QString& path, const QString& reason, bool oldKept) {
  if (error) {
    QString text = QStringLiteral("파일을 저장하지 못했습니다: %1.").arg(reason);
    if (oldKept) text += QStringLiteral("\n이전 파일은 그대로 있습니다.");
    *error = text + QStringLiteral("\n") + QDir::toNativeSeparators(path);
  }
  return false;
}

bool writeAll(int fd, const char* data, qint64 size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size_t(std::min<qint64>(size, 1 << 20)), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= n;
    at += n;
  }
  return true;
}

bool syncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// A descriptor with the lock it took, let go of in the right order.
struct Held {
  int fd = -1;
  ~Held() {
    if (fd < 0) return;
    xbase::ofd::forget(fd);
    ::close(fd);
  }
};

bool lockByte(int fd, xbase::ofd::LockType type, int waitMs) {
  try {
    xbase::ofd::lock(fd, kReplaceLockByte, 1, type, waitMs);
    return true;
  } catch (const xbase::Error&) {
    return false;
  }
}

// A name longer than a file system takes (255 bytes) is told as such, not as a disk
// or a right that is missing.
bool nameTooLong(const QString& path, QString* error) {
  if (QFile::encodeName(QFileInfo(path).fileName()).size() <= 255) return false;
  fail(error, path, reasonOf(ENAMETOOLONG), true);
  return true;
}

// An existing file on a network file system is written in place (see the header).
bool replacedInPlace(const QString& path) { return QFileInfo::exists(path) && onNetwork(path); }

// What filling a new file came to.
enum class Filled { Whole, WriteFailed, SourceFailed };

// A new file written beside path and renamed into place, its content put in by fill().
// A source that fails changes nothing and sets *sourceFailed (the caller tells it).
bool writeNew(const QString& path, QString* error, const std::function<Filled(QSaveFile&)>& fill,
              bool* sourceFailed = nullptr) {
  if (nameTooLong(path, error)) return false;
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    const int err = errno;
    return fail(error, path, err ? reasonOf(err) : f.errorString(), true);
  }
  const Filled filled = fill(f);
  if (filled == Filled::SourceFailed) {
    f.cancelWriting();
    if (sourceFailed) *sourceFailed = true;
    return false;
  }
  // commit() alone does not notice a buffer that cannot be written out (disk full,
  // file-size limit) and would put an empty or cut file in place: flush first.
  if (filled == Filled::WriteFailed || !f.flush()) {
    const QString why = f.errorString();
    f.cancelWriting();
    return fail(error, path, why, true);
  }
  if (!f.commit()) return fail(error, path, f.errorString(), true);
  return true;
}

bool writeNew(const QString& path, const QByteArray& bytes, QString* error) {
  return writeNew(path, error, [&bytes](QSaveFile& f) {
    return f.write(bytes) == bytes.size() ? Filled::Whole : Filled::WriteFailed;
  });
}

}  // namespace

bool readAll(int fd, QByteArray& into) {
  into.clear();
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0) return false;
  into.resize(qsizetype(size));
  qsizetype got = 0;
  while (got < into.size()) {
    const ssize_t n = ::pread(fd, into.data() + got, size_t(into.size() - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      into.clear();
      return false;
    }
    if (n == 0) break;  // cut meanwhile by someone who did not lock
    got += n;
  }
  into.resize(got);
  return true;
}

bool onNetwork(const QString& path) {
  QFileInfo info(path);
  const QString probe = info.exists() ? path : info.absolutePath();
  const int fd = ::open(QFile::encodeName(probe).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool network = xbase::fileio::onNetwork(fd);
  ::close(fd);
  return network;
}

bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error) {
  Held held;
  held.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (held.fd < 0) {
    const int err = errno;
    if (err == ENOENT) return writeNew(path, bytes, error);
    return fail(error, path, reasonOf(err), true);
  }
  struct stat st {};
  if (::fstat(held.fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(error, path, QStringLiteral("파일이 아닙니다"), true);
  if (!lockByte(held.fd, xbase::ofd::LockType::Write, kLockWaitMs))
    return fail(error, path, QStringLiteral("다른 컴퓨터나 프로그램이 이 파일을 쓰고 있습니다"), true);

  QByteArray old;
  if (!readAll(held.fd, old)) return fail(error, path, reasonOf(errno), true);
  const qint64 oldSize = old.size(), newSize = bytes.size();

  // Puts the old content back after a failed write (its blocks are the file's).
  auto restore = [&](int err) {
    const bool back = writeAll(held.fd, old.constData(), oldSize, 0) && ::ftruncate(held.fd, off_t(oldSize)) == 0 &&
                      syncFile(held.fd);
    return fail(error, path, reasonOf(err), back);
  };

  // The part beyond the old end first: a full disk or a size limit is met before any
  // old byte changes.
  if (newSize > oldSize) {
    if (!writeAll(held.fd, bytes.constData() + oldSize, newSize - oldSize, off_t(oldSize)) || !syncFile(held.fd)) {
      const int err = errno;
      (void)::ftruncate(held.fd, off_t(oldSize));
      return fail(error, path, reasonOf(err), true);
    }
  }
  if (!writeAll(held.fd, bytes.constData(), std::min(oldSize, newSize), 0)) return restore(errno);
  if (newSize < oldSize && ::ftruncate(held.fd, off_t(newSize)) != 0) return restore(errno);
  if (!syncFile(held.fd)) return restore(errno);
  return true;
}

bool write(const QString& path, const QByteArray& bytes, QString* error) {
  if (replacedInPlace(path)) return writeInPlace(path, bytes, error);
  return writeNew(path, bytes, error);
}

bool copy(const QString& source, const QString& path, QString* error) {
  QFile in(source);
  auto unreadable = [&] {
    if (error)
      *error = QStringLiteral("복사할 파일을 읽을 수 없습니다: %1.\n%2").arg(in.errorString(), QDir::toNativeSeparators(source));
    return false;
  };
  if (!in.open(QIODevice::ReadOnly)) return unreadable();
  if (replacedInPlace(path)) {
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || !in.atEnd()) return unreadable();
    return writeInPlace(path, bytes, error);
  }
  // Beside and renamed into place, a piece at a time.
  bool sourceFailed = false;
  const bool written = writeNew(
      path, error,
      [&in](QSaveFile& out) {
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty())
          if (out.write(chunk) != chunk.size()) return Filled::WriteFailed;
        return in.error() != QFileDevice::NoError || !in.atEnd() ? Filled::SourceFailed : Filled::Whole;
      },
      &sourceFailed);
  return sourceFailed ? unreadable() : written;
}

std::optional<QByteArray> readWhole(const QString& path) {
  Held held;
  held.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (held.fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(held.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // No lock to be had (a file system without them, a writer that keeps it): read anyway.
  (void)lockByte(held.fd, xbase::ofd::LockType::Read, kReadWaitMs);
  QByteArray bytes;
  if (!readAll(held.fd, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace filereplace
