// Finding and reading the help library. A library name with a slash is a
// path of its own; a bare name is looked for in the current directory,
// then in each directory of HELP (colon-separated), then beside the
// executable, then in the data directory the program was installed to:
// first as seen from the executable (bin/../share/lodestat), so a package
// installed under another prefix than the build's finds its own, then as
// the build configured it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "helpmgr.h"
#include "library_format.h"

#ifndef LODESTAT_DATADIR
#define LODESTAT_DATADIR "/usr/local/share/lodestat"
#endif
#ifndef LODESTAT_DATADIR_FROM_BINDIR
#define LODESTAT_DATADIR_FROM_BINDIR "../share/lodestat"
#endif

namespace help {
namespace {

// Anything larger is no help library of ours; refusing it bounds the read.
constexpr off_t kMaxLibrarySize = 16 << 20;

std::string ExecutableDirectory() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::vector<std::string> SearchDirectories() {
  std::vector<std::string> dirs{"."};
  if (const char* list = std::getenv("HELP")) {
    std::string s = list;
    for (size_t start = 0; start <= s.size();) {
      size_t end = s.find(':', start);
      if (end == std::string::npos) end = s.size();
      if (end > start) dirs.push_back(s.substr(start, end - start));
      start = end + 1;
    }
  }
  if (std::string exe = ExecutableDirectory(); !exe.empty()) {
    dirs.push_back(exe);
    dirs.push_back(Join(exe, LODESTAT_DATADIR_FROM_BINDIR));
  }
  dirs.push_back(LODESTAT_DATADIR);
  return dirs;
}

std::string FindLibrary(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsRegularFile(name) ? name : "";
  for (const std::string& dir : SearchDirectories()) {
    std::string path = Join(dir, name);
    if (IsRegularFile(path)) return path;
  }
  return "";
}

ReadResult CheckLibraryFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::kTooShort;
  struct stat st;
  uint8_t header[format::kHeaderSize];
  bool ok = fstat(fd, &st) == 0 && st.st_size <= kMaxLibrarySize &&
            pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  close(fd);
  if (!ok) return ReadResult::kTooShort;
  return CheckHeader(header, sizeof header, static_cast<uint64_t>(st.st_size));
}

ReadResult ReadLibraryFile(const std::string& path, Library* library) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::kTooShort;
  std::vector<uint8_t> bytes;
  char buffer[16384];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > static_cast<size_t>(kMaxLibrarySize)) return ReadResult::kBadSize;
  }
  return ReadLibrary(bytes.data(), bytes.size(), library);
}

bool EnsureLibrary(Instance* instance) {
  if (!instance->readTried) {
    instance->readTried = true;
    instance->readResult = instance->libraryPath.empty() ? ReadResult::kTooShort
                                                         : ReadLibraryFile(instance->libraryPath, &instance->library);
  }
  return instance->readResult == ReadResult::kOk;
}

}  // namespace help
