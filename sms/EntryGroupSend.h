#pragma once
// The group send of the services that take one request per recipient (services 1
// to 4): the walk over the recipient block under the progress window, and its report.
//
// Entries go in order from 1 to Count; an entry marked "x", or "*" while duplicates
// are skipped, is passed over. The progress window ("단체발송 처리중입니다.", total
// Count) shows the entry number, and its stop request ends the walk before the next
// entry. Each entry's text is the message with ".NAME" and ".DATE" put in (or what
// the service's own hook makes of it).
//
// A refused entry is counted as an error and the walk goes on. A request that could
// not reach the service, or went out without an answer, ends the walk there: the
// service cannot be reached, and the message may or may not have gone. When the walk
// ends early (that, or the user's stop) the entries the service took are marked "x",
// so that pressing 전송 again reaches only the rest, and the one left without an
// answer "?" (a repeat asks before it sends it again); an entry whose request never
// reached the service stays as it was. The report says so.

#include "sms/SmsServiceLogic.h"

#include <functional>
#include <vector>

enum class EntrySendOutcome {
  Accepted,    // the service took the message
  Refused,     // the service answered with a failure
  NotSent,     // the request did not reach the service
  Unanswered,  // the request went out; no usable answer came
};

struct EntrySendResult {
  EntrySendOutcome outcome = EntrySendOutcome::Accepted;
  QString failure;  // the service's text of the failure (Refused, NotSent, Unanswered)
};

struct EntryGroupRun {
  enum class Stop { None, User, NotSent, Unanswered };
  int attempts = 0;  // entries a request was made for
  int accepted = 0;
  int errors = 0;    // refused entries
  Stop stop = Stop::None;
  QString stopFailure;           // the failure that ended the walk
  int unansweredEntry = 0;       // the entry without an answer
  std::vector<int> acceptedEntries;
};

// Walks the recipient block. send(entry number, entry, text, attempt number) makes
// the entry's request; text is the entry's message: textOf(entry) when given (else
// the message), with ".NAME" and ".DATE" put in.
EntryGroupRun RunEntryGroup(SmsServiceLogic& logic, const QString& message, bool skipDuplicates,
                            const std::function<EntrySendResult(int, const SmsEntry&, const QString&, int)>& send,
                            const std::function<QString(const SmsEntry&)>& textOf = {});

// After a walk that ended early: the entries the service took marked "x" and counted
// as excluded, the one left without an answer marked "?".
void MarkEntriesOfAStoppedGroup(SmsServiceLogic& logic, const EntryGroupRun& run);

// The report: when the walk went to its end, firstLine + " ( " + attempts + " )",
// the duplicates line, the errors line and "성공여부는 [전송결과조회]에서 확인이 가능합니다";
// when it ended early, "단체발송을 중단하였습니다 ( ... )" with the reason and the note on
// the entries marked "x".
QString EntryGroupReport(const QString& firstLine, const EntryGroupRun& run, const SmsRecipients& recipients,
                         bool skipDuplicates);

// The short-balance refusal of a group send of m messages, with one line per kind
// ("SMS 가능건수 : " + count) or none.
QString ShortBalanceText(int m, const QString& kindLine, qint64 bought);
