// Writes that found the profile's lock held by someone else. The caller must
// not wait for the lock (it paints the window), so such a write is kept here
// and one background thread stores it once the lock is free. Writes to a file
// keep their order: while any is kept for a file, later ones queue behind
// it, and the thread stores all of a file's kept writes in one replace.
// Queries see kept values, so a read after a write answers what was written.
#pragma once
#include <os2def.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace prf {

struct PendingWrite {
  HINI handle;
  std::string path, app, key, value;
};

bool HasPendingWrites(const std::string& path);
// Writes that could not be stored, kept until a later write to the file
// stores them with it; a newer value of the same key replaces the older.
void KeepFailed(PendingWrite write);
std::vector<PendingWrite> FailedWrites(const std::string& path);
void DropFailed(const std::string& path);
void KeepWrite(PendingWrite write);
// The newest kept value of app/key in the file, if any; a failed write is
// not one: queries answer what the file holds.
std::optional<std::string> PendingValue(const std::string& path, const std::string& app, const std::string& key);

struct Unstored {
  std::vector<std::string> locked;  // still waiting for the lock at the limit
  std::vector<std::string> failed;  // the file could not be read or replaced
};
// Waits up to `limit` for the handle's kept writes, then drops those still
// waiting for the lock; answers the keys not stored, each once, in the order
// written.
Unstored FinishWrites(HINI handle, std::chrono::milliseconds limit);

namespace testing {
// While held, the background thread stores nothing, lock free or not: a test
// can then write between a lock's release and the kept writes' store.
void HoldStoring(bool hold);
}  // namespace testing

}  // namespace prf
