#pragma once
// A program folder with its LOG\KVCALLER.INI and LOG\KVUSER.INI, a scripted
// prompter and a fixed clock, and the caller-ID settings window shown on it (without
// a modal loop) with loopback telephone controls. For the tests of the settings window.

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "frontdesk/settings/KVCallerSet.h"
#include "tests/TestEnvironment.h"
#include "tests/frontdesk/devices/LoopbackTelephones.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

class CallerSetTest : public ::testing::Test, protected LoopbackTelephones {
 protected:
  std::unique_ptr<TestEnvironment> env;
  std::unique_ptr<TFormKVCallerSet> form;

  void SetUp() override {
    env = std::make_unique<TestEnvironment>();
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30))));
  }
  void TearDown() override {
    form.reset();
    appclock::install(nullptr);
    env.reset();
  }

  ScriptedPrompter& prompts() { return *env->prompts; }
  // Files of the program folder, given as UTF-8 and stored as CP949.
  void write(const QString& rel, const QString& text) { env->home.write(rel, cp949::encode(text)); }
  QByteArray read(const QString& rel) { return env->home.read(rel); }
  QString callerIni() { return env->home.file(QStringLiteral("LOG/KVCALLER.INI")); }
  QString userIni() { return env->home.file(QStringLiteral("LOG/KVUSER.INI")); }
  QString set(const QString& key) { return IniFile(callerIni()).readString("SET", key, "<none>"); }
  QString user(const QString& section, const QString& key) {
    return cp949::decode(IniFile(userIni()).readBytes(section, key, "<none>"));
  }

  // The window, shown as the log window shows it (its values read on show).
  TFormKVCallerSet& open() {
    form = std::make_unique<TFormKVCallerSet>(nullptr, loopbackControls());
    form->show();
    return *form;
  }
  bool closedWith(int result) { return !form->isVisible() && form->result() == result; }
};
