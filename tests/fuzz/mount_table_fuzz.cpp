// The kernel's mount table: any text parses without harm, every entry has an
// absolute mount point, and an entry written back with the kernel's octal
// escapes (blanks, tabs, newlines, backslashes) reads back the same.
#include <cstdint>
#include <string>

#include "check.h"
#include "dos/mountinfo.h"

namespace {

std::string Escaped(const std::string& field) {
  std::string out;
  for (char c : field) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
      out += octal;
    } else {
      out += c;
    }
  }
  return out;
}

std::string LineOf(const dos::MountEntry& e) {
  return "36 35 " + std::to_string(e.major) + ":" + std::to_string(e.minor) + " / " + Escaped(e.mountPoint) +
         " rw,noatime master:1 - " + Escaped(e.fsType) + " " + Escaped(e.source) + " rw\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<dos::MountEntry> entries = dos::ParseMountInfo(text);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  FUZZ_CHECK(entries.size() <= lines);
  for (const dos::MountEntry& e : entries) {
    FUZZ_CHECK(!e.mountPoint.empty() && e.mountPoint[0] == '/');
    if (e.fsType.empty() || e.source.empty()) continue;
    std::vector<dos::MountEntry> back = dos::ParseMountInfo(LineOf(e));
    FUZZ_CHECK(back.size() == 1);
    FUZZ_CHECK(back[0].mountPoint == e.mountPoint && back[0].fsType == e.fsType && back[0].source == e.source);
    FUZZ_CHECK(back[0].major == e.major && back[0].minor == e.minor);
  }
  return 0;
}
