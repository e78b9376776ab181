#pragma once
// Runs one disabled test of this test program as a process of its own (another
// workstation on the same data folder), offscreen, with the given variables set:
//
//   QProcess child;
//   StartOwnTest(child, "KVCallerMainProcess.DISABLED_RecordOneCall", {{"QV_CALLER_FOLDER", home.path()}});
//   ASSERT_TRUE(child.waitForFinished(30000));

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

inline void StartOwnTest(QProcess& child, const char* test,
                         std::initializer_list<std::pair<const char*, QString>> variables) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : variables) env.insert(QString::fromLatin1(name), value);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
}
