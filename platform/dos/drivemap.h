// The drive letters. A: and B: are the floppy devices fd0 and fd1 when the
// machine has them; C: is the file system that holds "/"; D: onward are the
// other file systems of real storage or network shares in the order of
// their mount points, one letter each, until Z:.
#pragma once
#include <os2.h>

#include <functional>
#include <string>
#include <vector>

#include "dos/mountinfo.h"

namespace dos {

struct Drive {
  bool present = false;
  int floppy = -1;   // 0 or 1 for fd0 and fd1, else -1
  MountEntry mount;  // for a floppy: filled only while a medium is mounted
};

struct DriveMap {
  Drive drives[26];
  ULONG bitmap = 0;
};

bool IsRemoteFileSystem(const std::string& fsType);

// Builds the map from a mount table; `isFile` tells a mount point that is a
// file (a bind mount of a single file).
DriveMap BuildDriveMap(const std::vector<MountEntry>& mounts, const std::vector<int>& floppies,
                       const std::function<bool(const std::string&)>& isFile);

// The process's map, built once at the first call (or after a test's table).
DriveMap TheDriveMap();
// The drive's entry; false for a letter with no drive. Drive 1 is A:.
bool FindDrive(ULONG drive, Drive* out);
// What is mounted for the drive now; false when its file system is gone.
bool LiveMount(const Drive& drive, MountEntry* out);

// Back to the system's table (for the test hooks).
void ResetMountSource();

}  // namespace dos
