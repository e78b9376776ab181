#pragma once
// The office week, one function per day, each driving the program's windows of
// a WeekOffice as the office does; and the checks that follow each day. The days
// build on each other: run them in order on one office. A later test may run a day
// again on an office of its own (for example on a file server, or with kills).

#include "tests/week/WeekOffice.h"

namespace week {

// Monday: the caller-ID settings saved, 20 calls from the box (members, sites, teams,
// unknown callers, one withheld), 5 members registered, consultations written from
// calls.
void Monday(WeekOffice& office);
// Tuesday: 2 sites and a team registered, 6 orders with start and end times (sites
// picked in the search and typed), members dispatched through the roster, single and
// group texts, a document and a photo attached.
void Tuesday(WeekOffice& office);
// Wednesday: a second workstation takes calls and edits the same members, sites and
// orders at the same moments; one deletes a record the other shows.
void Wednesday(WeekOffice& office);
// Thursday: site ledger marks, D.M labels to PDF, Excel export and re-import,
// recipients imported from a workbook.
void Thursday(WeekOffice& office);
// Friday: tax documents printed to PDF, an electronic tax invoice, cash receipts
// approved, the month's reports.
void Friday(WeekOffice& office);

// What every day ends with: the tables hold what the week typed, each record shows
// again in its window as saved, nothing is stored twice, numbers are unique and in the
// tables' own form, and each stand-in got each message once.
void CheckTheWeekSoFar(WeekOffice& office);

// The second workstation's side of Wednesday, run in a process of its own
// (OfficeWeekTest.cpp starts it); it reads its steps from standard input.
void WednesdayOnTheSecondWorkstation(WeekOffice& office);

}  // namespace week
