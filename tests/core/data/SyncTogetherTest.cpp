#include "core/data/SyncTogether.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/IoCounters.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Every table given is synced once, also when there is just one or none, and what
// was written before is on the disk afterwards (read back through another opening).
TEST(SyncTogether, SyncsEveryTableGivenOnce) {
  TempDir dir;
  for (int n : {0, 1, 5}) {
    SCOPED_TRACE(n);
    std::vector<std::shared_ptr<xbase::Table>> tables;
    std::vector<xbase::Table*> given;
    for (int i = 0; i < n; ++i) {
      const std::string path = dir.file(QStringLiteral("S%1_%2.DBF").arg(n).arg(i)).toStdString();
      tables.push_back(xbase::Table::create(path, {{"CODE", xbase::FieldType::Character, 8, 0}}));
      xbase::Cursor c(tables.back());
      c.append();
      c.setString("CODE", "c" + std::to_string(i));
      c.unlockRecord();
      given.push_back(tables.back().get());
    }
    const xbase::IoCounts before = xbase::ioCounts();
    EXPECT_TRUE(SyncTogether(given).empty());
    const xbase::IoCounts d = xbase::ioCounts() - before;
    EXPECT_EQ(d.tableSyncs, std::uint64_t(n));
    tables.clear();
    for (int i = 0; i < n; ++i) {
      auto t = xbase::Table::open(dir.file(QStringLiteral("S%1_%2.DBF").arg(n).arg(i)).toStdString(),
                                  xbase::OpenMode::Shared);
      xbase::Cursor c(t);
      c.first();
      EXPECT_EQ(c.getTrimmed("CODE"), "c" + std::to_string(i));
    }
  }
}

}  // namespace
