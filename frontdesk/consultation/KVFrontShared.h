#pragma once
// What the files of the consultation window (TFormKVFront) share: its settings key,
// the caption of its view mode and the guard of a working command. Only those files
// include it.

#include "frontdesk/consultation/KVFront.h"

#include <QString>

namespace kvfront {

inline const QString kKey = QStringLiteral("KVFrontx2");  // settings section, position key, grid layout
inline const QString kView = QStringLiteral("자료조회");

}  // namespace kvfront

// Held while a command works on the table: the 3-second check waits meanwhile.
class TFormKVFront::Command {
 public:
  explicit Command(TFormKVFront& w) : w_(w) { ++w_.commandDepth_; }
  ~Command() { --w_.commandDepth_; }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

 private:
  TFormKVFront& w_;
};
