#include "core/print/XlsStructure.h"

#include <QFile>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace xls {

namespace {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr int kMiniSectorSize = 64;
constexpr int kDirEntrySize = 128;
// The longest record of a BIFF8 workbook stream (8,224 bytes of data).
constexpr std::uint16_t kMaxRecordLength = 8224;

std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct DirEntry {
  QString name;
  int type = 0;
  std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  std::uint32_t start = 0;
  std::uint64_t size = 0;
};

class CompoundFile {
 public:
  explicit CompoundFile(const QByteArray& file) : data_(reinterpret_cast<const unsigned char*>(file.constData())), size_(file.size()) {}

  bool read() {
    if (size_ < 512 || std::memcmp(data_, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return false;
    const std::uint16_t major = u16(data_ + 0x1A);
    const std::uint16_t shift = u16(data_ + 0x1E);
    if (u16(data_ + 0x1C) != 0xFFFE || u16(data_ + 0x20) != 6) return false;
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
    if (u32(data_ + 0x38) != kMiniStreamCutoff) return false;
    sectorSize_ = 1 << shift;
    if (size_ < sectorSize_ + 1) return false;
    // Sector n begins at (n + 1) * sectorSize; a last sector cut short is no sector.
    sectorCount_ = static_cast<std::uint32_t>((size_ - sectorSize_) / sectorSize_);
    const std::uint32_t fatSectors = u32(data_ + 0x2C);
    const std::uint32_t perSector = static_cast<std::uint32_t>(sectorSize_ / 4);
    if (fatSectors == 0 || fatSectors > sectorCount_) return false;

    // The allocation table's sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    std::vector<std::uint32_t> fatList;
    for (std::uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(u32(data_ + 0x4C + 4 * i));
    std::uint32_t difat = u32(data_ + 0x44);
    std::uint32_t difatCount = u32(data_ + 0x48);
    if (difatCount > sectorCount_) return false;
    for (std::uint32_t n = 0; fatList.size() < fatSectors; ++n) {
      if (n >= difatCount || difat >= sectorCount_) return false;
      const unsigned char* s = sector(difat);
      if (!s) return false;
      for (std::uint32_t i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(u32(s + 4 * i));
      difat = u32(s + 4 * (perSector - 1));
    }
    fat_.reserve(std::size_t(fatSectors) * perSector);
    for (std::uint32_t id : fatList) {
      const unsigned char* s = sector(id);
      if (!s) return false;
      for (std::uint32_t i = 0; i < perSector; ++i) fat_.push_back(u32(s + 4 * i));
    }
    if (fat_.size() < sectorCount_) return false;

    // The directory.
    std::vector<std::uint32_t> dirChain;
    if (!chain(fat_, u32(data_ + 0x30), sectorCount_, &dirChain) || dirChain.empty()) return false;
    for (std::uint32_t id : dirChain) {
      const unsigned char* s = sector(id);
      for (int off = 0; off + kDirEntrySize <= sectorSize_; off += kDirEntrySize) {
        const unsigned char* e = s + off;
        DirEntry d;
        d.type = e[66];
        if (d.type != 0 && d.type != 1 && d.type != 2 && d.type != 5) return false;
        const std::uint16_t nameBytes = u16(e + 64);
        if (d.type != 0) {
          if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2) return false;
          d.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
        }
        d.left = u32(e + 68);
        d.right = u32(e + 72);
        d.child = u32(e + 76);
        d.start = u32(e + 116);
        d.size = major == 3 ? u32(e + 120) : (std::uint64_t(u32(e + 124)) << 32 | u32(e + 120));
        entries_.push_back(d);
      }
      // A workbook has a handful of streams; thousands are damage.
      if (entries_.size() > 4096) return false;
    }
    if (entries_.empty() || entries_[0].type != 5) return false;
    for (const DirEntry& d : entries_) {
      if (d.type == 0) continue;
      for (std::uint32_t link : {d.left, d.right, d.child})
        if (link != kNoStream && link >= entries_.size()) return false;
      if (d.size > std::uint64_t(size_)) return false;
    }

    // The mini stream (in the root entry's chain) and its allocation table.
    const DirEntry& root = entries_[0];
    if (root.size > 0) {
      if (!chain(fat_, root.start, sectorCount_, &miniStreamChain_)) return false;
      if (std::uint64_t(miniStreamChain_.size()) * sectorSize_ < root.size) return false;
    }
    miniCount_ = static_cast<std::uint32_t>(root.size / kMiniSectorSize);
    const std::uint32_t miniFatSectors = u32(data_ + 0x40);
    if (miniFatSectors > 0) {
      std::vector<std::uint32_t> miniFatChain;
      if (!chain(fat_, u32(data_ + 0x3C), sectorCount_, &miniFatChain) || miniFatChain.size() < miniFatSectors) return false;
      for (std::uint32_t id : miniFatChain) {
        const unsigned char* s = sector(id);
        for (std::uint32_t i = 0; i < perSector; ++i) miniFat_.push_back(u32(s + 4 * i));
      }
    }

    // Every stream's chain lies inside the file and is as long as the stream.
    for (const DirEntry& d : entries_)
      if (d.type == 2 && d.size > 0 && !streamBytes(d, nullptr)) return false;
    return true;
  }

  const std::vector<DirEntry>& entries() const { return entries_; }

  // The stream's bytes (out may be null: the chain is only checked).
  bool streamBytes(const DirEntry& d, QByteArray* out) const {
    std::vector<std::uint32_t> ids;
    const bool mini = d.size < kMiniStreamCutoff;
    if (mini) {
      if (!chain(miniFat_, d.start, miniCount_, &ids)) return false;
      if (std::uint64_t(ids.size()) * kMiniSectorSize < d.size) return false;
    } else {
      if (!chain(fat_, d.start, sectorCount_, &ids)) return false;
      if (std::uint64_t(ids.size()) * sectorSize_ < d.size) return false;
    }
    if (!out) return true;
    out->clear();
    out->reserve(static_cast<qsizetype>(d.size));
    for (std::uint32_t id : ids) {
      const qsizetype want = std::min<qsizetype>(mini ? kMiniSectorSize : sectorSize_, static_cast<qsizetype>(d.size) - out->size());
      if (want <= 0) break;
      const unsigned char* p = mini ? miniSector(id) : sector(id);
      if (!p) return false;
      out->append(reinterpret_cast<const char*>(p), want);
    }
    return out->size() == static_cast<qsizetype>(d.size);
  }

 private:
  const unsigned char* sector(std::uint32_t id) const {
    if (id >= sectorCount_) return nullptr;
    const qsizetype at = (qsizetype(id) + 1) * sectorSize_;
    return at + sectorSize_ <= size_ ? data_ + at : nullptr;
  }
  const unsigned char* miniSector(std::uint32_t id) const {
    const qsizetype at = qsizetype(id) * kMiniSectorSize;
    const qsizetype s = at / sectorSize_;
    if (s >= qsizetype(miniStreamChain_.size())) return nullptr;
    const unsigned char* base = sector(miniStreamChain_[std::size_t(s)]);
    return base ? base + at % sectorSize_ : nullptr;
  }
  // Follows a chain of the table from start to its end mark: every link in range,
  // no loop.
  static bool chain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::uint32_t count,
                    std::vector<std::uint32_t>* out) {
    out->clear();
    if (start == kEndOfChain) return true;
    std::vector<bool> seen(count, false);
    for (std::uint32_t id = start; id != kEndOfChain;) {
      if (id > kMaxRegularSector || id >= count || id >= table.size() || seen[id]) return false;
      seen[id] = true;
      out->push_back(id);
      id = table[id];
    }
    return true;
  }

  const unsigned char* data_;
  qsizetype size_;
  int sectorSize_ = 512;
  std::uint32_t sectorCount_ = 0;
  std::uint32_t miniCount_ = 0;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<std::uint32_t> miniStreamChain_;
  std::vector<DirEntry> entries_;
};

// A string of a record: its length (in characters, a byte or two of it at `at`) and,
// in BIFF8, a flags byte (two-byte characters, rich-text runs, extended data) before its
// characters; true when all of it lies inside the record of `length` bytes.
bool stringFits(const unsigned char* data, std::uint16_t length, int at, int lengthBytes, bool biff8) {
  qint64 end = at + lengthBytes;
  if (end > length) return false;
  const qint64 chars = lengthBytes == 1 ? data[at] : u16(data + at);
  if (!biff8) return end + chars <= length;
  if (end + 1 > length) return chars == 0;
  const unsigned char flags = data[end];
  end += 1;
  if (flags & 0x08) end += 2;  // count of rich-text runs
  if (flags & 0x04) end += 4;  // size of the extended data
  return end + chars * ((flags & 0x01) ? 2 : 1) <= length;
}

// One string of the shared-string table: its declared length (UTF-16 units), the record
// boundaries its characters run over, the characters before the second of them, and
// its text when it runs on over a boundary; the record boundaries the whole string
// (head, characters, rich-text runs, extended data) runs over; whether its runs or
// extended data run on into the next record and end with it, another string following.
struct SharedString {
  std::uint32_t length = 0;
  int boundaries = 0;
  std::uint32_t beforeSecondBoundary = 0;
  QString text;
  int spanned = 0;
  bool formatEndsRecord = false;
};

// Walks the SST record and the CONTINUE records after it: a string's characters may
// run on into the next record, which then begins with a flags byte of its own (the
// characters after it one byte or two each, whatever the record before held); its
// rich-text runs and extended data run on without one. Nothing when the table cannot
// be followed (its strings are then not compared).
class SharedStringWalk {
 public:
  void addSegment(const unsigned char* p, qsizetype n) { segments_.push_back({p, n}); }
  std::vector<SharedString> strings() {
    std::vector<SharedString> out;
    if (segments_.empty() || segments_[0].size < 8) return out;
    seg_ = 0;
    pos_ = 8;
    const std::uint32_t unique = u32(segments_[0].data + 4);
    for (std::uint32_t i = 0; i < unique; ++i) {
      // A string may begin the next record.
      while (pos_ >= segments_[seg_].size && nextSegment()) {
      }
      const std::size_t first = seg_;
      std::uint32_t chars = 0;
      unsigned char flags = 0;
      std::uint32_t runs = 0, ext = 0;
      if (!u16at(&chars) || !byte(&flags)) return {};
      if ((flags & 0x08) && !u16at(&runs)) return {};
      if ((flags & 0x04) && !u32at(&ext)) return {};
      SharedString s;
      s.length = chars;
      std::uint32_t left = chars;
      bool wide = flags & 0x01;
      // A string that does not end in this record is read here; the others are left
      // to the library.
      const bool runsOn = qint64(left) * (wide ? 2 : 1) > segments_[seg_].size - pos_;
      if (runsOn) s.text.reserve(qsizetype(chars));
      while (left > 0) {
        const qsizetype avail = segments_[seg_].size - pos_;
        if (avail <= 0) {
          if (!nextSegment() || !byte(&flags)) return {};  // characters run on: a flags byte first
          if (++s.boundaries == 2) s.beforeSecondBoundary = chars - left;
          wide = flags & 0x01;
          continue;
        }
        const std::uint32_t take = std::uint32_t(std::min<qsizetype>(left, avail / (wide ? 2 : 1)));
        if (take == 0) return {};
        const unsigned char* p = segments_[seg_].data + pos_;
        if (runsOn)
          for (std::uint32_t k = 0; k < take; ++k) s.text.append(QChar(wide ? u16(p + 2 * k) : p[k]));
        pos_ += qsizetype(take) * (wide ? 2 : 1);
        left -= take;
      }
      const std::size_t charactersEnd = seg_;
      if (!skip(qint64(runs) * 4 + ext)) return {};
      s.spanned = int(seg_ - first);
      s.formatEndsRecord = seg_ != charactersEnd && pos_ == segments_[seg_].size && i + 1 < unique;
      out.push_back(std::move(s));
    }
    return out;
  }

 private:
  struct Segment {
    const unsigned char* data;
    qsizetype size;
  };
  bool nextSegment() {
    if (seg_ + 1 >= segments_.size()) return false;
    ++seg_;
    pos_ = 0;
    return true;
  }
  bool byte(unsigned char* b) {
    while (pos_ >= segments_[seg_].size)
      if (!nextSegment()) return false;
    *b = segments_[seg_].data[pos_++];
    return true;
  }
  bool u16at(std::uint32_t* v) {
    unsigned char a = 0, b = 0;
    if (!byte(&a) || !byte(&b)) return false;
    *v = std::uint32_t(a | (b << 8));
    return true;
  }
  bool u32at(std::uint32_t* v) {
    std::uint32_t lo = 0, hi = 0;
    if (!u16at(&lo) || !u16at(&hi)) return false;
    *v = lo | (hi << 16);
    return true;
  }
  bool skip(qint64 n) {
    while (n > 0) {
      const qsizetype avail = segments_[seg_].size - pos_;
      if (avail <= 0) {
        if (!nextSegment()) return false;
        continue;
      }
      const qsizetype step = qsizetype(std::min<qint64>(n, avail));
      pos_ += step;
      n -= step;
    }
    return true;
  }
  std::vector<Segment> segments_;
  std::size_t seg_ = 0;
  qsizetype pos_ = 0;
};

// The workbook stream: records of a type and a length that lie inside it, beginning
// with a BOF; sheet positions inside the stream; declared sheet sizes within maxCells;
// the strings of the records the library reads as it opens the file (number formats,
// fonts, sheet names, text cells) inside their records.
Structure checkRecords(const QByteArray& stream, qint64 maxCells, SharedTexts* texts) {
  const auto* p = reinterpret_cast<const unsigned char*>(stream.constData());
  const qsizetype size = stream.size();
  if (size < 4) return Structure::Damaged;
  const std::uint16_t bof = u16(p);
  if (bof != 0x0809 && bof != 0x0409 && bof != 0x0209 && bof != 0x0009) return Structure::Damaged;
  // Strings are laid out as in BIFF8 (version 0x0600) or BIFF5/7 (0x0500); older
  // versions keep theirs otherwise and are not looked into.
  const std::uint16_t version = bof == 0x0809 && size >= 6 ? u16(p + 4) : 0;
  const bool biff8 = version == 0x0600, biff5 = version == 0x0500;
  // The shared strings and the text cells of the first sheet that refer to them.
  SharedStringWalk shared;
  bool inShared = false;
  qint64 firstSheet = -1;
  bool inFirstSheet = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> labels;  // cell key, string index
  qsizetype at = 0;
  while (at + 4 <= size) {
    const std::uint16_t type = u16(p + at);
    const std::uint16_t length = u16(p + at + 2);
    if (length > kMaxRecordLength || at + 4 + length > size) return Structure::Damaged;
    const unsigned char* data = p + at + 4;
    if (biff8 && texts) {
      if (type == 0x00FC) {
        inShared = true;
        shared.addSegment(data, length);
      } else if (type == 0x003C && inShared) {
        shared.addSegment(data, length);
      } else {
        inShared = false;
      }
      if (type == 0x0085 && firstSheet < 0 && length >= 4) firstSheet = u32(data);
      if (at == firstSheet) inFirstSheet = true;
      if (inFirstSheet && type == 0x000A) inFirstSheet = false;  // EOF of the sheet
      if (inFirstSheet && type == 0x00FD && length >= 10)      // LABELSST
        labels.push_back({(std::uint32_t(u16(data)) << 16) | u16(data + 2), u32(data + 6)});
    }
    if (biff8 || biff5) {
      bool fits = true;
      switch (type) {
        case 0x041E: fits = stringFits(data, length, 2, biff8 ? 2 : 1, biff8); break;   // FORMAT
        case 0x0031: fits = stringFits(data, length, 14, 1, biff8); break;             // FONT
        case 0x0085: fits = stringFits(data, length, 6, 1, biff8); break;              // BOUNDSHEET
        case 0x0204: fits = stringFits(data, length, 6, 2, biff8); break;              // LABEL
        default: break;
      }
      if (!fits) return Structure::Damaged;
    }
    switch (type) {
      case 0x002F:  // FILEPASS: the rest is encrypted
        return Structure::Encrypted;
      case 0x0085:  // BOUNDSHEET: where a sheet's records begin
        if (length < 6 || u32(data) >= std::uint32_t(size)) return Structure::Damaged;
        break;
      case 0x0200: {  // DIMENSIONS
        qint64 rows = 0, columns = 0;
        if (length >= 14) {
          const std::uint32_t first = u32(data), last = u32(data + 4);
          const std::uint16_t firstColumn = u16(data + 8), lastColumn = u16(data + 10);
          if (last < first || lastColumn < firstColumn || last > 65536 || lastColumn > 256) return Structure::Damaged;
          rows = last - first;
          columns = lastColumn - firstColumn;
        } else if (length >= 10) {
          const std::uint16_t first = u16(data), last = u16(data + 2);
          const std::uint16_t firstColumn = u16(data + 4), lastColumn = u16(data + 6);
          if (last < first || lastColumn < firstColumn || lastColumn > 256) return Structure::Damaged;
          rows = last - first;
          columns = lastColumn - firstColumn;
        } else {
          return Structure::Damaged;
        }
        if (rows * columns > maxCells) return Structure::TooLarge;
        break;
      }
      default: break;
    }
    at += 4 + length;
  }
  // Zero bytes may pad the stream to its sector; anything else is a record cut short.
  for (; at < size; ++at)
    if (p[at] != 0) return Structure::Damaged;
  if (texts) {
    const std::vector<SharedString> strings = shared.strings();
    // What the library reads: a string running on into the next record, but neither
    // one running on over two boundaries or more, nor one whose runs or extended data
    // run on and end with a record that another string follows.
    auto unreadable = [](const SharedString& s) { return s.boundaries >= 2 || s.spanned >= 2 || s.formatEndsRecord; };
    auto described = [](const SharedString& s, qint64 cell) {
      return SharedTexts::Unreadable{cell, s.length, s.boundaries >= 2 ? s.beforeSecondBoundary : s.length, s.boundaries < 2};
    };
    for (const SharedString& s : strings) {
      if (!unreadable(s)) continue;
      texts->hasUnreadable = true;
      texts->unreadable = described(s, -1);
      break;
    }
    qint64 firstUnreadableCell = -1;
    for (const auto& [cell, index] : labels) {
      if (index >= strings.size()) continue;
      const SharedString& s = strings[index];
      texts->lengths.insert(cell, s.length);
      if (s.boundaries == 1) texts->continued.insert(cell, s.text);
      if (unreadable(s) && (firstUnreadableCell < 0 || cell < firstUnreadableCell)) {
        firstUnreadableCell = cell;
        texts->unreadable = described(s, cell);
      }
    }
  }
  return Structure::Sound;
}

}  // namespace

Structure checkStructure(const QByteArray& file, qint64 maxCells, SharedTexts* texts) {
  CompoundFile cf(file);
  if (!cf.read()) return Structure::Damaged;
  const DirEntry* workbook = nullptr;
  bool encryptedPackage = false;
  for (const DirEntry& d : cf.entries()) {
    if (d.type != 2) continue;
    if (!workbook && (d.name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
                      d.name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0))
      workbook = &d;
    if (d.name == QLatin1String("EncryptedPackage")) encryptedPackage = true;
  }
  if (!workbook) return encryptedPackage ? Structure::Encrypted : Structure::Damaged;
  QByteArray stream;
  if (!cf.streamBytes(*workbook, &stream)) return Structure::Damaged;
  return checkRecords(stream, maxCells, texts);
}

Structure checkStructure(const QString& path, qint64 maxCells, SharedTexts* texts) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Structure::Damaged;
  if (f.size() > kMaxFileSize) return Structure::TooLarge;
  return checkStructure(f.readAll(), maxCells, texts);
}

}  // namespace xls
