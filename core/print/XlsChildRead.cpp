#include "core/print/XlsChildRead.h"

#include "core/lib/ChildRun.h"

#include <QFile>

#include <cstring>
#include <string>

#include <freexl.h>

namespace xls {

namespace {

// What the child sends: a status byte; for a sound sheet then its name and the cells,
// each 'C' [u32 row][u16 column][u8 type][value], and 'Z' at the end.
constexpr char kSound = 'S', kDamaged = 'D', kEncrypted = 'E', kTooLarge = 'L', kCell = 'C', kEnd = 'Z';
// The most bytes the parent takes from the child (read as they come, never held whole).
constexpr qint64 kMaxAnswerBytes = 512LL * 1024 * 1024;

class ChildWriter {
 public:
  explicit ChildWriter(int fd) : fd_(fd) {}
  void byte(char c) { buffer_.push_back(c); }
  void u16(unsigned v) { put(&v, 2); }
  void u32(quint32 v) { put(&v, 4); }
  void bytes(const char* p, size_t n) {
    u32(static_cast<quint32>(n));
    buffer_.append(p, n);
    if (buffer_.size() > (1 << 16)) flush();
  }
  void put(const void* p, size_t n) {
    buffer_.append(static_cast<const char*>(p), n);
    if (buffer_.size() > (1 << 16)) flush();
  }
  bool flush() {
    if (!childrun::writeAll(fd_, buffer_.data(), qint64(buffer_.size()))) return false;
    buffer_.clear();
    return true;
  }

 private:
  int fd_;
  std::string buffer_;
};

// In the child: reads the sheet and writes it to fd (the child ends when this returns;
// whatever the library, or a checker watching it, says about a damaged file goes to
// no one: the parent tells the file is damaged).
bool childRead(const QByteArray& path, qint64 maxCells, int fd) {
  ChildWriter w(fd);
  auto end = [&](char status) {
    w.byte(status);
    w.flush();
    return true;
  };
  const void* handle = nullptr;
  if (freexl_open(path.constData(), &handle) != FREEXL_OK) return end(kDamaged);
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return end(kEncrypted);
  // The library does not tell which sheet was active when the file was saved: the first.
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    return end(kDamaged);
  if (qint64(rows) * columns > maxCells) return end(kTooLarge);
  const char* name = nullptr;
  freexl_get_worksheet_name(handle, 0, &name);
  if (name && qint64(std::strlen(name)) > kMaxTextBytes) return end(kDamaged);
  w.byte(kSound);
  w.bytes(name ? name : "", name ? std::strlen(name) : 0);
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return end(kDamaged);
      switch (v.type) {
        case FREEXL_CELL_INT: {
          w.byte(kCell), w.u32(r), w.u16(c), w.byte(RawValue::Integer);
          const qint64 i = v.value.int_value;
          w.put(&i, sizeof i);
          break;
        }
        case FREEXL_CELL_DOUBLE:
          w.byte(kCell), w.u32(r), w.u16(c), w.byte(RawValue::Double);
          w.put(&v.value.double_value, sizeof(double));
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
        {
          if (!v.value.text_value) break;
          // An empty shared text is sent all the same: the parent compares it with the
          // length the file declares for it.
          if (!*v.value.text_value && v.type != FREEXL_CELL_SST_TEXT) break;
          // Longer than a cell's text can be: no sheet Excel wrote.
          const size_t n = std::strlen(v.value.text_value);
          if (qint64(n) > kMaxTextBytes) return end(kDamaged);
          w.byte(kCell), w.u32(r), w.u16(c), w.byte(RawValue::Text);
          w.bytes(v.value.text_value, n);
          break;
        }
        default: break;
      }
    }
  }
  w.byte(kEnd);
  w.flush();
  return true;
}

// Reads what the child sends as it comes: the status, the sheet's name, then each
// value handed to the sink at once, so that only the values the sink keeps stay in
// memory.
class AnswerStream {
 public:
  AnswerStream(qint64 maxCells, const ValueSink& sink) : maxCells_(maxCells), sink_(sink) {}

