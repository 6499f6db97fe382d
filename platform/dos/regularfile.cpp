// O_NONBLOCK keeps open from waiting for a FIFO's writer or a device; it
// changes nothing for a regular file, the only kind let through.
#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

int OpenRegularFile(const char* path) {
  int fd;
  do fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
  close(fd);
  errno = EINVAL;
  return -1;
}

bool ReadRegularFile(const char* path, size_t limit, std::string* text) {
  text->clear();
  int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  char buffer[16384];
  bool ok = true;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text->append(buffer, static_cast<size_t>(n));
    if (text->size() > limit) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

}  // namespace dos
