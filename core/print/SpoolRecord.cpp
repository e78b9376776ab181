/*
 * Packs text into fixed-size records, and writes and reads files of them. Printed lines, page
 * markers and item lists all become a SpoolRecord of raw CP949 bytes first; Writer stores it
 * through toBytes(), and Reader cuts the file into equal blocks and rebuilds each with
 * fromBytes(). Equal sizes make record i start at i * kRecordSize, so the file needs no index. A
 * Writer must be opened before writing and committed at the end for the target to appear.
 */
#include "core/print/SpoolRecord.h"

#include <QFileInfo>

#include "core/lib/Cp949.h"

namespace spool {
namespace {
const QByteArray kSeparator = "||";

QByteArray trimmedBytes(const QByteArray& b) { return b.trimmed(); }
}  // namespace

QString SpoolRecord::slotText(int i) const {
  if (i < 0 || i >= kSlots) return {};
  return cp949::decode(slotBytes[i]);
}

QByteArray SpoolRecord::toBytes() const {
  QByteArray out(kRecordSize, '\0');
  for (int i = 0; i < kSlots; ++i) {
    const QByteArray& s = slotBytes[i];
    // A longer slot is cut at the raw byte here, so text must already be divided at character
    // boundaries, as lineRecord() and excelRecord() do.
    const int n = std::min<int>(s.size(), kSlotText);
    // Each slot takes 251 bytes: slot 2 has its length at byte 502 and its text from byte 503.
    const int at = i * (1 + kSlotText);
    out[at] = static_cast<char>(n);
    for (int k = 0; k < n; ++k) out[at + 1 + k] = s[k];
  }
  return out;
}

SpoolRecord SpoolRecord::fromBytes(const QByteArray& bytes) {
  SpoolRecord r;
  for (int i = 0; i < kSlots; ++i) {
    const int at = i * (1 + kSlotText);
    if (at >= bytes.size()) break;
    // Read as unsigned because a plain char may be signed, and a length of 250 would then come out
    // as -6.
    int n = static_cast<unsigned char>(bytes[at]);
    n = std::min(n, kSlotText);
    // Input shorter than a full record yields only the bytes that are there; slots beyond its end
    // stay empty.
    n = std::min<int>(n, bytes.size() - at - 1);
    r.slotBytes[i] = bytes.mid(at + 1, n);
  }
  return r;
}

QString markerText(Marker m) {
  switch (m) {
    case Marker::TopPage: return QStringLiteral(".TopPage");
    case Marker::NewPage: return QStringLiteral(".NewPage");
    case Marker::EndPage: return QStringLiteral(".EndPage");
    case Marker::None: break;
  }
  return {};
}

Marker markerOf(const SpoolRecord& r) {
  const QByteArray t = trimmedBytes(r.slotBytes[0]);
  if (t == ".TopPage") return Marker::TopPage;
  if (t == ".NewPage") return Marker::NewPage;
  if (t == ".EndPage") return Marker::EndPage;
  return Marker::None;
}

SpoolRecord lineRecord(const QString& text) {
  SpoolRecord r;
  const QByteArray b = cp949::encode(text);
  r.slotBytes[0] = b.left(cp949::boundaryAtOrBefore(b, kSlotText));
  return r;
}

SpoolRecord markerRecord(Marker m) {
  SpoolRecord r;
  r.slotBytes[0] = markerText(m).toLatin1();
  return r;
}

bool excelRecord(const QStringList& items, SpoolRecord* out, QString* message) {
  if (items.size() > kMaxExcelItems) {
    if (message)
      *message = QStringLiteral("엑셀로 저장할 항목이 %1개입니다.\r한 줄에 %2개까지만 저장할 수 있으므로 작업을 중단합니다.")
                     .arg(items.size())
                     .arg(kMaxExcelItems);
    return false;
  }
  QByteArray joined;
  // The last item gets a separator too, so empty items at the end survive: "a" and "" become
  // "a||||" and are read back as two items.
  for (const QString& item : items) joined += cp949::encode(item) + kSeparator;
  SpoolRecord r;
  int slot = 0;
  QByteArray rest = joined;
  while (!rest.isEmpty() && slot < kSlots) {
    // A slot may end a byte early: after 249 single-byte characters a Hangul syllable moves whole
    // into the next slot.
    const int n = cp949::boundaryAtOrBefore(rest, kSlotText);
    r.slotBytes[slot++] = rest.left(n);
    rest = rest.mid(n);
  }
  // Bytes lost at such boundaries count as well, so a text a little under 2,250 bytes can still
  // fail to fit. *out is left untouched then.
  if (!rest.isEmpty()) {
    if (message)
      *message = QStringLiteral("엑셀로 저장할 한 줄의 내용이 %1바이트로 너무 깁니다.\r한 줄에 %2바이트까지만 저장할 수 있으므로 작업을 중단합니다.")
                     .arg(joined.size())
                     .arg(kSlots * kSlotText);
    return false;
  }
  if (out) *out = r;
  return true;
}

QStringList excelItems(const SpoolRecord& r) {
  QByteArray joined;
  for (const QByteArray& s : r.slotBytes) joined += s;
  QStringList items;
  qsizetype from = 0;
  for (;;) {
    // The raw bytes can be searched before decoding because "|" (0x7C) never occurs as the second
    // byte of a CP949 character.
    const qsizetype at = joined.indexOf(kSeparator, from);
    if (at < 0) break;
    items << cp949::decode(joined.mid(from, at - from));
    from = at + kSeparator.size();
  }
  return items;
}

// --- Writer ---------------------------------------------------------------------

Writer::~Writer() { discard(); }

bool Writer::open(const QString& path) {
  // Opening again drops a file that was not committed; its records are lost.
  discard();
  path_ = path;
  error_.clear();
  count_ = 0;
  file_ = std::make_unique<QSaveFile>(path);
  if (!file_->open(QIODevice::WriteOnly)) {
    error_ = QStringLiteral("파일을 만들 수 없습니다: %1\r%2").arg(path, file_->errorString());
    file_.reset();
    return false;
  }
  return true;
}

bool Writer::write(const SpoolRecord& r) {
  if (!file_) {
    error_ = QStringLiteral("파일이 열려 있지 않습니다: %1").arg(path_);
    return false;
  }
  const QByteArray bytes = r.toBytes();
  if (file_->write(bytes) != bytes.size()) {
    error_ = QStringLiteral("파일에 쓸 수 없습니다: %1\r%2").arg(path_, file_->errorString());
    return false;
  }
  // Counts only records written in full; the count stays readable after commit() or discard(),
  // until the next open().
  ++count_;
  return true;
}

bool Writer::commit() {
  if (!file_) {
    error_ = QStringLiteral("파일이 열려 있지 않습니다: %1").arg(path_);
    return false;
  }
  const bool ok = file_->commit();
  if (!ok) error_ = QStringLiteral("파일을 저장할 수 없습니다: %1\r%2").arg(path_, file_->errorString());
  // The file is released whether or not the commit worked, so a failed commit cannot be repeated;
  // the error text has to be fetched before this.
  file_.reset();
  return ok;
}

void Writer::discard() {
  if (file_) file_->cancelWriting();
  file_.reset();  // QSaveFile removes its temporary file when not committed
}

// --- Reader ---------------------------------------------------------------------

bool Reader::open(const QString& path) {
  close();
  error_.clear();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("파일을 열 수 없습니다: %1\r%2").arg(path, file_.errorString());
    return false;
  }
  return true;
}

