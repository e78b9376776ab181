#pragma once
// Small POSIX file helpers shared by the table, index and memo files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>

namespace xbase::fileio {

// Writes all `size` bytes at offset `at`, retrying short writes and EINTR.
// Throws Error(Kind::Io, "<subject>에 쓸 수 없습니다: <reason>") on failure;
// `subject` names the file kind the user sees ("테이블 파일", "인덱스 파일", ...).
void writeAll(int fd, const void* data, std::size_t size, off_t at, const char* subject);

// Writes consecutive buffers as one stretch of the file from offset `at` (pwritev),
// retrying short writes and EINTR; fails as writeAll does.
void writeAllv(int fd, const iovec* parts, int count, off_t at, const char* subject);

// The size of an open file in bytes, asked of the file itself (lseek to its end)
// rather than of its attributes: a network client (the cifs client of a mounted
// share) answers fstat from attributes it keeps for up to a second, even while we
// hold the file lock, but asks the server for the end of the file. Only pread and
// pwrite are used on these descriptors, so the moved offset does not matter.
// Throws Error(Kind::Io, "<subject>을 읽을 수 없습니다: <reason>") on failure.
std::uint64_t sizeOf(int fd, const char* subject);

// Where the first hole (bytes never written, read as zeros) at or after `from` starts;
// the end of the file when there is none, or when the file system cannot tell
// (SEEK_HOLE). Moves the offset, as sizeOf does.
std::uint64_t firstHole(int fd, std::uint64_t from);

// The file lies on a network file system (an SMB/CIFS share, NFS, a FUSE mount):
// its client may keep attributes and its server may set times of its own accord.
bool onNetwork(int fd);

// Counting (see IoCounters.h).
enum class FileKind { Table, Index, Memo };
void countRead(FileKind kind);
// fdatasync, counted. A sync that fails (the disk did not keep what was written)
// throws Error(Kind::Io, "<file>을 디스크에 기록하지 못했습니다: <reason>.").
void syncData(int fd, FileKind kind);
// The reason of a failed system call (an errno value) in Korean.
std::string reason(int err);

// The last component of a '/'-separated path (the whole path when it has no '/').
std::string baseName(const std::string& path);

}  // namespace xbase::fileio
