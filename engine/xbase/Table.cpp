#include "engine/xbase/Table.h"

#include "engine/xbase/FileIo.h"
#include "engine/xbase/OfdLock.h"
#include "engine/xbase/ShareMount.h"
#include "engine/xbase/TableImpl.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace xbase {

const char* const kChangedElsewhere = "이 다른 프로그램이 바꾼 테이블의 자료를 담지 못해";

namespace {
std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = char(std::toupper(static_cast<unsigned char>(c)));
  return o;
}
using fileio::baseName;
std::size_t preadSome(int fd, void* data, std::size_t size, off_t at) {
  char* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, p + done, size - done, at + off_t(done));
    fileio::countRead(fileio::FileKind::Table);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(Error::Kind::Io, std::string("테이블 파일을 읽을 수 없습니다: ") + fileio::readReason(errno) + ".");
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  return done;
}
std::uint32_t layoutHashOf(const DbfLayout& l) {
  std::uint32_t h = fnv1a(&l.recordLength, 2);
  for (const FieldDef& f : l.fields) {
    h = fnv1a(f.name.data(), f.name.size(), h);
    unsigned char b[4] = {static_cast<unsigned char>(f.type), static_cast<unsigned char>(f.width & 0xFF),
                          static_cast<unsigned char>(f.width >> 8), static_cast<unsigned char>(f.decimals)};
    h = fnv1a(b, 4, h);
  }
  return h;
}
std::uint64_t identity(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return 0;
  return (std::uint64_t(st.st_dev) * 0x9E3779B97F4A7C15ULL) ^ std::uint64_t(st.st_ino);
}
bool exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}
}  // namespace

std::string siblingPath(const std::string& path, const std::string& ext) {
  auto slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  bool lower = dot != std::string::npos && std::islower(static_cast<unsigned char>(name[dot + 1]));
  std::string wanted = upper(stem + "." + ext);
  if (DIR* d = opendir(dir.c_str())) {
    std::string hit;
    while (dirent* e = readdir(d)) {
      if (upper(e->d_name) == wanted) { hit = e->d_name; break; }
    }
    closedir(d);
    if (!hit.empty()) return dir + "/" + hit;
  }
  std::string e = ext;
  if (lower) for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  return (slash == std::string::npos ? std::string() : dir + "/") + stem + "." + e;
}

// ---------------------------------------------------------------------------------

FileLockGuard::FileLockGuard(int fd, int timeoutMs) : fd_(fd) {
  ofd::lock(fd, kFileLockByte, 1, ofd::LockType::Write, timeoutMs);
}
FileLockGuard::~FileLockGuard() {
  if (fd_ < 0) return;  // kept
  try {
    ofd::unlock(fd_, kFileLockByte, 1);
  } catch (...) {
  }
}

void TableMemoReader::readMemo(std::uint32_t block, std::string& out) const {
  try {
    out = memo_.read(block);
  } catch (const Error&) {
    out.clear();
  }
}

namespace {
std::atomic<std::uint64_t> nextTableId{1};
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

TableImpl::TableImpl() : id(nextTableId.fetch_add(1)) {}

std::uint32_t FieldNames::hash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) { h ^= static_cast<unsigned char>(upperAscii(c)); h *= 16777619u; }
  return h;
}

bool FieldNames::same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

void FieldNames::build(const std::vector<FieldDef>& fields) {
  fields_ = &fields;
  std::size_t size = 8;
  while (size < fields.size() * 2) size *= 2;
  slots_.assign(size, -1);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (find(fields[i].name) >= 0) continue;
    std::size_t at = hash(fields[i].name) & (size - 1);
    while (slots_[at] >= 0) at = (at + 1) & (size - 1);
    slots_[at] = int(i);
  }
}

int FieldNames::find(std::string_view name) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash(name) & mask;; at = (at + 1) & mask) {
    const int i = slots_[at];
    if (i < 0) return -1;
    if (same((*fields_)[std::size_t(i)].name, name)) return i;
  }
}

TableImpl::~TableImpl() {
  releaseIndexHold();
  if (fd >= 0) {
    ofd::forget(fd);
    ::close(fd);
  }
}

