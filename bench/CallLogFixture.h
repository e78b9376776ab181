#pragma once
// A call log of n calls for the benchmarks: a few hundred calls a day, written
// through the engine before the index exists (the opener builds the tags on the
// first open, as on a first start).

#include "core/data/TableCatalog.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QDate>
#include <QFile>
#include <QString>

#include <cstdio>

// The calls go into the table of def (the current log by default). Every
// memberEvery-th call (0: none) is a call of member 12 ("        12", kind "P"); of
// the others, two in three are calls of one of several thousand other members and
// one in three of nobody known, so the CIDSERI tag looks like a real office's.
inline void fillCallLog(const QString& folder, int n, const xbase::TableDef& def = catalog::callLogTable(),
                        int memberEvery = 0) {
  auto table = xbase::Table::create(QFile::encodeName(folder + "/" + QString::fromStdString(def.fileName)).toStdString(),
                                    def.fields);
  xbase::Cursor c(table);
  const QDate start(2016, 1, 1);
  for (int i = 0; i < n; ++i) {
    c.append();
    const int day = i / 300, minute = (i % 300) * 4 + 60;
    c.setString("CIDDATE", start.addDays(day).toString("yyyy.MM.dd").toStdString());
    char time[8], tele[24], serial[32], customer[16];
    std::snprintf(time, sizeof time, "%02d:%02d", minute / 60 % 24, minute % 60);
    std::snprintf(tele, sizeof tele, "010-%04d-%04d", i / 10000 % 10000, i % 10000);
    std::snprintf(serial, sizeof serial, "b%09d", i);
    c.setString("CIDTIME", time);
    c.setString("CIDTELE", tele);
    c.setString("CIDDATA", tele);
    c.setString("CIDLINE", "LINE1");
    c.setString("CIDSTAT", "T");
    c.setString("CIDSNUM", serial);
    if (memberEvery > 0 && i % memberEvery == memberEvery / 2) {
      c.setString("CIDSERI", "        12");
      c.setString("CIDMODE", "P");
    } else if (memberEvery > 0 && i % 3 != 0) {
      std::snprintf(customer, sizeof customer, "%10d", 100 + i % 7919);
      c.setString("CIDSERI", customer);
      c.setString("CIDMODE", "P");
    } else {
      c.setString("CIDMODE", "N");
    }
    c.unlockRecord();
  }
}
