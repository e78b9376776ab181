// Loaded with LD_PRELOAD: a disk whose syncs fail, as a disk with a write error
// reports them (EIO). Every other call goes to the system as usual.

#include <cerrno>

extern "C" {
int fdatasync(int) {
  errno = EIO;
  return -1;
}
int fsync(int) {
  errno = EIO;
  return -1;
}
}
