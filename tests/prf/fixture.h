// Scratch directories, whole-file helpers and unprivileged children for the
// profile tests.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <pmshl.h>

using namespace std::string_literals;

namespace prftest {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = testing::TempDir() + "prf-XXXXXX";
    path_ = mkdtemp(pattern.data());
    chmod(path_.c_str(), 0755);  // unprivileged children must reach it
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs body in a forked child, as "nobody" when we are root (root passes every
// permission check), and answers its exit code.
inline int RunUnprivileged(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// The value as the API answers it; "<missing>" when the query fails.
inline std::string Query(HINI ini, const char* app, const char* key, ULONG capacity = 65536) {
  std::string buffer(capacity, '\0');
  ULONG size = capacity;
  if (!PrfQueryProfileData(ini, app, key, buffer.data(), &size)) return "<missing>";
  buffer.resize(size);
  return buffer;
}

inline bool Write(HINI ini, const char* app, const char* key, const std::string& value) {
  return PrfWriteProfileData(ini, app, key, const_cast<char*>(value.data()), static_cast<ULONG>(value.size()));
}

}  // namespace prftest
