#include "core/print/ZipPart.h"

#include <QFile>

#include <cstring>

#include <unzip.h>

ZipArchive::ZipArchive(const QString& path) { zip_ = unzOpen64(QFile::encodeName(path).constData()); }

ZipArchive::~ZipArchive() {
  if (zip_) unzClose(static_cast<unzFile>(zip_));
}

bool ZipArchive::has(const QString& name) {
  return zip_ && unzLocateFile(static_cast<unzFile>(zip_), name.toUtf8().constData(), 2) == UNZ_OK;
}

ZipPartDevice::ZipPartDevice(ZipArchive& zip, const QString& name, ZipPartLimits limits)
    : zip_(zip), name_(name), limits_(limits) {}

ZipPartDevice::~ZipPartDevice() { close(); }

bool ZipPartDevice::open(OpenMode mode) {
  if ((mode & WriteOnly) || !zip_.has(name_)) return false;
  if (unzOpenCurrentFile(static_cast<unzFile>(zip_.handle())) != UNZ_OK) return false;
  current_ = true;
  ended_ = failed_ = refused_ = false;
  produced_ = run_ = 0;
  return QIODevice::open(ReadOnly | Unbuffered);
}

void ZipPartDevice::close() {
  if (current_) {
    // UNZ_CRCERROR for a part read to its end whose check sum does not match.
    if (unzCloseCurrentFile(static_cast<unzFile>(zip_.handle())) != UNZ_OK && ended_) failed_ = true;
    current_ = false;
  }
  if (isOpen()) QIODevice::close();
}

qint64 ZipPartDevice::readData(char* data, qint64 maxSize) {
  // A failure ends the data (failed() tells): the XML reader then stops at once.
  if (!current_ || failed_ || ended_) return 0;
  const unsigned want = static_cast<unsigned>(std::min<qint64>(maxSize, 1 << 16));
  const int n = unzReadCurrentFile(static_cast<unzFile>(zip_.handle()), data, want);
  if (n < 0) {
    failed_ = true;
    return 0;
  }
  if (n == 0) {
    ended_ = true;
    // The check sum is known only now: a damaged part fails here, before the reader
    // takes its end as the document's.
    const int closed = unzCloseCurrentFile(static_cast<unzFile>(zip_.handle()));
    current_ = false;
    if (closed != UNZ_OK) failed_ = true;
    return 0;
  }
  produced_ += n;
  const void* lastTag = memrchr(data, '<', static_cast<size_t>(n));
  run_ = lastTag ? data + n - static_cast<const char*>(lastTag) - 1 : run_ + n;
  if (produced_ > limits_.maxBytes || run_ > limits_.maxRunWithoutTag) {
    failed_ = refused_ = true;
    return 0;
  }
  return n;
}