  // More bytes; false once the answer is no sheet or the sink stopped it.
  bool feed(const char* p, qsizetype n) {
    buffer_.append(p, n);
    const bool fine = parse();
    // What was read goes, now and then, so the buffer stays small.
    if (at_ > (1 << 20)) {
      buffer_.remove(0, at_);
      at_ = 0;
    }
    return fine;
  }
  // The answer at its end: its status (Damaged unless all of it was sound).
  ChildRead finish() const {
    ChildRead out;
    out.status = status_;
    if (status_ == ChildRead::Sound && (!ended_ || at_ != buffer_.size())) out.status = ChildRead::Damaged;
    out.sheetName = sheetName_;
    return out;
  }

 private:
  qsizetype left() const { return buffer_.size() - at_; }
  template <typename T>
  T peek(qsizetype offset) const {
    T v;
    std::memcpy(&v, buffer_.constData() + at_ + offset, sizeof v);
    return v;
  }
  bool parse() {
    if (!begun_) {
      if (left() < 1) return true;
      const char status = buffer_[at_];
      if (status == kEncrypted) status_ = ChildRead::Encrypted;
      if (status == kTooLarge) status_ = ChildRead::TooLarge;
      if (status != kSound) {
        ++at_;
        ended_ = true;
        return left() == 0;
      }
      if (left() < 5) return true;
      const quint32 n = peek<quint32>(1);
      if (n > kMaxTextBytes) return false;
      if (left() < 5 + qsizetype(n)) return true;
      sheetName_ = QString::fromUtf8(buffer_.constData() + at_ + 5, n);
      at_ += 5 + n;
      begun_ = true;
      status_ = ChildRead::Sound;
    }
    while (left() > 0) {
      if (ended_) return false;  // bytes after the end
      const char tag = buffer_[at_];
      if (tag == kEnd) {
        ++at_;
        ended_ = true;
        continue;
      }
      if (tag != kCell) return false;
      constexpr qsizetype head = 1 + 4 + 2 + 1;
      if (left() < head) return true;
      RawValue v;
      const quint32 row = peek<quint32>(1);
      const quint16 column = peek<quint16>(5);
      const char type = buffer_[at_ + 7];
      if (row > 65535 * 16u) return false;
      v.row = int(row);
      v.column = int(column);
      qsizetype size = head;
      if (type == RawValue::Integer || type == RawValue::Double) {
        if (left() < head + 8) return true;
        v.type = RawValue::Type(type);
        if (type == RawValue::Integer) v.integer = peek<qint64>(head);
        else v.number = peek<double>(head);
        size += 8;
      } else if (type == RawValue::Text) {
        if (left() < head + 4) return true;
        const quint32 n = peek<quint32>(head);
        if (n > kMaxTextBytes) return false;
        if (left() < head + 4 + qsizetype(n)) return true;
        v.type = RawValue::Text;
        v.text = QByteArray(buffer_.constData() + at_ + head + 4, n);
        size += 4 + n;
      } else {
        return false;
      }
      at_ += size;
      if (++cells_ > maxCells_) return false;
      if (!sink_(std::move(v))) return false;
    }
    return true;
  }

  qint64 maxCells_;
  const ValueSink& sink_;
  QByteArray buffer_;
  qsizetype at_ = 0;
  bool begun_ = false;
  bool ended_ = false;
  qint64 cells_ = 0;
  ChildRead::Status status_ = ChildRead::Damaged;
  QString sheetName_;
};

}  // namespace

ChildRead readFirstSheetInChild(const QString& path, qint64 maxCells, const ValueSink& sink, int timeoutMs) {
  const QByteArray file = QFile::encodeName(path);
  AnswerStream answer(maxCells, sink);
  const childrun::Outcome outcome = childrun::run(
      {.waitMs = timeoutMs, .maxAnswerBytes = kMaxAnswerBytes}, [&](int fd) { return childRead(file, maxCells, fd); },
      [&](const char* p, qsizetype n) { return answer.feed(p, n); });
  // Only a child that ended on its own, having sent all, is believed.
  if (outcome != childrun::Outcome::Answered) return {};
  return answer.finish();
}

}  // namespace xls
