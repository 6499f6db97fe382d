// DosSearchPath: the current directory first (SEARCH_CUR_DIRECTORY), then
// the directories of a list given directly or, with SEARCH_ENVIRONMENT,
// named by an environment variable. Lists are separated by ';' as on the
// original system or by ':' as on Linux. A name that holds a '/' or a ".."
// is never looked for along the list, so a search cannot leave its
// directories.
#include <os2.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool StaysInDirectory(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// Full path of `name` in `dir` when the file is there. The file is looked at
// by the name as given, so that one in a directory whose full path is longer
// than the system takes is still found, and then reported as too long
// rather than as missing; an empty path stands for one that cannot be formed.
bool FindIn(const std::string& dir, const char* name, std::string* found) {
  fs::path relative = fs::path(dir) / name;
  if (!IsFile(relative)) return false;
  std::error_code error;
  fs::path candidate = fs::absolute(relative, error);
  *found = error ? std::string() : candidate.lexically_normal().string();
  return true;
}

bool FindAlong(std::string_view list, const char* name, std::string* found) {
  while (!list.empty()) {
    size_t end = list.find_first_of(";:");
    std::string dir(list.substr(0, end));
    if (!dir.empty() && FindIn(dir, name, found)) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

APIRET Answer(const std::string& found, PBYTE pBuf, ULONG cbBuf) {
  if (found.empty() || found.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pBuf, found.c_str(), found.size() + 1);
  return NO_ERROR;
}

}  // namespace

extern "C" APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf) {
  if (pszFilename == nullptr || *pszFilename == '\0' || pBuf == nullptr) return ERROR_INVALID_PARAMETER;
  std::string found;
  if ((flag & SEARCH_CUR_DIRECTORY) && FindIn(".", pszFilename, &found)) return Answer(found, pBuf, cbBuf);
  if (!StaysInDirectory(pszFilename)) return ERROR_FILE_NOT_FOUND;
  const char* list = pszPathOrName;
  if (flag & SEARCH_ENVIRONMENT) {
    list = pszPathOrName != nullptr ? std::getenv(pszPathOrName) : nullptr;
    if (list == nullptr) return ERROR_ENVVAR_NOT_FOUND;
  }
  if (list != nullptr && FindAlong(list, pszFilename, &found)) return Answer(found, pBuf, cbBuf);
  return ERROR_FILE_NOT_FOUND;
}