void TableImpl::openFiles(const std::string& p, OpenMode m, int waitMs) {
  path = p;
  mode = m;
  fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) throw Error(Error::Kind::NotFound, "테이블 파일이 없습니다: " + baseName(p));
    throw Error(Error::Kind::Io, "테이블 파일을 열 수 없습니다: " + baseName(p));
  }
  if (!writable) readOnlyReason = "테이블 파일에 쓸 권한이 없습니다: " + baseName(p);
  const fileio::FileSystemKind where = fileio::fileSystemOf(fd);  // a request to the server on a share: once
  onNetwork = where.network;
  onSmbShare = where.smbShare;
  if (onNetwork && writable) {
    if (const int own = openDescriptor(false); own >= 0) {
      ::close(fd);
      fd = own;
    }
  }
  ofd::remember(fd);
  // A share mounted so that workstations cannot see each other's locks or writes.
  if (const std::string why = sharemount::unsafeOptionOf(fd, onSmbShare); !why.empty())
    throw Error(Error::Kind::Io, "데이터 폴더가 있는 공유 폴더가 " + why +
                                     ". 공유 폴더를 이 옵션 없이 다시 연결한 뒤 사용하십시오: " + baseName(p));

  const bool exclusive = m == OpenMode::Exclusive;
  // Holding a table alone is for changing it: a file we may not write cannot be.
  if (exclusive && !writable)
    throw Error(Error::Kind::Io, "테이블 파일에 쓸 권한이 없어 단독으로 열 수 없습니다: " + baseName(p));
  const ofd::LockType openLock = exclusive ? ofd::LockType::Write : ofd::LockType::Read;
  bool opened = ofd::tryLock(fd, kOpenLockByte, 1, openLock);
  if (!opened && waitMs > 0) {
    try {
      ofd::lock(fd, kOpenLockByte, 1, openLock, waitMs);
      opened = true;
    } catch (const Error& e) {
      if (e.kind() != Error::Kind::Locked) throw;
    }
  }
  if (!opened)
    throw Error(Error::Kind::Exclusive,
                exclusive ? "다른 사용자나 작업이 사용 중이어서 테이블을 단독으로 열 수 없습니다: " + baseName(p)
                          : "다른 사용자나 작업이 테이블을 단독으로 사용 중입니다: " + baseName(p));

  // The header, then the size: an appender writes its record before the count, so a
  // count read first never exceeds the records of the file measured after it.
  std::vector<unsigned char> head(65536 + 32);
  std::uint64_t size = 0;
  auto measure = [&] {
    std::size_t got = preadSome(fd, head.data(), head.size(), 0);
    layout = parseDbfHeader(head.data(), got);
    size = fileio::sizeOf(fd, "테이블 파일");
    fileRecords = size > layout.headerLength ? (size - layout.headerLength) / std::uint64_t(layout.recordLength) : 0;
  };
  auto agrees = [&] {
    return size >= layout.headerLength && layout.headerCount <= fileRecords &&
           fileRecords <= std::uint64_t(layout.headerCount) + 1;
  };
  measure();
  if (!agrees()) {
    // Writers change the count and the records under the file lock: measured again
    // while no writer is at work, what still disagrees is damage.
    try {
      ofd::lock(fd, kFileLockByte, 1, ofd::LockType::Read, lockTimeout);
      try {
        measure();
      } catch (...) {
        ofd::unlock(fd, kFileLockByte, 1);
        throw;
      }
      ofd::unlock(fd, kFileLockByte, 1);
    } catch (const Error& e) {
      if (e.kind() != Error::Kind::Locked) throw;  // judged on the first measure
    }
  }
  // A count no DBF table can hold is a damaged header: refused before anything is
  // read, indexed or allocated for its records.
  if (layout.headerCount > kMaxRecords)
    throw Error(Error::Kind::Corrupt, "헤더의 레코드 수(" + std::to_string(layout.headerCount) +
                                          ")가 테이블이 담을 수 있는 수를 넘어 열 수 없습니다 (손상된 헤더): " + baseName(p));
  recLen = layout.recordLength;
  hdrLen = layout.headerLength;
  fieldNames.build(layout.fields);
  warnings = layout.warnings;
  std::vector<std::string> problems = layout.problems;

  if (size < hdrLen) problems.push_back("테이블 파일의 헤더가 잘렸습니다.");
  if (layout.headerCount > fileRecords) {
    problems.push_back("헤더의 레코드 수(" + std::to_string(layout.headerCount) + ")보다 파일에 든 온전한 레코드(" +
                       std::to_string(fileRecords) + ")가 적습니다. 온전한 레코드만 읽습니다.");
  } else if (fileRecords > std::uint64_t(layout.headerCount) + 1) {
    problems.push_back("파일에 헤더의 레코드 수(" + std::to_string(layout.headerCount) +
                       ")보다 많은 레코드가 있습니다. 헤더의 수만큼만 읽습니다.");
  }
  count = std::uint32_t(std::min<std::uint64_t>(layout.headerCount, fileRecords));
  if (count > 0) {
    // Every record starts with its delete flag, a blank or "*". A last record that
    // was never written (a hole of zero bytes, as in a file made longer without its
    // records) means the header claims records that do not exist.
    std::vector<unsigned char> last(static_cast<std::size_t>(recLen));
    if (readRecords(count, 1, last.data()) == 1 &&
        std::all_of(last.begin(), last.end(), [](unsigned char b) { return b == 0; }))
      throw Error(Error::Kind::Corrupt, "헤더의 레코드 수(" + std::to_string(count) +
                                            ")만큼의 레코드가 파일에 쓰여 있지 않아 열 수 없습니다 (손상된 테이블): " +
                                            baseName(p));
    // Records never written between them (a hole of the file, as a header whose count
    // was raised over a sparse file leaves): the first record in the hole has a zero
    // delete flag. One question to the file system; only a hole is read.
    if (count > 2) {
      const std::uint64_t from = std::uint64_t(hdrLen) + std::uint64_t(recLen);
      const std::uint64_t end = std::uint64_t(hdrLen) + std::uint64_t(count - 1) * std::uint64_t(recLen);
      const std::uint64_t hole = fileio::firstHole(fd, from);
      if (hole < end) {
        const std::uint32_t r = std::uint32_t((hole - hdrLen + std::uint64_t(recLen) - 1) / std::uint64_t(recLen)) + 1;
        if (readRecords(r, 1, last.data()) == 1 && !soundFlag(last[0])) {
          // Zeros written in the block before the hole may begin sooner: the first is named.
          const std::uint32_t back = 4096 / std::uint32_t(recLen) + 1;
          requireSoundFlags(r > back + 2 ? r - back : 2, r);
        }
      }
    }
    for (std::uint32_t r : {std::uint32_t(1), count}) {
      unsigned char flag = ' ';
      if (readRecords(r, 1, last.data()) == 1) flag = last[0];
      if (!soundFlag(flag)) {
        problems.push_back("레코드 " + std::to_string(r) + "의 삭제 표시가 공백이나 *가 아닙니다 (손상된 레코드).");
        break;
      }
    }
  }

  if (layout.hasMemoFields) {
    if (layout.memoKind == MemoKind::Dbt3) {
      memoPath = siblingPath(p, "DBT");
      if (!memo.open(memoPath, writable)) {
        std::string other;
        if (exists(siblingPath(p, "FPT"))) other = " (.FPT 메모 파일은 읽을 수 없는 형식입니다)";
        else if (exists(siblingPath(p, "SMT"))) other = " (.SMT 메모 파일은 읽을 수 없는 형식입니다)";
        memoProblem = "메모 파일(" + baseName(memoPath) + ")이 없습니다" + other + ".";
      } else if (std::string damage = memo.headerProblem(); !damage.empty()) {
        // Memos stay readable; nothing is written to a memo file that could land
        // over other memos.
        problems.push_back(damage);
      }
    } else {
      memoProblem = "이 테이블의 메모 파일 형식(.FPT, .SMT 또는 dBASE IV)은 읽을 수 없습니다.";
    }
    if (!memoProblem.empty()) problems.push_back(memoProblem);
  }
  for (const std::string& s : problems) warnings.push_back(s);
  if (readOnlyReason.empty() && !problems.empty())
    readOnlyReason = "테이블을 온전히 읽을 수 없어 읽기 전용으로 열었습니다: " + problems.front();
  if (!readOnlyReason.empty()) writable = false;
  layoutHash = layoutHashOf(layout);
  indexPath = siblingPath(p, "NSX");
  tableFile = identity(fd);
}

int TableImpl::openDescriptor(bool orReadOnly) const {
  // On a network file system by flags of its own, so that no other program's open of
  // the file on this PC shares our handle at the server: the cifs client gives a new
  // open with the same flags a handle already open, and another program's writes
  // through ours would leave the file's time of change as it was until seconds later.
  // Our descriptors there never write (writeTable), so O_DSYNC changes nothing else.
  int held = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (onNetwork ? O_DSYNC : 0));
  if (held < 0 && orReadOnly) held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return held;
}

std::uint32_t TableImpl::refreshCount() {
  unsigned char b[4];
  if (preadSome(fd, b, 4, 4) != 4) return count;
  std::uint32_t hc = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                     (std::uint32_t(b[3]) << 24);
  if (hc > kMaxRecords) return count;  // a damaged header: never taken for records
  if (hc > fileRecords) {
    const std::uint64_t size = fileio::sizeOf(fd, "테이블 파일");
    fileRecords = size > hdrLen ? (size - hdrLen) / std::uint64_t(recLen) : 0;
  }
  count = std::uint32_t(std::min<std::uint64_t>(hc, fileRecords));
  return count;
}

void TableImpl::readRecord(std::uint32_t recno, unsigned char* out) const {
  if (readRecords(recno, 1, out) != 1) std::memset(out, ' ', std::size_t(recLen));
}

std::uint32_t TableImpl::readRecords(std::uint32_t first, std::uint32_t n, unsigned char* out) const {
  if (first == 0 || n == 0) return 0;
  off_t at = off_t(hdrLen) + off_t(first - 1) * recLen;
  std::size_t got = preadSome(fd, out, std::size_t(n) * std::size_t(recLen), at);
  return std::uint32_t(got / std::size_t(recLen));
}

Error TableImpl::damagedRecord(std::uint32_t recno) const {
  return Error(Error::Kind::Corrupt, "레코드 " + std::to_string(recno) +
                                         "의 삭제 표시가 공백이나 *가 아니어서 테이블을 쓸 수 없습니다 (손상된 테이블): " +
                                         baseName(path));
}

void TableImpl::requireSoundFlags(std::uint32_t from, std::uint32_t to) const {
  if (from == 0 || from > to) return;
  const std::uint32_t chunk = std::max<std::uint32_t>(1, std::uint32_t((1u << 20) / unsigned(recLen)));
  std::vector<unsigned char> buf(std::size_t(std::min(chunk, to - from + 1)) * std::size_t(recLen));
  for (std::uint32_t r = from; r <= to;) {
    const std::uint32_t got = readRecords(r, std::min(chunk, to - r + 1), buf.data());
    if (got == 0) return;  // the file ends here: read as blank records
    for (std::uint32_t i = 0; i < got; ++i)
      if (!soundFlag(buf[std::size_t(i) * std::size_t(recLen)])) throw damagedRecord(r + i);
    r += got;
  }
}

void TableImpl::writeRecord(std::uint32_t recno, const unsigned char* rec) {
  writeTable({{rec, std::size_t(recLen), off_t(hdrLen) + off_t(recno - 1) * recLen}});
  tableWritten = true;
  if (recno > fileRecords) fileRecords = recno;
}

