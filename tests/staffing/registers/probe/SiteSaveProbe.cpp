// site_save_probe FOLDER COUNT [team]
//   Saves COUNT new sites (with "team": teams), each under the number proposed just
//   before (as F2 does), answering Yes to the duplicate question; prints each number
//   saved, one a line. Exit 0 when every one was saved.

#include "core/lib/Prompter.h"
#include "staffing/registers/SiteTeamRegister.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool teams = argc == 4 && QString::fromLocal8Bit(argv[3]) == QLatin1String("team");
  if (argc != 3 && !teams) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const int count = QString::fromLocal8Bit(argv[2]).toInt();
  auto prompts = std::make_unique<ScriptedPrompter>();
  prompts->yesNoAnswers.assign(std::size_t(count) * 100, true);
  prompter::install(std::move(prompts));
  try {
    const RegisterKind& kind = teams ? TeamKind() : SiteKind();
    SiteTeamRegister reg(kind);
    reg.open(folder);
    // Both workstations take their time between the check and the append.
    reg.onNumberChecked = [] { QThread::msleep(20); };
    for (int i = 0; i < count; ++i) {
      RegisterEntry e;
      e.set(kind.numberField, reg.proposeNumber().number);
      e.set(kind.nameField, (teams ? QStringLiteral("팀 %1") : QStringLiteral("현장 %1")).arg(i));
      const RegisterSaveResult r = reg.save(RegisterAction::Add, e);
      if (!r.saved()) {
        std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
        return 1;
      }
      std::printf("%s\n", r.number.toUtf8().constData());
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
