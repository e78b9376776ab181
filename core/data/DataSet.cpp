/*
 * Joins a shared table with the cursors that work on it and converts field text between CP949 and
 * QString. attach() is the step that makes the object usable; until then, and after close(), the
 * pointers are null and the accessors throw an error carrying the table name. Reads take the bytes
 * of the cursor's current record, and writes go to that same record, so the caller positions the
 * cursor first.
 */
#include "core/data/DataSet.h"

#include "core/lib/Cp949.h"

#include <QDir>

DataSet::~DataSet() { close(); }

void DataSet::close() {
  // The cursors go before this object's share of the table they were made from. folder_ and
  // tableName_ stay, so path() and the error texts still name the table after closing.
  lookup_.reset();
  cursor_.reset();
  table_.reset();
}

QString DataSet::path() const { return QDir(folder_).filePath(tableName_); }

xbase::Cursor& DataSet::cursor() {
  if (!cursor_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return *cursor_;
}

xbase::Cursor& DataSet::lookupCursor() {
  if (!lookup_) {
    table();  // throws when closed
    lookup_ = std::make_unique<xbase::Cursor>(table_);
  }
  return *lookup_;
}

xbase::Table& DataSet::table() {
  if (!table_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return *table_;
}

namespace {
QString decoded(std::string_view bytes) {
  // fromRawData() wraps the field's bytes without copying them; they only have to last until
  // decode() returns.
  return cp949::decode(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
QString trimmedText(std::string_view bytes) {
  while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  // Stripping blanks before decoding splits no character, because a blank is never the second byte
  // of a CP949 pair. trimmed() then also takes other white space at the ends, such as tabs.
  return decoded(bytes).trimmed();
}
// Text as CP949 for a field: character fields cut to their width on a boundary.
QByteArray fieldBytes(const QString& value, xbase::FieldType type, int width) {
  QByteArray bytes = cp949::encode(value);
  // Text for other field types is passed on whole: cut to width 3, the number 12345 would turn
  // into 123.
  if (type == xbase::FieldType::Character) bytes.truncate(cp949::boundaryAtOrBefore(bytes, width));
  return bytes;
}
}  // namespace

QString DataSet::text(const char* field) const {
  if (!cursor_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return decoded(cursor_->view(std::string_view(field)));
}

QString DataSet::trimmed(const char* field) const {
  if (!cursor_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return trimmedText(cursor_->view(std::string_view(field)));
}

void DataSet::setText(const char* field, const QString& value) {
  xbase::Cursor& c = cursor();
  const int index = c.table().fieldIndex(field);
  if (index < 0) return c.setString(field, std::string_view());  // the engine's error
  const xbase::FieldDef& def = c.table().fields()[static_cast<std::size_t>(index)];
  const QByteArray bytes = fieldBytes(value, def.type, def.width);
  c.setString(field, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

xbase::Field DataSet::field(const char* name) const {
  if (!table_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return table_->field(name);
}

QString DataSet::text(const xbase::Field& field) const {
  if (!cursor_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return decoded(cursor_->view(field));
}

QString DataSet::trimmed(const xbase::Field& field) const {
  if (!cursor_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return trimmedText(cursor_->view(field));
}

void DataSet::setText(const xbase::Field& field, const QString& value) {
  const QByteArray bytes = fieldBytes(value, field.type(), field.width());
  cursor().setString(field, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void DataSet::attach(const QString& folder, const QString& tableName, std::shared_ptr<xbase::Table> table) {
  // Cursors on an earlier table must be gone before table_ is replaced. The name given here also
  // overrides one set through setTableName().
  close();
  folder_ = folder;
  tableName_ = tableName;
  table_ = std::move(table);
  cursor_ = std::make_unique<xbase::Cursor>(table_);
}
