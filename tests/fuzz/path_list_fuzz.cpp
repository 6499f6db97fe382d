// DosSearchPath over a directory list such as DPATH: any list, name and
// buffer size give a known answer, nothing is written past the buffer, and a
// found path is absolute and names a file, not a directory.
// Input: one byte of flags, one of buffer size, then "name\0list".
#include <os2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"

namespace {

// A small tree to find things in: files and a directory of the same name.
void MakeTree() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lodestat-fuzz-XXXXXX";
  const char* root = mkdtemp(pattern.data());
  FUZZ_CHECK(root && chdir(root) == 0);
  for (const char* dir : {"a", "b", "c d", "e;f"}) mkdir(dir, 0755);
  for (const char* file : {"lodestat.ini", "a/lodestat.ini", "c d/x", "e;f/y"}) {
    FILE* f = std::fopen(file, "w");
    if (f) std::fclose(f);
  }
  mkdir("b/lodestat.ini", 0755);
}

bool IsKnownAnswer(APIRET rc) {
  return rc == NO_ERROR || rc == ERROR_FILE_NOT_FOUND || rc == ERROR_BUFFER_OVERFLOW || rc == ERROR_INVALID_PARAMETER;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The list comes directly: an environment variable per input would only
  // pile up copies in the environment.
  ULONG flags = data[0] & (SEARCH_CUR_DIRECTORY | SEARCH_IGNORENETERRS);
  ULONG capacity = data[1];
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string name = rest.substr(0, rest.find('\0'));
  std::string list = name.size() < rest.size() ? rest.substr(name.size() + 1) : "";

  unsigned char buffer[256 + 16];
  std::memset(buffer, 0xa5, sizeof buffer);
  APIRET rc = DosSearchPath(flags, list.c_str(), name.c_str(), buffer, capacity);
  FUZZ_CHECK(IsKnownAnswer(rc));
  for (size_t i = capacity; i < sizeof buffer; ++i) FUZZ_CHECK(buffer[i] == 0xa5);
  if (rc != NO_ERROR) return 0;
  size_t length = strnlen(reinterpret_cast<char*>(buffer), capacity);
  FUZZ_CHECK(length < capacity);
  std::string found(reinterpret_cast<char*>(buffer), length);
  FUZZ_CHECK(found[0] == '/');
  struct stat info;
  FUZZ_CHECK(stat(found.c_str(), &info) == 0 && !S_ISDIR(info.st_mode));
  return 0;
}
