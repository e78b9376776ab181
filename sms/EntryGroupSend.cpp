/*
 * Sends one message per recipient and turns the outcome into marks on the list and a text for the
 * user. RunEntryGroup makes the requests one after another on the calling thread, gathering counts
 * and entry numbers in an EntryGroupRun. It then hands that record to MarkEntriesOfAStoppedGroup,
 * which touches the list only after an early end. EntryGroupReport later words the same record,
 * together with the list's duplicate and "?" counts.
 */
#include "sms/EntryGroupSend.h"

#include "core/lib/NumberText.h"
#include "sms/SmsRules.h"

#include <QElapsedTimer>

namespace {
const QChar CR(QLatin1Char('\r'));
}

// Of five entries with entry 2 marked "x", an unanswered request at entry 4 gives attempts 3,
// acceptedEntries {1, 3} and unansweredEntry 4, and entry 5 is not tried. Had the request for
// entry 4 not reached the service, attempts would be 2 and unansweredEntry 0.
EntryGroupRun RunEntryGroup(SmsServiceLogic& logic, const QString& message, bool skipDuplicates,
                            const std::function<EntrySendResult(int, const SmsEntry&, const QString&, int)>& send,
                            const std::function<QString(const SmsEntry&)>& textOf) {
  EntryGroupRun run;
  SmsRecipients& list = logic.Recipients;
  std::unique_ptr<SmsProgress> progress = logic.host().openProgress(QStringLiteral("단체발송 처리중입니다."), list.Count);
  // The progress window is brought up to date (letting the user's stop through) every
  // few hundredths of a second, not at every entry: painting it per entry cost more
  // than the request. The stop is looked at before every entry.
  QElapsedTimer sinceShown;
  sinceShown.start();
  for (int i = 1; i <= list.Count; ++i) {
    // Without a progress window the walk still runs, but then nothing can ask it to stop.
    if (progress) {
      if (i == 1 || i == list.Count || sinceShown.elapsed() >= 25) {
        progress->setProgress(i);
        sinceShown.restart();
      }
      if (progress->stopRequested()) {
        run.stop = EntryGroupRun::Stop::User;
        break;
      }
    }
    const SmsEntry& entry = list.entry(i);
    if (!IsEntrySent(entry, skipDuplicates)) continue;
    ++run.attempts;
    const QString text = PersonalizeMessage(textOf ? textOf(entry) : message, entry);
    const EntrySendResult r = send(i, entry, text, run.attempts);
    if (r.outcome == EntrySendOutcome::Accepted) {
      ++run.accepted;
      run.acceptedEntries.push_back(i);
    } else if (r.outcome == EntrySendOutcome::Refused) {
      ++run.errors;
    } else {
      // Either outcome ends the walk; attempts keeps the unanswered entry, since its message may
      // have gone.
      run.stop = r.outcome == EntrySendOutcome::NotSent ? EntryGroupRun::Stop::NotSent : EntryGroupRun::Stop::Unanswered;
      run.stopFailure = r.failure;
      if (r.outcome == EntrySendOutcome::Unanswered) run.unansweredEntry = i;
      else --run.attempts;  // nothing went for this entry
      break;
    }
  }
  // The progress window goes before the marking, which may call the host's recipientsChanged.
  progress.reset();
  MarkEntriesOfAStoppedGroup(logic, run);
  return run;
}

void MarkEntriesOfAStoppedGroup(SmsServiceLogic& logic, const EntryGroupRun& run) {
  // After a full walk the accepted entries stay unmarked, so the same list can be sent again.
  if (run.stop == EntryGroupRun::Stop::None) return;
  SmsRecipients& list = logic.Recipients;
  for (int e : run.acceptedEntries) list.entry(e).Mark = kSentMark;
  // This adds to the count, so a run may be marked only once.
  list.Excluded += int(run.acceptedEntries.size());
  // The entry without an answer is set apart: a repeat asks before it goes again.
  if (run.unansweredEntry) list.entry(run.unansweredEntry).Mark = kUnknownMark;
  if (!run.acceptedEntries.empty() || run.unansweredEntry) logic.host().recipientsChanged();
}

// In the report of a full walk the duplicates and errors lines keep their place when empty: with
// neither, two blank lines stand between the first line and the closing one. The report of a
// stopped walk drops an empty errors line.
QString EntryGroupReport(const QString& firstLine, const EntryGroupRun& run, const SmsRecipients& recipients,
                         bool skipDuplicates) {
  const QString dup = skipDuplicates && recipients.Duplicates > 0
                          ? QString::number(recipients.Duplicates) + QStringLiteral("개의 자료가 중복되어 발송에서 제외되었습니다")
                          : QString();
  const QString err =
      run.errors > 0 ? QString::number(run.errors) + QStringLiteral("개의 자료가 전송시에 오류가 발생하였습니다") : QString();
  if (run.stop == EntryGroupRun::Stop::None) {
    const QString left = UnknownLeftOutLine(CountMarked(recipients, kUnknownMark));
    return firstLine + QStringLiteral(" ( ") + QString::number(run.attempts) + QStringLiteral(" )") + CR + dup + CR + err +
           CR + (left.isEmpty() ? QString() : left + CR) + QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다");
  }
  QString reason;
  switch (run.stop) {
    case EntryGroupRun::Stop::User: reason = QStringLiteral("사용자가 작업을 중단시켰습니다."); break;
    case EntryGroupRun::Stop::NotSent:
      reason = QStringLiteral("서버에 접속할 수 없어 나머지 번호는 보내지 못했습니다.") + CR + run.stopFailure;
      break;
    case EntryGroupRun::Stop::Unanswered:
      reason = QStringLiteral("목록 ") + QString::number(run.unansweredEntry) +
               QStringLiteral("번은 서버의 응답이 없어 전송여부를 알 수 없습니다. [전송결과조회]에서 확인하십시오.");
      break;
    case EntryGroupRun::Stop::None: break;
  }
  // Entries are numbered from 1, so 0 means that no entry is waiting for an answer.
  const int unknown = run.unansweredEntry ? 1 : 0;
  return QStringLiteral("단체발송을 중단하였습니다 ( ") + QString::number(run.attempts) + QStringLiteral(" )") + CR + dup +
         CR + GroupCountLines(run.accepted, unknown) + (err.isEmpty() ? QString() : CR + err) + CR + reason + CR + CR +
         GroupStopClosingText(run.accepted, unknown);
}

// An empty kindLine leaves out the whole balance line, and bought is then not used.
QString ShortBalanceText(int m, const QString& kindLine, qint64 bought) {
  QString text = QStringLiteral("단체발송 ") + QString::number(m) + QStringLiteral("건을 보내기에 잔액이 부족합니다") + CR + CR;
  if (!kindLine.isEmpty()) text += kindLine + FormatByMask(QString::number(bought), QStringLiteral("9,999,999")) + CR + CR;
  return text + QStringLiteral("잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");
}
