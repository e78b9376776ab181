#pragma once
// Deleting a member, a work site or a team takes with it what hangs on its number,
// in this order:
//   1. its pictures in <data>\Image (DeleteRecordImages, key kind letter + number);
//   2. one change-log record in KVEVENT.DBF (kind "PJP", "PJS" or "PJT", "삭제");
//   3. its history rows: PJPS.DBF (members, PJPS02) or PJSS.DBF (sites, PJSS02);
//      teams have none;
//   4. its KVDOC.DBF row of attached documents (the files stay in the document
//      folder);
//   5. its anniversaries in KVMS.DBF, each with its day-planner lines: the line on
//      this year's day (current year + month and day of KVMS02) and, for an
//      anniversary dated in another year, the line on its own day.
// Order records (PJD, PJDS, PJH), the roster PJG and the call logs keep their rows;
// the memo file is left to the register.
//
// Only rows whose stored number is exactly the number go: the number is taken as the
// register stores it, ten characters (a shorter one is right-aligned to ten), and
// every row's field is compared whole, so deleting member "12" keeps member "123".
// A blank number is refused (it would match every row). A table file that does not
// exist has nothing to delete.
//
// Every row is locked, deleted, unlocked and committed on its own. When a lock times
// out (or the engine fails otherwise) the cascade stops and tells the user what was
// removed and what was not, and returns false: the register then keeps the master
// record, so that deleting it again finishes the job. The register asks the user
// first and deletes the master record itself, after the cascade returned true.

#include <QString>
#include <QStringList>

struct CascadeOptions {
  QString dataFolder;     // empty: GetDataFolder()
  int lockTimeoutMs = 0;  // 0: the engine's wait (60 seconds)
};

struct CascadeResult {
  bool ok = false;         // everything that hangs on the number is gone
  bool refused = false;    // the number was blank or too long: nothing was done
  QStringList removed;     // what was removed, in Korean ("작업 이력 3건")
  QStringList notRemoved;  // what was left when the cascade stopped
  QString error;           // the engine's message when it stopped
};

// The cascade of kind "P" (member), "S" (site) or "T" (team), without messages.
CascadeResult RunCascadeDelete(QChar kind, const QString& number, const CascadeOptions& options = {});

// The user's text for a cascade that did not finish (empty for one that did).
QString CascadeFailureText(QChar kind, const CascadeResult& result);

// The three cascades: true when the register may delete the master record now.
// False after telling the user why (MessageOk) when the number is blank or the
// cascade stopped halfway. Shows the hourglass cursor while working.
bool DeleteMemberData(const QString& number, const CascadeOptions& options = {});
bool DeleteSiteData(const QString& number, const CascadeOptions& options = {});
bool DeleteTeamData(const QString& number, const CascadeOptions& options = {});

// The number as stored in the tables: ten characters, a shorter one right-aligned.
// Empty when the number is blank or longer than ten characters.
QString CascadeNumberKey(const QString& number);
