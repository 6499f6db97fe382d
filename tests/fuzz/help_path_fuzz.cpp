// The HELP directory list and the search for a library in it: any list and
// name give directories that make up the list, and a found library is a
// regular file of the name asked for, never a directory.
// Input: "name\0list".
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "check.h"
#include "help/search.h"

namespace {

// A small tree to search: libraries, and a directory named like one.
void MakeTree() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lodestat-help-fuzz-XXXXXX";
  const char* root = mkdtemp(pattern.data());
  FUZZ_CHECK(root && chdir(root) == 0);
  for (const char* dir : {"a", "b", "c d", "e:f", "A.HLP"}) mkdir(dir, 0755);
  for (const char* file : {"LODESTAT.HLP", "a/A.HLP", "b/LODESTAT.HLP", "c d/X.HLP", "e:f/Y.HLP"}) {
    FILE* f = std::fopen(file, "w");
    if (f) std::fclose(f);
  }
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Both ';' and ':' separate directories, as in DPATH.
bool IsSeparator(char c) { return c == ':' || c == ';'; }

void CheckSplit(const std::string& list, const std::vector<std::string>& dirs) {
  std::string joined, withoutSeparators;
  for (const std::string& dir : dirs) {
    FUZZ_CHECK(!dir.empty() && dir.find_first_of(":;") == std::string::npos);
    joined += dir;
  }
  for (char c : list)
    if (!IsSeparator(c)) withoutSeparators += c;
  FUZZ_CHECK(joined == withoutSeparators);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string name = input.substr(0, input.find('\0'));
  std::string rest = name.size() < input.size() ? input.substr(name.size() + 1) : "";
  std::string list = rest.substr(0, rest.find('\0'));

  std::vector<std::string> dirs = help::SplitPathList(list.c_str());
  CheckSplit(list, dirs);
  std::string found = help::FindLibraryIn(name, dirs);
  if (found.empty()) return 0;
  struct stat info;
  FUZZ_CHECK(stat(found.c_str(), &info) == 0 && S_ISREG(info.st_mode));
  FUZZ_CHECK(name.find('/') != std::string::npos ? found == name : found == name || EndsWith(found, "/" + name));
  return 0;
}