void TableImpl::writeAppended(std::uint32_t n, const unsigned char* rec) {
  thread_local std::vector<unsigned char> b;  // kept: no allocation per append
  b.assign(rec, rec + recLen);
  b.push_back(0x1A);
  // The record before the count: a reader never counts a record not yet there.
  writeCountAfter(n, {b.data(), b.size(), off_t(hdrLen) + off_t(n - 1) * recLen});
  if (n > fileRecords) fileRecords = n;
}

void TableImpl::countBytes(std::uint32_t n, unsigned char b[7]) const {
  // The date of last update, worked out again only when the second changed (the
  // local time takes a lock and the time zone's rules each time).
  thread_local std::time_t dateAt = -1;
  thread_local unsigned char date[3];
  const std::time_t now = std::time(nullptr);
  if (now != dateAt) {
    std::tm tm{};
    localtime_r(&now, &tm);
    date[0] = static_cast<unsigned char>(tm.tm_year % 256);
    date[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    date[2] = static_cast<unsigned char>(tm.tm_mday);
    dateAt = now;
  }
  std::memcpy(b, date, 3);
  for (int i = 0; i < 4; ++i) b[3 + i] = static_cast<unsigned char>((n >> (8 * i)) & 0xFF);
}

void TableImpl::writeCount(std::uint32_t n) { writeCountAfter(n, {nullptr, 0, 0}); }

void TableImpl::writeCountAfter(std::uint32_t n, const Stretch& first) {
  unsigned char count[7];
  countBytes(n, count);
  const Stretch header{count, sizeof count, 1};
  if (first.size > 0) writeTable({first, header});
  else writeTable({header});
  std::memcpy(headerSeen + 1, count, sizeof count);  // the header as written (see fileStamp)
  tableWritten = true;
}

void TableImpl::requireWritable() const {
  if (!writable) throw Error(Error::Kind::General, readOnlyReason.empty() ? "읽기 전용 테이블입니다." : readOnlyReason);
}

int TableImpl::field(std::string_view name) const {
  const int fi = fieldNames.find(name);
  if (fi < 0) throw Error(Error::Kind::NotFound, "필드가 없습니다: " + std::string(name) + " (" + baseName(path) + ")");
  return fi;
}

void TableImpl::sync() {
  fileio::syncData(fd, fileio::FileKind::Table);
  memo.sync();
  if (index) index->sync();
}

void TableImpl::syncCommitted() { fileio::syncData(fd, fileio::FileKind::Table); }

void TableImpl::beginIndexWrite() {
  const bool full = commit == CommitLevel::Full && writable;
  if (full && !holdingIndex) {
    // Writers take this under the file lock, which a closing holder also holds while
    // it looks for other holders: the read lock is free to take.
    ofd::lock(fd, kIndexHolderByte, 1, ofd::LockType::Read, lockTimeout);
    holdingIndex = true;
  }
  index->beginWrite(full);
}

bool TableImpl::unsyncedAndAbandoned() {
  return index && index->unsynced() && !holdingIndex &&
         ofd::wouldLock(fd, kIndexHolderByte, 1, ofd::LockType::Write);
}

void TableImpl::releaseIndexHold() {
  if (!holdingIndex) return;
  holdingIndex = false;
  try {
    // The last holder syncs the index and takes the mark away; the others leave it.
    // Our hold is let go of before the look for others, never turned into a write
    // lock in place: a network share's client refuses that against the process's own
    // read lock (and the server knows no such turn), so that no holder would ever
    // find itself the last. Under the file lock no writer takes a hold meanwhile.
    ofd::lock(fd, kFileLockByte, 1, ofd::LockType::Write, std::min(lockTimeout, 5000));
    try {
      ofd::unlock(fd, kIndexHolderByte, 1);
      if (index && ofd::tryLock(fd, kIndexHolderByte, 1, ofd::LockType::Write)) {
        const std::uint64_t g = index->readGeneration();
        // An odd one is a dead writer's: the next writer repairs it. A retired file
        // was replaced whole: nobody reads it any more.
        if (!(g & 1) && g != IndexFile::kRetired) {
          if (g != index->generation()) index->loadHeader();
          index->markSynced();
        }
      }
    } catch (...) {
    }
    ofd::unlock(fd, kIndexHolderByte, 1);
    ofd::unlock(fd, kFileLockByte, 1);
  } catch (...) {
    // The file lock stayed taken: the mark stays, and the next process that finds it
    // with nobody holding it rebuilds the index.
    try {
      ofd::unlock(fd, kIndexHolderByte, 1);
    } catch (...) {
    }
  }
}

void TableImpl::makeEntry(int tag, const unsigned char* rec, std::uint32_t recno, unsigned char* out) const {
  keys[std::size_t(tag)]->make(rec, std::size_t(recLen), recno, out);
  const int w = keys[std::size_t(tag)]->width();
  out[w] = static_cast<unsigned char>(recno >> 24);
  out[w + 1] = static_cast<unsigned char>(recno >> 16);
  out[w + 2] = static_cast<unsigned char>(recno >> 8);
  out[w + 3] = static_cast<unsigned char>(recno);
}

void TableImpl::openIndex() {
  index.reset();
  keys.clear();
  auto idx = std::make_unique<IndexFile>();
  IndexFile::Probe probe = idx->open(indexPath, writable, layoutHash);
  // Opened just as another process put a new file in its place: the new one.
  for (int i = 0; probe == IndexFile::Probe::Ours && idx->generation() == IndexFile::kRetired && i < 100; ++i) {
    idx = std::make_unique<IndexFile>();
    probe = idx->open(indexPath, writable, layoutHash);
  }
  const std::string name = baseName(indexPath);
  switch (probe) {
    case IndexFile::Probe::Missing:
      return;
    case IndexFile::Probe::Foreign:
      warnings.push_back("인덱스 파일(" + name + ")이 이 프로그램의 형식이 아니어서 쓰지 않습니다. 다시 만들어야 합니다.");
      return;
    case IndexFile::Probe::Outdated:
      warnings.push_back("인덱스 파일(" + name + ")이 이전 형식이어서 쓰지 않습니다. 다시 만들어야 합니다.");
      return;
    case IndexFile::Probe::Mismatch:
      warnings.push_back("인덱스 파일(" + name + ")이 이 테이블의 필드 구성과 맞지 않아 쓰지 않습니다. 다시 만들어야 합니다.");
      return;
    case IndexFile::Probe::Damaged:
      warnings.push_back("인덱스 파일(" + name + ")의 헤더가 손상되어 쓰지 않습니다. 다시 만들어야 합니다.");
      return;
    case IndexFile::Probe::Ours:
      break;
  }
  try {
    for (const TagInfo& t : idx->tags()) {
      auto k = std::make_unique<KeyMaker>(t.expression, layout.fields, layout.offsets, recLen);
      if (k->width() != t.keyWidth || k->numeric() != t.numeric) throw Error(Error::Kind::Corrupt, "key");
      keys.push_back(std::move(k));
    }
  } catch (const Error&) {
    keys.clear();
    warnings.push_back("인덱스 파일(" + name + ")의 태그가 이 테이블과 맞지 않아 쓰지 않습니다. 다시 만들어야 합니다.");
    return;
  }
  takeIndex(std::move(idx));
  auto distrust = [&](const std::string& why) {
    warnings.push_back("인덱스 파일(" + name + ")" + why + " 쓰지 않습니다. 다시 만들어야 합니다.");
    index.reset();
    keys.clear();
  };
  // Marked unsynced by a writer under full commit that holds it no more: its last
  // changes may not have reached the disk before a crash.
  if (index->unsynced()) {
    bool stale = false;
    try {
      ofd::lock(fd, kFileLockByte, 1, writable ? ofd::LockType::Write : ofd::LockType::Read, lockTimeout);
      try {
        const std::uint64_t g = index->readGeneration();
        if (!(g & 1) && g != index->generation()) index->loadHeader();
        stale = unsyncedAndAbandoned();
        if (stale && writable) {
          repairLocked("이 쓰던 중에 멈춘 뒤 디스크에 온전히 남았는지 알 수 없어");
          stale = false;
        }
      } catch (...) {
        ofd::unlock(fd, kFileLockByte, 1);
        throw;
      }
      ofd::unlock(fd, kFileLockByte, 1);
    } catch (const Error& e) {
      if (e.kind() != Error::Kind::Locked) throw;  // writers at work all along: they hold it
    }
    if (stale) return distrust("이 쓰던 중에 멈춘 뒤 디스크에 온전히 남았는지 알 수 없어");
  }
  static const char* const kDisagrees = "이 이 테이블의 자료와 맞지 않아";
  static const char* const kUnfinished = "을 쓰던 작업이 끝나지 않은 채 남아 있어";
  // The looks below, taken with writers of ours held off under the file lock (they
  // wait for it as for any writer): the index mended where it needs it, or why it is
  // not used (a table we may not write). Locked when the lock could not be had.
  auto lookLocked = [&]() -> const char* {
    ofd::lock(fd, kFileLockByte, 1, writable ? ofd::LockType::Write : ofd::LockType::Read, lockTimeout);
    const char* why = nullptr;
    try {
      if (index->readGeneration() == IndexFile::kRetired) adoptIndexFile();
      const std::uint64_t now = index->readGeneration();
      if (now & 1) {  // nobody writes while we hold the lock: a writer died half-way
        if (writable) repairLocked(kUnfinished);
        else why = kUnfinished;
      } else {
        if (now != index->generation()) index->loadHeader();
        refreshCount();
        if (!checksAgree()) {
          if (writable) repairLocked(kDisagrees, true);
          else why = kDisagrees;
        } else if (!edgesAgreeOrDamaged()) {
          if (writable) repairLocked(kChangedElsewhere, true);
          else why = kDisagrees;
        } else if (writable && index->state().tableStamp != fileStamp()) {
          reconcileStamp();
        }
      }
    } catch (...) {
      ofd::unlock(fd, kFileLockByte, 1);
      throw;
    }
    ofd::unlock(fd, kFileLockByte, 1);
    return why;
  };
  // Writers of ours may keep the generation moving through look after look (an
  // appender on a file server, where a look takes as long as an append): after this
  // many, the look is taken under the file lock.
  constexpr int kLooksWhileWriting = 3;
  bool lockRefused = false;
  // An index of the same layout made for another table fails its checks of record 1
  // and of the last record it covers. Compared while no writer is at work (the
  // generation even and the same before and after), before anything is added to it.
  for (int attempt = 0;; ++attempt) {
    const std::uint64_t g = index->readGeneration();
    if (g & 1) {
      try {
        syncIndex(fd, lockTimeout);  // waits for the writer, or repairs what a dead one left
      } catch (const Error& e) {
        if (writable || e.kind() != Error::Kind::Corrupt) throw;
        return distrust(kUnfinished);  // nobody may repair it here
      }
      continue;
    }
    if (g == IndexFile::kRetired) {
      adoptIndexFile();
      continue;
    }
    if (g != index->generation()) index->loadHeader();
    refreshCount();
    const bool agree = checksAgree();
    // A stamp the index does not know: another program changed the table after the
    // last write of ours (checked again under the file lock: a writer of ours may be
    // between its record and its index).
    const bool known = index->state().tableStamp == fileStamp();
    // Another program's change that left the stamp as it was shows here when it gave
    // the first or last key of a tag to another record, or took it away.
    // A damaged page counts as agreeing here: a page a writer is changing (looked at
    // again below), or damage, which the walks find and have mended (or report, to a
    // reader that may not write).
    const bool edges = edgesAgreeOrDamaged();
    if (index->readGeneration() != g && attempt < 1000) {
      if (attempt + 1 < kLooksWhileWriting || lockRefused) continue;
      try {
        if (const char* why = lookLocked()) return distrust(why);
        break;
      } catch (const Error& e) {
        if (e.kind() != Error::Kind::Locked) throw;
        lockRefused = true;  // writers at work all along: looked at between their writes
        continue;
      }
    }
    if (!agree || !edges || (!known && writable)) {
      // Changed by another DBF program (or made for another table). It is built anew
      // beside the old file, so that workstations that hold the table open go on
      // meanwhile and move to the new file at their next look.
      if (!writable) return distrust(kDisagrees);
      try {
        if (const char* why = lookLocked()) return distrust(why);
      } catch (const Error& e) {
        if (e.kind() == Error::Kind::Locked) return distrust(kDisagrees);  // writers at work all along
        throw;
      }
    }
    break;
  }
  syncIndex(fd, lockTimeout, true);
}

bool TableImpl::checksAgree() {
  const std::uint32_t k = index->indexedCount();
  if (k == 0 || k > count) return true;  // nothing to compare; an index ahead is repaired
  std::vector<unsigned char> rec(static_cast<std::size_t>(recLen));
  readRecord(1, rec.data());
  if (recordCheck(rec.data(), rec.size()) != index->state().firstCheck) return false;
  readRecord(k, rec.data());
  return recordCheck(rec.data(), rec.size()) == index->state().lastCheck;
}

bool TableImpl::appendAbandoned(std::uint32_t recno) {
  // The appender holds the record's lock until it posts; a lock that could be taken
  // (and is let go at once) means nobody is writing the record. Probed through the
  // table's own descriptor, which never holds record locks of its cursors.
  return ofd::wouldLock(fd, kRecordLockBase + recno, 1, ofd::LockType::Write);
}

bool TableImpl::isBlank(const unsigned char* rec) const {
  for (int i = 0; i < recLen; ++i)
    if (rec[i] != ' ') return false;
  return true;
}

void TableImpl::markDeleted(std::uint32_t recno, unsigned char* rec, std::size_t written) {
  rec[0] = '*';
  writeTable({{rec, written, off_t(hdrLen) + off_t(recno - 1) * recLen}});
  tableWritten = true;
  if (index) index->journal(recno);
  ++localGen;
}

void TableImpl::discardAppend(std::uint32_t recno, unsigned char* rec) {
  if (isBlank(rec)) return markDeleted(recno, rec);
  std::memset(rec, ' ', std::size_t(recLen));
  markDeleted(recno, rec, std::size_t(recLen));  // blank again and deleted in one write
}

void TableImpl::syncIndex(int lockFd, int timeoutMs, bool opening) {
  if (!index) return;
  // Held alone, the table changes only through this object: what it knows stays
  // true (its own writes move the generation it keeps).
  if (mode == OpenMode::Exclusive && !opening && countGeneration == index->generation()) return;
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  // A table we may not write only probes the file lock (a read lock works on a
  // descriptor opened read-only) and never repairs.
  const ofd::LockType probe = writable ? ofd::LockType::Write : ofd::LockType::Read;
  for (;;) {
    std::uint64_t g = index->readGeneration();
    if (g == IndexFile::kRetired) {  // another process put a new index file in its place
      adoptIndexFile();
      continue;
    }
    if (g & 1) {
      if (ofd::tryLock(lockFd, kFileLockByte, 1, probe)) {
        // Nobody is writing: the writer died half-way.
        try {
          if (!writable)
            throw Error(Error::Kind::Corrupt, "인덱스 파일을 쓰던 작업이 끝나지 않았습니다. 인덱스를 다시 만들어야 합니다.");
          if (index->readGeneration() & 1) repairLocked("을 쓰던 작업이 끝나지 않은 채 남아 있어");
        } catch (...) {
          ofd::unlock(lockFd, kFileLockByte, 1);
          throw;
        }
        ofd::unlock(lockFd, kFileLockByte, 1);
        continue;
      }
      if (clock::now() > deadline) throw Error(Error::Kind::Locked, kLockFailureMessage);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (g != index->generation()) {
      try {
        index->loadHeader();
      } catch (const Error&) {
        if (index->readGeneration() != g) continue;  // changed meanwhile
        throw;
      }
      if (index->generation() != g) continue;
    }
    // Records reach the index with a new generation: while it stays, the count read
    // with it still holds for every entry of the index.
    if (countGeneration != g || opening) {
      refreshCount();
      countGeneration = g;
    }
    const bool behind = index->indexedCount() != count;
    const bool unsettled = opening && !index->state().pending.empty();
    if (writable && (behind || unsettled) && ofd::tryLock(lockFd, kFileLockByte, 1, ofd::LockType::Write)) {
      try {
        syncIndexLocked();
      } catch (...) {
        ofd::unlock(lockFd, kFileLockByte, 1);
        throw;
      }
      ofd::unlock(lockFd, kFileLockByte, 1);
    }
    return;
  }
}

void TableImpl::syncIndexLocked(bool countNeeded) {
  bringIndexUpToDate(countNeeded);
  // Nobody else writes while we hold the file lock: the caller's write need not
  // read the generation again.
  if (index && writable && !(index->generation() & 1)) index->assumeCurrent();
}

void TableImpl::bringIndexUpToDate(bool countNeeded) {
  if (!index || !writable) {
    refreshCount();
    return;
  }
  std::uint64_t g = index->readGeneration();
  if (g == IndexFile::kRetired) {  // replaced by another process: nobody replaces it while we hold the lock
    adoptIndexFile();
    g = index->readGeneration();
  }
  if (g & 1) {  // a writer died half-way
    repairLocked("을 쓰던 작업이 끝나지 않은 채 남아 있어");
    return;
  }
  if (g != index->generation()) {
    try {
      index->loadHeader();
    } catch (const Error&) {
      repairLocked("의 헤더가 손상되어");
      return;
    }
  }
  // Every write of ours leaves the table's stamp in the index: another stamp means
  // that another program changed the table since, anywhere in it.
  const bool sameTable = index->state().tableStamp == fileStamp();
  lockedKnown = onSmbShare && askedKnown;  // asked under the file lock
  lockedChanged = askedChanged;
  lockedAt = std::chrono::steady_clock::now();
  // Our writers move the generation after every count they write: while it stays
  // where the count was read, only a write that takes a new record number reads it
  // again - unless the table kept the stamp of that generation's write (nobody wrote
  // it since: the count read then still holds).
  if (countNeeded || g != countGeneration) {
    if (!sameTable || g != countGeneration) refreshCount();
    countGeneration = g;
  }
  if (!sameTable) {
    const std::uint64_t rebuilt = repairs;
    reconcileStamp();
    if (repairs != rebuilt) return;  // built anew: every record is in it
  }
  if (index->indexedCount() > count) {  // the table lost records behind the index's back
    repairLocked("이 테이블에 없는 레코드까지 담고 있어");
    return;
  }
  if (index->indexedCount() < count) {
    // Records appended by a writer that stopped before writing their keys - unless
    // the index was made for another table after all.
    if (!checksAgree()) {
      repairLocked("이 이 테이블의 자료와 맞지 않아");
      return;
    }
    const std::uint32_t from = index->indexedCount() + 1;
    // Damage found among them stops the catch-up before anything is written.
    requireSoundFlags(from, count);
    std::vector<unsigned char> rec(static_cast<std::size_t>(recLen));
    beginIndexWrite();
    for (std::uint32_t r = from; r <= count; ++r) {
      readRecord(r, rec.data());
      // Appends happen under the file lock we hold: a blank record nobody holds was
      // left by an appender that died; it is marked deleted, not shown as a record.
      if (isBlank(rec.data()) && appendAbandoned(r)) markDeleted(r, rec.data());
      insertKeys(r, rec.data());
      index->noteAppended(r, rec.data(), rec.size());
    }
    endIndexWrite(count);
  }
  settlePending();
}

void TableImpl::settlePending() {
  if (!index || !writable || index->state().pending.empty()) return;
  std::vector<std::uint32_t> done;
  for (std::uint32_t r : index->state().pending) {
    const bool ours = std::find(heldAppends.begin(), heldAppends.end(), r) != heldAppends.end();
    if (r > count || (!ours && appendAbandoned(r))) done.push_back(r);
  }
  if (done.empty()) return;
  std::vector<unsigned char> rec(static_cast<std::size_t>(recLen));
  std::vector<unsigned char> e(kMaxKeyWidth + 4);
  beginIndexWrite();
  for (std::uint32_t r : done) {
    index->removePending(r);
    if (r > count) continue;
    readRecord(r, rec.data());
    // Its appender died before its post was complete: a post takes the record off
    // the list in the index write that follows its record, so anything in it (a
    // record written in part, or whole without its keys) was never reported as
    // saved. It is put back to blank and marked deleted. An index built anew while
    // the append was held gave the record the keys of what it then held: they go.
    if (!isBlank(rec.data()))
      for (std::size_t t = 0; t < keys.size(); ++t) {
        makeEntry(int(t), rec.data(), r, e.data());
        index->erase(int(t), e.data());  // nothing when it is not there
      }
    discardAppend(r, rec.data());
    index->noteRecord(r, rec.data(), rec.size());
    insertKeys(r, rec.data());  // a pending append's record has none yet
  }
  endIndexWrite(index->indexedCount());
}

void TableImpl::insertKeys(std::uint32_t recno, const unsigned char* rec) {
  thread_local std::vector<unsigned char> e(kMaxKeyWidth + 4);  // kept: no allocation per record
  for (std::size_t t = 0; t < keys.size(); ++t) {
    makeEntry(int(t), rec, recno, e.data());
    index->insert(int(t), e.data());  // nothing when it is there
  }
}

void TableImpl::clearPending(int lockFd, int timeoutMs, const std::vector<std::uint32_t>& recnos) {
  if (!index || !writable || recnos.empty()) return;
  FileLockGuard lock(lockFd, timeoutMs);
  syncIndexLocked();
  if (!index) return;
  bool listed = false;
  for (std::uint32_t r : recnos)
    for (std::uint32_t p : index->state().pending) listed = listed || p == r;
  if (!listed) return;
  // Blank records kept on purpose: their keys go into the index with them.
  std::vector<unsigned char> rec(static_cast<std::size_t>(recLen));
  beginIndexWrite();
  for (std::uint32_t r : recnos) {
    if (!index->removePending(r) || r > count) continue;
    readRecord(r, rec.data());
    insertKeys(r, rec.data());
  }
  endIndexWrite(index->indexedCount());
}

void TableImpl::buildIndex(const std::vector<TagDef>& defs, const std::vector<std::uint32_t>& pending, bool beside) {
  try {
    buildIndexNow(defs, pending, beside);
  } catch (const std::bad_alloc&) {
    // The keys of every record are sorted in memory: a count beyond what memory holds.
    throw Error(Error::Kind::Corrupt, "테이블의 레코드(" + std::to_string(count) +
                                          ")가 너무 많아 인덱스를 만들 메모리를 얻을 수 없습니다: " + baseName(path));
  }
}

void TableImpl::buildIndexNow(const std::vector<TagDef>& defs, const std::vector<std::uint32_t>& pending, bool beside) {
  if (defs.size() > IndexFile::kMaxTags) throw Error("태그가 너무 많습니다.");
  std::vector<TagInfo> infos;
  std::vector<std::unique_ptr<KeyMaker>> makers;
  for (const TagDef& d : defs) {
    if (d.name.empty() || d.name.size() > IndexFile::kMaxTagName) throw Error("태그 이름이 잘못되었습니다: " + d.name);
    if (d.expression.size() > IndexFile::kMaxExpression) throw Error(Error::Kind::Syntax, "인덱스 키 식이 너무 깁니다: " + d.name);
    auto k = std::make_unique<KeyMaker>(d.expression, layout.fields, layout.offsets, recLen);
    TagInfo t;
    t.name = d.name;
    t.expression = d.expression;
    t.unique = d.unique;
    t.numeric = k->numeric();
    t.keyWidth = std::uint16_t(k->width());
    infos.push_back(t);
    makers.push_back(std::move(k));
  }
  // The table as it is before its records are read: a change made while they are
  // read leaves another stamp, and the index is built again.
  const std::uint64_t stamp = writable ? stampOwnWrite() : fileStamp();
  refreshCount();
  const std::uint32_t n = count;
  keys = std::move(makers);
  IndexFile::State state;
  state.pending = pending;
  state.tableStamp = stamp;
  std::vector<std::vector<unsigned char>> sorted(infos.size());
  {
    // The keys grow with the records read, each checked first: a damaged table is
    // refused at its first bad record, before memory is taken for the records its
    // header claims (room for a million is taken at once: as fast as before).
    std::vector<std::vector<unsigned char>> raw(infos.size());
    for (std::size_t t = 0; t < infos.size(); ++t)
      raw[t].reserve(std::size_t(std::min<std::uint32_t>(n, 1u << 20)) * (infos[t].keyWidth + 4u));
    const std::uint32_t chunk = std::max<std::uint32_t>(1, std::uint32_t((1u << 20) / unsigned(recLen)));
    std::vector<unsigned char> buf(std::size_t(std::min(chunk, std::max<std::uint32_t>(n, 1))) * std::size_t(recLen));
    for (std::uint32_t r = 1; r <= n;) {
      std::uint32_t want = std::min(chunk, n - r + 1);
      std::uint32_t got = readRecords(r, want, buf.data());
      if (got == 0) throw Error(Error::Kind::Io, "테이블을 끝까지 읽을 수 없습니다.");
      for (std::uint32_t i = 0; i < got; ++i) {
        const unsigned char* rp = buf.data() + std::size_t(i) * std::size_t(recLen);
        if (!soundFlag(rp[0])) throw damagedRecord(r + i);
        if (r + i == 1) state.firstCheck = recordCheck(rp, std::size_t(recLen));
        if (r + i == n) state.lastCheck = recordCheck(rp, std::size_t(recLen));
      }
      for (std::size_t t = 0; t < infos.size(); ++t) raw[t].resize(std::size_t(r - 1 + got) * (infos[t].keyWidth + 4u));
      for (std::uint32_t i = 0; i < got; ++i)
        for (std::size_t t = 0; t < infos.size(); ++t) {
          const std::size_t ew = infos[t].keyWidth + 4u;
          makeEntry(int(t), buf.data() + std::size_t(i) * std::size_t(recLen), r + i,
                    raw[t].data() + std::size_t(r + i - 1) * ew);
        }
      r += got;
    }
    for (std::size_t t = 0; t < infos.size(); ++t) {
      const std::size_t ew = infos[t].keyWidth + 4u;
      struct K { std::uint64_t prefix; std::uint32_t idx; };
      std::vector<K> ks(n);
      const unsigned char* base = raw[t].data();
      for (std::uint32_t i = 0; i < n; ++i) {
        std::uint64_t v = 0;
        const unsigned char* e = base + std::size_t(i) * ew;
        for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | (b < ew ? e[b] : 0);
        ks[i] = {v, i};
      }
      std::sort(ks.begin(), ks.end(), [&](const K& a, const K& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (ew <= 8) return false;
        return std::memcmp(base + std::size_t(a.idx) * ew + 8, base + std::size_t(b.idx) * ew + 8, ew - 8) < 0;
      });
      sorted[t].resize(std::size_t(n) * ew);
      for (std::uint32_t i = 0; i < n; ++i)
        std::memcpy(sorted[t].data() + std::size_t(i) * ew, base + std::size_t(ks[i].idx) * ew, ew);
      raw[t].clear();
      raw[t].shrink_to_fit();
    }
  }
  std::vector<const unsigned char*> ptrs;
  std::vector<std::size_t> counts;
  for (auto& s : sorted) { ptrs.push_back(s.data()); counts.push_back(n); }
  if (beside && index) return replaceIndex(infos, ptrs, counts, n, state);
  int ifd = index ? index->fd() : ::open(indexPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (ifd < 0) throw Error(Error::Kind::Io, "인덱스 파일을 만들 수 없습니다: " + baseName(indexPath));
  std::uint64_t previous = IndexFile::generationOf(ifd);
  try {
    IndexFile::rewrite(ifd, layoutHash, infos, ptrs, counts, n, previous, state);
  } catch (...) {
    if (!index) ::close(ifd);
    throw;
  }
  if (!index) ::close(ifd);
  if (index) {
    index->loadHeader();
    indexFile = indexIdentity();
  } else {
    auto idx = std::make_unique<IndexFile>();
    if (idx->open(indexPath, true, layoutHash) != IndexFile::Probe::Ours)
      throw Error(Error::Kind::Io, "만든 인덱스 파일을 열 수 없습니다: " + baseName(indexPath));
    takeIndex(std::move(idx));
  }
}

void TableImpl::replaceIndex(const std::vector<TagInfo>& infos, const std::vector<const unsigned char*>& entries,
                             const std::vector<std::size_t>& counts, std::uint32_t indexed,
                             const IndexFile::State& state) {
  // Written whole under another name, synced, then renamed over the old file (one
  // step for every process); a builder that dies half-way leaves the old file as it
  // was and a stray new one that the next builder writes over.
  const std::string name = baseName(indexPath);
  // Written anew in place instead, under the file lock (its readers wait for it as
  // for any writer), on a network file system and where the rename is refused: an
  // SMB server replaces no file that someone holds open, and the client, refused,
  // leaves the old file marked for deletion at its last close, so that an index
  // written into it after a refused rename vanishes.
  auto rewriteInPlace = [&] {
    IndexFile::rewrite(index->fd(), layoutHash, infos, entries, counts, indexed, index->generation(), state);
    index->loadHeader();
    indexFile = indexIdentity();
    countGeneration = ~0ULL;
    ++localGen;
  };
  if (onNetwork) return rewriteInPlace();
  const std::string fresh = indexPath + ".new";
  struct stat old {};
  const mode_t mode = fstat(index->fd(), &old) == 0 ? (old.st_mode & 07777) : 0666;
  int ifd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (ifd < 0)
    throw Error(Error::Kind::Io, "인덱스 파일(" + name + ")을 새로 만들 수 없습니다: " + fileio::reason(errno) + ".");
  try {
    (void)fchmod(ifd, mode);  // the old file's rights, which the folder's users rely on
    IndexFile::rewrite(ifd, layoutHash, infos, entries, counts, indexed, index->generation(), state);
  } catch (...) {
    ::close(ifd);
    ::unlink(fresh.c_str());
    throw;
  }
  ::close(ifd);
  if (::rename(fresh.c_str(), indexPath.c_str()) != 0) {
    const int err = errno;
    ::unlink(fresh.c_str());
    if (err != EACCES && err != EPERM && err != EBUSY && err != ETXTBSY)
      throw Error(Error::Kind::Io, "인덱스 파일(" + name + ")을 바꿀 수 없습니다: " + fileio::reason(err) + ".");
    return rewriteInPlace();
  }
  // The rename reaches the disk with the folder.
  const std::string folder = indexPath.find('/') == std::string::npos ? "." : indexPath.substr(0, indexPath.rfind('/'));
  if (int dfd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)fsync(dfd);
    ::close(dfd);
  }
  try {
    index->retire();
  } catch (const Error&) {
    // Readers of the old file then miss the new one until they open the table again.
  }
  adoptIndexFile();
}

void TableImpl::adoptIndexFile() {
  const std::string name = baseName(indexPath);
  auto idx = std::make_unique<IndexFile>();
  const IndexFile::Probe probe = idx->open(indexPath, writable, layoutHash);
  bool same = probe == IndexFile::Probe::Ours && idx->tags().size() == keys.size();
  for (std::size_t i = 0; same && i < keys.size(); ++i) {
    const TagInfo& t = idx->tags()[i];
    same = t.expression == index->tags()[i].expression && t.keyWidth == index->tags()[i].keyWidth &&
           t.numeric == index->tags()[i].numeric;
  }
  if (!same)
    throw Error(Error::Kind::General,
                "인덱스 파일(" + name + ")이 다른 작업에 의해 바뀌어 쓸 수 없습니다. 테이블을 닫았다가 다시 여십시오.");
  takeIndex(std::move(idx));
  countGeneration = ~0ULL;
  ++adoptions;
  ++localGen;  // walks and read-ahead of the old file are not carried over
}

void TableImpl::takeIndex(std::unique_ptr<IndexFile> idx) {
  index = std::move(idx);
  if (!onNetwork) index->mapHeader();
  indexFile = indexIdentity();
}

std::uint64_t TableImpl::indexIdentity() const {
  return identity(index->fd()) ^ (index->buildNumber() * 0xC2B2AE3D27D4EB4FULL);
}

std::uint64_t TableImpl::fileStamp(bool headerAsWritten) {
  std::uint64_t size = 0;
  timespec changed {};
  timespec statusChanged {};  // the inode's change time: no program can set it back
  const bool settled = settledKnown;
  settledKnown = false;  // good for the one stamp right after the write
  if (onNetwork && headerAsWritten && settled) {
    // Right after a write of ours: the server's answer that showed the write's close
    // (fileio::WriteThrough::close), asked a moment ago under the same file lock.
    size = settledSize;
    changed = settledChanged;
  } else if (onNetwork) {
    // Asked of the server: the client would answer with what it kept, or with the
    // time it noted at a write of ours rather than the server's. (A Samba server
    // gives the time of change for the inode's too: it adds nothing there.)
    askedKnown = fileio::currentAttributes(fd, size, changed);
    if (!askedKnown) return 1;
    askedChanged = changed;
  } else {
    struct stat st {};
    if (fstat(fd, &st) != 0) return 1;
    size = std::uint64_t(st.st_size);
    changed = st.st_mtim;
    statusChanged = st.st_ctim;
  }
  // On a file server, where no time of change escapes a program that sets the time
  // back: the header's version, date of last update and record count, which other DBF
  // programs write when they change the table. (On a local disk the inode's change
  // time already moves with every write: the header would add a read per write and
  // nothing else.)
  std::uint64_t header = 0;
  if (onNetwork) {
    if (!headerAsWritten || !headerKnown) {
      std::memset(headerSeen, 0, sizeof headerSeen);
      headerKnown = preadSome(fd, headerSeen, sizeof headerSeen, 0) == sizeof headerSeen;
    }
    for (unsigned char b : headerSeen) header = (header << 8) | b;
  }
  std::uint64_t h = 0xCBF29CE484222325ULL;
  auto mix = [&](std::uint64_t v) {
    h ^= v;
    h *= 0x100000001B3ULL;
    h ^= h >> 31;
  };
  mix(size);
  mix(std::uint64_t(changed.tv_sec));
  mix(std::uint64_t(changed.tv_nsec));
  mix(std::uint64_t(statusChanged.tv_sec));
  mix(std::uint64_t(statusChanged.tv_nsec));
  mix(header);
  return h | 1;  // never 0, the stamp of an index that knows none
}

std::uint64_t TableImpl::stampOwnWrite() {
  tableWritten = false;
  return fileStamp();
}

void TableImpl::writeTable(std::initializer_list<Stretch> stretches, off_t truncateTo) {
  if (!onNetwork) {
    for (const Stretch& st : stretches) fileio::writeAll(fd, st.data, st.size, st.at, "테이블 파일");
    if (truncateTo >= 0 && ftruncate(fd, truncateTo) != 0) throw Error(Error::Kind::Io, "테이블을 비울 수 없습니다.");
    return;
  }
  // A file server keeps a handle's time of change back while the handle stays open
  // once it has written (an SMB server moves it seconds later, or at the close), and
  // meanwhile shows no other program's change of a record in place. Written through
  // a descriptor closed right after, the time is final when the close returns, the
  // stamp taken next is the one every workstation sees, and the descriptors we hold
  // the table by never write, so that another program's change moves the time again.
  using Where = fileio::WriteThrough::Where;
  // The time of change before the write need not be asked again when it was asked
  // under the file lock a moment ago: well within the seconds after which an SMB
  // server moves the time of a handle that wrote and stays open.
  settledKnown = false;
  const auto start = std::chrono::steady_clock::now();
  const bool before = lockedKnown && start - lockedAt < std::chrono::milliseconds(500);
  lockedKnown = false;
  fileio::WriteThrough through(path, fd, onSmbShare ? Where::SmbShare : Where::Network, "테이블 파일");
  for (const Stretch& st : stretches) through.write(st.data, st.size, st.at);
  if (truncateTo >= 0) through.truncate(truncateTo);
  settledKnown = through.close(&settledSize, &settledChanged, before ? &lockedChanged : nullptr);
  if (settledKnown) {
    lockedKnown = true;
    lockedChanged = settledChanged;
    lockedAt = std::chrono::steady_clock::now();
  }
}

void TableImpl::endIndexWrite(std::uint32_t indexedCount) {
  if (tableWritten) {
    tableWritten = false;
    index->noteTableStamp(fileStamp(true));
  }
  index->endWrite(indexedCount);
}

bool TableImpl::mendAfterOutsideChange(int lockFd, int timeoutMs) {
  if (!index || !writable) return false;
  const std::uint64_t before = repairs + restamps;
  try {
    FileLockGuard lock(lockFd, timeoutMs);
    syncIndexLocked();  // compares the stamps again, now that no writer of ours is at work
  } catch (const Error& e) {
    if (e.kind() != Error::Kind::Locked) throw;  // writers at work all along: checked next time
  }
  return repairs + restamps != before;
}

bool TableImpl::changedElsewhere(int lockFd, int timeoutMs) {
  if (!index || !writable || index->state().tableStamp == fileStamp()) return false;
  return mendAfterOutsideChange(lockFd, timeoutMs);
}

bool TableImpl::mendStaleIndex(int lockFd, int timeoutMs, std::uint64_t seenAt) {
  if (!index || !writable) return false;
  try {
    FileLockGuard lock(lockFd, timeoutMs);
    // A writer of ours changes records only while the generation moves: an entry
    // that does not match its record at a generation that stayed was left by another
    // program's change.
    if (index->readGeneration() == seenAt) repairLocked(kChangedElsewhere, true);
  } catch (const Error& e) {
    if (e.kind() != Error::Kind::Locked) throw;
    return false;
  }
  return true;
}

void TableImpl::noteRebuilt(const char* why) {
  if (!why) return;
  const std::string text = "인덱스 파일(" + baseName(indexPath) + ")" + why + " 다시 만들었습니다.";
  if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) warnings.push_back(text);
}

void TableImpl::repairLocked(const char* why, bool beside) {
  ++repairs;
  std::vector<TagDef> defs;
  for (const TagInfo& t : index->tags()) defs.push_back(TagDef{t.name, t.expression, t.unique});
  // What the last complete write left in the header, when it can still be read: the
  // appends not yet posted and the records covered. A pending record that nobody
  // holds was left by an appender that died before its post was complete (a post
  // takes it off the list in the index write that follows its record): whatever is
  // in it, written in part or whole, was never reported as saved, and it is put back
  // to blank and marked deleted. A blank record beyond those covered that nobody
  // holds was left by an appender that died before its index write; one that is not
  // blank there is another DBF program's append and stays as it is.
  std::vector<std::uint32_t> pending, beyond, still;
  try {
    index->loadHeader();
    pending = index->state().pending;
    refreshCount();
    // (Each dead appender leaves one; a few dozen cover every workstation.)
    for (std::uint32_t r = index->indexedCount() + 1; r <= count && r != 0 && beyond.size() < 64; ++r)
      if (std::find(pending.begin(), pending.end(), r) == pending.end()) beyond.push_back(r);
  } catch (const Error&) {
  }
  refreshCount();
  if (writable) {
    std::vector<unsigned char> rec(static_cast<std::size_t>(recLen));
    for (const auto* suspects : {&pending, &beyond})
      for (std::uint32_t r : *suspects) {
        if (r > count) continue;
        if (!appendAbandoned(r)) {
          still.push_back(r);
          continue;
        }
        readRecord(r, rec.data());
        if (suspects == &pending) discardAppend(r, rec.data());
        else if (isBlank(rec.data())) markDeleted(r, rec.data());
      }
  }
  buildIndex(defs, still, beside);
  noteRebuilt(why);
}

// ---------------------------------------------------------------------------------

Table::Table(std::unique_ptr<TableImpl> impl) : impl_(std::move(impl)) {}
Table::~Table() = default;

std::shared_ptr<Table> Table::open(const std::string& path, OpenMode mode, int waitMs) {
  auto impl = std::make_unique<TableImpl>();
  try {
    impl->openFiles(path, mode, waitMs);
    impl->openIndex();
  } catch (const std::bad_alloc&) {
    throw Error(Error::Kind::Corrupt, "테이블을 여는 데 필요한 메모리를 얻을 수 없습니다 (헤더나 인덱스가 손상되었을 수 있습니다): " +
                                          baseName(path));
  }
  return std::shared_ptr<Table>(new Table(std::move(impl)));
}

std::shared_ptr<Table> Table::create(const std::string& path, const std::vector<FieldDef>& fieldsIn) {
  std::vector<FieldDef> fields = fieldsIn;
  for (FieldDef& f : fields) f.name = upper(f.name);
  checkFieldList(fields);
  std::string header = makeDbfHeader(fields, 0);
  header.push_back('\x1A');
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) throw Error("같은 이름의 테이블이 이미 있습니다: " + baseName(path));
    throw Error(Error::Kind::Io, "테이블을 만들 수 없습니다: " + baseName(path) + " (" + fileio::reason(errno) + ")");
  }
  try {
    fileio::writeAll(fd, header.data(), header.size(), 0, "테이블 파일");
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  // At once, so that the stamp its index gets next is final; a file server may tell
  // only here that it kept nothing.
  if (fileio::closeAtOnce(fd) != 0 && errno != EINTR) {
    const int err = errno;
    ::unlink(path.c_str());
    throw Error(Error::Kind::Io, "테이블을 만들 수 없습니다: " + baseName(path) + " (" + fileio::reason(err) + ")");
  }
  bool memo = false;
  for (const FieldDef& f : fields) memo = memo || f.type == FieldType::Memo;
  if (memo) MemoFile::create(siblingPath(path, "DBT"));
  return open(path, OpenMode::Exclusive);
}

