#pragma once
// What the engine asks of the files, counted for tests and benchmarks: read calls
// (pread), write calls (pwrite, pwritev) and the bytes they wrote, per kind of file,
// and syncs (fdatasync). Counted for the whole process, every thread, from its start.

#include <cstdint>

namespace xbase {

struct IoCounts {
  std::uint64_t tableReads = 0;   // .DBF
  std::uint64_t indexReads = 0;   // .NSX
  std::uint64_t memoReads = 0;    // .DBT
  std::uint64_t tableSyncs = 0;
  std::uint64_t indexSyncs = 0;
  std::uint64_t memoSyncs = 0;
  std::uint64_t tableWrites = 0, tableBytesWritten = 0;
  std::uint64_t indexWrites = 0, indexBytesWritten = 0;
  std::uint64_t memoWrites = 0, memoBytesWritten = 0;
};

IoCounts ioCounts();

// The difference of two readings.
inline IoCounts operator-(const IoCounts& a, const IoCounts& b) {
  return {a.tableReads - b.tableReads, a.indexReads - b.indexReads, a.memoReads - b.memoReads,
          a.tableSyncs - b.tableSyncs, a.indexSyncs - b.indexSyncs, a.memoSyncs - b.memoSyncs,
          a.tableWrites - b.tableWrites, a.tableBytesWritten - b.tableBytesWritten,
          a.indexWrites - b.indexWrites, a.indexBytesWritten - b.indexBytesWritten,
          a.memoWrites - b.memoWrites, a.memoBytesWritten - b.memoBytesWritten};
}

}  // namespace xbase
