#pragma once
// What the round trips of the staffing windows compare: a record's fields as the table
// stores them, byte for byte, before and after a save without a change; texts that fill
// a field to its last byte.

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace roundtrip {

using Opener = void (*)(const QString&, DataSet&, bool, bool);
using Bytes = std::map<QString, QByteArray>;

// Each field's bytes of the current record (the delete flag left out).
inline Bytes FieldBytesOf(DataSet& t) {
  Bytes out;
  const std::string record = t.cursor().recordBytes();
  std::size_t at = 1;
  for (const xbase::FieldDef& f : t.table().fields()) {
    out[QString::fromStdString(f.name)] = QByteArray(record.data() + at, qsizetype(f.width));
    at += std::size_t(f.width);
  }
  return out;
}

// The fields of the live record whose `field` holds exactly `stored`; empty when none.
inline Bytes StoredRecord(Opener open, const QString& folder, const char* field, const QString& stored) {
  DataSet t;
  open(folder, t, false, false);
  xbase::Cursor& c = t.cursor();
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next())
    if (t.text(field) == stored) return FieldBytesOf(t);
  return {};
}

// "FIELD 'before' -> 'after'" for each field that differs, apart from those a save sets.
inline QStringList Changed(const Bytes& before, const Bytes& after, const QStringList& setBySave) {
  QStringList out;
  for (const auto& [name, bytes] : before) {
    if (setBySave.contains(name)) continue;
    const auto it = after.find(name);
    const QByteArray now = it == after.end() ? QByteArray("(missing)") : it->second;
    if (now != bytes)
      out << QStringLiteral("%1 '%2' -> '%3'").arg(name, cp949::decode(bytes), cp949::decode(now));
  }
  return out;
}

// Korean text of exactly `bytes` CP949 bytes: the syllables repeated, a final blank
// when the width is odd.
inline QString FullWidth(const QString& syllables, int bytes) {
  QString out;
  for (int i = 0; cp949::byteLength(out) + 2 <= bytes; ++i) out += syllables.at(i % syllables.size());
  if (cp949::byteLength(out) < bytes) out += QLatin1Char(' ');
  return out;
}

// The block every customer master (member, site, team) ends with, each field filled:
// flags, old search texts (a save makes them again), the address before its form
// changed, marks.
inline std::vector<std::pair<const char*, QString>> MasterBlock() {
  return {{"KVM39", QStringLiteral("2")},
          {"KVM49", QStringLiteral("1")},
          {"KVM55", QStringLiteral("예전검색글")},
          {"KVM66", QStringLiteral("예전주소검색")},
          {"KVM80", QStringLiteral("N")},
          {"KVM81", QStringLiteral("100-100")},
          {"KVM82", FullWidth(QStringLiteral("예전주소"), 40)},
          {"KVM83", FullWidth(QStringLiteral("예전상세"), 50)},
          {"KVM98", QStringLiteral("AB12")},
          {"KVM99", QStringLiteral("1234")}};
}

}  // namespace roundtrip
