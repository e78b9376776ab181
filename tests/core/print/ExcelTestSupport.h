#pragma once
// Shared by the Excel export and import tests: a prompter that also records the file
// name proposed by a save dialog, a fixed clock and program folder, a small table,
// and a workbook read back by python3-openpyxl.

#include "core/data/DataSet.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace exceltest {

class RecordingPrompter : public ScriptedPrompter {
 public:
  QStringList proposed;
  QString saveFileName(const QString& caption, const QString& name, const QString& filter) override {
    proposed << name;
    return ScriptedPrompter::saveFileName(caption, name, filter);
  }
};

// Program folder in a temporary folder, a fixed "today", a recording prompter.
struct Environment {
  TempDir tmp;
  RecordingPrompter* prompter = nullptr;
  Environment() {
    paths::setProgramFolder(tmp.path());
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 12), QTime(10, 30))));
    auto p = std::make_unique<RecordingPrompter>();
    prompter = p.get();
    prompter::install(std::move(p));
  }
  ~Environment() {
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder(QString());
  }
};

// The consultation-like table of the tests: a name, a telephone number, a management
// number with leading zeros, an amount and a date.
inline std::shared_ptr<xbase::Table> makeTable(const QString& path, const QList<QStringList>& rows) {
  using xbase::FieldType;
  auto t = xbase::Table::create(path.toStdString(), {{"KVF01", FieldType::Character, 20, 0},
                                                     {"KVF02", FieldType::Character, 14, 0},
                                                     {"KVF03", FieldType::Character, 6, 0},
                                                     {"KVF04", FieldType::Numeric, 10, 0},
                                                     {"KVF05", FieldType::Date, 8, 0}});
  xbase::Cursor c(t);
  for (const QStringList& r : rows) {
    c.append();
    for (int i = 0; i < r.size() && i < 5; ++i) {
      const QByteArray bytes = cp949::encode(r[i]);
      const std::string name = "KVF0" + std::to_string(i + 1);
      if (i == 3) c.setNumber(name, r[i].toDouble());
      else c.setString(name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    c.post();
    c.unlockRecord();
  }
  return t;
}

// The active sheet as openpyxl reads it: per cell [value, data type, number format,
// left border style].
inline QJsonObject readWithOpenpyxl(const QString& path) {
  const char* script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
rows = [[[c.value, c.data_type, c.number_format, c.border.left.style] for c in row] for row in ws.iter_rows()]
print(json.dumps({"title": ws.title, "max_row": ws.max_row, "max_column": ws.max_column, "rows": rows}, ensure_ascii=False, default=str))
)";
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": " << p.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The cell values of an openpyxl reading as texts (null as "<none>").
inline QList<QStringList> values(const QJsonObject& sheet) {
  QList<QStringList> out;
  for (const QJsonValue& row : sheet.value(QStringLiteral("rows")).toArray()) {
    QStringList r;
    for (const QJsonValue& cell : row.toArray()) {
      const QJsonValue v = cell.toArray().at(0);
      r << (v.isNull() ? QStringLiteral("<none>") : v.isString() ? v.toString() : QString::number(v.toDouble()));
    }
    out << r;
  }
  return out;
}

inline QStringList texts(std::initializer_list<const char*> cells) {
  QStringList r;
  for (const char* c : cells) r << QString::fromUtf8(c);
  return r;
}

}  // namespace exceltest
