// Reading and replacing the profile file. Readers take no lock: a write only
// ever renames a complete file into place, so a reader sees the old content
// or the new, never a mixture.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace prf {

struct FileSnapshot {
  enum class Status { Ok, Missing, Failed };  // Failed: a directory, unreadable, ...
  Status status = Status::Failed;
  std::string text;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

FileSnapshot ReadProfileFile(const std::string& path);

// Under an exclusive lock on "<file>.lock": re-reads the file, asks `change`
// for the new text (nothing: leave the file as it is), writes it to
// "<file>.tmp", syncs it and renames it over the file, keeping the file's
// permissions. Symbolic links are followed, so the file they name is replaced.
// False when the file cannot be read or replaced; the old file is then intact.
using ProfileChange = std::function<std::optional<std::string>(const FileSnapshot&)>;
bool UpdateProfileFile(const std::string& path, const ProfileChange& change);

}  // namespace prf
