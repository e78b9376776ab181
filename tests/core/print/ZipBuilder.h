#pragma once
// Writes zip archives for tests: parts given whole or produced in chunks, so that a
// part can unpack to far more than the test holds at once.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <zip.h>

namespace testzip {

// A part's bytes in chunks: next() returns the next chunk, an empty one at the end.
using Chunks = std::function<QByteArray()>;

class Builder {
 public:
  explicit Builder(const QString& path) { zip_ = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE); }
  ~Builder() { close(); }
  bool ok() const { return zip_ && ok_; }

  void add(const QString& name, const QByteArray& bytes) {
    bool once = false;
    addChunks(name, [&] {
      if (once) return QByteArray();
      once = true;
      return bytes;
    });
  }
  void addChunks(const QString& name, const Chunks& next) {
    if (!zip_) return;
    zip_fileinfo info{};
    ok_ = ok_ && zipOpenNewFileInZip64(zip_, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_BEST_COMPRESSION, 1) == ZIP_OK;
    for (QByteArray chunk = next(); ok_ && !chunk.isEmpty(); chunk = next())
      ok_ = zipWriteInFileInZip(zip_, chunk.constData(), static_cast<unsigned>(chunk.size())) == ZIP_OK;
    ok_ = zipCloseFileInZip(zip_) == ZIP_OK && ok_;
  }
  bool close() {
    if (zip_) {
      ok_ = zipClose(zip_, nullptr) == ZIP_OK && ok_;
      zip_ = nullptr;
    }
    return ok_;
  }

 private:
  zipFile zip_ = nullptr;
  bool ok_ = true;
};

inline QByteArray workbookXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

inline QByteArray sheetHead() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
}
inline QByteArray sheetTail() { return "</sheetData></worksheet>"; }

// A workbook of one sheet (xl/worksheets/sheet1.xml) whose sheetData comes in chunks
// (sheetHead() and sheetTail() are added around them), with optional shared strings.
inline bool writeWorkbook(const QString& path, const Chunks& sheetData, const QByteArray& sharedStrings = {}) {
  Builder b(path);
  b.add("xl/workbook.xml", workbookXml());
  if (!sharedStrings.isEmpty()) b.add("xl/sharedStrings.xml", sharedStrings);
  int stage = 0;
  b.addChunks("xl/worksheets/sheet1.xml", [&]() -> QByteArray {
    if (stage == 0) {
      stage = 1;
      return sheetHead();
    }
    if (stage == 1) {
      QByteArray c = sheetData();
      if (!c.isEmpty()) return c;
      stage = 2;
      return sheetTail();
    }
    return {};
  });
  return b.close();
}

// The same with the sheet's data given whole.
inline bool writeWorkbook(const QString& path, const QByteArray& sheetData, const QByteArray& sharedStrings = {}) {
  bool once = false;
  return writeWorkbook(
      path,
      [&] {
        if (once) return QByteArray();
        once = true;
        return sheetData;
      },
      sharedStrings);
}

}  // namespace testzip
