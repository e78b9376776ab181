/*
 * Collects the record numbers a filter lets through and puts them in the order of an index tag,
 * computing the keys itself. The keys lie end to end in one buffer, key i starting at i * width.
 * Sorting moves only positions into that buffer, which are turned back into record numbers at the
 * end. An order that names no tag gives record order.
 */
#include "frontdesk/consultation/ViewRows.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/KeyMaker.h"
#include "engine/xbase/Table.h"

#include <algorithm>
#include <cstring>
#include <numeric>

std::vector<quint32> CollectViewRows(const std::shared_ptr<xbase::Table>& table, int order, const std::string& filter) {
  std::vector<quint32> recnos;
  if (!table) return recnos;
  // A cursor of its own, so the caller's position, order and filter stay as they are.
  xbase::Cursor c(table);
  c.setOrder(0);
  if (!filter.empty()) c.setFilter(filter);

  const std::vector<xbase::TagDef> tags = table->tags();
  std::unique_ptr<xbase::KeyMaker> keys;
  bool unique = false;
  // Orders count from 1, tags from 0: order 3 uses tags[2].
  if (order > 0 && order <= int(tags.size())) {
    const std::vector<xbase::FieldDef>& fields = table->fields();
    keys = std::make_unique<xbase::KeyMaker>(tags[std::size_t(order - 1)].expression, fields,
                                             xbase::fieldOffsets(fields), xbase::recordLength(fields));
    unique = tags[std::size_t(order - 1)].unique;
  }
  const std::size_t width = keys ? std::size_t(keys->width()) : 0;
  std::vector<unsigned char> keyBytes;
  recnos.reserve(table->recordCount());
  if (keys) keyBytes.reserve(std::size_t(table->recordCount()) * width);

  for (c.first(); !c.eof(); c.next()) {
    const quint32 r = c.recno();
    if (keys) {
      const std::string rec = c.recordBytes();
      const std::size_t at = keyBytes.size();
      // Growing may move the buffer, so the key's address is taken afterwards. With a width of 10,
      // the third key fills bytes 20 to 29.
      keyBytes.resize(at + width);
      keys->make(reinterpret_cast<const unsigned char*>(rec.data()), rec.size(), r, keyBytes.data() + at);
    }
    recnos.push_back(r);
  }
  if (!keys || recnos.size() < 2) return recnos;

  // Rows in record order are often in key order already (entries are added as they
  // happen); only a list out of order is sorted.
  const unsigned char* k = keyBytes.data();
  // Equal keys fall back to the position, which is record order; std::sort alone would not keep
  // it.
  auto less = [k, width](std::size_t a, std::size_t b) {
    const int d = std::memcmp(k + a * width, k + b * width, width);
    return d != 0 ? d < 0 : a < b;
  };
  std::vector<std::uint32_t> index(recnos.size());
  std::iota(index.begin(), index.end(), 0u);
  bool sorted = true;
  for (std::size_t i = 1; i < index.size() && sorted; ++i) sorted = !less(i, i - 1);
  if (!sorted) std::sort(index.begin(), index.end(), less);

  std::vector<quint32> rows;
  rows.reserve(recnos.size());
  // Equal keys are neighbours by now, lowest record number first. If records 4, 9 and 12 share a
  // key under a unique tag, 9 and 12 each match the one before and only 4 stays.
  for (std::size_t i = 0; i < index.size(); ++i) {
    // A unique tag holds one entry per key: the first record with it.
    if (unique && i > 0 && std::memcmp(k + index[i] * width, k + index[i - 1] * width, width) == 0) continue;
    rows.push_back(recnos[index[i]]);
  }
  return rows;
}
