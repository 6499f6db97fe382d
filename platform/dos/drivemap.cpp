// Drive letters from the mount table. Left out: kernel and virtual file
// systems (the list below), snap images, overlay layers of containers (an
// overlay holding "/" is still C:), mounts of single files, mounts hidden by
// a later mount on the same point, and further mounts of a device that
// already has a letter (bind mounts, the same share twice).
#include "dos/drivemap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "dos/regularfile.h"
#include "dos/testing.h"

namespace dos {
namespace {

const std::set<std::string> kVirtualFileSystems = {
    "proc",     "sysfs",    "cgroup",          "cgroup2",     "devpts",     "devtmpfs",      "tmpfs",
    "debugfs",  "tracefs",  "securityfs",      "pstore",      "bpf",        "mqueue",        "hugetlbfs",
    "configfs", "fusectl",  "autofs",          "binfmt_misc", "overlay",    "squashfs",      "nsfs",
    "ramfs",    "efivarfs", "rpc_pipefs",      "selinuxfs",   "rootfs",     "nfsd",          "devfs",
    "usbfs",    "xenfs",    "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "fuse.snapfuse", "fuse.xdg-document-portal",
};

const std::set<std::string> kRemoteFileSystems = {
    "nfs",    "nfs4",        "cifs",      "smb3",           "smbfs",       "9p",    "fuse.sshfs",
    "ceph",   "fuse.ceph",   "glusterfs", "fuse.glusterfs", "afs",         "ncpfs", "coda",
    "lustre", "fuse.rclone", "fuse.s3fs", "davfs",          "fuse.davfs2",
};

constexpr unsigned kFloppyMajor = 2;

using DeviceKey = std::pair<unsigned, unsigned>;

// The last mount on each point is the one that can be seen.
std::vector<MountEntry> Visible(const std::vector<MountEntry>& mounts) {
  std::map<std::string, MountEntry> byPoint;
  for (const MountEntry& entry : mounts) byPoint[entry.mountPoint] = entry;
  std::vector<MountEntry> visible;
  for (auto& [point, entry] : byPoint) visible.push_back(entry);
  return visible;  // in mount-point order
}

bool IsFloppyDevice(const MountEntry& entry, const std::vector<int>& floppies) {
  return entry.major == kFloppyMajor && std::find(floppies.begin(), floppies.end(), int(entry.minor)) != floppies.end();
}

bool Letterable(const MountEntry& entry, const std::vector<int>& floppies,
                const std::function<bool(const std::string&)>& isFile) {
  if (kVirtualFileSystems.count(entry.fsType) || IsFloppyDevice(entry, floppies)) return false;
  // A dead server would hang the stat; shares of single files are not a thing.
  return IsRemoteFileSystem(entry.fsType) || !isFile(entry.mountPoint);
}

// --- Where the mount table comes from ------------------------------------------

struct Source {
  std::mutex mutex;
  std::optional<testing::MountFixture> fixture;
  std::optional<std::string> liveText;
  std::optional<DriveMap> map;
};

Source& TheSource() {
  static Source* source = new Source;
  return *source;
}

// Plain reads, not a stream: the first stream of a process sets up the C++
// locale, and this runs before the first paint.
std::string ReadFile(const char* path) {
  constexpr size_t kMaxTable = 64 << 20;
  std::string text;
  if (!ReadRegularFile(path, kMaxTable, &text)) text.clear();
  return text;
}

// What the kernel already knows, never asking the file system: a mount
// point whose server is dead must not hold up the start. AT_NO_AUTOMOUNT:
// looking must not mount anything.
bool IsFileOnDisk(const std::string& path) {
  struct statx st;
  if (statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_TYPE, &st) != 0) return false;
  return (st.stx_mask & STATX_TYPE) && !S_ISDIR(st.stx_mode);
}

DriveMap SystemDriveMap() {
  std::vector<int> floppies;
  for (int n : {0, 1})
    if (access(("/sys/block/fd" + std::to_string(n)).c_str(), F_OK) == 0) floppies.push_back(n);
  return BuildDriveMap(ParseMountInfo(ReadFile("/proc/self/mountinfo")), floppies, IsFileOnDisk);
}

DriveMap FixtureDriveMap(const testing::MountFixture& fixture) {
  auto isFile = [&fixture](const std::string& path) {
    return std::find(fixture.fileMountPoints.begin(), fixture.fileMountPoints.end(), path) !=
           fixture.fileMountPoints.end();
  };
  return BuildDriveMap(ParseMountInfo(fixture.mountinfo), fixture.floppies, isFile);
}

std::string LiveTable() {
  Source& source = TheSource();
  {
    std::lock_guard lock(source.mutex);
    if (source.liveText) return *source.liveText;
    if (source.fixture) return source.fixture->mountinfo;
  }
  return ReadFile("/proc/self/mountinfo");
}

}  // namespace

