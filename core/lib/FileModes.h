#pragma once
// Files written for people (workbooks, PDFs, text files) get the mode an ordinary
// new file gets: read and write for everyone the user's umask lets through
// (0644 under umask 022, 0664 under 002), so that a shared folder can use them.
// Files first made under a private temporary name (0600) are given it before they
// are put in place.

#include <QString>

namespace filemodes {

// The process's umask, read without changing it.
unsigned currentUmask();
// 0666 without the bits of the umask.
unsigned ordinaryFileMode();
// Gives the file ordinaryFileMode(). False when its mode cannot be changed.
bool applyOrdinaryMode(const QString& path);

}  // namespace filemodes
