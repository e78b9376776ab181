// quorvela-datafolder DIR [--demo]
// Makes a data folder with every table the system opens (empty) and its folders;
// --demo adds a small sample office. Existing tables are reported and left alone.
// quorvela-datafolder DIR --clock-in [YYYY.MM.DD]
// Clocks in the members of the data folder DIR for the day given, or for the order
// desk's business day as the program in the program folder ($QUORVELA_HOME) sees
// it: one attendance row each, for those who have none that day.
// Exit status: 0 done, 1 something could not be made, 2 wrong arguments.

#include "core/lib/BusinessDay.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoAttendance.h"
#include "tools/datafolder/DemoFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QString folder;
  bool demo = false;
  bool clockIn = false;
  QString day;
  bool usage = false;
  for (const QString& a : app.arguments().mid(1)) {
    if (a == QLatin1String("--demo"))
      demo = true;
    else if (a == QLatin1String("--clock-in"))
      clockIn = true;
    else if (clockIn && day.isEmpty() && !folder.isEmpty() && !a.startsWith(QLatin1Char('-')))
      day = a;
    else if (a.startsWith(QLatin1Char('-')) || !folder.isEmpty())
      usage = true;
    else
      folder = a;
  }
  if (usage || folder.isEmpty() || (demo && clockIn) || (!day.isEmpty() && !IsBusinessDayText(day))) {
    err << "usage: quorvela-datafolder DIR [--demo]\n"
        << "       quorvela-datafolder DIR --clock-in [YYYY.MM.DD]\n";
    return 2;
  }
  folder = QDir(folder).absolutePath();

  if (clockIn) {
    if (day.isEmpty()) day = ReadBusinessDay();
    const ClockInReport r = ClockInMembers(folder, day);
    out << "clock-in " << day << ": " << r.added << " members clocked in, " << r.present
        << " had clocked in already\n";
    for (const QString& line : r.failed) err << "failed   " << line << "\n";
    return r.failed.isEmpty() ? 0 : 1;
  }

  const DataFolderReport report = CreateDataFolder(folder);
  for (const QString& name : report.created) out << "created  " << name << "\n";
  for (const QString& name : report.skipped) out << "exists   " << name << " (left as it is)\n";
  for (const QString& line : report.failed) err << "failed   " << line << "\n";

  bool ok = report.ok();
  if (demo) ok = AddDemoFolder(folder, report.created, !report.skipped.isEmpty(), out, err) && ok;
  out << "data folder: " << folder << "\n";
  return ok ? 0 : 1;
}
