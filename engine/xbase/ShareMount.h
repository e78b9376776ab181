#pragma once
// Tables on a mounted network share (the cifs client's SMB mounts). Several
// workstations can share a table only when every one of them sees the others' locks
// and writes through the server; some mount options give that up, and no care of
// ours can make up for it. A table on a share mounted with one of them is refused
// when it is opened, with a Korean message that names the option (Table::open throws
// Error(Kind::Io)).
//
// Refused: nobrl (byte-range locks stay with the client: two workstations hold one
// lock at once), cache=loose (reads and writes kept in the client's cache without the
// server's leave: another workstation's records are not seen, its own not handed on)
// and cache=singleclient / cache=ro (the client takes itself for the share's only
// user, or the share for one nobody writes).

#include <string>

namespace xbase::sharemount {

// Why the table file behind this descriptor cannot be shared where it is: the mount
// option and what it does, in Korean; empty when nothing stands against it (a local
// disk, or a share mounted without such an option). The mount table is read once per
// file system.
std::string unsafeOptionOf(int fd);
// The same for a file already known to lie on an SMB share or not (fileio::onSmbShare).
std::string unsafeOptionOf(int fd, bool onSmbShare);

// The same for a line of mount options as /proc/self/mountinfo lists them
// ("rw,relatime,vers=3.0,cache=strict,..."); empty when none of them is refused.
std::string unsafeOption(const std::string& options);

}  // namespace xbase::sharemount
