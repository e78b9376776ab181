// site_number_probe change FOLDER OLD NEW [normal]
//   Changes site OLD (as typed) to NEW through the number change with the site
//   carrier, as the site ledger's "현장번호변경[F2]" does after its dialog; prints
//   "changed" or the outcome's message on one line. Exit 0 when it was changed, 3
//   when refused or put back.
// site_number_probe auto FOLDER OLD FIRST [normal]
//   Renumbers from site OLD on, in record order, with numbers from FIRST, as
//   "현장번호자동[F3]" does; prints "<outcome> <sites changed> <message>" on one line.
//   Exit 0 when the run ended at the end of the data, 3 otherwise.
// With "normal" the site table and the change log are written at normal commit (no
// sync of their own), so that the carrier's syncs are the first the disk sees.

#include "core/data/NumberChange.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "engine/xbase/Cursor.h"
#include "staffing/ledger/SiteNumberChange.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

class NoProgress : public NumberRunProgress {
 public:
  void begin(int, int) override {}
  bool step() override { return true; }
};

const char* outcomeName(NumberRunOutcome o) {
  switch (o) {
    case NumberRunOutcome::Refused: return "refused";
    case NumberRunOutcome::Cancelled: return "cancelled";
    case NumberRunOutcome::Duplicate: return "duplicate";
    case NumberRunOutcome::EndOfData: return "end";
    case NumberRunOutcome::Completed: return "completed";
    case NumberRunOutcome::Overflow: return "overflow";
    case NumberRunOutcome::Stopped: return "stopped";
    case NumberRunOutcome::PutBack: return "putback";
    case NumberRunOutcome::Split: return "split";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool usage = (args.size() == 5 || (args.size() == 6 && args[5] == QLatin1String("normal"))) &&
                     (args[1] == QLatin1String("change") || args[1] == QLatin1String("auto"));
  if (!usage) {
    std::fprintf(stderr, "usage: site_number_probe change|auto FOLDER OLD NEW [normal]\n");
    return 2;
  }
  try {
    const QString folder = args[2];
    const bool full = args.size() == 5;
    DataSet sites, events;
    OpenSiteTable(folder, sites, full);
    OpenEventLogTable(folder, events, full);
    const QString old = ManagementNumber(args[3]);
    if (!sites.cursor().seek(old.toStdString(), false)) {
      std::printf("missing\n");
      return 3;
    }
    SiteCarryOptions options;
    options.dataFolder = folder;
    options.lockTimeoutMs = 5000;
    SiteNumberCarrier carrier(options);
    TLibProcChange p;
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = QStringLiteral("KVM05");
    p.OnChanged = [&carrier](const QString& o, const QString& n) { return carrier.Carry(o, n); };
    if (args[1] == QLatin1String("auto")) {
      const std::uint32_t from = sites.cursor().recno();
      sites.cursor().setOrder(0);
      sites.cursor().go(from);
      NoProgress progress;
      const NumberRunResult r = RunNumberChangeAuto(p, args[4], progress);
      std::printf("%s %d %s\n", outcomeName(r.outcome), r.changed, r.message.simplified().toUtf8().constData());
      return r.outcome == NumberRunOutcome::EndOfData ? 0 : 3;
    }
    const NumberChangeResult r = ApplyNumberChange(p, {sites.cursor().recno(), old, {}, args[4], {}});
    if (r.outcome == NumberChangeOutcome::Changed) {
      std::printf("changed\n");
      return 0;
    }
    std::printf("%s\n", r.message.simplified().toUtf8().constData());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
