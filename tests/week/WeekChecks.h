#pragma once
// The office week's checks. Every check has a name "<day> / <window> / <field>" (for
// example "화요일 / 오더입력 / 시작시간") that a failure shows first, so that a red run
// says where the week went wrong.
//
// A few checks meet faults already known and being mended elsewhere. They are named
// in WaitingChecks() (WeekWaiting.cpp) with what they wait for: such a check that
// fails is reported loudly but does not fail the test; one that holds is reported
// too, so that it can leave the list.

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace week {

struct Waiting {
  QString check;  // a check's name; "*" stands for any text
  QString reason;
};
// The checks that may still fail, each with the fault it waits for.
const std::vector<Waiting>& WaitingChecks();

class Checks {
 public:
  // The day every following check belongs to ("월요일" ...).
  void setDay(const QString& day) { day_ = day; }
  const QString& day() const { return day_; }

  // Each returns whether the check held.
  bool equal(const QString& window, const QString& field, const QString& actual, const QString& expected);
  bool that(const QString& window, const QString& field, bool held, const QString& detail = {});
  bool count(const QString& window, const QString& field, long long actual, long long expected);

  // The waiting checks that failed so far (each with what it found).
  const QStringList& stillWaiting() const { return stillWaiting_; }
  // Prints, for each entry of the waiting list, whether its checks still fail or
  // now all hold (called at the end of the week).
  void reportWaiting() const;

 private:
  bool record(const QString& name, bool held, const QString& detail);
  const Waiting* waitingFor(const QString& name) const;

  QString day_;
  QStringList stillWaiting_;
  std::map<QString, std::pair<int, int>> waitingMet_;  // waiting entry: checks failed, checks held
};

}  // namespace week
