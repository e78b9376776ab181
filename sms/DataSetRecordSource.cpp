/*
 * Walks the records a DataSet shows, through a second cursor on the same table that takes over the
 * shown cursor's order and filter once, at construction. first() and next() move that cursor, and
 * fieldText() then decodes the CP949 bytes of its current record.
 */
#include "sms/DataSetRecordSource.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

DataSetRecordSource::DataSetRecordSource(DataSet& data) : table_(data.sharedTable()) {
  xbase::Cursor& shown = data.cursor();  // throws when closed
  cursor_ = std::make_unique<xbase::Cursor>(table_);
  cursor_->setOrder(shown.order());
  if (!shown.filter().empty()) cursor_->setFilter(shown.filter());
}

DataSetRecordSource::~DataSetRecordSource() = default;

int DataSetRecordSource::activeCount() {
  // Without a filter this is 0, not the number of records.
  if (cursor_->filter().empty()) return 0;
  return static_cast<int>(cursor_->filteredCount());
}

int DataSetRecordSource::recordCount() { return static_cast<int>(cursor_->recordCount()); }

bool DataSetRecordSource::first() {
  cursor_->first();
  return !cursor_->eof();
}

bool DataSetRecordSource::next() {
  cursor_->next();
  return !cursor_->eof();
}

bool DataSetRecordSource::hasField(const QString& name) { return table_->fieldIndex(name.toStdString()) >= 0; }

const xbase::Field& DataSetRecordSource::field(const QString& name) {
  for (const auto& [known, f] : fields_)
    if (known == name) return f;
  const std::string n = name.toStdString();
  // An unknown name is kept too, as an invalid field, so it is looked up once. The reference
  // returned holds only until another name is added.
  fields_.emplace_back(name, table_->fieldIndex(n) >= 0 ? table_->field(n) : xbase::Field());
  return fields_.back().second;
}

QString DataSetRecordSource::fieldText(const QString& name) {
  const xbase::Field& f = field(name);
  if (!f.valid()) return {};
  const std::string_view bytes = cursor_->view(f);
  return cp949::decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
