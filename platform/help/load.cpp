// Reading the help library found by search.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "helpmgr.h"
#include "library_format.h"

namespace help {
namespace {

// Anything larger is no help library of ours; refusing it bounds the read.
constexpr off_t kMaxLibrarySize = 16 << 20;

}  // namespace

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
