#pragma once
// Small POSIX file helpers shared by the table, index and memo files.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace xbase::fileio {

// Writes all `size` bytes at offset `at`, retrying short writes and EINTR.
// Throws Error(Kind::Io, "<subject>에 쓸 수 없습니다: <reason>") on failure;
// `subject` names the file kind the user sees ("테이블 파일", "인덱스 파일", ...).
void writeAll(int fd, const void* data, std::size_t size, off_t at, const char* subject);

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
