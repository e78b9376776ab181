// etax_probe send FOLDER URL
//   Sends the pending tax documents of the data folder to the electronic tax-invoice
//   service at URL (supplier 1234567890, every line in detail) and prints
//   "done failed skipped".

#include "billing/etax/ETaxExchange.h"
#include "core/data/TableOpeners.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4 || args[1] != QLatin1String("send")) {
    std::fprintf(stderr, "usage: etax_probe send FOLDER URL\n");
    return 2;
  }
  try {
    DataSet header, lines;
    OpenTaxTable(args[2], header, true);
    OpenTaxItemTable(args[2], lines, true);
    lines.cursor().setOrder("KVTAXB01");
    SoapETaxService service(args[3], std::make_shared<CurlHttpFormClient>());
    ETaxExchange x(service, nullptr, args[2] + "/DOC");
    x.account.NO = "1234567890";
    x.account.ID = "office";
    x.settings[TSGSet::SGS_DETOK] = "Y";
    const ETaxRunResult r = x.SendPending(header, lines, PendingFilter({}, 0, {}, 0));
    if (r.stopped) std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
    std::printf("%d %d %d\n", r.done, r.failed, r.skipped);
    return r.stopped ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
