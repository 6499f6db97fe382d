// Profile API. A handle names an absolute path and nothing else: every query
// reads the file as it is now, so a value another instance wrote is seen, and
// every write goes through UpdateProfileFile. A write never waits for the
// file's lock: when someone else holds it, the write is kept and stored in
// the background (pending_writes.h); close waits a few seconds for those and
// names on stderr the keys it could not store. A write that fails answers
// FALSE with the reason in the error information and is kept to be tried
// again with the next write; other failures answer FALSE or NULLHANDLE and
// print nothing. A value longer than the caller's buffer is cut
// to the buffer and still answers TRUE, with the count of bytes copied.
// The last parse is kept with the text it came from: start-up reads a dozen
// keys in a row, and only a file whose text changed is parsed again.
#include <pmshl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "codec.h"
#include "errinfo/errinfo.h"
#include "pending_writes.h"
#include "profile_file.h"
#include "profile_text.h"

namespace {

// Long enough for another instance's write, short enough for an exit.
constexpr std::chrono::milliseconds kCloseWait{3000};

std::mutex tableLock;
std::unordered_map<HINI, std::string> openProfiles;
HINI lastHandle = NULLHANDLE;

HINI AddProfile(std::string path) {
  std::lock_guard<std::mutex> guard(tableLock);
  do ++lastHandle;
  while (lastHandle == NULLHANDLE || openProfiles.count(lastHandle));
  openProfiles.emplace(lastHandle, std::move(path));
  return lastHandle;
}

bool PathOf(HINI hini, std::string& path) {
  std::lock_guard<std::mutex> guard(tableLock);
  auto it = openProfiles.find(hini);
  if (it == openProfiles.end()) return false;
  path = it->second;
  return true;
}

// Relative paths are fixed at open, so a later change of directory does not
// move the profile.
bool AbsolutePath(PCSZ name, std::string& path) {
  if (!name || !*name) return false;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(name, error);
  if (error) return false;
  path = absolute.string();
  return true;
}

bool ValidName(PCSZ name) { return name && *name; }

struct LastParse {
  std::string text;
  prf::ProfileText profile;
};
std::mutex parseLock;
LastParse lastParse;

// The value of app/key in the profile with this text.
bool FindInText(const std::string& text, PCSZ app, PCSZ key, std::string& value) {
  std::lock_guard<std::mutex> guard(parseLock);
  if (lastParse.text != text || lastParse.profile.sections.empty()) {
    lastParse.profile = prf::ParseProfile(text);
    lastParse.text = text;
  }
  const std::string* found = prf::FindValue(lastParse.profile, app, key);
  if (!found) return false;
  value = *found;
  return true;
}

// The value of app/key as the file holds it now; false when absent or unreadable.
bool CurrentValue(HINI hini, PCSZ app, PCSZ key, std::string& value) {
  std::string path;
  if (!ValidName(app) || !ValidName(key) || !PathOf(hini, path)) return false;
  if (auto pending = prf::PendingValue(path, app, key)) {
    value = std::move(*pending);
    return true;
  }
  prf::FileSnapshot file = prf::ReadProfileFile(path);
  if (file.status != prf::FileSnapshot::Status::Ok) return false;
  return FindInText(file.text, app, key, value);
}

void TellUnstored(const std::string& path, const char* why, const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  std::string names;
  for (const std::string& key : keys) names += (names.empty() ? "\"" : ", \"") + prf::EscapeName(key) + "\"";
  std::fprintf(stderr, "%s: %s %s; not stored: %s\n", program_invocation_short_name, path.c_str(), why, names.c_str());
}

// The reason goes to the caller's error information, for the user to read.
void RecordUnstored(const std::string& path, int error) {
  errinfo::Set(PMERR_PROFILE_NOT_STORED, path + ": " + std::strerror(error ? error : EIO));
}

// Stores now when the lock is free, together with the writes that failed
// before; keeps the write when the lock is held, and behind any write kept
// before it, so the file sees them in order.
BOOL StoreOrKeep(prf::PendingWrite write) {
  if (prf::HasPendingWrites(write.path)) {
    prf::KeepWrite(std::move(write));
    return TRUE;
  }
  std::vector<prf::PendingWrite> failed = prf::FailedWrites(write.path);
  auto change = [&](const prf::FileSnapshot& now) -> std::optional<std::string> {
    prf::ProfileText profile = prf::ParseProfileOrNew(now.text);
    for (const prf::PendingWrite& w : failed) prf::SetValue(profile, w.app, w.key, w.value);
    prf::SetValue(profile, write.app, write.key, write.value);
    return prf::FormatProfile(profile);
  };
  int error = 0;
  switch (prf::UpdateProfileFile(write.path, change, prf::LockWait::IfFree, &error)) {
    case prf::UpdateResult::Done:
      if (!failed.empty()) prf::DropFailed(write.path);
      return TRUE;
    case prf::UpdateResult::Busy:
      prf::KeepWrite(std::move(write));
      return TRUE;
    case prf::UpdateResult::Failed:
      break;
  }
  RecordUnstored(write.path, error);
  prf::KeepFailed(std::move(write));
  return FALSE;
}

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
  std::string path;
  if (!AbsolutePath(pszFileName, path)) return NULLHANDLE;
  prf::FileSnapshot file = prf::ReadProfileFile(path);
  if (file.status == prf::FileSnapshot::Status::Failed) return NULLHANDLE;
  if (file.status == prf::FileSnapshot::Status::Missing && !prf::CreateProfileFile(path, prf::kNewProfileText))
    return NULLHANDLE;
  return AddProfile(std::move(path));
}

BOOL PrfCloseProfile(HINI hini) {
  std::string path;
  if (!PathOf(hini, path)) return FALSE;
  prf::Unstored unstored = prf::FinishWrites(hini, kCloseWait);
  TellUnstored(path, "stayed locked by another process", unstored.locked);
  TellUnstored(path, "could not be written", unstored.failed);
  {
    std::lock_guard<std::mutex> guard(parseLock);
    lastParse = LastParse{};
  }
  std::lock_guard<std::mutex> guard(tableLock);
  openProfiles.erase(hini);
  return unstored.locked.empty() && unstored.failed.empty() ? TRUE : FALSE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength) {
  if (!pulBufferLength || (!pBuffer && *pulBufferLength)) return FALSE;
  std::string value;
  if (!CurrentValue(hini, pszApp, pszKey, value)) return FALSE;
  ULONG copied = value.size() < *pulBufferLength ? static_cast<ULONG>(value.size()) : *pulBufferLength;
  if (copied) std::memcpy(pBuffer, value.data(), copied);
  *pulBufferLength = copied;
  return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  std::string value;
  if (!pulReqLen || !CurrentValue(hini, pszApp, pszKey, value)) return FALSE;
  *pulReqLen = static_cast<ULONG>(value.size());
  return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG ulDataLength) {
  std::string path;
  if (!ValidName(pszApp) || !ValidName(pszKey) || (!pData && ulDataLength) || !PathOf(hini, path)) return FALSE;
  std::string value(static_cast<const char*>(pData ? pData : ""), ulDataLength);
  return StoreOrKeep(prf::PendingWrite{hini, path, pszApp, pszKey, std::move(value)});
}
