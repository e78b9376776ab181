#pragma once
// The tables as they are on disk, read apart from any window: every visible record
// (deleted ones left out) with its fields as stored (blanks kept, CP949 decoded) and
// its memos. And the checks every table of the week must pass: numbers unique and
// stored in the table's own form.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace week {

class Checks;

struct Row {
  std::uint32_t recno = 0;
  std::map<QByteArray, QString> fields;  // by field name, as stored
  // The field as stored ("" when the table has no such field).
  QString operator[](const char* name) const;
  QString trimmed(const char* name) const { return (*this)[name].trimmed(); }
};

// Every visible record of a table of the data folder (a Windows-style relative path:
// "PJP.DBF", "BILL\\B202603.DBF"); empty when the file is missing.
std::vector<Row> ReadRows(const QString& dataFolder, const QString& table);

// The rows whose field `name` holds `value` (compared trimmed).
std::vector<Row> RowsWhere(const std::vector<Row>& rows, const char* name, const QString& value);

// A number right-aligned in its field: `text` given as typed ("12") stored as the
// table stores numbers ("        12" in 10).
QString Stored(const QString& text, int width = 10);

// The digits of a text, nothing else ("" for a text without any).
QString Digits(const QString& text);

// No two visible records share the field's value (blank values aside).
void CheckUnique(Checks& checks, const QString& window, const std::vector<Row>& rows, const char* field);
// Every non-blank value of the field is a number right-aligned to the field's width
// (no blank after it), as the tables store numbers.
void CheckRightAligned(Checks& checks, const QString& window, const std::vector<Row>& rows, const char* field);

}  // namespace week
