#pragma once
// The office week's checks. Every check has a name "<day> / <window> / <field>" (for
// example "화요일 / 오더입력 / 시작시간") that a failure shows first, so that a red run
// says where the week went wrong.

#include <QString>

namespace week {

class Checks {
 public:
  // The day every following check belongs to ("월요일" ...).
  void setDay(const QString& day) { day_ = day; }
  const QString& day() const { return day_; }

  // Each returns whether the check held.
  bool equal(const QString& window, const QString& field, const QString& actual, const QString& expected);
  bool that(const QString& window, const QString& field, bool held, const QString& detail = {});
  bool count(const QString& window, const QString& field, long long actual, long long expected);

 private:
  bool record(const QString& name, bool held, const QString& detail);

  QString day_;
};

}  // namespace week
