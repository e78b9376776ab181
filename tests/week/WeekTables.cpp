/*
 * Loads a table from disk into plain Row copies and checks those copies, so that nothing after
 * ReadRows touches the file. The lookups and checks go through Row by field name, and each check
 * reports a single result to Checks, with the offending records listed in its detail text.
 */
#include "tests/week/WeekTables.h"

#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/week/WeekChecks.h"

#include <QFile>
#include <QSet>

namespace week {

QString Row::operator[](const char* name) const {
  // A name the table lacks reads like a blank field, so both checks below pass over it.
  auto it = fields.find(QByteArray(name));
  return it == fields.end() ? QString() : it->second;
}

std::vector<Row> ReadRows(const QString& dataFolder, const QString& table) {
  std::vector<Row> rows;
  const QString path = paths::resolvePath(dataFolder, table);
  if (!QFile::exists(path)) return rows;
  auto t = xbase::Table::open(QFile::encodeName(path).toStdString(), xbase::OpenMode::Shared, 10000);
  xbase::Cursor c(t);
  c.setOrder(0);
  const std::vector<xbase::FieldDef>& defs = t->fields();
  std::vector<xbase::Field> handles;
  // Handles are looked up once, in the order of defs, so index i means the same field in both.
  for (const xbase::FieldDef& d : defs) handles.push_back(t->field(d.name));
  for (c.first(); !c.eof(); c.next()) {
    Row r;
    r.recno = c.recno();
    for (std::size_t i = 0; i < defs.size(); ++i) {
      const std::string bytes =
          defs[i].type == xbase::FieldType::Memo ? c.getMemo(handles[i]) : c.getString(handles[i]);
      r.fields[QByteArray::fromStdString(defs[i].name)] =
          cp949::decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<Row> RowsWhere(const std::vector<Row>& rows, const char* name, const QString& value) {
  std::vector<Row> out;
  for (const Row& r : rows)
    if (r.trimmed(name) == value.trimmed()) out.push_back(r);
  return out;
}

// Trimming first makes the result the same for "12" and " 12". Text longer than width comes back
// uncut.
QString Stored(const QString& text, int width) { return text.trimmed().rightJustified(width, QLatin1Char(' ')); }

QString Digits(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
  return out;
}

void CheckUnique(Checks& checks, const QString& window, const std::vector<Row>& rows, const char* field) {
  // Keyed by the trimmed value, so "12" and "  12" count as the same number.
  std::map<QString, std::vector<std::uint32_t>> seen;
  for (const Row& r : rows)
    if (!r.trimmed(field).isEmpty()) seen[r.trimmed(field)].push_back(r.recno);
  QStringList twice;
  for (const auto& [value, recnos] : seen)
    if (recnos.size() > 1) {
      QStringList at;
      for (std::uint32_t n : recnos) at << QString::number(n);
      // Both arguments go in with one call, so a "%2" inside a stored value is not replaced.
      twice << QStringLiteral("\"%1\" in records %2").arg(value, at.join(QLatin1Char(',')));
    }
  checks.that(window, QString::fromLatin1(field) + QStringLiteral(" 중복 없음"), twice.isEmpty(),
              QStringLiteral("stored twice: ") + twice.join(QStringLiteral("; ")));
}

void CheckRightAligned(Checks& checks, const QString& window, const std::vector<Row>& rows, const char* field) {
  QStringList wrong;
  for (const Row& r : rows) {
    // Taken untrimmed, because the trailing blank is what is being tested: "  12" passes, "12  "
    // is reported.
    const QString v = r[field];
    if (v.trimmed().isEmpty()) continue;
    if (v.endsWith(QLatin1Char(' ')))
      wrong << QStringLiteral("record %1 \"%2\"").arg(r.recno).arg(v);
  }
  checks.that(window, QString::fromLatin1(field) + QStringLiteral(" 오른쪽 정렬"), wrong.isEmpty(),
              QStringLiteral("not right-aligned: ") + wrong.join(QStringLiteral("; ")));
}

}  // namespace week
