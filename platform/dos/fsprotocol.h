// What the control program and its file-system helper, lodestat-fsprobe,
// say to each other: one request record and one answer record per query,
// each a single datagram on a socket pair (fd 3 in the helper). Both sides
// are built together, so the records are plain structs in the machine's own
// layout; the version only catches a helper left over from another build.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace dos::fsprotocol {

constexpr uint32_t kVersion = 2;
constexpr int kChannelFd = 3;
constexpr size_t kPathBytes = 4096;
constexpr size_t kLabelBytes = 256;
constexpr size_t kUuidBytes = 64;
constexpr const char* kHelperName = "lodestat-fsprobe";

// statvfs's figures as they came, and with a volume query the label and UUID.
struct Answer {
  int32_t error;  // errno of statvfs; 0 when the figures hold
  uint32_t reserved;
  uint64_t frsize, blocks, bfree, bavail, fsid;
  char label[kLabelBytes];
  char uuid[kUuidBytes];
};

struct Request {
  uint32_t version;
  uint32_t volume;    // also the label and UUID
  uint32_t scripted;  // give `script` back instead of asking the file system
  uint32_t hang;      // with `scripted`: only after a SIGUSR1, as a dead server would
  char mountPoint[kPathBytes];
  char device[kPathBytes];  // "/dev/..." for a local volume, else ""
  Answer script;
};

}  // namespace dos::fsprotocol
