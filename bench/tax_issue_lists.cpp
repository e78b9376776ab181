// The period issue list with each document's lines (TKVPrt53, lines found by a seek
// on the document number) over 50,000 documents of three lines each, printed to the
// text target, beside the same list without lines (TKVPrt51) over the same documents
// in the same run. Aim: under 3.5 times.
// TKVPrt53 writes each document's lines too, about four times the text of TKVPrt51,
// and seeks each document's lines: per byte written it costs no more than TKVPrt51.
//
// The case timed is the one a user meets: each list's first run in a process that has
// done nothing else with the tables. Each round runs in a fresh process
// (bench/FreshProcess.h), the two lists taken in turns; medians of the rounds in
// milliseconds. A second run in the round's process is printed beside.
//
//   bench_taxlists [--small]   (--small: 5,000 documents)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
#include "billing/tax/KVPrt5x.h"
#include "billing/tax/TaxTables.h"
#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using bench::medianMs;
using bench::cp;


void fill(const QString& folder, int n) {
  auto header = xbase::Table::create((folder + "/KVTAX.DBF").toStdString(), catalog::taxTable().fields);
  auto lines = xbase::Table::create((folder + "/KVTAXB.DBF").toStdString(), catalog::taxItemTable().fields);
  xbase::Cursor h(header), l(lines);
  for (int i = 1; i <= n; ++i) {
    const QString number = taxdoc::NumberKey(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    h.append();
    h.setString("KVTAX01", cp(number));
    h.setString("KVTAX02", cp(QStringLiteral("2025.%1.15").arg(1 + i % 12, 2, 10, QLatin1Char('0'))));
    h.setString("KVTAX04", cp(QStringLiteral("123-45-%1").arg(i % 100000, 5, 10, QLatin1Char('0'))));
    h.setString("KVTAX05", cp(QStringLiteral("한빛건설(주)")));
    h.setString("KVTAX21", cp(QStringLiteral("청구")));
    h.setNumber("KVTAX13", 30000);
    h.setNumber("KVTAX14", 3000);
    h.setNumber("KVTAX15", 33000);
    h.unlockRecord();
    for (int k = 1; k <= 3; ++k) {
      l.append();
      l.setString("KVTAXB01", cp(number));
      l.setString("KVTAXB02", cp(QString::number(k)));
      l.setString("KVTAXB04", cp(QStringLiteral("품목%1").arg(k)));
      l.setNumber("KVTAXB06", 10000);
      l.setNumber("KVTAXB07", 1);
      l.setNumber("KVTAXB08", 10000);
      l.setNumber("KVTAXB10", 1000);
      l.unlockRecord();
    }
  }
}

void writeForm(const QString& folder, const QString& name, const QStringList& lines) {
  QDir().mkpath(folder + "/sys");
  QFile f(folder + "/sys/" + name);
  f.open(QIODevice::WriteOnly);
  f.write(cp949::encode(lines.join("\r\n") + "\r\n"));
}

}  // namespace

// One round in a fresh process (see bench/FreshProcess.h): the list's first run to
// the text target, and a second; times in milliseconds, then the file's size.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(folder);
  prompter::install(std::make_unique<ScriptedPrompter>());
  const QString out = folder + "/out-" + QString::fromStdString(round.name) + ".txt";
  auto dialog = [out](int* calls) {
    return [out, calls](TxPrtOn& e, const QString&) {
      ++*calls;
      e.Target = *calls == 1 ? QStringLiteral("TXT") : QStringLiteral("EXIT");
      e.Range = QStringLiteral("처음부터");
      e.Copies = 1;
      e.LoopMenu = "N";
      e.TextFileName = out;
      e.MaxLines = 66;
      e.LastLine = 66;
      e.MaxChars = 136;
      e.PageHeight = 6744;
      e.PageWidth = 4676;
      return true;
    };
  };
  auto run = [&] {
    int calls = 0;
    const auto a = std::chrono::steady_clock::now();
    if (round.name == "51") {
      TKVPrt51 list;
      list.PrintDialog = dialog(&calls);
      list.Run("bench");
    } else {
      TKVPrt53 list;
      list.PrintDialog = dialog(&calls);
      list.Run("bench");
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  };
  const double first = run();
  bench::roundDone({first, run(), double(QFileInfo(out).size())});
  return 0;
}

int main(int argc, char** argv) {
  bench::headless();
  QApplication app(argc, argv);
  if (const auto code = bench::runRoundAsked(argc, argv, runRound)) return *code;
  prompter::install(std::make_unique<ScriptedPrompter>());
  const bool small = app.arguments().contains("--small");
  const int documents = small ? 5000 : 50000;
  const int rounds = 11;
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  fill(dir.path(), documents);
  { DataSet a, b; OpenTaxTable(dir.path(), a, false); OpenTaxItemTable(dir.path(), b, false); }  // tags
  const QStringList head = {"P .PG", ".DATE", "", ".TITLE", "", ""};
  writeForm(dir.path(), "KVPRT#51.txt", head + QStringList{"--", ".SEQ .TAX01 .TAX13", "T", ".Tot13", "E", "E"});
  writeForm(dir.path(), "KVPRT#53.txt",
            head + QStringList{"--", ".SEQ .TAX01 .B04 .B08", "  .B04 .B08", "  .TAX15", "", "T", ".Tot13", "E", "E"});
  const std::string folder = dir.path().toStdString();
  const auto m = bench::freshInTurns(rounds, {"53", {folder}}, {"51", {folder}});
  std::printf("documents: %d of 3 lines; medians of %d rounds, each in a fresh process\n", documents, rounds);
  std::printf("TKVPrt51 (documents only):  first %.1f ms, again %.1f ms (%lld bytes)\n", m.baseline[0],
              m.baseline.at(1), static_cast<long long>(m.baseline.at(2)));
  std::printf("TKVPrt53 (with their lines): first %.1f ms, again %.1f ms (%lld bytes)\n", m.figure[0], m.figure.at(1),
              static_cast<long long>(m.figure.at(2)));
  bench::ratio("first TKVPrt53, documents with their lines", m.figure[0], "first TKVPrt51", m.baseline[0], 3.5);
  return 0;
}
