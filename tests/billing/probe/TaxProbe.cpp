// tax_probe save FOLDER COUNT
//   Opens the tables, prints "ready" and waits for a line on standard input; then
//   saves COUNT new tax documents, each with the proposed number; a number another
//   process took meanwhile is answered as the editor's Yes (the next number is
//   proposed and the save repeated). Prints each number saved, one a line.
// tax_probe hold FOLDER KVTAX|KVTAXB RECNO
//   Locks record RECNO, prints "locked" and keeps the lock until standard input closes.
// tax_probe renumber FOLDER DIGITS
//   Widens the document numbers with both tables at full commit. Prints the
//   documents renumbered on the first line and the message after it; exits 0 when
//   the run completed, 3 otherwise.

#include "billing/tax/TaxDocumentStore.h"
#include "billing/tax/TaxRenumber.h"
#include "core/data/TableOpeners.h"
#include "tests/billing/TaxFixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int save(const QString& folder, int count) {
  DataSet header, lines;
  OpenTaxTable(folder, header, true);
  OpenTaxItemTable(folder, lines, true);
  std::printf("ready\n");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  for (int i = 0; i < count; ++i) {
    TaxDocumentInput in = taxtest::NewDocument(taxdoc::ProposeNumber(header), {taxtest::Row(QStringLiteral("품목"), 100, 1)});
    TaxStoreResult r;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      r = taxdoc::SaveDocument(header, lines, in);
      if (r.outcome != TaxStoreOutcome::NumberTaken) break;
      in.number = taxdoc::ProposeNumber(header);
    }
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
      return 1;
    }
    std::printf("%s\n", r.storedNumber.trimmed().toUtf8().constData());
    std::fflush(stdout);
  }
  return 0;
}

int hold(const QString& folder, const QString& table, int recno) {
  DataSet ds;
  if (table == QLatin1String("KVTAX")) OpenTaxTable(folder, ds, false);
  else if (table == QLatin1String("KVTAXB")) OpenTaxItemTable(folder, ds, false);
  else return 2;
  ds.cursor().go(std::uint32_t(recno));
  ds.cursor().lockRecord();
  std::printf("locked\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  ds.cursor().unlockRecord();
  return 0;
}

int renumber(const QString& folder, int digits) {
  DataSet header, lines;
  OpenTaxTable(folder, header, true);
  OpenTaxItemTable(folder, lines, true);
  const TaxRenumberResult r = taxdoc::RenumberDocuments(header, lines, digits);
  std::printf("%d\n%s\n", r.renumbered, r.message.toUtf8().constData());
  std::fflush(stdout);
  return r.ok() ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  try {
    if (args.size() == 4 && args[1] == QLatin1String("save")) return save(args[2], args[3].toInt());
    if (args.size() == 5 && args[1] == QLatin1String("hold")) return hold(args[2], args[3], args[4].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("renumber")) return renumber(args[2], args[3].toInt());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: tax_probe save FOLDER COUNT | hold FOLDER KVTAX|KVTAXB RECNO | renumber FOLDER DIGITS\n");
  return 2;
}
