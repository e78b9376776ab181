#pragma once
// The delete flags of many records, read through a mapping of the table file: only
// the first byte of each record is touched, nothing else of the file is copied (a
// list of a whole table needs every flag, and copying the records to read one byte
// of each cost as much as a scan of the table).
//
// Used on local file systems only: a network client may serve a mapping from pages it
// kept. A file that shrinks under the mapping (another program cutting it) ends the
// read instead of the process: the caller then reads the flags as usual.

#include <cstddef>
#include <cstdint>

namespace xbase::flagmap {

// The first byte of records first..last (1-based; records of recLen bytes after the
// header's hdrLen bytes) of the file behind fd, into out[0 .. last-first]. Returns how
// many records the file holds of them (out is filled for those), or -1 when the file
// could not be mapped or changed size under the mapping.
long readFirstBytes(int fd, std::uint32_t hdrLen, int recLen, std::uint32_t first, std::uint32_t last,
                    unsigned char* out);

// Copies n bytes out of a mapping of a file; false when the file no longer holds
// them (cut short under the mapping), instead of the fault that would end the
// process. No system call when the bytes are there.
bool copyMapped(const unsigned char* from, std::size_t n, unsigned char* out);

}  // namespace xbase::flagmap
