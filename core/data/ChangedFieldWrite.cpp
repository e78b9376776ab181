/*
 * Compares a new value with the one in the cursor's current record and calls the engine's setter
 * only when they differ. Text is encoded and cut to the field before the comparison as well as
 * before the write, so a value too long for its field does not count as changed at each save. At
 * end of file there is nothing to compare with, and the setter is called directly.
 */
#include "core/data/ChangedFieldWrite.h"

#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"

#include <string>

namespace {

std::string_view withoutBlanks(std::string_view bytes) {
  while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  return bytes;
}

// The bytes a write of value stores: CP949, cut to the field's width on a character
// boundary (a character field).
QByteArray writtenForm(const xbase::FieldDef& def, const QString& value) {
  // Cut to width 5, three Hangul syllables (6 bytes) keep 4 bytes, not 5, as the third would be
  // split.
  QByteArray bytes = cp949::encode(value);
  if (def.type == xbase::FieldType::Character) bytes.truncate(cp949::boundaryAtOrBefore(bytes, def.width));
  return bytes;
}

const xbase::FieldDef* definition(xbase::Cursor& c, std::string_view field) {
  const int index = c.table().fieldIndex(std::string(field));
  if (index < 0) return nullptr;
  return &c.table().fields()[std::size_t(index)];
}

}  // namespace

void writeTextIfChanged(xbase::Cursor& c, std::string_view field, const QString& value) {
  const xbase::FieldDef* def = definition(c, field);
  if (!def) return c.setString(field, std::string_view());  // the engine's error
  const QByteArray bytes = writtenForm(*def, value);
  const std::string_view written(bytes.constData(), std::size_t(bytes.size()));
  // Compared without the blanks around either side.
  if (!c.eof() && withoutBlanks(c.view(field)) == withoutBlanks(written)) return;
  c.setString(field, written);
}

void writeTextIfChanged(DataSet& table, const char* field, const QString& value) {
  writeTextIfChanged(table.cursor(), std::string_view(field), value);
}

void writeNumberIfChanged(xbase::Cursor& c, std::string_view field, double value) {
  // The doubles are compared exactly, so even a rounding difference counts as a change.
  if (!c.eof() && c.getNumber(field) == value) return;
  c.setNumber(field, value);
}

void writeNumber(xbase::Cursor& c, std::string_view field, double value, bool newRecord) {
  // On a blank new record the comparison would find 0 equal to the empty field and leave it blank.
  if (newRecord)
    c.setNumber(field, value);
  else
    writeNumberIfChanged(c, field, value);
}

void writeMemoIfChanged(xbase::Cursor& c, std::string_view field, const std::string& text) {
  if (!c.eof() && c.getMemo(field) == text) return;
  c.setMemo(field, text);
}
