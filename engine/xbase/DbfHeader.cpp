/*
 * Translates between the raw header bytes of a DBF table and a list of field definitions, in both
 * directions. Reading is lenient: parseDbfHeader throws only when nothing usable can be made of
 * the bytes, and otherwise returns a DbfLayout that carries what is odd as problems or warnings.
 * Creating is strict: checkFieldList throws at the first bad field, and makeDbfHeader relies on
 * that, since it narrows widths and lengths to their header bytes without checking them. The
 * functions share no state.
 */
#include "engine/xbase/DbfHeader.h"

#include "engine/xbase/Error.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <set>

namespace xbase {

namespace {
// Built byte by byte, so the result depends on neither the host's byte order nor the alignment of
// p: 0x41 0x01 gives 321.
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// Names come straight from the file, so bytes outside printable ASCII become '?' before they enter
// a message.
std::string printableName(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  return out;
}

MemoKind memoKindOf(std::uint8_t version) {
  switch (version) {
    case 0x83: return MemoKind::Dbt3;
    case 0x03: case 0x04: case 0x05: return MemoKind::None;
    default: return MemoKind::Other;
  }
}

bool knownVersion(std::uint8_t v) {
  switch (v) {
    case 0x03: case 0x04: case 0x05: case 0x83: case 0x8B: case 0x8E: case 0xCB:
    case 0xF5: case 0xFB: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63: case 0xB3:
      return true;
    default:
      return false;
  }
}
}  // namespace

// A type read from a file is a cast raw byte and may match no enumerator; such a value leaves the
// switch and returns false.
bool isKnownFieldType(FieldType type) {
  switch (type) {
    case FieldType::Character: case FieldType::Numeric: case FieldType::Date:
    case FieldType::Logical: case FieldType::Memo:
      return true;
  }
  return false;
}

DbfLayout parseDbfHeader(const unsigned char* data, std::size_t size) {
  if (size < kDbfPrefix + 1) throw Error(Error::Kind::Corrupt, "DBF 파일이 아니거나 헤더가 잘렸습니다.");
  DbfLayout l;
  l.version = data[0];
  if (!knownVersion(l.version)) throw Error(Error::Kind::Corrupt, "DBF 파일이 아닙니다 (알 수 없는 형식 표시).");
  l.headerCount = le32(data + 4);
  l.headerLength = le16(data + 8);
  l.recordLength = le16(data + 10);
  l.memoKind = memoKindOf(l.version);
  if (l.headerLength < kDbfPrefix + 1 || l.recordLength < 1)
    throw Error(Error::Kind::Corrupt, "DBF 헤더의 길이 정보가 잘못되었습니다.");
  // The buffer may end before the header does, so the field loop is bounded by the shorter of the
  // two.
  const std::size_t limit = std::min<std::size_t>(size, l.headerLength);
  std::size_t at = kDbfPrefix;
  bool terminated = false;
  while (at < limit) {
    if (data[at] == 0x0D) { terminated = true; break; }
    // A descriptor cut off by the limit is not read; the list then counts as unterminated.
    if (at + 32 > limit) break;
    const unsigned char* d = data + at;
    // A name may fill all 11 bytes without a closing zero, hence the bound.
    std::size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    FieldDef f;
    f.name.assign(reinterpret_cast<const char*>(d), n);
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    f.type = FieldType(char(d[11]));
    if (d[11] == 'F') f.type = FieldType::Numeric;  // floating numbers are stored as N
    f.width = d[16];
    f.decimals = d[17];
    l.fields.push_back(f);
    at += 32;
  }
  if (!terminated) l.warnings.push_back("필드 목록의 끝 표시(0x0D)가 없습니다.");
  if (l.fields.empty()) throw Error(Error::Kind::Corrupt, "DBF 파일에 필드가 없습니다.");
  // The records begin where the header length says; that must be where the field
  // list ends (after its 0x0D), or the records would be read and written shifted.
  // Zero bytes of padding are allowed, and Visual FoxPro tables carry 263 bytes of
  // their own after the list.
  if (size >= l.headerLength) {
    // Offset of the first byte after the list; an end mark takes one byte more. With a 32-byte
    // prefix and three fields, the mark is at 128 and end is 129.
    const std::size_t end = terminated ? at + 1 : at;
    const std::string length = "헤더 길이(" + std::to_string(l.headerLength) + ")";
    if (!terminated && at < size && data[at] == 0x0D) {
      // No end mark inside the header, but one right after it: the list is longer.
      l.problems.push_back("필드 목록이 " + length + "를 넘어 이어집니다.");
    } else if (l.headerLength < end) {
      l.problems.push_back(length + "가 필드 목록의 길이(" + std::to_string(end) + ")보다 짧습니다.");
    } else {
      std::size_t from = end;
      const bool foxPro = l.version == 0x30 || l.version == 0x31 || l.version == 0x32;
      // The extra block is skipped only when the gap can hold it; a smaller gap is checked for
      // nonzero bytes from its start.
      if (foxPro && l.headerLength - end >= 263) from += 263;
      for (std::size_t i = from; i < l.headerLength; ++i) {
        if (data[i] == 0) continue;
        l.problems.push_back("필드 목록의 끝(" + std::to_string(end) + ")과 " + length +
                             " 사이에 필드가 아닌 자료가 있습니다.");
        break;
      }
    }
  }

  // Widths: character fields wider than 255 keep the high byte in the decimals.
  long plain = 1, wide = 1;
  for (const FieldDef& f : l.fields) {
    plain += f.width;
    wide += f.width + (f.type == FieldType::Character ? f.decimals * 256 : 0);
  }
  // The wide reading is taken only when the plain sum fails and the wide sum matches exactly, so
  // stray decimals on a character field do no harm. Example: one field with width 44 and decimals
  // 1 in a record of 301 bytes: plain is 45, wide is 1 + 44 + 256 = 301, and the width becomes
  // 300.
  if (plain != l.recordLength && wide == l.recordLength) {
    for (FieldDef& f : l.fields)
      if (f.type == FieldType::Character) { f.width += f.decimals * 256; f.decimals = 0; }
  } else if (plain != l.recordLength) {
    l.problems.push_back("레코드 길이가 필드 너비의 합과 다릅니다.");
  }

  std::set<std::string> names;
  // Offset 0 holds the delete flag, so fields start at 1.
  int off = 1;
  std::vector<FieldDef> kept;
  for (FieldDef& f : l.fields) {
    if (off + f.width > l.recordLength || f.width <= 0) {
      l.problems.push_back("필드 " + printableName(f.name) + "이(가) 레코드 밖에 있어 읽지 않습니다.");
      // A dropped field still takes up its width, so the fields after it are not shifted onto its
      // bytes.
      off += f.width;
      continue;
    }
    if (!isKnownFieldType(f.type)) {
      l.problems.push_back("알 수 없는 필드 형식 '" + printableName(std::string(1, char(f.type))) +
                           "' (필드 " + printableName(f.name) + ")");
    } else if (f.type == FieldType::Memo) {
      l.hasMemoFields = true;
      if (f.width != 10) l.problems.push_back("메모 필드 " + printableName(f.name) + "의 형식을 읽을 수 없습니다.");
    } else if (f.type == FieldType::Date && f.width != 8) {
      l.warnings.push_back("날짜 필드 " + printableName(f.name) + "의 너비가 8이 아닙니다.");
    } else if (f.type == FieldType::Logical && f.width != 1) {
      l.warnings.push_back("논리 필드 " + printableName(f.name) + "의 너비가 1이 아닙니다.");
    }
    if (!names.insert(f.name).second)
      l.warnings.push_back("필드 이름 " + printableName(f.name) + "이(가) 두 번 있습니다.");
    // Pushed together with the kept field, so offsets[i] belongs to fields[i] once the kept list
    // replaces the full one.
    l.offsets.push_back(off);
    kept.push_back(f);
    off += f.width;
  }
  l.fields = std::move(kept);
  // Fields of unknown type are kept, but one known type is required. This also rejects a table
  // whose fields were all dropped above.
  bool anyKnown = false;
  for (const FieldDef& f : l.fields) anyKnown = anyKnown || isKnownFieldType(f.type);
  if (!anyKnown) throw Error(Error::Kind::Corrupt, "DBF 파일이 아닙니다 (읽을 수 있는 필드가 없습니다).");
  if (l.fields.empty()) throw Error(Error::Kind::Corrupt, "DBF 파일에 읽을 수 있는 필드가 없습니다.");
  // Memo fields outweigh a version byte that denies having a memo file; a kind of Other is left
  // alone.
  if (l.hasMemoFields && l.memoKind == MemoKind::None) l.memoKind = MemoKind::Dbt3;
  return l;
}

void checkFieldList(const std::vector<FieldDef>& fields) {
  if (fields.empty()) throw Error("필드가 없는 테이블은 만들 수 없습니다.");
  std::set<std::string> names;
  long total = 1;
  for (const FieldDef& f : fields) {
    if (f.name.empty() || f.name.size() > 10) throw Error("필드 이름은 1자에서 10자까지입니다: " + f.name);
    // Bytes from 0x80 up are refused explicitly, because isalnum may accept them in some locales.
    for (unsigned char c : f.name)
      if (!(std::isalnum(c) || c == '_') || c >= 0x80) throw Error("필드 이름에 쓸 수 없는 글자가 있습니다: " + f.name);
    if (!names.insert(f.name).second) throw Error("필드 이름이 두 번 있습니다: " + f.name);
    int w = f.width;
    switch (f.type) {
      case FieldType::Character: if (w < 1 || w > 254) throw Error("문자 필드의 너비는 1에서 254까지입니다: " + f.name); break;
      case FieldType::Numeric:
        // Decimals need room for the point and one digit before it: width 10 allows up to 8, width
        // 2 allows none.
        if (w < 1 || w > 20 || f.decimals < 0 || (f.decimals > 0 && f.decimals > w - 2))
          throw Error("숫자 필드의 너비나 소수 자리가 잘못되었습니다: " + f.name);
        break;
      case FieldType::Date: if (w != 8) throw Error("날짜 필드의 너비는 8입니다: " + f.name); break;
      case FieldType::Logical: if (w != 1) throw Error("논리 필드의 너비는 1입니다: " + f.name); break;
      case FieldType::Memo: if (w != 10) throw Error("메모 필드의 너비는 10입니다: " + f.name); break;
      default: throw Error("알 수 없는 필드 형식입니다: " + f.name);
    }
    total += w;
  }
  // The total includes the delete flag, and the header stores it in two bytes.
  if (total > 65535) throw Error("레코드가 너무 깁니다.");
}

std::string makeDbfHeader(const std::vector<FieldDef>& fields, std::uint32_t count) {
  bool memo = false;
  for (const FieldDef& f : fields) memo = memo || f.type == FieldType::Memo;
  const std::size_t hlen = kDbfPrefix + 32 * fields.size() + 1;
  std::string h(hlen, '\0');
  h[0] = char(memo ? 0x83 : 0x03);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900, so 2024 is stored as 124.
  h[1] = char(tm.tm_year % 256);
  h[2] = char(tm.tm_mon + 1);
  h[3] = char(tm.tm_mday);
  // Low byte first, as le32 reads it: 1000 becomes E8 03 00 00.
  for (int i = 0; i < 4; ++i) h[4 + i] = char((count >> (8 * i)) & 0xFF);
  h[8] = char(hlen & 0xFF);
  h[9] = char(hlen >> 8);
  const int rlen = recordLength(fields);
  h[10] = char(rlen & 0xFF);
  h[11] = char(rlen >> 8);
  h[29] = char(kLanguageCp949);
  std::size_t at = kDbfPrefix;
  for (const FieldDef& f : fields) {
    // At most 10 bytes are copied into the zero-filled slot, so the eleventh stays zero and ends
    // the name for the parser.
    std::memcpy(&h[at], f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    h[at + 11] = char(f.type);
    h[at + 16] = char(f.width);
    // Zero for other types, since the parser may take a character field's decimals as the high
    // byte of its width.
    h[at + 17] = char(f.type == FieldType::Numeric ? f.decimals : 0);
    at += 32;
  }
  h[at] = 0x0D;
  return h;
}

}  // namespace xbase
