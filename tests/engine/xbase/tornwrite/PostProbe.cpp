// post_probe TABLE FIRST LAST normal|full: appends records FIRST..LAST to TABLE (a
// CODE C8 and a NAME C10 field: CODE k<5 digits>, NAME n<number>) at that commit
// level, each posted with unlockRecord(). Prints "posted" when all were; the engine
// error as "error <message>" (exit 1).
// Run under the torn-write library, it dies in the middle of the post it names.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/engine/xbase/probe/CodeRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  try {
    auto t = xbase::Table::open(argv[1], xbase::OpenMode::Shared);
    t->setCommitLevel(std::strcmp(argv[4], "full") == 0 ? xbase::CommitLevel::Full : xbase::CommitLevel::Normal);
    xbase::Cursor c(t);
    probe::appendCodeRecords(c, std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("posted\n");
    return 0;
  } catch (const xbase::Error& e) {
    std::printf("error %s\n", e.what());
    return 1;
  }
}
