// Blocks of the index pages kept in memory.

#include "engine/xbase/PageMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace xbase {
namespace {

using pagememory::kBlock;

TEST(PageMemory, BlocksOfSeveralChunksAreApartAlignedAndKeepWhatIsWrittenInThem) {
  // More blocks than one chunk holds, so that a second and third chunk are carved.
  const std::size_t n = 3 * (2 * 1024 * 1024 / kBlock) + 7;
  std::vector<unsigned char*> blocks;
  for (std::size_t i = 0; i < n; ++i) {
    blocks.push_back(pagememory::take());
    std::memset(blocks.back(), int(i % 251), kBlock);
  }
  std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
  EXPECT_EQ(distinct.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char* b = blocks[i];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % kBlock, 0u);
    const bool kept = std::all_of(b, b + kBlock, [&](unsigned char c) { return c == i % 251; });
    ASSERT_TRUE(kept) << "block " << i << " was written by another";
  }
  for (unsigned char* b : blocks) pagememory::give(b);
  if (!pagememory::kPooled) return;
  // Given back, they are handed out again before any new chunk.
  std::vector<unsigned char*> again;
  for (std::size_t i = 0; i < n; ++i) again.push_back(pagememory::take());
  for (unsigned char* b : again) EXPECT_TRUE(distinct.count(b)) << "a new block while old ones were free";
  for (unsigned char* b : again) pagememory::give(b);
}

TEST(PageMemory, VectorsOfAPageUseBlocksAndOthersTheHeap) {
  std::vector<unsigned char, pagememory::Allocator<unsigned char>> page(kBlock, 0x5A), small(100, 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page.data()) % kBlock, 0u);
  page.assign(kBlock, 0x11);
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](unsigned char c) { return c == 0x11; }));
  small.resize(5000, 2);  // grows past a page: from the heap, contents carried over
  EXPECT_EQ(small[99], 1);
  EXPECT_EQ(small[4999], 2);
}

}  // namespace
}  // namespace xbase
