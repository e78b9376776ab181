// quorvela-smsfake [--port N] [--demo PROGRAM_FOLDER]
// A stand-in for SMS services 5 and 4 on 127.0.0.1 (see SmsFakeServer.h). It prints
// its address and serves until it is stopped (SIGTERM, SIGINT).
// --demo: an account "demo" (password "demo1234", balance 50,000) and, in the
// program folder, the settings that send the demo's text messages to it:
// LOG\KVUSER.INI [SMS] Server5/User5ID/User5Pass (and Server4/User4ID/User4Pass, and
// the same account for services 1 to 3, whose stand-ins run in the program with
// QUORVELA_SMS=loopback) and the absence notice of
// LOG\KVCALLER.INI ([SET] OKCALL=Y, MYCALL); the address goes to smsfake.url there.

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "tools/FakeServerMain.h"
#include "tools/smsfake/SmsFakeServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
constexpr const char* kProgram = "quorvela-smsfake";

bool writeDemoSettings(const QString& programFolder, const QString& url) {
  QDir().mkpath(programFolder + "/LOG");
  IniFile user(paths::resolvePath(programFolder, "LOG\\KVUSER.INI"));
  bool ok = user.writeEntries({IniEntry::text("SMS", "SMS", "5"), IniEntry::text("SMS", "Server5", url),
                               IniEntry::text("SMS", "User5ID", "demo"), IniEntry::text("SMS", "User5Pass", "demo1234"),
                               IniEntry::text("SMS", "Server4", url), IniEntry::text("SMS", "User4ID", "demo"),
                               IniEntry::text("SMS", "User4Pass", "demo1234"), IniEntry::text("SMS", "UserSID", "demo"),
                               IniEntry::text("SMS", "UserSPass", "demo1234"), IniEntry::text("SMS", "UserMID", "demo"),
                               IniEntry::text("SMS", "UserMPass", "demo1234"), IniEntry::text("SMS", "UserNID", "demo"),
                               IniEntry::text("SMS", "UserNPass", "demo1234")});
  IniFile caller(paths::resolvePath(programFolder, "LOG\\KVCALLER.INI"));
  ok = caller.writeEntries({IniEntry::text("SET", "OKCALL", "Y"), IniEntry::text("SET", "MYCALL", "010-2000-0001")}) && ok;
  QFile f(programFolder + "/smsfake.url");
  ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(url.toUtf8() + "\n") > 0 && ok;
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  fakeservermain::Options options;
  if (!fakeservermain::ReadOptions(app.arguments(), kProgram, "PROGRAM_FOLDER", options)) return 2;
  SmsFakeServer server;
  if (!server.start(options.port)) return fakeservermain::CannotListen(kProgram, options.port);
  SmsFakeAccount account;
  account.id = "demo";
  account.password = "demo1234";
  account.balance = 50000;
  server.addAccount(account);
  if (!options.demo.isEmpty() && !writeDemoSettings(options.demo, server.baseUrl()))
    return fakeservermain::CannotWriteDemo(kProgram, options.demo);
  fakeservermain::ServeUntilStopped(server.baseUrl());
  server.stop();
  return 0;
}
