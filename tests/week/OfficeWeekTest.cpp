// The office week: Monday to Friday on a fresh demo office, through the program's own
// windows, with a second workstation on Wednesday; after each day the tables and the
// windows are checked against what the week typed.

#include "tests/ShareFolder.h"
#include "tests/week/SecondWorkstation.h"
#include "tests/week/WeekDays.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

void LiveTheWeek(week::WeekOffice& office) {
  week::Monday(office);
  week::CheckTheWeekSoFar(office);
  week::Tuesday(office);
  week::CheckTheWeekSoFar(office);
  week::Wednesday(office);
  week::CheckTheWeekSoFar(office);
  week::Thursday(office);
  week::CheckTheWeekSoFar(office);
  week::Friday(office);
  week::CheckTheWeekSoFar(office);
}

}  // namespace

TEST(OfficeWeek, MondayToFriday) {
  week::WeekOffice office;
  LiveTheWeek(office);
}

// The same week with the data folder on a file server, as offices keep it: this
// workstation reaches it through one mount of the share, Wednesday's second
// workstation through the other. Skipped where the share is not mounted twice:
//   office-share run -- build/bin/test_week --gtest_filter='OfficeWeek.MondayToFridayOnTheShare'
TEST(OfficeWeek, MondayToFridayOnTheShare) {
  ShareFolder share(QStringLiteral("qv-week-"));
  if (!share.skip.isEmpty()) GTEST_SKIP() << share.skip.toStdString();
  // QV_WEEK_KEEP=1 keeps the data folder on the share too.
  share.keep = qEnvironmentVariableIsSet("QV_WEEK_KEEP");
  if (share.keep) std::fprintf(stderr, "office week data folder: %s\n", qPrintable(share.ws1 + QStringLiteral("/data")));
  week::WeekOffice::Options options;
  options.data = share.ws1 + QStringLiteral("/data");
  options.dataForSecond = share.ws2 + QStringLiteral("/data");
  week::WeekOffice office(options);
  LiveTheWeek(office);
}

// The second workstation of Wednesday, started by the week as a process of its own.
TEST(OfficeWeek, DISABLED_SecondWorkstation) { week::RunSecondWorkstation(); }
