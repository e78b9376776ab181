// Starts like the program does: take the lock or hand over and leave.
//   single_instance_probe PROGRAM_FOLDER [LISTEN_DELAY_MS [HANDOVERS]]
// Prints "primary" (then "handover" for each hand-over received; quits after
// HANDOVERS of them, default 1) or "secondary delivered" / "secondary undelivered"
// and exits 0.
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) return 2;
  QTextStream out(stdout);
  SingleInstance instance(args.at(1));
  if (!instance.acquire()) {
    const bool delivered = instance.handOver(5000);
    out << (delivered ? "secondary delivered" : "secondary undelivered") << Qt::endl;
    return 0;
  }
  out << "primary" << Qt::endl;
  const int listenDelay = args.size() > 2 ? args.at(2).toInt() : 0;
  int remaining = args.size() > 3 ? args.at(3).toInt() : 1;
  QObject::connect(&instance, &SingleInstance::handOverReceived, &app, [&] {
    out << "handover" << Qt::endl;
    if (--remaining <= 0) QTimer::singleShot(0, &app, &QCoreApplication::quit);
  });
  QTimer::singleShot(listenDelay, &app, [&] {
    if (!instance.listen()) {
      out << "listen failed" << Qt::endl;
      app.exit(3);
    }
  });
  QTimer::singleShot(20000, &app, [&] { app.exit(4); });  // never hang a test run
  return app.exec();
}
