#pragma once
// What the program has done before a user opens a list, a register or a service
// window: it started as app/main.cpp starts it (the Korean font names drawn with the
// Nanum faces, Qt's Korean translations; its settings files read, so the CP949
// converter of the main thread is made) and its main bar is on the screen. Showing
// one window in the program's fonts loads what every window of the process shares
// (the font database, the faces and their fallbacks, the style, the platform's window
// system), a cost the user paid once at start-up and never again. A round in a fresh
// process (bench/FreshProcess.h) that times the first opening of a window calls this
// first, untimed, so that its figure is that window's own first opening, not the
// program's start.

#include "bench/FreshProcess.h"
#include "core/lib/Cp949.h"
#include "core/ui/KoreanFonts.h"
#include "core/ui/KoreanTranslations.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableWidget>

namespace bench {

// The program started: what every round of a benchmark may take as done, untimed.
inline void programStarted() {
  static bool done = false;
  if (done) return;
  done = true;
  registerKoreanFontSubstitutes();
  installKoreanQtTranslations();
  cp949::decode(QByteArray("\xb0\xa1 \xc7\xd1\xb1\xdb"));  // settings read at start carry Korean text
}

inline void showProgramWindow() {
  programStarted();
  QMainWindow bar;
  bar.setFont(QFont(QStringLiteral("굴림"), 9));
  auto* grid = new QTableWidget(3, 3, &bar);
  grid->setFont(QFont(QStringLiteral("굴림체"), 9));
  grid->horizontalHeader()->setFont(QFont(QStringLiteral("굴림"), 9));
  grid->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("성명"), QStringLiteral("전화")});
  grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("인력사무소 0123 ABC")));
  bar.setCentralWidget(grid);
  bar.statusBar()->addWidget(new QLabel(QStringLiteral("준비 Ready"), &bar));
  bar.show();
  QApplication::processEvents();
  bar.hide();
}

// A benchmark's windows are made off screen unless a platform is named.
inline void headless() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// In a process started for a round (bench/FreshProcess.h): the program started as it
// starts, then the round run by run(round); its exit code. Nothing in the
// benchmark's own run.
template <class Run>
std::optional<int> runRoundAsked(int argc, char** argv, Run&& run) {
  const std::optional<Round> round = roundAsked(argc, argv);
  if (!round) return std::nullopt;
  programStarted();
  return run(*round);
}

}  // namespace bench
