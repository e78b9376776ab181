#pragma once
// A small legacy .xls file put together byte by byte, for the cases a spreadsheet
// program is not asked to write: a compound file (version 3, 512-byte sectors) holding
// one Workbook stream; the stream holds a BIFF8 workbook whose shared-string table is
// laid out record by record as given, and one sheet whose cells show shared strings.
//
//   using namespace testxls;
//   const QByteArray sst = sstHead(2) + stringHead(3, kWide) + wide(u"가나"), more = flags(kWide) + wide(u"다") + ...;
//   const QByteArray file = xlsFile({{0, 0, 0}, {1, 0, 1}}, {sst, more});

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testxls {

// Flags byte of a string: characters of one byte (0x00) or two (0x01); rich-text runs
// (a count of them after the length, 4 bytes each after the characters) and extended
// data (its size after the length, its bytes after the runs) added to either.
constexpr char kNarrow = 0x00, kWide = 0x01, kRichText = 0x08, kExtended = 0x04;

inline QByteArray le(std::uint64_t v, int bytes) {
  QByteArray b(bytes, '\0');
  for (int i = 0; i < bytes; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
  return b;
}
inline QByteArray record(std::uint16_t type, const QByteArray& data) { return le(type, 2) + le(std::uint64_t(data.size()), 2) + data; }

// Characters of two bytes each (UTF-16LE), and of one byte each (Latin-1).
inline QByteArray wide(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}
inline QByteArray narrow(const QString& text) { return text.toLatin1(); }
inline QByteArray flags(char f) { return QByteArray(1, f); }
// A string's head: its length in characters and its flags byte.
inline QByteArray stringHead(int characters, char flags) { return le(std::uint64_t(characters), 2) + QByteArray(1, flags); }
// The SST record's own head: the strings in use and the unique strings.
inline QByteArray sstHead(int strings) { return le(std::uint64_t(strings), 4) + le(std::uint64_t(strings), 4); }

struct LabelCell {
  int row;
  int column;
  int string;  // index in the shared-string table
};

// The compound file holding the stream as "Workbook".
inline QByteArray compoundFile(QByteArray stream) {
  constexpr int kSector = 512;
  if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));  // no mini stream
  const qsizetype size = stream.size();
  const int sectors = int((size + kSector - 1) / kSector);
  stream.append(QByteArray(qsizetype(sectors) * kSector - size, '\0'));
  // Sector 0 holds the allocation table, sector 1 the directory, the stream the rest.
  std::vector<std::uint32_t> fat{0xFFFFFFFD, 0xFFFFFFFE};
  for (int i = 0; i < sectors; ++i) fat.push_back(i + 1 < sectors ? std::uint32_t(3 + i) : 0xFFFFFFFE);
  if (fat.size() > 128) return {};  // one allocation sector holds 128 links
  fat.resize(128, 0xFFFFFFFF);
  QByteArray file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  file += QByteArray(16, '\0') + le(0x3E, 2) + le(3, 2) + le(0xFFFE, 2) + le(9, 2) + le(6, 2) + QByteArray(6, '\0');
  file += le(0, 4) + le(1, 4) + le(1, 4) + le(0, 4) + le(4096, 4) + le(0xFFFFFFFE, 4) + le(0, 4) + le(0xFFFFFFFE, 4) + le(0, 4);
  file += le(0, 4);
  for (int i = 1; i < 109; ++i) file += le(0xFFFFFFFF, 4);
  for (std::uint32_t link : fat) file += le(link, 4);
  auto entry = [](const QString& name, int type, std::uint32_t child, std::uint32_t start, std::uint32_t bytes) {
    QByteArray e = wide(name) + QByteArray(2, '\0');
    const int nameBytes = int(e.size());
    e.append(QByteArray(64 - e.size(), '\0'));
    e += le(std::uint64_t(nameBytes), 2) + QByteArray(1, char(type)) + QByteArray(1, 1);
    e += le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4) + le(child, 4) + QByteArray(16 + 4 + 16, '\0');
    e += le(start, 4) + le(bytes, 4) + le(0, 4);
    return e;
  };
  file += entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0) +
          entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, std::uint32_t(size)) + QByteArray(2 * 128, '\0');
  return file + stream;
}

// The workbook: the shared-string table as an SST record holding the first part and a
// CONTINUE record for each further part, then one sheet ("S") of the cells.
inline QByteArray xlsFile(const std::vector<LabelCell>& cells, const std::vector<QByteArray>& sharedStringParts) {
  const QByteArray bof = le(0x0600, 2) + le(0x0005, 2) + QByteArray(4, '\0') + le(0, 4) + le(0x0600, 4);
  QByteArray global = record(0x0809, bof) + record(0x0042, le(1200, 2));  // BOF, CODEPAGE (UTF-16)
  QByteArray sst;
  for (std::size_t i = 0; i < sharedStringParts.size(); ++i) sst += record(i == 0 ? 0x00FC : 0x003C, sharedStringParts[i]);
  const QByteArray sheetName("S");
  const qsizetype sheetAt = global.size() + 4 + 8 + sheetName.size() + sst.size() + 4;
  global += record(0x0085, le(std::uint64_t(sheetAt), 4) + QByteArray(2, '\0') + le(std::uint64_t(sheetName.size()), 1) +
                               QByteArray(1, kNarrow) + sheetName);
  global += sst + record(0x000A, {});
  int rows = 0, columns = 0;
  for (const LabelCell& c : cells) {
    rows = std::max(rows, c.row + 1);
    columns = std::max(columns, c.column + 1);
  }
  QByteArray sheet = record(0x0809, le(0x0600, 2) + le(0x0010, 2) + QByteArray(4, '\0') + le(0, 4) + le(0x0600, 4));
  sheet += record(0x0200, le(0, 4) + le(std::uint64_t(rows), 4) + le(0, 2) + le(std::uint64_t(columns), 2) + le(0, 2));
  for (const LabelCell& c : cells)
    sheet += record(0x00FD, le(std::uint64_t(c.row), 2) + le(std::uint64_t(c.column), 2) + le(0, 2) + le(std::uint64_t(c.string), 4));
  sheet += record(0x000A, {});
  return compoundFile(global + sheet);
}

}  // namespace testxls
