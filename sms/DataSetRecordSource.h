#pragma once
// The records of a group send read from a table as its window shows it: the
// DataSet's filter and order, through a cursor of its own, so the window's record
// does not move while the recipient list is built.
//
//   DataSetRecordSource source(members);   // members: the register's DataSet
//   TxSMS job;  job.Mode = "A";  job.SourceTable = &source;  job.Phone1 = "PJP07"; ...
//
// The source must not outlive the DataSet's table (it holds the table open).

#include "engine/xbase/Table.h"
#include "sms/SmsRecordSource.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class DataSet;
namespace xbase {
class Cursor;
}  // namespace xbase

class DataSetRecordSource : public SmsRecordSource {
 public:
  // Copies the DataSet's current order and filter. Throws xbase::Error when the
  // DataSet is closed.
  explicit DataSetRecordSource(DataSet& data);
  ~DataSetRecordSource() override;

  int activeCount() override;
  int recordCount() override;
  bool first() override;
  bool next() override;
  bool hasField(const QString& name) override;
  QString fieldText(const QString& name) override;

 private:
  // The field of a name, resolved once (an invalid handle: no such field).
  const xbase::Field& field(const QString& name);

  std::shared_ptr<xbase::Table> table_;
  std::unique_ptr<xbase::Cursor> cursor_;
  std::vector<std::pair<QString, xbase::Field>> fields_;
};
