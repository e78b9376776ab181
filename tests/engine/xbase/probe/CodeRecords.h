#pragma once
// For the probe programs the engine tests run under a preload library: the records
// they append to a table of CODE C8 and NAME C10.

#include "engine/xbase/Cursor.h"

#include <cstdio>
#include <string>

namespace probe {

// Appends records first..last (CODE k<5 digits>, NAME n<number>) through `c`, each
// posted with unlockRecord().
inline void appendCodeRecords(xbase::Cursor& c, int first, int last) {
  for (int i = first; i <= last; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "k%05d", i);
    c.append();
    c.setString("CODE", code);
    c.setString("NAME", "n" + std::to_string(i));
    c.unlockRecord();
  }
}

}  // namespace probe
