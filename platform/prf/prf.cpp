// Profile API. A handle names an absolute path and nothing else: every query
// reads the file as it is now, so a value another instance wrote is seen, and
// every write goes through UpdateProfileFile. Failures answer FALSE or
// NULLHANDLE and print nothing. A value longer than the caller's buffer is cut
// to the buffer and still answers TRUE, with the count of bytes copied.
// The last parse is kept with the text it came from: start-up reads a dozen
// keys in a row, and only a file whose text changed is parsed again.
#include <pmshl.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "profile_file.h"
#include "profile_text.h"

namespace {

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
  prf::FileSnapshot file = prf::ReadProfileFile(path);
  if (file.status != prf::FileSnapshot::Status::Ok) return false;
  return FindInText(file.text, app, key, value);
}

std::string BaseText(const prf::FileSnapshot& file) {
  if (file.status != prf::FileSnapshot::Status::Ok || file.text.empty())
    return std::string(prf::kNewProfileText);
  return file.text;
}

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
  std::string path;
  if (!AbsolutePath(pszFileName, path)) return NULLHANDLE;
  prf::FileSnapshot file = prf::ReadProfileFile(path);
  if (file.status == prf::FileSnapshot::Status::Failed) return NULLHANDLE;
  if (file.status == prf::FileSnapshot::Status::Missing) {
    auto create = [](const prf::FileSnapshot& now) -> std::optional<std::string> {
      if (now.status == prf::FileSnapshot::Status::Ok) return std::nullopt;
      return std::string(prf::kNewProfileText);
    };
    if (!prf::UpdateProfileFile(path, create)) return NULLHANDLE;
  }
  return AddProfile(std::move(path));
}

BOOL PrfCloseProfile(HINI hini) {
  {
    std::lock_guard<std::mutex> guard(parseLock);
    lastParse = LastParse{};
  }
  std::lock_guard<std::mutex> guard(tableLock);
  return openProfiles.erase(hini) ? TRUE : FALSE;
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
  if (!ValidName(pszApp) || !ValidName(pszKey) || (!pData && ulDataLength) || !PathOf(hini, path))
    return FALSE;
  std::string value(static_cast<const char*>(pData ? pData : ""), ulDataLength);
  auto change = [&](const prf::FileSnapshot& now) -> std::optional<std::string> {
    prf::ProfileText profile = prf::ParseProfile(BaseText(now));
    prf::SetValue(profile, pszApp, pszKey, value);
    return prf::FormatProfile(profile);
  };
  return prf::UpdateProfileFile(path, change) ? TRUE : FALSE;
}
