// The profile text, as a hand edit, a crash or another program may leave it:
// parsing never fails, a rewrite keeps every value and every unparsed line,
// and a write changes its own key and nothing else.
#include <cstdint>
#include <string>

#include "check.h"
#include "prf/codec.h"
#include "prf/profile_text.h"

namespace {

void CheckSameValues(const prf::ProfileText& before, const prf::ProfileText& after, std::string_view skipApp,
                     std::string_view skipKey) {
  for (const std::string& app : prf::ApplicationNames(before))
    for (const std::string& key : prf::KeyNames(before, app)) {
      if (app == skipApp && key == skipKey) continue;
      const std::string* kept = prf::FindValue(after, app, key);
      FUZZ_CHECK(kept && *kept == *prf::FindValue(before, app, key));
    }
}

// A key name from the input's first bytes; names cannot hold NUL.
std::string NameFrom(std::string_view text) {
  std::string name(text.substr(0, 6));
  for (char& c : name)
    if (c == '\0') c = '\x01';
  return name.empty() ? "k" : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  prf::ProfileText profile = prf::ParseProfile(text);
  prf::ProfileText again = prf::ParseProfile(prf::FormatProfile(profile));
  CheckSameValues(profile, again, "", "");
  FUZZ_CHECK(prf::UnparsedLineCount(again) == prf::UnparsedLineCount(profile));

  std::string app = prf::ApplicationNames(profile).empty() ? "lodestat" : prf::ApplicationNames(profile).back();
  std::string key = NameFrom(text);
  std::string value(text.substr(size / 2));
  prf::SetValue(profile, app, key, value);
  prf::ProfileText written = prf::ParseProfile(prf::FormatProfile(profile));
  const std::string* stored = prf::FindValue(written, app, key);
  FUZZ_CHECK(stored && *stored == value);
  CheckSameValues(again, written, app, key);

  if (auto name = prf::UnescapeName(text)) FUZZ_CHECK(prf::UnescapeName(prf::EscapeName(*name)) == *name);
  FUZZ_CHECK(prf::DecodeHex(prf::EncodeHex(text)) == std::string(text));
  return 0;
}
