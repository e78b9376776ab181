/*
 * Reads the class and team tables into plain vectors and looks entries up in them. The three class
 * loaders share readClasses and differ in opener, row type and limit; teams have their own loop.
 * The Find functions work on the loaded vectors alone and return copies, so no table has to be
 * open for them.
 */
#include "staffing/orders/ClassTables.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"

namespace {

// The range is tested before the cast, since a double outside quint32 would not survive it: -1
// gives the fallback, 4294967295 still passes.
quint32 colourOf(const xbase::Cursor& c, const char* field, quint32 fallback) {
  const double v = c.getNumber(field);
  if (v < 0 || v > 4294967295.0) return fallback;
  return quint32(qint64(v));
}

// A negative limit reads to the end of the table, and 0 gives an empty list.
template <class Row>
std::vector<Row> readClasses(const QString& folder, void (*open)(const QString&, DataSet&, bool, bool), bool named,
                             int limit) {
  DataSet table;
  open(folder, table, false, false);
  std::vector<Row> rows;
  xbase::Cursor& c = table.cursor();
  c.setOrder("SEQ");
  for (c.first(); !c.eof() && (limit < 0 || int(rows.size()) < limit); c.next()) {
    Row r;
    r.CODE = table.trimmed("CODE");
    // TAreaTable has no BIGO; the requires test drops the assignment at compile time, so one
    // template serves both row types.
    if constexpr (requires { r.BIGO; }) {
      if (named) r.BIGO = table.trimmed("BIGO");
    }
    r.FCOLOR = colourOf(c, "FCOLOR", 0);
    r.COLOR = colourOf(c, "COLOR", kClassFallbackColour);
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

std::vector<TAreaTable> LoadAreaClasses(const QString& folder) {
  return readClasses<TAreaTable>(folder, OpenAreaTable, false, -1);
}

std::vector<TAgeTable> LoadAgeClasses(const QString& folder, int limit) {
  return readClasses<TAgeTable>(folder, OpenAgeClassTable, true, limit);
}

std::vector<TTukTable> LoadSkillClasses(const QString& folder) {
  return readClasses<TTukTable>(folder, OpenSkillTable, true, -1);
}

std::vector<TTeamTable> LoadTeamClasses(const QString& folder) {
  DataSet table;
  OpenTeamTable(folder, table, false, false);
  std::vector<TTeamTable> rows;
  xbase::Cursor& c = table.cursor();
  c.setOrder("PJT02");
  for (c.first(); !c.eof(); c.next()) rows.push_back({table.trimmed("PJT02"), table.trimmed("PJT41")});
  return rows;
}

TAreaTable FindAreaClass(const std::vector<TAreaTable>& areas, const QString& code, int among) {
  const QString key = code.trimmed();
  if (!key.isEmpty()) {
    // The smaller of the two counts keeps the loop inside the list: with 3 areas and among 10, 3
    // are searched.
    const std::size_t n = among < 0 ? areas.size() : std::min(areas.size(), std::size_t(among));
    for (std::size_t i = 0; i < n; ++i)
      if (areas[i].CODE == key) return areas[i];
  }
  return TAreaTable{};
}

TAgeTable FindClassByName(const std::vector<TAgeTable>& classes, const QString& name) {
  const QString key = name.trimmed();
  // A blank name stops here, as it would otherwise match a class whose BIGO is blank. Among equal
  // names the first in list order wins.
  if (!key.isEmpty())
    for (const TAgeTable& c : classes)
      if (c.BIGO == key) return c;
  return TAgeTable{};
}
