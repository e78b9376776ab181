#pragma once
// The office of the week: a program folder with its settings, a fresh demo data
// folder, the stand-ins of the outside services, the caller-ID box simulator on a
// pseudo-terminal, a fixed clock, and the program's own windows (StartupWindows) with
// the main bar shown, as the program starts them. The day steps (WeekDays.h) drive
// these windows; WeekTables.h reads what they stored.
//
// A second workstation is the same office started in a process of its own on the
// same data folder (WeekOffice::Options::second), with a program folder of its own.

#include "app/StartupWindows.h"
#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "tests/TempDir.h"
#include "tests/week/WeekChecks.h"
#include "tests/week/WeekTyped.h"
#include "tools/etaxfake/ETaxFakeServer.h"
#include "tools/smsfake/SmsFakeServer.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TxEdit;

namespace week {

// The week lived through: Monday 2026.03.09 to Friday 2026.03.13.
inline const QDate kMonday(2026, 3, 9);
QString DayName(QDate day);  // "월요일" ...

// Answers the program's questions. Yes/No questions are answered from rules (the
// first rule whose text occurs in the question) and then from the queue; file
// dialogs from their queue. Everything asked is recorded; since() gives what was
// asked after a mark.
class WeekPrompter : public ScriptedPrompter {
 public:
  struct Rule {
    QString contains;
    bool yes;
  };
  std::vector<Rule> rules;
  bool messageYesNo(const QString& text) override;
  std::size_t mark() const { return asked.size(); }
  QStringList since(std::size_t mark, const QString& kind = {}) const;
};

// The caller-ID box simulator (model 7) on a pseudo-terminal linked at `link`.
class CallerBox {
 public:
  ~CallerBox();
  bool start(const QString& link);
  // One call: digits, or "withheld". Returns once the box has sent it.
  bool ring(const QString& number);
  QByteArray output();  // everything it said so far
  QProcess& process() { return p_; }

 private:
  bool waitForLine(const QByteArray& line, int ms);
  QProcess p_;
  QByteArray out_;
};

class WeekOffice {
 public:
  struct Options {
    // A second workstation: its program folder is `home`, the data folder `data`
    // (made by the first); no demo is made and no stand-in started (their addresses
    // are given).
    bool second = false;
    QString home, data, smsUrl, etaxUrl, ecashLog;
    // The first workstation: the data folder it makes is `data` (by default one in the
    // week's temporary folder); the second reaches it as `dataForSecond` (by default
    // the same path), as two PCs reach one folder of a file server each by its mount.
    QString dataForSecond;
    quint32 seed = 1;
  };
  WeekOffice();
  explicit WeekOffice(const Options& options);
  ~WeekOffice();
  WeekOffice(const WeekOffice&) = delete;
  WeekOffice& operator=(const WeekOffice&) = delete;

  // Folders.
  QString home() const { return home_; }
  QString data() const { return data_; }
  QString dataForSecond() const { return dataForSecond_; }
  QString root() const { return root_.path(); }

  // The day: sets the clock to `at` on day `day` (0 Monday .. 4 Friday) and names
  // the checks after it.
  void beginDay(int day, QTime at);
  QDate today() const { return clock_->today(); }
  // The clock moves on (the office's minutes pass between steps).
  void tick(int seconds = 20);
  // Says which step of the day begins (on standard error), so that a log shows where
  // the week was when something went wrong.
  void step(const QString& what) const;
  FixedClock& clock() { return *clock_; }

  Checks checks;
  WeekPrompter& prompts() { return *prompts_; }
  Typed typed;  // what the week typed, for the checks

  // The program's windows.
  StartupWindows& windows() { return *windows_; }
  template <class W>
  W& window() {
    W* w = windows_->find<W>();
    if (!w) throw std::runtime_error("window not on the start-up list");
    return *w;
  }

  // Stand-ins (first workstation only).
  SmsFakeServer& sms() { return sms_; }
  ETaxFakeServer& etax() { return etax_; }
  QString smsUrl() const { return smsUrl_; }
  QString etaxUrl() const { return etaxUrl_; }
  QString ecashLog() const { return ecashLog_; }
  CallerBox& box() { return box_; }
  // Starts the caller-ID box at <home>/COM1.
  bool startBox();

  // Events for `ms` milliseconds (at least one round).
  static void settle(int ms = 0);
  // Events until done() or `ms` have passed; done()'s last answer.
  static bool waitUntil(const std::function<bool()>& done, int ms);
  // Runs `act` on the next modal dialog of class D once it is shown (from a timer);
  // a dialog still open after `act` is rejected, so the step never hangs.
  template <class D>
  static void onNextModal(std::function<void(D&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      if (!d) return;
      timer->stop();
      timer->deleteLater();
      act(*d);
      if (d->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
        else d->close();
      }
    });
    timer->start();
  }

  // Types `text` into a box as a user does: the box gets the focus, takes the
  // text and is left with Tab.
  static void type(TxEdit* box, const QString& text);

 private:
  void setUp(const Options& options);

  TempDir root_;
  QString home_, data_, dataForSecond_;
  QString smsUrl_, etaxUrl_, ecashLog_;
  FixedClock* clock_ = nullptr;
  WeekPrompter* prompts_ = nullptr;
  SmsFakeServer sms_;
  ETaxFakeServer etax_;
  CallerBox box_;
  std::unique_ptr<StartupWindows> windows_;
};

}  // namespace week
