#pragma once
// The group send of sms/EntryGroupSend with its requests made on one worker thread,
// one after another, while the UI thread keeps its event loop running: the windows
// paint, timers run, devices are read, and the progress window's stop is taken.
//
// The walk is the same as RunEntryGroup's: entries in order, the same entries
// passed over, the same texts, the same counting of refused entries, the same early
// end (the user's stop, or a request that did not reach the service or went out
// without an answer) with the same entries marked "x". What differs is where the
// work is done:
// - the UI thread reads the recipient block, makes each entry's text and hands the
//   worker a limited number of entries ahead (the list is never read off the UI
//   thread, and memory does not grow with the size of the group);
// - the worker makes the requests and queues their results; after a request that
//   did not reach the service or got no answer it makes no other;
// - the UI thread takes the results in batches, brings the progress window up to
//   date at most every kProgressIntervalMs, and looks at its stop as often: once
//   the stop is seen, the worker makes no further request.
//
// send runs on the worker thread: it may only make its request and read what does
// not change during the walk (the account, the message); it must not touch windows.
// textOf runs on the UI thread.

#include "sms/EntryGroupSend.h"

constexpr int kProgressIntervalMs = 50;

EntryGroupRun RunEntryGroupInBackground(
    SmsServiceLogic& logic, const QString& message, bool skipDuplicates,
    const std::function<EntrySendResult(int, const SmsEntry&, const QString&, int)>& send,
    const std::function<QString(const SmsEntry&)>& textOf = {});
