#pragma once
// A data folder (standing as the program folder too) for the site and team
// registers: records written straight into PJS.DBF, PJT.DBF, PJSS.DBF, PJP.DBF and
// KVCIDT.DBF, and reading a record back by its number.

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace sitetest {

using Fields = std::initializer_list<std::pair<const char*, QString>>;

// Appends a record with these fields; returns its record number.
inline std::uint32_t AddRecord(DataSet& table, Fields fields) {
  xbase::Cursor& c = table.cursor();
  c.append();
  for (const auto& f : fields) table.setText(f.first, f.second);
  const std::uint32_t recno = c.recno();
  c.unlockRecord();
  c.commit();
  return recno;
}

inline void MakeFolder(const QString& folder) {
  const DataFolderReport r = CreateDataFolder(folder);
  if (!r.ok()) throw std::runtime_error(r.failed.join(QLatin1Char('\n')).toStdString());
}

inline QString Stored(const QString& number) { return number.rightJustified(10, QLatin1Char(' ')); }

// Every field of the live record with this number in the table's number field
// (empty when there is none).
inline QHash<QString, QString> ReadBack(void (*open)(const QString&, DataSet&, bool, bool), const QString& folder,
                                        const char* numberField, const QString& number) {
  DataSet t;
  open(folder, t, false, false);
  QHash<QString, QString> out;
  xbase::Cursor& c = t.cursor();
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next()) {
    if (t.text(numberField) != number) continue;
    for (const xbase::FieldDef& f : t.table().fields()) {
      const QString name = QString::fromStdString(f.name);
      out.insert(name, t.text(name.toLatin1().constData()));
    }
    break;
  }
  return out;
}

// Live records of a table.
inline int LiveCount(void (*open)(const QString&, DataSet&, bool, bool), const QString& folder) {
  DataSet t;
  open(folder, t, false, false);
  t.cursor().setOrder(0);
  int n = 0;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) ++n;
  return n;
}

}  // namespace sitetest
