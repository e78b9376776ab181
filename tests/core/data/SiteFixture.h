#pragma once
// A small data folder for the number-change and selection tests: the site table, the
// change log and two tables that refer to sites by number (a site's order history
// PJSS.DBF by PJSS02, orders PJD.DBF by PJD11), with a carrying-over callback that
// rewrites both all or nothing. LockHolder holds a byte-range lock from another process.

#include "core/data/DataSet.h"
#include "core/data/NumberChange.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/ByteLockHolder.h"
#include "tests/TempDir.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>
#include <vector>

namespace sitefixture {

inline QString num(const QString& n) { return ManagementNumber(n); }

inline void createTables(const QString& folder) {
  for (const char* name : {"PJS.DBF", "KVEVENT.DBF", "PJSS.DBF", "PJD.DBF"}) {
    const auto* entry = catalog::findTable(name);
    ASSERT_NE(entry, nullptr);
    xbase::Table::create(QDir(folder).filePath(name).toStdString(), entry->def.fields);
  }
}

// Appends a site (number right-aligned in 10) and returns its record number.
inline std::uint32_t addSite(DataSet& sites, const QString& number, const QString& name, const QString& mark = {},
                             const QString& dm = QStringLiteral("2")) {
  sites.cursor().append();
  sites.setText("KVM05", number.isEmpty() ? QString() : num(number));
  sites.setText("KVM01", name);
  sites.setText("KVM99", mark);
  sites.setText("KVM39", dm);
  sites.cursor().unlockRecord();
  sites.cursor().commit();
  return sites.cursor().recno();
}

inline void addRow(DataSet& table, const char* field, const QString& number) {
  table.cursor().append();
  table.setText(field, num(number));
  table.cursor().unlockRecord();
  table.cursor().commit();
}

// Records of the table whose field holds the number (whole field).
inline int rowsWith(const QString& folder, void (*open)(const QString&, DataSet&, bool, bool), const char* field,
                    const QString& number) {
  DataSet t;
  open(folder, t, false, false);
  t.cursor().setOrder(0);
  int n = 0;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
    if (t.text(field) == num(number)) ++n;
  return n;
}

// Site numbers in record order, trimmed.
inline QStringList siteNumbers(const QString& folder) {
  DataSet t;
  OpenSiteTable(folder, t, false, false);
  t.cursor().setOrder(0);
  QStringList out;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) out << t.trimmed("KVM05");
  return out;
}

// The change log as "KIND ACTION old new" lines (numbers trimmed).
inline QStringList eventLines(const QString& folder) {
  DataSet t;
  OpenEventLogTable(folder, t, false, false);
  t.cursor().setOrder(0);
  QStringList out;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
    out << QStringLiteral("%1 %2 %3 %4")
               .arg(t.trimmed("KVEVENT03"), t.trimmed("KVEVENT04"), t.trimmed("KVEVENT05"), t.trimmed("KVEVENT06"));
  return out;
}

// Carries a site-number change into PJSS and PJD: every row to change is locked first,
// then all are written; a lock that fails leaves both tables as they were.
class CarryOver {
 public:
  explicit CarryOver(QString folder, int lockTimeoutMs = 200) : folder_(std::move(folder)), timeout_(lockTimeoutMs) {}
  int calls = 0;

  CarryOverResult operator()(const QString& oldNumber, const QString& newNumber) {
    ++calls;
    DataSet history, orders;
    OpenSiteHistoryTable(folder_, history, false, false);
    OpenOrderTable(folder_, orders, false, false);
    struct Target {
      DataSet* t;
      const char* field;
      std::vector<std::uint32_t> rows;
    };
    std::vector<Target> targets = {{&history, "PJSS02", {}}, {&orders, "PJD11", {}}};
    for (Target& target : targets) {
      xbase::Cursor& c = target.t->cursor();
      c.setLockTimeout(timeout_);
      c.setOrder(0);
      for (c.first(); !c.eof(); c.next())
        if (target.t->text(target.field) == oldNumber) target.rows.push_back(c.recno());
    }
    // Lock through one cursor per row, so that every lock is held at once.
    std::vector<std::unique_ptr<xbase::Cursor>> held;
    for (Target& target : targets) {
      for (std::uint32_t row : target.rows) {
        auto c = std::make_unique<xbase::Cursor>(target.t->sharedTable());
        c->setLockTimeout(timeout_);
        c->go(row);
        try {
          c->lockRecord();
        } catch (const std::exception& e) {
          for (auto& h : held) h->unlockRecord();
          return CarryOverResult::failed(QStringLiteral("%1 %2번 줄이 잠겨 있습니다: %3")
                                             .arg(target.t->tableName())
                                             .arg(row)
                                             .arg(QString::fromUtf8(e.what())));
        }
        held.push_back(std::move(c));
      }
    }
    for (auto& c : held) {
      const char* field = c->table().fieldIndex("PJSS02") >= 0 ? "PJSS02" : "PJD11";
      const QByteArray bytes = newNumber.toLatin1();
      c->setString(field, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      c->unlockRecord();
      c->commit();
    }
    return CarryOverResult::done();
  }

 private:
  QString folder_;
  int timeout_;
};

// Holds a write lock on one byte of a file from another process until stopped.
using LockHolder = ByteLockHolder;

}  // namespace sitefixture
