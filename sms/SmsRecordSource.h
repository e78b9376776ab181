#pragma once
// The records of a group send: a table as shown (its filter and order).

#include <QString>

class SmsRecordSource {
 public:
  virtual ~SmsRecordSource() = default;
  virtual int activeCount() = 0;   // records the active filter selects (0: none active)
  virtual int recordCount() = 0;   // all records
  virtual bool first() = 0;        // false when there is none
  virtual bool next() = 0;         // false at the end
  virtual bool hasField(const QString& name) = 0;
  // The field's value as the table gives it, filled with blanks to the field's width.
  virtual QString fieldText(const QString& name) = 0;
};
