#pragma once
// Files the program replaces whole: settings files, memo texts, record pictures,
// documents, a caller's picture after it was edited.
//
// On a local disk a new file is written beside the old one and renamed over it, so a
// reader sees the old file or the new one and a crash leaves one of them. On a network
// file system that is not safe: an SMB server replaces no file that someone holds open
// (a viewer, a virus scanner, a backup, on this PC too), and the client, refused, marks
// the old file for deletion at its last close, so the file vanishes from every
// workstation. There the file is written in its place instead, under a write lock on
// kReplaceLockByte of the file (readers take a read lock on it, see readWhole): the
// part that grows the file is written first, so a full disk is found before any old
// byte is touched; then the old bytes are overwritten and the file cut to its new size.
// Whatever fails, the old content is put back and the caller told, in Korean.
//
// A file that does not exist yet is made beside and renamed into place on every file
// system: there is nothing a holder could make vanish.
//
//   QString error;
//   if (!filereplace::write(path, bytes, &error)) MessageOk(error);

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace filereplace {

// Far past any file's end: a lock there keeps no reader from the bytes.
inline constexpr std::int64_t kReplaceLockByte = 0x7FFF0010LL;

// Puts bytes in place of the file's content (the file made when missing, its folder
// not). False, with a Korean text naming the file in *error and the old file whole,
// when it cannot be done.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The same, always written in place when the file exists (what write() does on a
// network file system).
bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies a file's content over path (as write()). The source is read whole first; a
// source that cannot be read changes nothing.
bool copy(const QString& source, const QString& path, QString* error = nullptr);

// The whole content of a file, read under a read lock on kReplaceLockByte (waiting a
// moment for a writer in place); nullopt when it cannot be opened or read.
std::optional<QByteArray> readWhole(const QString& path);

// Every byte of an open file from its start, read with pread (the size is taken first;
// a file cut meanwhile is read to its new end; the descriptor's offset is moved). False
// on a read error, with into emptied.
bool readAll(int fd, QByteArray& into);

// True when the file (or, for one that does not exist, its folder) lies on a network
// file system.
bool onNetwork(const QString& path);

}  // namespace filereplace