const std::string& Table::path() const { return impl_->path; }
OpenMode Table::mode() const { return impl_->mode; }
const std::vector<FieldDef>& Table::fields() const { return impl_->layout.fields; }
int Table::fieldIndex(std::string_view name) const { return impl_->fieldNames.find(name); }

Field Table::field(std::string_view name) const {
  Field f;
  f.index_ = impl_->field(name);
  f.table_ = impl_->id;
  const FieldDef& d = impl_->layout.fields[std::size_t(f.index_)];
  f.width_ = d.width;
  f.type_ = d.type;
  return f;
}

bool Table::owns(const Field& field) const { return field.valid() && field.table_ == impl_->id; }
int Table::recordLength() const { return impl_->recLen; }
std::uint32_t Table::recordCount() { return impl_->refreshCount(); }
void Table::setCommitLevel(CommitLevel level) { impl_->commit = level; }
CommitLevel Table::commitLevel() const { return impl_->commit; }
void Table::setLockTimeout(int ms) { impl_->lockTimeout = std::max(ms, 0); }
int Table::lockTimeout() const { return impl_->lockTimeout; }
bool Table::hasIndexFile() const { return impl_->index != nullptr; }
std::string Table::indexPath() const { return impl_->indexPath; }

std::vector<std::string> Table::tagNames() const {
  std::vector<std::string> out;
  if (impl_->index)
    for (const TagInfo& t : impl_->index->tags()) out.push_back(t.name);
  return out;
}

