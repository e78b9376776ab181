#pragma once
// Work that a library may fault on, hang in or spend without bound (reading a file it
// trusts) done in a forked child process of its own, under limits: processor time,
// memory beyond what this process holds, wall-clock time, and the bytes of its answer.
// The child writes its answer to a pipe and ends; the parent hands the bytes to a sink
// as they come. However the call ends (the answer complete, the time run out, the sink
// stopping the read or throwing, the answer past its bound), the child is killed if it
// still runs and reaped before run() returns: no child outlives the call.
//
//   QByteArray answer;
//   const childrun::Outcome o = childrun::run({.cpuSeconds = 1, .waitMs = 3000, .maxAnswerBytes = 1 << 20},
//       [&](int fd) { const QByteArray a = work(); return childrun::writeAll(fd, a.constData(), a.size()); },
//       [&](const char* p, qsizetype n) { answer.append(p, n); return true; });
//   if (o == childrun::Outcome::Answered) ...
//
// The child is a fork of this process: it has only the thread that called run(), so
// its work must not wait for other threads (Qt's thread pool among them).

#include <QtGlobal>

#include <functional>

namespace childrun {

// Built with AddressSanitizer: work runs several times slower, and the sanitizer
// reserves address space by the gigabyte, so no address-space bound leaves it room.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

struct Limits {
  int cpuSeconds = 0;         // the child's processor time; 0: no bound
  qint64 memoryBytes = 0;     // address space beyond this process's at the fork; 0: no bound
                              // (none under the sanitizer, see kUnderSanitizer)
  int waitMs = 60000;         // from the fork to the child's end, answer read
  qint64 maxAnswerBytes = 64LL * 1024 * 1024;  // the most bytes taken from the child
};

enum class Outcome {
  Answered,    // the child sent its answer, and exited with status 0
  Failed,      // it exited with another status (its work failed), or the pipe failed
  Killed,      // a signal ended it (a fault, its processor or memory bound)
  TimedOut,    // it ran past waitMs and was killed
  Refused,     // the sink stopped the read, or the answer grew past its bound: killed
  NotStarted,  // no pipe or no process could be made
};

// In the child: does the work, writing the answer to fd; true when the work succeeded.
// Its standard error goes to /dev/null (what a library says about a damaged file is
// no message for anyone); an exception counts as a failure.
using Work = std::function<bool(int fd)>;
// In the parent: takes the answer's bytes as they come; false stops the read.
using Sink = std::function<bool(const char* bytes, qsizetype size)>;

Outcome run(const Limits& limits, const Work& work, const Sink& sink);

// Writes all size bytes to fd, across short writes and interruptions; false when the
// pipe fails (its reader gone).
bool writeAll(int fd, const char* data, qint64 size);

}  // namespace childrun
