/*
 * Keeps memo texts in whole blocks of one file and finds them again by their starting block
 * number. write() takes its position from the header word, checked against the file size, puts the
 * text down first and moves the word on last. read() scans from the given block to the end mark.
 * The word is read from the file at each use and not kept in the object, so it is the lock held by
 * the caller that keeps two writers from taking the same blocks.
 */
#include "engine/xbase/MemoFile.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/FileIo.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace xbase {

namespace {
void writeAll(int fd, const void* data, std::size_t size, off_t at) {
  fileio::writeAll(fd, data, size, at, "메모 파일");
}
using fileio::baseName;
}  // namespace

MemoFile::~MemoFile() {
  if (fd_ >= 0) ::close(fd_);
}

void MemoFile::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw Error(Error::Kind::Io, "메모 파일을 만들 수 없습니다: " + path);
  // One zeroed block with the word 1: the first memo goes to block 1, right behind the header.
  unsigned char block[kMemoBlock] = {};
  block[0] = 1;  // next free block
  try {
    writeAll(fd, block, sizeof block, 0);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

bool MemoFile::open(const std::string& path, bool writable) {
  path_ = path;
  fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0) {
    // A missing file leaves fd_ at -1; read() then returns empty text, while write() throws for a
    // text that isn't empty.
    if (errno == ENOENT) return false;
    throw Error(Error::Kind::Io, "메모 파일을 열 수 없습니다: " + path);
  }
  return true;
}

std::string MemoFile::read(std::uint32_t block) const {
  // Block 0 is what write() returns for empty text, so it reads back as empty.
  if (fd_ < 0 || block == 0) return {};
  const std::uint64_t size = fileio::sizeOf(fd_, "메모 파일");
  const std::uint64_t start = std::uint64_t(block) * kMemoBlock;
  const std::string where = "메모 파일(" + baseName(path_) + ")의 블록 " + std::to_string(block);
  if (start >= size)
    throw Error(Error::Kind::Corrupt, "메모 파일(" + baseName(path_) + ")에 이 자료의 메모가 없습니다 (블록 " +
                                          std::to_string(block) + "이 파일 끝을 넘습니다).");
  std::string out;
  // A block first (most memos are short), then larger reads.
  std::vector<char> buf(kMemoBlock);
  std::uint64_t at = start;
  while (at < size) {
    const std::size_t want = std::size_t(std::min<std::uint64_t>(buf.size(), size - at));
    ssize_t n = pread(fd_, buf.data(), want, off_t(at));
    fileio::countRead(fileio::FileKind::Memo);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(Error::Kind::Io, "메모 파일을 읽을 수 없습니다.");
    }
    // The file got shorter since its size was taken: ends in the error for a missing end mark.
    if (n == 0) break;
    const void* end = std::memchr(buf.data(), 0x1A, std::size_t(n));
    const std::size_t text = end ? std::size_t(static_cast<const char*>(end) - buf.data()) : std::size_t(n);
    // Checked before appending, so out never grows past the limit; a text of exactly that length
    // passes.
    if (out.size() + text > kMaxMemoLength)
      throw Error(Error::Kind::Corrupt, where + "에서 시작하는 메모가 끝 표시 없이 " + std::to_string(kMaxMemoLength) +
                                            "바이트를 넘습니다 (손상된 메모 파일).");
    out.append(buf.data(), text);
    if (end) return out;
    at += std::uint64_t(n);
    if (buf.size() < 65536) buf.resize(65536);
  }
  throw Error(Error::Kind::Corrupt, where + "에서 시작하는 메모가 끝 표시 없이 파일 끝까지 이어집니다 (손상된 메모 파일).");
}

void MemoFile::requireStorable(std::string_view text) {
  if (text.size() > kMaxMemoLength)
    throw Error(Error::Kind::General, "메모가 너무 깁니다 (" + std::to_string(text.size()) + "바이트, 최대 " +
                                          std::to_string(kMaxMemoLength) + "바이트).");
}

namespace {
std::uint32_t nextFreeWord(const unsigned char* h) {
  return std::uint32_t(h[0]) | (std::uint32_t(h[1]) << 8) | (std::uint32_t(h[2]) << 16) | (std::uint32_t(h[3]) << 24);
}
}  // namespace

