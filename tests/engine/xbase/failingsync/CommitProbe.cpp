// commit_probe TABLE: appends one record to TABLE (a CODE field) at full commit and
// commits it. Prints "committed", or the engine error as "<kind> <message>".
// Run under the failing-sync library, the commit must not be reported as done.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  try {
    auto t = xbase::Table::open(argv[1], xbase::OpenMode::Shared);
    t->setCommitLevel(xbase::CommitLevel::Full);
    xbase::Cursor c(t);
    c.append();
    c.setString("CODE", "probe");
    c.commit();
    std::printf("committed\n");
    return 0;
  } catch (const xbase::Error& e) {
    const bool io = e.kind() == xbase::Error::Kind::Io;
    std::printf("%s %s\n", io ? "Io" : "other", e.what());
    return io ? 1 : 3;
  }
}
