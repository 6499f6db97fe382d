// Finding the help library on disk.
#include "search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "dos/programdir.h"

#ifndef LODESTAT_DATADIR
#define LODESTAT_DATADIR "/usr/local/share/lodestat"
#endif
#ifndef LODESTAT_DATADIR_FROM_BINDIR
#define LODESTAT_DATADIR_FROM_BINDIR "../share/lodestat"
#endif

namespace help {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts; a missing path or a directory
  // does not.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& name) {
  // The current directory adds no prefix, so a library found there is returned under its bare
  // name.
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::vector<std::string> SplitPathList(const char* list) {
  std::vector<std::string> dirs;
  if (list == nullptr) return dirs;
  std::string s = list;
  // An empty entry has end equal to start and is skipped: "a::b" gives a and b. Stepping past the
  // last separator or the end of the string ends the loop.
  for (size_t start = 0; start <= s.size();) {
    size_t end = s.find_first_of(";:", start);  // both, as for DPATH
    if (end == std::string::npos) end = s.size();
    if (end > start) dirs.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

std::vector<std::string> SearchDirectories() {
  std::vector<std::string> dirs{"."};
  // An unset HELP arrives as null and adds nothing.
  for (std::string& dir : SplitPathList(std::getenv("HELP"))) dirs.push_back(std::move(dir));
  if (std::string exe = dos::ProgramDirectory(); !exe.empty()) {
    dirs.push_back(exe);
    dirs.push_back(Join(exe, LODESTAT_DATADIR_FROM_BINDIR));
  }
  dirs.push_back(LODESTAT_DATADIR);
  return dirs;
}

std::string FindLibraryIn(const std::string& name, const std::vector<std::string>& dirs) {
  if (name.empty()) return "";
  // A name with a slash never falls back to the directories, even when no such file exists.
  if (name.find('/') != std::string::npos) return IsRegularFile(name) ? name : "";
  for (const std::string& dir : dirs) {
    std::string path = Join(dir, name);
    if (IsRegularFile(path)) return path;
  }
  return "";
}

// The list is built anew for each call, so a changed HELP takes effect at the next lookup.
std::string FindLibrary(const std::string& name) { return FindLibraryIn(name, SearchDirectories()); }

}  // namespace help
