/*
 * Plays the caller-ID service from lists and accounts held in memory. login() settles a result
 * code, stores the state and raises the events before it returns, while the count, list and done
 * methods work on the public lists whether or not anyone is logged in.
 */
#include "platform/FakeKtCallerControl.h"

namespace {

template <typename T>
QList<T> slice(const QList<T>& items, int start, int count) {
  // start counts from 0, and mid() shortens a count that runs past the end: of 5 items, start 3
  // and count 10 give the last 2.
  if (start < 0 || count <= 0 || start >= items.size()) return {};
  return items.mid(start, count);
}

template <typename T>
int removeSequence(QList<T>& items, const QString& sequence) {
  // Returns how many items went: 0 for an unknown sequence, more than 1 if several share it.
  return int(items.removeIf([&](const T& item) { return item.sequence == sequence; }));
}

}  // namespace

void FakeKtCallerControl::raiseCall(const QString& caller, const QString& callee, const QString& result,
                                    const QString& callSequence, const QString& missedSequence) {
  emit callEvent(caller, callee, result, callSequence, missedSequence);
}

void FakeKtCallerControl::raiseMessage(const QString& caller, const QString& callee, const QString& message,
                                       const QString& sequence) {
  emit messageEvent(caller, callee, message, sequence);
}

int FakeKtCallerControl::login(int type, const QString& applicationKey, const QString& userId,
                               const QString& password) {
  logins.push_back({type, applicationKey, userId, password});
  int result = forcedLoginResult;
  // A forced result skips the accounts, so a forced 200 logs in even an empty user ID.
  if (result == 0) {
    if (accounts_.isEmpty())
      result = userId.isEmpty() ? 401 : 200;
    else if (!accounts_.contains(userId))
      result = 401;
    else
      result = accounts_.value(userId) == password ? 200 : 405;
  }
  // Set before the events, so a directly connected receiver already sees loggedIn() as true. A
  // failed attempt also ends an earlier log-in, without an event.
  loggedIn_ = result == 200;
  if (loggedIn_) {
    emit connectEvent(1);
    emit loginEvent(200);
  }
  return result;
}

void FakeKtCallerControl::logout() {
  // Counted even when nobody is logged in; the event comes only when a log-in really ends.
  ++logouts;
  if (!loggedIn_) return;
  loggedIn_ = false;
  emit loginEvent(300);
}

// Only kind 1 has entries; other kinds count as empty, in step with missedCallList().
int FakeKtCallerControl::missedCallCount(int kind) { return kind == 1 ? int(missedCalls.size()) : 0; }

QList<KtCallItem> FakeKtCallerControl::missedCallList(int kind, int start, int count) {
  return kind == 1 ? slice(missedCalls, start, count) : QList<KtCallItem>{};
}

int FakeKtCallerControl::messageCount(int kind) { return kind == 1 ? int(messages.size()) : 0; }

QList<KtMessageItem> FakeKtCallerControl::messageList(int kind, int start, int count) {
  return kind == 1 ? slice(messages, start, count) : QList<KtMessageItem>{};
}

int FakeKtCallerControl::missedCallDone(const QString& sequence) {
  // Noted even when no kept call has this sequence.
  missedCallsDone << sequence;
  return removeSequence(missedCalls, sequence);
}

int FakeKtCallerControl::messageDone(const QString& sequence) {
  messagesDone << sequence;
  return removeSequence(messages, sequence);
}
