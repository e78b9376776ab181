/*
 * Builds a data folder in-process, adds the sample office and its consultations, and then checks
 * the consultation table record by record. The steps depend on each other: the list of created
 * tables and the office's people are both passed to the step that writes the entries. While one
 * cursor walks the table, a second one repeats the search by number for the current entry.
 */
#include "core/data/DataSet.h"
#include "core/data/SearchText.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Expression.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoConsultations.h"
#include "tools/datafolder/DemoOffice.h"

#include <gtest/gtest.h>

namespace {

// The demo's consultations: entries a newcomer can search, with callers of the
// sample office found by their numbers through the search text the register builds.
TEST(DemoConsultations, EntriesOfTheSampleOfficeFoundByTheirCallersNumbers) {
  TempDir dir;
  paths::setProgramFolder(dir.path());
  const DataFolderReport made = CreateDataFolder(dir.path());
  const DemoReport office = AddDemoOffice(dir.path(), made.created);
  QStringList failed;
  const int written = AddDemoConsultations(dir.path(), made.created, office.people, &failed);
  EXPECT_TRUE(failed.isEmpty()) << failed.join("\n").toStdString();
  EXPECT_EQ(written, 36);
  // Not again into a register that was there before.
  EXPECT_EQ(AddDemoConsultations(dir.path(), {}, office.people, &failed), 0);

  DataSet t;
  OpenConsultationTable(dir.path(), t, false);
  int known = 0, finished = 0;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) {
    SCOPED_TRACE(t.trimmed("KVFRONT04").toStdString());
    EXPECT_TRUE(ParseDateText(t.trimmed("KVFRONT01")).has_value());
    // The stored search text must be what the register's own function builds from these four
    // fields, in this argument order and with the untrimmed values.
    EXPECT_EQ(t.trimmed("KVFRONT65"), ConsultationSearchText(t.text("KVFRONT04"), t.text("KVFRONT06"), t.text("KVFRONT05"),
                                                             t.text("KVFRONT12")));
    EXPECT_FALSE(t.cursor().getMemo("KVFRONT88").empty());
    if (t.trimmed("KVFRONT77") == QStringLiteral("완료")) {
      ++finished;
      EXPECT_FALSE(t.trimmed("KVFRONT09").isEmpty());
      // This compares texts, which gives date order only as long as both fields put the year first
      // and have fixed widths.
      EXPECT_GE(t.trimmed("KVFRONT07"), t.trimmed("KVFRONT01"));
    }
    const QString number = t.text("KVFRONT10");
    if (number.trimmed().isEmpty()) continue;
    ++known;
    // The caller's own number, typed without dashes, finds this entry.
    QString digits = t.trimmed("KVFRONT12") == QLatin1String("01") ? t.trimmed("KVFRONT05") : t.trimmed("KVFRONT12");
    // The number comes from KVFRONT05 when KVFRONT12 holds 01, otherwise from KVFRONT12 itself.
    // Without its dash, 123-4567 is searched as 1234567.
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char(' '));
    // A cursor of its own keeps the filter and the movement away from the outer walk. Both run
    // over the same table, so their record numbers can be compared.
    xbase::Cursor search(t.sharedTable());
    const QByteArray d = cp949::encode(digits);
    search.setFilter(xbase::literal(std::string_view(d.constData(), std::size_t(d.size()))) + " $ KVFRONT65");
    bool found = false;
    // Several entries may contain the same digits, so the search goes on to the end and asks
    // whether this very record is among the hits.
    for (search.first(); !search.eof(); search.next()) found = found || search.recno() == t.cursor().recno();
    EXPECT_TRUE(found) << digits.toStdString();
  }
  EXPECT_GT(known, 20);
  EXPECT_GT(finished, 8);
  EXPECT_LT(finished, 36);
  // Undoes the setting made at the start, so that it doesn't carry over into later tests of the
  // same process.
  paths::setProgramFolder({});
}

}  // namespace
