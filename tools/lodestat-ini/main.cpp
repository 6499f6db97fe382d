// lodestat-ini: looks into a profile file and sets keys in it.
//
//   lodestat-ini list FILE                 applications, each with its keys
//   lodestat-ini dump FILE                 app<TAB>key<TAB>size<TAB>hex per key
//   lodestat-ini get FILE APP KEY          the value in hex
//   lodestat-ini set FILE APP KEY HEX      writes the value as the program would
//   lodestat-ini --help | --version
//
// Exit 0 on success, 1 for a missing key (or file), 2 for a usage error.
// Reading never creates the file; set does, as the program would.
#include <pmshl.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "codec.h"
#include "profile_file.h"
#include "profile_text.h"

namespace {

constexpr int kMissing = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage: lodestat-ini list FILE\n"
    "       lodestat-ini dump FILE\n"
    "       lodestat-ini get FILE APP KEY\n"
    "       lodestat-ini set FILE APP KEY HEX\n"
    "       lodestat-ini --help | --version\n";

int Usage() {
  std::fputs(kUsageText, stderr);
  return kUsage;
}

// A full disk or a closed stdout is a failure, not an answer given.
int Written() { return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kMissing; }

int Help() {
  std::fputs(kUsageText, stdout);
  std::fputs(
      "\n"
      "Looks into a Lodestat profile (lodestat.ini) and sets keys in it.\n"
      "  list  each application in brackets, then its keys\n"
      "  dump  application, key, size in bytes and value in hex, tab-separated\n"
      "  get   the value of one key in hex\n"
      "  set   stores a value given in hex, as Lodestat writes it\n"
      "Exit 0 on success, 1 for a file or key that cannot be read or written,\n"
      "2 for a usage error. See lodestat-ini(1).\n",
      stdout);
  return Written();
}

int Version() {
  std::printf("lodestat-ini %s\n", LODESTAT_VERSION);
  return Written();
}

int UnknownOption(std::string_view option) {
  std::fprintf(stderr, "lodestat-ini: unknown option %.*s (lodestat-ini --help lists the commands)\n",
               static_cast<int>(option.size()), option.data());
  return kUsage;
}

// Names are shown escaped as in the file, so a tab or line break in a name
// cannot break the columns.
std::string Shown(std::string_view name) { return prf::EscapeName(name); }

bool Load(const char* path, prf::ProfileText& profile) {
  prf::FileSnapshot file = prf::ReadProfileFile(path);
  if (file.status != prf::FileSnapshot::Status::Ok) {
    std::fprintf(stderr, "lodestat-ini: cannot read %s\n", path);
    return false;
  }
  profile = prf::ParseProfile(file.text);
  return true;
}

int List(const char* path) {
  prf::ProfileText profile;
  if (!Load(path, profile)) return kMissing;
  for (const std::string& app : prf::ApplicationNames(profile)) {
    std::printf("[%s]\n", Shown(app).c_str());
    for (const std::string& key : prf::KeyNames(profile, app)) std::printf("%s\n", Shown(key).c_str());
  }
  return 0;
}

int Dump(const char* path) {
  prf::ProfileText profile;
  if (!Load(path, profile)) return kMissing;
  for (const std::string& app : prf::ApplicationNames(profile))
    for (const std::string& key : prf::KeyNames(profile, app)) {
      const std::string& value = *prf::FindValue(profile, app, key);
      std::printf("%s\t%s\t%zu\t%s\n", Shown(app).c_str(), Shown(key).c_str(), value.size(),
                  prf::EncodeHex(value).c_str());
    }
  return 0;
}

HINI OpenExisting(const char* path) {
  if (prf::ReadProfileFile(path).status != prf::FileSnapshot::Status::Ok) return NULLHANDLE;
  return PrfOpenProfile(NULLHANDLE, path);
}

int Get(const char* path, const char* app, const char* key) {
  HINI ini = OpenExisting(path);
  if (!ini) {
    std::fprintf(stderr, "lodestat-ini: cannot read %s\n", path);
    return kMissing;
  }
  ULONG size = 0;
  std::string value;
  bool found = PrfQueryProfileSize(ini, app, key, &size);
  if (found) {
    value.resize(size);
    found = PrfQueryProfileData(ini, app, key, value.data(), &size);
    value.resize(size);
  }
  PrfCloseProfile(ini);
  if (!found) {
    std::fprintf(stderr, "lodestat-ini: no key \"%s\" in [%s]\n", key, app);
    return kMissing;
  }
  std::printf("%s\n", prf::EncodeHex(value).c_str());
  return 0;
}

int Set(const char* path, const char* app, const char* key, const char* hex) {
  auto value = prf::DecodeHex(hex);
  if (!value) {
    std::fprintf(stderr, "lodestat-ini: not an even count of hex digits: %s\n", hex);
    return kUsage;
  }
  if (!*app || !*key) {
    std::fputs("lodestat-ini: application and key names must not be empty\n", stderr);
    return kUsage;
  }
  HINI ini = PrfOpenProfile(NULLHANDLE, path);
  bool written = ini && PrfWriteProfileData(ini, app, key, value->data(), static_cast<ULONG>(value->size()));
  if (ini) written = PrfCloseProfile(ini) && written;  // false too when its lock stayed held
  if (!written) {
    std::fprintf(stderr, "lodestat-ini: cannot write %s\n", path);
    return kMissing;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") return Help();
  if (args.size() == 1 && args[0] == "--version") return Version();
  // Only the command's place takes an option: a key or a name may begin with '-'.
  if (!args.empty() && args[0].size() > 1 && args[0][0] == '-' && args[0] != "--help" && args[0] != "--version")
    return UnknownOption(args[0]);
  if (args.size() == 2 && args[0] == "list") return List(argv[2]);
  if (args.size() == 2 && args[0] == "dump") return Dump(argv[2]);
  if (args.size() == 4 && args[0] == "get") return Get(argv[2], argv[3], argv[4]);
  if (args.size() == 5 && args[0] == "set") return Set(argv[2], argv[3], argv[4], argv[5]);
  return Usage();
}
