#pragma once
// The dBASE III memo file (.DBT): 512-byte blocks; block 0 holds the next free
// block number (little-endian); a memo is its text followed by 0x1A 0x1A, starting on
// a block boundary. A changed memo is written to new blocks (old ones are left).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

inline constexpr std::uint32_t kMemoBlock = 512;
// The longest memo text: 16 MiB, far beyond any note typed or pasted into a memo
// field (other xBase tools stop at 64 KB). A memo that shows no end mark within it,
// or runs to the end of the file without one, is damage; a longer text is not
// written.
inline constexpr std::size_t kMaxMemoLength = std::size_t(16) << 20;

class MemoFile {
 public:
  MemoFile() = default;
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  static void create(const std::string& path);  // an empty memo file
  // Opens; false when the file is missing. Throws Error(Corrupt) when it is not a
  // dBASE III memo file.
  bool open(const std::string& path, bool writable);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // What is wrong with the header's next free block word (Korean), empty when it
  // can be trusted: a word past the end of the file (a memo written there would
  // leave a hole of up to 2 TiB and the word would wrap) is damage.
  std::string headerProblem() const;

  // Throws Error(Kind::Corrupt), naming the file, when the block lies past the end of
  // the file or the memo has no end mark before the file ends or within
  // kMaxMemoLength bytes (nothing more than that is read).
  std::string read(std::uint32_t block) const;
  // Error(Kind::General) for a text longer than kMaxMemoLength.
  static void requireStorable(std::string_view text);
  // The caller holds the table's file lock. Returns the first block (0 for empty text).
  // A new memo goes at the next free block, or at the end of the file when the word
  // points before it; never at block 0. Throws Error(Kind::Corrupt) and writes
  // nothing when the word is damaged or the file would grow past 2^32 blocks, and
  // Error(Kind::General) for a text no reader would take (requireStorable).
  std::uint32_t write(std::string_view text);
  void zap();
  void sync();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace xbase
