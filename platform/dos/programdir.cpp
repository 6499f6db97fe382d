/*
 * Cuts the target of the /proc/self/exe link at its last slash to get the directory.
 */
#include "dos/programdir.h"

#include <unistd.h>

#include <climits>

namespace dos {

std::string ProgramDirectory() {
  char path[PATH_MAX];
  // readlink writes no terminator, so length alone bounds the string.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  std::string program(path, size_t(length));
  size_t slash = program.rfind('/');
  if (slash == std::string::npos) return std::string();
  return program.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace dos
