#include "staffing/registers/MemberHistory.h"

#include "core/data/FieldKey.h"
#include "core/lib/Cp949.h"
#include "staffing/registers/CascadeDelete.h"

#include <algorithm>
#include <string>
#include <utility>

std::vector<std::uint32_t> MemberHistoryRows(DataSet& history, const QString& memberNumber) {
  std::vector<std::uint32_t> rows;
  if (CascadeNumberKey(memberNumber).isEmpty()) return rows;

  history.table();  // throws when the DataSet is closed
  xbase::Cursor c(history.sharedTable());
  c.setOrder("PJPS02");
  std::vector<std::pair<std::string, std::uint32_t>> found;
  // The rows under the number right-aligned, and left-aligned as another DBF program
  // may have stored it.
  ForEachUnderKeys(c, NumberKeyForms(memberNumber), [&](const QByteArray& key) {
    // The scope compares the key's prefix: the whole field must still be the number.
    const std::string stored = c.getString("PJPS02");
    if (stored == std::string_view(key.constData(), std::size_t(key.size())))
      found.emplace_back(c.getString("PJPS01"), c.recno());
  });
  std::sort(found.begin(), found.end());
  rows.reserve(found.size());
  for (const auto& f : found) rows.push_back(f.second);
  return rows;
}
