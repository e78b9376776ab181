#pragma once
// The block every customer master (member, site, team) ends with, each field filled:
// flags, old search texts (a save makes them again), the address before its form
// changed, marks.

#include "tests/StoredRecord.h"

#include <QString>

#include <utility>
#include <vector>

namespace masterblock {

inline std::vector<std::pair<const char*, QString>> Filled() {
  using storedrecord::fullWidth;
  return {{"KVM39", QStringLiteral("2")},
          {"KVM49", QStringLiteral("1")},
          {"KVM55", QStringLiteral("예전검색글")},
          {"KVM66", QStringLiteral("예전주소검색")},
          {"KVM80", QStringLiteral("N")},
          {"KVM81", QStringLiteral("100-100")},
          {"KVM82", fullWidth(QStringLiteral("예전주소"), 40)},
          {"KVM83", fullWidth(QStringLiteral("예전상세"), 50)},
          {"KVM98", QStringLiteral("AB12")},
          {"KVM99", QStringLiteral("1234")}};
}

}  // namespace masterblock