std::string MemoFile::headerProblem() const {
  if (fd_ < 0) return {};
  unsigned char head[4];
  if (pread(fd_, head, 4, 0) != 4) return "메모 파일(" + baseName(path_) + ")의 헤더가 잘렸습니다.";
  const std::uint32_t next = nextFreeWord(head);
  // Rounded up, so a partial last block counts as used: 1100 bytes give (1100 + 511) / 512 = 3.
  const std::uint64_t endBlocks = (fileio::sizeOf(fd_, "메모 파일") + kMemoBlock - 1) / kMemoBlock;
  if (next > endBlocks)
    return "메모 파일(" + baseName(path_) + ")의 다음 빈 블록 번호(" + std::to_string(next) + ")가 파일 끝(" +
           std::to_string(endBlocks) + " 블록)을 넘습니다.";
  return {};
}

std::uint32_t MemoFile::write(std::string_view text) {
  if (text.empty()) return 0;
  requireStorable(text);
  if (fd_ < 0) throw Error(Error::Kind::Io, "메모 파일이 열려 있지 않습니다.");
  unsigned char head[4];
  ssize_t n = pread(fd_, head, 4, 0);
  fileio::countRead(fileio::FileKind::Memo);
  if (n != 4) throw Error(Error::Kind::Io, "메모 파일의 헤더를 읽을 수 없습니다.");
  std::uint64_t next = nextFreeWord(head);
  const std::uint64_t endBlocks = (fileio::sizeOf(fd_, "메모 파일") + kMemoBlock - 1) / kMemoBlock;
  if (next > endBlocks)
    throw Error(Error::Kind::Corrupt, "메모 파일(" + baseName(path_) + ")의 다음 빈 블록 번호(" +
                                          std::to_string(next) + ")가 파일 끝을 넘어 메모를 쓸 수 없습니다.");
  // Never write over blocks past what the header says (a damaged header) or over
  // the header itself: start after the end of the file instead.
  if (next < endBlocks || next == 0) next = std::max<std::uint64_t>(endBlocks, 1);
  std::string data(text);
  data += "\x1A\x1A";
  // The two end marks count too: 510 bytes of text fill one block, 511 need two.
  const std::uint64_t blocks = (data.size() + kMemoBlock - 1) / kMemoBlock;
  // With 3 blocks and the word 3, a text of 600 bytes takes 2 blocks from offset 1536, and the
  // word becomes 5.
  const std::uint64_t after = next + blocks;
  if (after > 0xFFFFFFFFULL)
    throw Error(Error::Kind::Corrupt, "메모 파일(" + baseName(path_) + ")이 가득 차서 메모를 더 쓸 수 없습니다.");
  // Zero padding ends the file on a block boundary, just where the new word will point.
  data.resize(std::size_t(blocks) * kMemoBlock, '\0');
  // Text before header: if the header write fails, the old word lies before the end of the file,
  // and the next write() appends behind the orphaned blocks.
  writeAll(fd_, data.data(), data.size(), off_t(next * kMemoBlock));
  unsigned char nh[4] = {static_cast<unsigned char>(after & 0xFF), static_cast<unsigned char>((after >> 8) & 0xFF),
                         static_cast<unsigned char>((after >> 16) & 0xFF), static_cast<unsigned char>(after >> 24)};
  writeAll(fd_, nh, 4, 0);
  return std::uint32_t(next);
}

// Block numbers handed out earlier are invalid afterwards: read() refuses them as past the end, or
// may find newer text there once the file has grown again.
void MemoFile::zap() {
  if (fd_ < 0) return;
  unsigned char block[kMemoBlock] = {};
  block[0] = 1;
  writeAll(fd_, block, sizeof block, 0);
  if (ftruncate(fd_, kMemoBlock) != 0) throw Error(Error::Kind::Io, "메모 파일을 비울 수 없습니다.");
}

void MemoFile::sync() {
  if (fd_ >= 0) fileio::syncData(fd_, fileio::FileKind::Memo);
}

}  // namespace xbase
