#pragma once
// A program folder that is also the data folder, with an empty KVFRONT.DBF made from
// the catalogue, a fixed clock (2026.03.05 10:20:30, a Thursday) and a scripted
// prompter; with the register window for the tests that open it. For the tests of the
// consultation register, its dialogs and prints.

#include "core/data/DataSet.h"
#include "frontdesk/consultation/KVFront.h"
#include "core/data/SearchText.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// One consultation as a test writes it: fields by number (1 ... 16, 77), the memo.
struct Consult {
  std::map<int, QString> fields;
  QString memo;
};

// A folder of its own under the test's temporary folder; SetUp() makes a new one, so
// a test may run several fresh offices one after another.
struct OfficeFolder {
  QString dir;
  QString path() const { return dir; }
  QString file(const QString& rel) const { return dir + QLatin1Char('/') + rel; }
  void write(const QString& rel, const QByteArray& bytes) const { writeTestFile(file(rel), bytes); }
  QByteArray read(const QString& rel) const { return readTestFile(file(rel)); }
};

class ConsultationTest : public ::testing::Test {
 public:
  TempDir base;
  int offices = 0;
  OfficeFolder home;
  FixedClock* clock = nullptr;
  ScriptedPrompter* prompts = nullptr;

  void SetUp() override {
    home.dir = base.file(QStringLiteral("office%1").arg(++offices));
    QDir().mkpath(home.dir);
    paths::setProgramFolder(home.path());
    makeTable(home.path());
    auto c = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)), 7);
    clock = c.get();
    appclock::install(std::move(c));
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));
  }
  void TearDown() override {
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  static void makeTable(const QString& folder) {
    const QString path = folder + QStringLiteral("/KVFRONT.DBF");
    if (!QFile::exists(path))
      xbase::Table::create(QFile::encodeName(path).toStdString(), catalog::consultationTable().fields);
  }

  static QString fieldName(int n) { return QStringLiteral("KVFRONT%1").arg(n, 2, 10, QLatin1Char('0')); }

  // Appends entries through a DataSet of the test's own; returns the record numbers.
  static std::vector<quint32> addTo(const QString& folder, const std::vector<Consult>& entries) {
    DataSet t;
    OpenConsultationTable(folder, t, false);
    std::vector<quint32> recnos;
    for (const Consult& e : entries) {
      xbase::Cursor& c = t.cursor();
      c.append();
      for (const auto& [n, v] : e.fields) t.setText(fieldName(n).toLatin1().constData(), v);
      auto field = [&e](int n) {
        const auto it = e.fields.find(n);
        return it == e.fields.end() ? QString() : it->second;
      };
      t.setText("KVFRONT65", ConsultationSearchText(field(4), field(6), field(5), field(12)));
      if (!e.memo.isEmpty()) c.setMemo("KVFRONT88", cp949::encode(e.memo).toStdString());
      c.commit();
      c.unlockRecord();
      recnos.push_back(c.recno());
    }
    return recnos;
  }
  std::vector<quint32> add(const std::vector<Consult>& entries) { return addTo(home.path(), entries); }

  // A simple entry: date, time, consultant, customer information.
  static Consult entry(const QString& date, const QString& time, const QString& consultant, const QString& info,
                       const QString& status = {}) {
    Consult c;
    c.fields = {{1, date}, {2, time}, {3, consultant}, {4, info}, {77, status}};
    return c;
  }

  // A field of a record, trimmed (memo for 88).
  QString field(quint32 recno, int n) {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    t.cursor().go(recno);
    if (n == 88) return cp949::decode(QByteArray::fromStdString(t.cursor().getMemo("KVFRONT88")));
    return t.trimmed(fieldName(n).toLatin1().constData());
  }
  bool deleted(quint32 recno) {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    t.cursor().go(recno);
    return t.cursor().deleted();
  }
  quint32 records() {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    return t.table().recordCount();
  }
  // Visible entries (deleted ones left out).
  int visible() {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    t.cursor().setOrder(0);
    return int(t.cursor().filteredCount());
  }

  // A line of <program>\LOG\<file> (CP949, CRLF), given as UTF-8.
  void writeIni(const QString& file, const QString& text) { home.write("LOG/" + file, cp949::encode(text)); }
  QString readIni(const QString& file) { return cp949::decode(home.read("LOG/" + file)); }
};

// The register window on the fixture's folder, shown by open() (again: a new window in
// place of the old one, which goes without closing), closed and freed when the test ends.
class ConsultationWindowTest : public ConsultationTest {
 public:
  std::unique_ptr<TFormKVFront> w;

  void TearDown() override {
    if (w && w->isVisible()) w->close();
    w.reset();
    ConsultationTest::TearDown();
  }
  TFormKVFront& open() {
    w = std::make_unique<TFormKVFront>();
    w->show();
    QApplication::processEvents();
    return *w;
  }
};
