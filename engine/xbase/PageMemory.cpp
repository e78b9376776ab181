#include "engine/xbase/PageMemory.h"

#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <vector>

namespace xbase::pagememory {

#if !QV_PAGES_POOLED
// Under AddressSanitizer every block comes from the heap, so that it is watched.
unsigned char* take() { return static_cast<unsigned char*>(::operator new(kBlock, std::align_val_t(kBlock))); }
void give(unsigned char* b) { ::operator delete(b, std::align_val_t(kBlock)); }
#else

namespace {
constexpr std::size_t kChunk = 2 * 1024 * 1024;

struct Pool {
  std::mutex mutex;
  std::vector<unsigned char*> free;
};
// Never destroyed: pages may be given back while the program ends. Held across a
// fork, so that the child never finds it locked by a thread it does not have.
Pool& pool() {
  static Pool* made = [] {
    auto* p = new Pool;
    pthread_atfork([] { pool().mutex.lock(); }, [] { pool().mutex.unlock(); }, [] { pool().mutex.unlock(); });
    return p;
  }();
  return *made;
}

// A chunk aligned to its size (so that it can be one huge page), in blocks.
void addChunk(std::vector<unsigned char*>& free) {
  void* m = ::mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<unsigned char*>(m);
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(raw);
  unsigned char* chunk = raw + ((kChunk - at % kChunk) % kChunk);
  if (chunk > raw) ::munmap(raw, std::size_t(chunk - raw));
  if (chunk + kChunk < raw + 2 * kChunk) ::munmap(chunk + kChunk, std::size_t(raw + 2 * kChunk - (chunk + kChunk)));
#ifdef MADV_HUGEPAGE
  ::madvise(chunk, kChunk, MADV_HUGEPAGE);  // a hint: without it, ordinary pages
#endif
  for (std::size_t i = kChunk / kBlock; i-- > 0;) free.push_back(chunk + i * kBlock);
}
}  // namespace

unsigned char* take() {
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.mutex);
  if (p.free.empty()) addChunk(p.free);
  unsigned char* b = p.free.back();
  p.free.pop_back();
  return b;
}

void give(unsigned char* b) {
  if (!b) return;
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.mutex);
  p.free.push_back(b);
}

#endif

}  // namespace xbase::pagememory
