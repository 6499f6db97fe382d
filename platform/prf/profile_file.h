// Reading and replacing the profile file. Readers take no lock: a write only
// ever renames a complete file into place, so a reader sees the old content
// or the new, never a mixture.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Larger files are not taken for profiles (one of ours holds about 11 KB):
// reading one would stall every query.
inline constexpr size_t kMaxProfileBytes = 16 << 20;

// Under an exclusive lock on "<file>.lock": re-reads the file, asks `change`
// for the new text (nothing: leave the file as it is), writes it to
// "<file>.tmp", syncs it and renames it over the file, keeping the file's
// permissions. Symbolic links are followed, so the file they name is replaced
// in its own directory, and a dangling link gets its target created.
// Failed when the file cannot be read or replaced, or is one the user may
// not write (its mode is kept, not overruled by the rename); the old file is
// then intact and *error holds the system's reason. With LockWait::IfFree a lock held elsewhere answers Busy at once.
enum class LockWait { IfFree, Block };
enum class UpdateResult { Done, Failed, Busy };
using ProfileChange = std::function<std::optional<std::string>(const FileSnapshot&)>;
UpdateResult UpdateProfileFile(const std::string& path, const ProfileChange& change, LockWait wait = LockWait::Block,
                               int* error = nullptr);

// Creates a missing profile holding `text` without taking the lock, so a held
// lock cannot stop a start: O_EXCL never replaces a file that appeared
// meanwhile. True when a regular file is there afterwards.
bool CreateProfileFile(const std::string& path, std::string_view text);

}  // namespace prf
