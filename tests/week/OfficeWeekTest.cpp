// The office week: Monday to Friday on a fresh demo office, through the program's own
// windows, with a second workstation on Wednesday; after each day the tables and the
// windows are checked against what the week typed.

#include "tests/week/SecondWorkstation.h"
#include "tests/week/WeekDays.h"

#include <gtest/gtest.h>

TEST(OfficeWeek, MondayToFriday) {
  week::WeekOffice office;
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

// The second workstation of Wednesday, started by the week as a process of its own.
TEST(OfficeWeek, DISABLED_SecondWorkstation) { week::RunSecondWorkstation(); }
