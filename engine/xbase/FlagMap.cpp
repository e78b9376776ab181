#include "engine/xbase/FlagMap.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/FileIo.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace xbase::flagmap {

namespace {

// A fault while touching a mapping (the file cut short meanwhile) is a SIGBUS: while a
// thread reads flags, it returns to the read, which then gives up; any other SIGBUS
// goes to the handler that was there before.
thread_local sigjmp_buf* volatile reading = nullptr;  // seen by the handler: never optimised away
struct sigaction before {};

void onBus(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = reading) {
    reading = nullptr;
    siglongjmp(*jump, 1);
  }
  if (before.sa_flags & SA_SIGINFO) {
    if (before.sa_sigaction) before.sa_sigaction(sig, info, context);
    return;
  }
  if (before.sa_handler == SIG_IGN) return;
  if (before.sa_handler != SIG_DFL && before.sa_handler) {
    before.sa_handler(sig);
    return;
  }
  // The default: the fault comes again on return and ends the process as it would have.
  signal(SIGBUS, SIG_DFL);
}

void installHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = onBus;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &before);
  });
}

// Copies every stride-th byte of base into out; false when the mapping faulted.
bool copyStrided(const unsigned char* base, std::size_t stride, std::size_t n, unsigned char* out) {
  sigjmp_buf jump;
  if (sigsetjmp(jump, 1) != 0) return false;
  reading = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  for (std::size_t i = 0; i < n; ++i) out[i] = base[i * stride];
  std::atomic_signal_fence(std::memory_order_seq_cst);
  reading = nullptr;
  return true;
}

}  // namespace

bool copyMapped(const unsigned char* from, std::size_t n, unsigned char* out) {
  installHandler();
  // The signal mask is not saved: the handler runs with SIGBUS unblocked
  // (SA_NODEFER) and leaves the mask as it was, and saving it would cost a system
  // call per copy.
  sigjmp_buf jump;
  if (sigsetjmp(jump, 0) != 0) return false;
  reading = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(out, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  reading = nullptr;
  return true;
}

long readFirstBytes(int fd, std::uint32_t hdrLen, int recLen, std::uint32_t first, std::uint32_t last,
                    unsigned char* out) {
  if (first == 0 || first > last || recLen <= 0) return 0;
  std::uint64_t end = 0;
  try {
    end = fileio::sizeOf(fd, "테이블 파일");
  } catch (const Error&) {
    return -1;  // read as usual, which reports the failure
  }
  const std::uint64_t from = std::uint64_t(hdrLen) + std::uint64_t(first - 1) * std::uint64_t(recLen);
  if (from >= end) return 0;
  const std::uint64_t held = (end - from) / std::uint64_t(recLen);
  const std::uint64_t want = std::min<std::uint64_t>(held, std::uint64_t(last - first) + 1);
  installHandler();
  static const std::uint64_t page = std::uint64_t(sysconf(_SC_PAGESIZE));
  // Mapped a window at a time: the process never holds more than that of the file.
  constexpr std::uint64_t kWindow = 32u << 20;
  const std::uint64_t perWindow = std::max<std::uint64_t>(1, kWindow / std::uint64_t(recLen));
  for (std::uint64_t done = 0; done < want;) {
    const std::uint64_t n = std::min(perWindow, want - done);
    const std::uint64_t at = from + done * std::uint64_t(recLen);
    const std::uint64_t mapAt = at / page * page;
    const std::uint64_t length = at - mapAt + (n - 1) * std::uint64_t(recLen) + 1;
    // Pages come in as they are touched, many at a time: filling the whole window at
    // the call (MAP_POPULATE) holds the process's address space against the other
    // threads reading their parts, which then wait.
    void* m = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, off_t(mapAt));
    if (m == MAP_FAILED) return -1;
    const bool read = copyStrided(static_cast<const unsigned char*>(m) + (at - mapAt), std::size_t(recLen),
                                  std::size_t(n), out + done);
    munmap(m, length);
    if (!read) return -1;
    done += n;
  }
  return long(want);
}

}  // namespace xbase::flagmap