void Reader::close() {
  if (file_.isOpen()) file_.close();
}

// Division drops a partial record: 4,600 bytes give 2 records, and the 82 bytes left over make
// truncated() true.
qint64 Reader::recordCount() const { return file_.isOpen() ? file_.size() / kRecordSize : 0; }

bool Reader::truncated() const { return file_.isOpen() && file_.size() % kRecordSize != 0; }

void Reader::rewind() {
  if (file_.isOpen()) file_.seek(0);
}

bool Reader::next(SpoolRecord* r) {
  if (!file_.isOpen()) return false;
  const QByteArray bytes = file_.read(kRecordSize);
  if (bytes.size() < kRecordSize) {
    if (bytes.size() < 0) error_ = QStringLiteral("파일을 읽을 수 없습니다: %1").arg(file_.fileName());
    return false;
  }
  // With a null r the record is skipped, as the position has already moved on.
  if (r) *r = SpoolRecord::fromBytes(bytes);
  return true;
}

bool Reader::readAt(qint64 i, SpoolRecord* r) {
  if (!file_.isOpen() || i < 0 || i >= recordCount()) return false;
  // This moves the position shared with next(), which then goes on from record i + 1.
  if (!file_.seek(i * kRecordSize)) return false;
  return next(r);
}

bool readExcelRecordFile(const QString& path, QList<QStringList>* rows, QString* message) {
  Reader reader;
  if (!reader.open(path)) {
    if (message) *message = reader.error();
    return false;
  }
  // Rows are gathered here first, so *rows keeps its old content when the file cannot be opened.
  QList<QStringList> out;
  SpoolRecord r;
  while (reader.next(&r)) out << excelItems(r);
  if (!reader.error().isEmpty()) {
    if (message) *message = reader.error();
    return false;
  }
  if (rows) *rows = out;
  return true;
}

}  // namespace spool
