// member_save_probe add FOLDER COUNT
//   Saves COUNT new members through the member register, each typed with the number
//   "1" (taken after the first), answering Yes to the duplicate-number question;
//   prints each number saved, one a line, then "asked N". Exit 0 when all were saved.
// member_save_probe hold FOLDER RECNO
//   Locks member record RECNO, prints "locked" and keeps the lock until its standard
//   input closes.
// member_save_probe holdnumber FOLDER
//   Takes the number lock of PJP.DBF, prints "locked" and keeps it until its standard
//   input closes.
// member_save_probe delete FOLDER RECNO
//   Deletes member record RECNO and prints "deleted".
// member_save_probe rename FOLDER RECNO NAME
//   Shows member record RECNO in the register, gives it the name NAME and saves it as
//   the member window does (checked against what was shown); prints "saved".

#include "core/data/NumberLock.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Prompter.h"
#include "staffing/registers/MemberRegister.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

void waitForStdinClose() {
  std::string line;
  while (std::getline(std::cin, line)) {
  }
}

int add(const QString& folder, int count) {
  auto owned = std::make_unique<ScriptedPrompter>();
  ScriptedPrompter* prompts = owned.get();
  prompter::install(std::move(owned));
  MemberRegister reg;
  reg.open(folder);
  for (int i = 0; i < count; ++i) {
    prompts->yesNoAnswers.assign(100000, true);
    MemberEntry e;
    e.number = QStringLiteral("1");
    e.regDate = QStringLiteral("2025.03.01");
    e.name = QStringLiteral("동시%1").arg(i);
    e.mobile = QStringLiteral("010-7000-%1").arg(i, 4, 10, QLatin1Char('0'));
    const MemberSaveResult r = reg.save(RegisterMode::Add, e);
    if (!r.saved()) {
      std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
      return 1;
    }
    std::printf("%s\n", r.number.trimmed().toUtf8().constData());
    std::fflush(stdout);
  }
  std::printf("asked %d\n", int(prompts->texts("yesno").size()));
  return 0;
}

int hold(const QString& folder, int recno) {
  DataSet members;
  OpenMemberTable(folder, members, false);
  members.cursor().go(std::uint32_t(recno));
  members.cursor().lockRecord();
  std::printf("locked\n");
  std::fflush(stdout);
  waitForStdinClose();
  members.cursor().unlockRecord();
  return 0;
}

int holdNumber(const QString& folder) {
  DataSet members;
  OpenMemberTable(folder, members, false);
  NumberLock lock(members.path(), 1000);
  std::printf("locked\n");
  std::fflush(stdout);
  waitForStdinClose();
  return 0;
}

int remove(const QString& folder, int recno) {
  DataSet members;
  OpenMemberTable(folder, members, false);
  members.cursor().go(std::uint32_t(recno));
  members.cursor().remove();
  members.cursor().commit();
  std::printf("deleted\n");
  return 0;
}

int rename(const QString& folder, int recno, const QString& name) {
  MemberRegister reg;
  reg.open(folder);
  if (!reg.goTo(std::uint32_t(recno))) throw std::runtime_error("no such member");
  const MemberShown shown = reg.current();
  MemberEntry e = shown.entry;
  e.name = name;
  const MemberSaveResult r = reg.save(RegisterMode::Edit, e, shown.recno, shown.entry.number, {}, shown.loaded);
  if (!r.saved()) {
    std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
    return 1;
  }
  std::printf("saved\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  try {
    if (args.size() == 4 && args[1] == QLatin1String("add")) return add(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("hold")) return hold(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("holdnumber")) return holdNumber(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("delete")) return remove(args[2], args[3].toInt());
    if (args.size() == 5 && args[1] == QLatin1String("rename")) return rename(args[2], args[3].toInt(), args[4]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: member_save_probe add FOLDER COUNT | hold FOLDER RECNO | holdnumber FOLDER | delete FOLDER RECNO | rename FOLDER RECNO NAME\n");
  return 2;
}
