// Parsing the kernel's mount table, /proc/self/mountinfo.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct MountEntry {
  unsigned major = 0, minor = 0;  // the file system's device
  std::string mountPoint;
  std::string fsType;  // with its subtype, e.g. "fuse.sshfs"
  std::string source;  // e.g. "/dev/sda1", "server:/export"
};

// Lines that cannot be read are skipped; escapes such as \040 are undone.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

}  // namespace dos
