#pragma once
// Memory of the index pages kept in memory: blocks of one page carved from 2 MB
// chunks that the system may back with huge pages, so that a seek through a large
// index does not miss the processor's address cache at each page it visits. Blocks
// given back are handed out again; the chunks stay with the process. Any thread.

#include <cstddef>
#include <new>

// Under AddressSanitizer every block comes from the heap, so that it is watched.
#if defined(__SANITIZE_ADDRESS__)
#define QV_PAGES_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_PAGES_POOLED 0
#endif
#endif
#ifndef QV_PAGES_POOLED
#define QV_PAGES_POOLED 1
#endif

namespace xbase::pagememory {

inline constexpr std::size_t kBlock = 4096;
inline constexpr bool kPooled = QV_PAGES_POOLED;  // blocks given back are handed out again

unsigned char* take();        // kBlock bytes, contents undefined; throws std::bad_alloc
void give(unsigned char* p);  // a block from take()

// For std::vector: a page-sized buffer comes from the blocks, any other from the heap.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n * sizeof(T) == kBlock) return reinterpret_cast<T*>(take());
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) == kBlock) give(reinterpret_cast<unsigned char*>(p));
    else ::operator delete(p);
  }
  template <class U>
  bool operator==(const Allocator<U>&) const { return true; }
};

}  // namespace xbase::pagememory
