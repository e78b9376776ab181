#pragma once
// One part of a zip archive read as a stream (through minizip), for workbook parts
// that may unpack far larger than their file.
//
// The part is inflated as it is read, never held whole. The data ends early once the
// part has given more than maxBytes, or a run of more than maxRunWithoutTag bytes
// without a '<' (no XML part of a workbook has one; a reader would have to hold it
// whole): failed() and refused() then tell, and the part counts as damaged. A part
// that cannot be inflated, or whose check sum is wrong at its end, ends with failed().
//
//   ZipArchive zip(path);
//   ZipPartDevice part(zip, "xl/worksheets/sheet1.xml", limits);
//   if (part.open(QIODevice::ReadOnly)) { QXmlStreamReader x(&part); ... }

#include <QIODevice>
#include <QString>

class ZipArchive {
 public:
  explicit ZipArchive(const QString& path);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool isOpen() const { return zip_ != nullptr; }
  bool has(const QString& name);
  void* handle() const { return zip_; }

 private:
  void* zip_ = nullptr;
};

struct ZipPartLimits {
  qint64 maxBytes = 256LL * 1024 * 1024;
  qint64 maxRunWithoutTag = 4LL * 1024 * 1024;
};

class ZipPartDevice : public QIODevice {
 public:
  // Only one part of an archive is open at a time.
  ZipPartDevice(ZipArchive& zip, const QString& name, ZipPartLimits limits = {});
  ~ZipPartDevice() override;

  // False when the part is missing or cannot be opened.
  bool open(OpenMode mode) override;
  void close() override;
  bool isSequential() const override { return true; }

  // True once the part could not be inflated, failed its check sum at its end or went
  // past a limit (refused() alone: past a limit).
  bool failed() const { return failed_; }
  bool refused() const { return refused_; }
  // Bytes given so far.
  qint64 produced() const { return produced_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  ZipArchive& zip_;
  QString name_;
  ZipPartLimits limits_;
  bool current_ = false;
  bool ended_ = false;
  bool failed_ = false;
  bool refused_ = false;
  qint64 produced_ = 0;
  qint64 run_ = 0;
};
