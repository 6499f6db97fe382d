// Reading the help library found by search.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include "dos/regularfile.h"
#include "helpmgr.h"
#include "library_format.h"

namespace help {
namespace {

// Anything larger is no help library of ours; refusing it bounds the read.
constexpr off_t kMaxLibrarySize = 16 << 20;

}  // namespace

// Opened anew at each read, each time refusing anything but a regular file:
// a FIFO put in the library's place later must not hold the program.
ReadResult CheckLibraryFile(const std::string& path) {
  int fd = dos::OpenRegularFile(path.c_str());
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
  std::string bytes;
  if (!dos::ReadRegularFile(path.c_str(), kMaxLibrarySize, &bytes))
    return bytes.size() > static_cast<size_t>(kMaxLibrarySize) ? ReadResult::kBadSize : ReadResult::kTooShort;
  return ReadLibrary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), library);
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
