// number_change_probe FOLDER RECNO OLD NEW START_MS PAUSE_MS
//   Waits until the clock reaches START_MS (milliseconds since the epoch), then changes
//   the site number of record RECNO of PJS.DBF from OLD to NEW through
//   ApplyNumberChange, pausing PAUSE_MS between the check that NEW is free and its
//   write. Prints "changed" or "refused: <message>". Exit 0 when it ran.

#include "core/data/NumberChange.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 7) {
    std::fprintf(stderr, "usage: number_change_probe FOLDER RECNO OLD NEW START_MS PAUSE_MS\n");
    return 2;
  }
  try {
    DataSet sites, events;
    OpenSiteTable(args[1], sites, false, false);
    OpenEventLogTable(args[1], events, false, false);
    TLibProcChange p;
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = QStringLiteral("KVM05");
    const int pause = args[6].toInt();
    numberchange::afterCheck = [pause] { QThread::msleep(static_cast<unsigned long>(pause)); };
    const qint64 start = args[5].toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < start) QThread::msleep(1);
    const NumberChangeResult r = ApplyNumberChange(p, {args[2].toUInt(), ManagementNumber(args[3]), {}, args[4], {}});
    if (r.outcome == NumberChangeOutcome::Changed)
      std::printf("changed\n");
    else
      std::printf("refused: %s\n", r.message.toUtf8().constData());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
