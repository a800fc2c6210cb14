// The settings file's writer asks for fallocate, which this Emscripten's C library lacks; the
// browser's in-memory file system has no space to reserve, so it answers as such a file system does.
#include <cerrno>
#include <sys/types.h>

extern "C" int fallocate(int, int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}
