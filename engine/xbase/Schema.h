#pragma once
// Field and tag layouts of DBF tables.

#include <string>
#include <vector>

namespace xbase {

enum class FieldType : char {
  Character = 'C',  // blank-padded CP949 bytes
  Numeric = 'N',    // right-aligned decimal text
  Date = 'D',       // YYYYMMDD
  Logical = 'L',    // T/F/Y/N/?
  Memo = 'M',       // 10-digit block number into the .DBT memo file
};

struct FieldDef {
  std::string name;  // upper case ASCII, at most 10 characters
  FieldType type = FieldType::Character;
  int width = 1;     // bytes in the record (D: 8, L: 1, M: 10)
  int decimals = 0;  // N only
};

// An index tag of the table's compound index file. The expression is a field or
// fields joined with '+' (for example "KVTAX04+KVTAX02+KVTAX03").
struct TagDef {
  std::string name;
  std::string expression;
  bool unique = false;
};

struct TableDef {
  std::string fileName;  // for example "KVCIDT.DBF"
  std::vector<FieldDef> fields;
  std::vector<TagDef> tags;  // in their build order; order 1 is the first
};

// Byte offset of each field in a record; offset 0 holds the delete flag.
std::vector<int> fieldOffsets(const std::vector<FieldDef>& fields);
int recordLength(const std::vector<FieldDef>& fields);

}  // namespace xbase
