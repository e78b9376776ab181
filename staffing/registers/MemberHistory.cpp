#include "staffing/registers/MemberHistory.h"

#include "core/lib/Cp949.h"
#include "staffing/registers/CascadeDelete.h"

#include <algorithm>
#include <string>
#include <utility>

std::vector<std::uint32_t> MemberHistoryRows(DataSet& history, const QString& memberNumber) {
  std::vector<std::uint32_t> rows;
  const QString number = CascadeNumberKey(memberNumber);
  if (number.isEmpty()) return rows;
  const QByteArray key = cp949::encode(number);
  const std::string k(key.constData(), std::size_t(key.size()));

  history.table();  // throws when the DataSet is closed
  xbase::Cursor c(history.sharedTable());
  c.setOrder("PJPS02");
  c.setScope(k, k);
  std::vector<std::pair<std::string, std::uint32_t>> found;
  for (c.first(); !c.eof(); c.next()) {
    // The scope compares the key's prefix: the whole field must still be the number.
    if (c.getString("PJPS02") != k) continue;
    found.emplace_back(c.getString("PJPS01"), c.recno());
  }
  std::sort(found.begin(), found.end());
  rows.reserve(found.size());
  for (const auto& f : found) rows.push_back(f.second);
  return rows;
}
