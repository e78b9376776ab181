// unlock_probe TABLE FIRST LAST GO: holds the lock of record 1 of TABLE through one
// cursor while another appends records FIRST..LAST (CODE k<5 digits>, NAME n<number>),
// each posted with unlockRecord(). Prints "posted" when all were, or the engine error
// as "error <message>" (exit 1); then keeps the table open and the lock of record 1
// until the file GO exists, and exits.
// Run under the failing-unlock library, one of its unlocks is refused.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/engine/xbase/probe/CodeRecords.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  try {
    auto t = xbase::Table::open(argv[1], xbase::OpenMode::Shared);
    xbase::Cursor holder(t);
    holder.go(1);
    holder.lockRecord();
    xbase::Cursor c(t);
    probe::appendCodeRecords(c, std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("posted\n");
    std::fflush(stdout);
    while (access(argv[4], F_OK) != 0) usleep(10000);
    return 0;
  } catch (const xbase::Error& e) {
    std::printf("error %s\n", e.what());
    return 1;
  }
}
