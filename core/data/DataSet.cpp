#include "core/data/DataSet.h"

#include "core/lib/Cp949.h"

#include <QDir>

DataSet::~DataSet() { close(); }

void DataSet::close() {
  cursor_.reset();
  table_.reset();
}

QString DataSet::path() const { return QDir(folder_).filePath(tableName_); }

xbase::Cursor& DataSet::cursor() {
  if (!cursor_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return *cursor_;
}

xbase::Table& DataSet::table() {
  if (!table_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  return *table_;
}

QString DataSet::text(const char* field) const {
  if (!cursor_) throw xbase::Error("테이블이 열려 있지 않습니다: " + tableName_.toStdString());
  const std::string bytes = cursor_->getString(field);
  return cp949::decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString DataSet::trimmed(const char* field) const { return text(field).trimmed(); }

void DataSet::setText(const char* field, const QString& value) {
  xbase::Cursor& c = cursor();
  const int index = c.table().fieldIndex(field);
  QByteArray bytes = cp949::encode(value);
  if (index >= 0) {
    const int width = c.table().fields()[static_cast<std::size_t>(index)].width;
    if (c.table().fields()[static_cast<std::size_t>(index)].type == xbase::FieldType::Character)
      bytes.truncate(cp949::boundaryAtOrBefore(bytes, width));
  }
  c.setString(field, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void DataSet::attach(const QString& folder, const QString& tableName, std::shared_ptr<xbase::Table> table) {
  close();
  folder_ = folder;
  tableName_ = tableName;
  table_ = std::move(table);
  cursor_ = std::make_unique<xbase::Cursor>(table_);
}
