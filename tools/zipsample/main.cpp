// quorvela-zipsample PROGRAM [DATA]
// Writes the demo's post-code and province tables into PROGRAM/ZIPCODE, keyed on the
// members of the data folder DATA when it is given. Exit status: 0 done, 1 something
// could not be written, 2 wrong arguments.

#include "tools/zipsample/ZipSample.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.size() > 2 || args[0].startsWith('-')) {
    err << "usage: quorvela-zipsample PROGRAM [DATA]\n";
    return 2;
  }
  const QString program = QDir(args[0]).absolutePath();
  const QString data = args.size() == 2 ? QDir(args[1]).absolutePath() : QString();
  const ZipSampleReport r = WriteZipSample(program, data);
  for (const QString& line : r.created) out << "created  " << line << "\n";
  for (const QString& line : r.skipped) out << "exists   " << line << " (left as it is)\n";
  for (const QString& line : r.failed) err << "failed   " << line << "\n";
  return r.ok() ? 0 : 1;
}
