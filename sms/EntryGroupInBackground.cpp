#include "sms/EntryGroupInBackground.h"

#include "sms/SmsRules.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Entries handed to the worker ahead of its requests: enough that it does not wait
// for the UI thread between two hand-overs, few enough to keep memory flat.
constexpr std::size_t kAhead = 1024;
constexpr std::size_t kRefillBelow = kAhead / 2;

struct Job {
  int entry = 0;
  int attempt = 0;
  SmsEntry data;
  QString text;
};

struct Done {
  int entry = 0;
  EntrySendResult result;
};

bool endsTheWalk(EntrySendOutcome o) { return o == EntrySendOutcome::NotSent || o == EntrySendOutcome::Unanswered; }

// What the UI thread and the worker share, under one mutex.
struct Handover {
  std::mutex mutex;
  std::condition_variable jobsReady;
  std::deque<Job> jobs;
  bool allHandedOver = false;  // no further job will come
  bool halted = false;         // no further request: the user's stop, or a result that ends the walk
  bool finished = false;       // the worker has returned
  bool wakePending = false;    // a wake of the UI thread is on its way
  std::deque<Done> done;       // results not yet taken by the UI thread
};

}  // namespace

EntryGroupRun RunEntryGroupInBackground(
    SmsServiceLogic& logic, const QString& message, bool skipDuplicates,
    const std::function<EntrySendResult(int, const SmsEntry&, const QString&, int)>& send,
    const std::function<QString(const SmsEntry&)>& textOf) {
  EntryGroupRun run;
  SmsRecipients& list = logic.Recipients;
  std::unique_ptr<SmsProgress> progress = logic.host().openProgress(QStringLiteral("단체발송 처리중입니다."), list.Count);
  Handover h;
  int next = 1;        // the next entry to look at
  int handedOver = 0;  // entries handed to the worker: their attempt numbers
  int lastDone = 0;    // the entry of the latest result taken
  int shown = 0;       // the position the progress window shows
  bool userStopped = false;

  auto halt = [&h] {
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      h.halted = true;
    }
    h.jobsReady.notify_all();
  };
  auto handOver = [&] {
    std::size_t room = 0;
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      if (h.halted || h.allHandedOver || h.jobs.size() >= kRefillBelow) return;
      room = kAhead - h.jobs.size();
    }
    std::vector<Job> batch;
    batch.reserve(room);
    for (; next <= list.Count && batch.size() < room; ++next) {
      const SmsEntry& entry = list.entry(next);
      if (!IsEntrySent(entry, skipDuplicates)) continue;
      batch.push_back(Job{next, ++handedOver, entry, PersonalizeMessage(textOf ? textOf(entry) : message, entry)});
    }
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      for (Job& job : batch) h.jobs.push_back(std::move(job));
      if (next > list.Count) h.allHandedOver = true;
    }
    h.jobsReady.notify_one();
  };
  auto takeResults = [&] {
    std::deque<Done> done;
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      done.swap(h.done);
      h.wakePending = false;
    }
    for (Done& d : done) {
      lastDone = d.entry;
      switch (d.result.outcome) {
        case EntrySendOutcome::Accepted:
          ++run.attempts;
          ++run.accepted;
          run.acceptedEntries.push_back(d.entry);
          break;
        case EntrySendOutcome::Refused:
          ++run.attempts;
          ++run.errors;
          break;
        case EntrySendOutcome::NotSent:  // nothing went for this entry
          run.stop = EntryGroupRun::Stop::NotSent;
          run.stopFailure = d.result.failure;
          break;
        case EntrySendOutcome::Unanswered:
          ++run.attempts;
          run.stop = EntryGroupRun::Stop::Unanswered;
          run.stopFailure = d.result.failure;
          run.unansweredEntry = d.entry;
          break;
      }
    }
  };
  auto showProgress = [&](int position) {
    if (!progress || position == shown) return;
    shown = position;
    progress->setProgress(position);  // lets window messages through
  };
  auto stopSeen = [&] {
    if (!userStopped && progress && progress->stopRequested()) {
      userStopped = true;
      halt();
    }
    return userStopped;
  };
  auto finished = [&h] {
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.finished;
  };

  if (list.Count > 0) showProgress(1);
  if (list.Count > 0 && stopSeen()) run.stop = EntryGroupRun::Stop::User;
  handOver();

  QEventLoop loop;
  QObject waker;  // lives on this thread: the worker's wakes are queued to it
  auto wake = [&] {
    takeResults();
    if (finished()) loop.quit();
    else handOver();
  };
  auto worker = [&] {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(h.mutex);
        h.jobsReady.wait(lock, [&h] { return h.halted || !h.jobs.empty() || h.allHandedOver; });
        if (h.halted || h.jobs.empty()) break;
        job = std::move(h.jobs.front());
        h.jobs.pop_front();
      }
      EntrySendResult r;
      try {
        r = send(job.entry, job.data, job.text, job.attempt);
      } catch (const std::exception& e) {
        // The request may have gone out: the entry is one without an answer.
        r = EntrySendResult{EntrySendOutcome::Unanswered, QString::fromLocal8Bit(e.what())};
      }
      bool wakeNow = false;
      {
        std::lock_guard<std::mutex> lock(h.mutex);
        const bool ends = endsTheWalk(r.outcome);
        if (ends) h.halted = true;
        h.done.push_back(Done{job.entry, std::move(r)});
        wakeNow = !h.wakePending && (ends || (!h.allHandedOver && h.jobs.size() < kRefillBelow));
        if (wakeNow) h.wakePending = true;
      }
      if (wakeNow) QMetaObject::invokeMethod(&waker, wake, Qt::QueuedConnection);
    }
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      h.finished = true;
    }
    QMetaObject::invokeMethod(&waker, wake, Qt::QueuedConnection);
  };
  {
    std::thread thread(worker);
    // The worker is always stopped and waited for, whatever happens on this thread.
    struct JoinAtEnd {
      std::thread& t;
      std::function<void()> halt;
      ~JoinAtEnd() {
        if (t.joinable()) {
          halt();
          t.join();
        }
      }
    } joinAtEnd{thread, halt};

    QTimer tick;
    tick.setInterval(kProgressIntervalMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      takeResults();
      if (finished()) {
        loop.quit();
        return;
      }
      handOver();
      showProgress(lastDone > 0 ? lastDone : 1);
      stopSeen();
    });
    tick.start();
    if (!finished()) loop.exec();
    tick.stop();
    if (!finished()) {
      // The event loops were ended before the walk (the program is ending): no
      // further request goes out, and the walk stops where it is, as at a stop.
      userStopped = true;
      halt();
    }
    thread.join();
  }
  takeResults();
  if (run.stop == EntryGroupRun::Stop::None && userStopped) {
    // A stop seen after the last request changes nothing.
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.jobs.empty() || next <= list.Count) run.stop = EntryGroupRun::Stop::User;
  }
  if (run.stop == EntryGroupRun::Stop::None) showProgress(list.Count);
  progress.reset();
  MarkEntriesOfAStoppedGroup(logic, run);
  return run;
}
