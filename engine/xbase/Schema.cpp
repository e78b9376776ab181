/*
 * Adds up field widths in order behind the one-byte delete flag: widths 8 and 1 give offsets 1 and
 * 9, length 10.
 */
#include "engine/xbase/Schema.h"

namespace xbase {

std::vector<int> fieldOffsets(const std::vector<FieldDef>& fields) {
  std::vector<int> offsets;
  offsets.reserve(fields.size());
  int at = 1;  // byte 0 is the delete flag
  for (const FieldDef& f : fields) {
    offsets.push_back(at);
    at += f.width;
  }
  return offsets;
}

int recordLength(const std::vector<FieldDef>& fields) {
  int n = 1;
  for (const FieldDef& f : fields) n += f.width;
  return n;
}

}  // namespace xbase