bool IsRemoteFileSystem(const std::string& fsType) { return kRemoteFileSystems.count(fsType) != 0; }

DriveMap BuildDriveMap(const std::vector<MountEntry>& mounts, const std::vector<int>& floppies,
                       const std::function<bool(const std::string&)>& isFile) {
  DriveMap map;
  auto give = [&map](int index, const MountEntry* entry, int floppy) {
    map.drives[index].present = true;
    map.drives[index].floppy = floppy;
    if (entry) map.drives[index].mount = *entry;
    map.bitmap |= 1u << index;
  };
  for (int floppy : floppies)
    if (floppy == 0 || floppy == 1) give(floppy, nullptr, floppy);

  std::vector<MountEntry> visible = Visible(mounts);
  std::set<DeviceKey> lettered;
  for (const MountEntry& entry : visible)
    if (entry.mountPoint == "/") {
      give(2, &entry, -1);
      lettered.insert({entry.major, entry.minor});
    }
  if (!map.drives[2].present) {  // no table at all: "/" is still C:
    MountEntry root;
    root.mountPoint = "/";
    give(2, &root, -1);
  }
  int next = 3;
  for (const MountEntry& entry : visible) {
    if (next >= 26) break;
    if (entry.mountPoint == "/" || !Letterable(entry, floppies, isFile)) continue;
    if (!lettered.insert({entry.major, entry.minor}).second) continue;
    give(next++, &entry, -1);
  }
  return map;
}

DriveMap TheDriveMap() {
  Source& source = TheSource();
  std::lock_guard lock(source.mutex);
  if (!source.map) source.map = source.fixture ? FixtureDriveMap(*source.fixture) : SystemDriveMap();
  return *source.map;
}

bool FindDrive(ULONG drive, Drive* out) {
  if (drive < 1 || drive > 26) return false;
  DriveMap map = TheDriveMap();
  *out = map.drives[drive - 1];
  return out->present;
}

bool LiveMount(const Drive& drive, MountEntry* out) {
  std::vector<MountEntry> mounts = ParseMountInfo(LiveTable());
  for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
    bool same = drive.floppy >= 0 ? it->major == kFloppyMajor && it->minor == unsigned(drive.floppy)
                                  : it->mountPoint == drive.mount.mountPoint;
    if (same) {
      *out = *it;
      return true;
    }
  }
  return false;
}

void ResetMountSource() {
  Source& source = TheSource();
  std::lock_guard lock(source.mutex);
  source.fixture.reset();
  source.liveText.reset();
  source.map.reset();
}

namespace testing {

void SetMounts(const MountFixture& fixture) {
  Source& source = TheSource();
  std::lock_guard lock(source.mutex);
  source.fixture = fixture;
  source.liveText.reset();
  source.map.reset();
}

void SetLiveMounts(const std::string& mountinfo) {
  Source& source = TheSource();
  std::lock_guard lock(source.mutex);
  source.liveText = mountinfo;
}

std::string DriveMountPoint(ULONG drive) {
  Drive found;
  return FindDrive(drive, &found) ? found.mount.mountPoint : std::string();
}

}  // namespace testing
}  // namespace dos