std::vector<TagDef> Table::tags() const {
  std::vector<TagDef> out;
  if (impl_->index)
    for (const TagInfo& t : impl_->index->tags()) out.push_back(TagDef{t.name, t.expression, t.unique});
  return out;
}

void Table::buildTags(const std::vector<TagDef>& tags) {
  if (impl_->mode != OpenMode::Exclusive)
    throw Error(Error::Kind::Exclusive, "인덱스는 테이블을 단독으로 열었을 때만 만들 수 있습니다.");
  // A table opened read-only writes nothing at all, its index file included.
  impl_->requireWritable();
  FileLockGuard lock(impl_->fd, impl_->lockTimeout);
  auto old = std::move(impl_->index);
  try {
    impl_->buildIndex(tags);
  } catch (...) {
    impl_->index.reset();
    impl_->keys.clear();
    throw;
  }
  (void)old;
}

void Table::zap() {
  if (impl_->mode != OpenMode::Exclusive)
    throw Error(Error::Kind::Exclusive, "테이블을 비우려면 단독으로 열어야 합니다.");
  impl_->requireWritable();
  FileLockGuard lock(impl_->fd, impl_->lockTimeout);
  impl_->writeCount(0);
  const char end = 0x1A;
  impl_->writeTable({{&end, 1, off_t(impl_->hdrLen)}}, off_t(impl_->hdrLen) + 1);
  impl_->fileRecords = 0;
  impl_->count = 0;
  if (impl_->memo.isOpen()) impl_->memo.zap();
  if (impl_->index) impl_->repairLocked();
  ++impl_->localGen;
  if (impl_->commit == CommitLevel::Full) impl_->sync();
}

