#pragma once
// The dBASE III table header: reading what other programs wrote, writing our own.

#include "engine/xbase/Schema.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

enum class MemoKind { None, Dbt3, Other };

struct DbfLayout {
  std::uint8_t version = 0x03;
  std::uint32_t headerCount = 0;   // record count as the header says
  std::uint16_t headerLength = 0;  // where the records start
  std::uint16_t recordLength = 0;
  std::vector<FieldDef> fields;    // an unknown type keeps its letter as FieldType
  std::vector<int> offsets;        // of each field in a record
  MemoKind memoKind = MemoKind::None;  // what the version byte says about memos
  bool hasMemoFields = false;
  // Things that keep the table from being written (Korean, shown to the user).
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
};

inline constexpr std::size_t kDbfPrefix = 32;  // fixed part before the field list
inline constexpr std::uint8_t kLanguageCp949 = 0x79;

bool isKnownFieldType(FieldType type);

// Parses a header; data holds the first bytes of the file (at least the whole
// header when the file is that long). Throws Error(Kind::Corrupt) when the bytes are
// not a DBF header at all. Never reads outside data[0, size).
DbfLayout parseDbfHeader(const unsigned char* data, std::size_t size);

// The header of a new table (field list, 0x0D terminator included).
std::string makeDbfHeader(const std::vector<FieldDef>& fields, std::uint32_t count);
// Checks a field list for create(); throws Error(Kind::General) with the reason.
void checkFieldList(const std::vector<FieldDef>& fields);

}  // namespace xbase