bool Table::changesSince(const ChangeMark& sinceIn, std::vector<std::uint32_t>& changed, ChangeMark& now) {
  TableImpl& t = *impl_;
  const ChangeMark since = sinceIn;  // now may be the very mark given
  changed.clear();
  now = ChangeMark{};
  now.tableFile = t.tableFile;
  if (!t.index) {
    now.count = t.refreshCount();
    return false;
  }
  // Read before the index: a change after this shows next time.
  const std::uint64_t stamp = t.fileStamp();
  t.syncIndex(t.fd, t.lockTimeout);
  bool outside = false;
  if (t.index->state().tableStamp != stamp) {
    // Not the stamp the last writer of ours left: another program changed the table
    // (the index is mended here), or a writer of ours is at work (the lock tells).
    if (t.writable)
      outside = t.mendAfterOutsideChange(t.fd, t.lockTimeout);
    else
      outside = since.valid() && since.tableStamp != 0 && since.tableStamp != stamp && since.tableFile == t.tableFile &&
                since.indexFile == t.indexFile && since.generation == t.index->generation();
  }
  now.tableStamp = stamp;
  for (int attempt = 0;; ++attempt) {
    t.syncIndex(t.fd, t.lockTimeout);
    const std::uint64_t g = t.index->generation();
    now.generation = g;
    now.journal = t.index->journalStart();
    now.count = t.count;
    changed.clear();
    now.indexFile = t.indexFile;  // a new one when the index was built anew
    bool known = since.valid() && since.tableFile == now.tableFile && since.indexFile == now.indexFile &&
                       since.journal == now.journal && since.count <= now.count &&
                       t.index->changesSince(since.generation, changed);
    // The journal read belongs to the generation read before it.
    if (t.index->readGeneration() == g || attempt > 100) {
      if (outside) known = false;
      if (!known) changed.clear();
      // Records after since.count are new to the caller, whatever happened to them.
      changed.erase(std::remove_if(changed.begin(), changed.end(), [&](std::uint32_t r) { return r > since.count; }),
                    changed.end());
      std::sort(changed.begin(), changed.end());
      return known;
    }
  }
}

bool Table::readOnly() const { return !impl_->writable; }
const std::string& Table::readOnlyReason() const { return impl_->readOnlyReason; }
const std::vector<std::string>& Table::warnings() const { return impl_->warnings; }
void Table::flush() { impl_->sync(); }

}  // namespace xbase
