// Probing a drive. The mount is looked up again first: a mount point whose
// file system is gone would otherwise answer for the file system beneath.
#include "dos/fsprobe.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "dos/blkid.h"
#include "dos/testing.h"

namespace dos {
namespace {

struct Injected {
  std::mutex mutex;
  std::condition_variable released;
  uint64_t releases = 0;
  std::map<ULONG, testing::FsAnswer> answers;
};

Injected& TheInjected() {
  static Injected* injected = new Injected;
  return *injected;
}

std::optional<testing::FsAnswer> InjectedAnswer(ULONG drive) {
  Injected& injected = TheInjected();
  std::unique_lock lock(injected.mutex);
  auto it = injected.answers.find(drive);
  if (it == injected.answers.end()) return std::nullopt;
  if (it->second.hang) {
    uint64_t seen = injected.releases;
    injected.released.wait(lock, [&] { return injected.releases != seen; });
    it = injected.answers.find(drive);
    if (it == injected.answers.end()) return std::nullopt;
  }
  return it->second;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// udev writes unusual characters of a label as \xHH.
std::string UnescapeUdev(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

// The name of the link in `dir` that points at `device`.
std::string LinkTo(const char* dir, const std::string& device) {
  std::string found;
  if (DIR* listing = opendir(dir)) {
    while (dirent* item = readdir(listing)) {
      if (item->d_name[0] == '.') continue;
      if (RealPath(std::string(dir) + "/" + item->d_name) == device) {
        found = UnescapeUdev(item->d_name);
        break;
      }
    }
    closedir(listing);
  }
  return found;
}

bool ProbeWithBlkid(const std::string& device, Probe* probe) {
  const BlkidCalls* blkid = Blkid();
  if (blkid == nullptr) return false;
  blkid_probe pr = blkid->newProbeFromFilename(device.c_str());
  if (pr == nullptr) return false;  // not permitted as a normal user
  blkid->probeEnableSuperblocks(pr, 1);
  blkid->probeSetSuperblocksFlags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID);
  if (blkid->doSafeprobe(pr) == 0) {
    const char* value = nullptr;
    if (blkid->probeLookupValue(pr, "LABEL", &value, nullptr) == 0) probe->label = value;
    if (blkid->probeLookupValue(pr, "UUID", &value, nullptr) == 0) probe->uuid = value;
  }
  blkid->freeProbe(pr);
  return true;
}

void ProbeVolume(const MountEntry& mount, Probe* probe) {
  std::string device = mount.source.rfind("/dev/", 0) == 0 ? RealPath(mount.source) : std::string();
  if (device.empty()) return;  // shares and pseudo devices have no label
  if (ProbeWithBlkid(device, probe)) return;
  probe->label = LinkTo("/dev/disk/by-label", device);
  probe->uuid = LinkTo("/dev/disk/by-uuid", device);
}

void FromStatvfs(const struct statvfs& st, Probe* probe) {
  probe->unitBytes = st.f_frsize ? st.f_frsize : st.f_bsize;
  probe->units = st.f_blocks;
  // What a user may still write, as the figure a person calls free.
  probe->unitsFree = st.f_bavail;
  probe->fsid = static_cast<ULONG>(st.f_fsid);
}

}  // namespace

APIRET ErrorFromErrno(int err) {
  return err == EACCES || err == EPERM ? ERROR_ACCESS_DENIED : ERROR_NOT_READY;
}

Probe ProbeDrive(ULONG drive, const Drive& entry, bool volume) {
  Probe probe;
  MountEntry mount;
  if (!LiveMount(entry, &mount)) {
    probe.rc = ERROR_NOT_READY;  // medium out, share unmounted
    return probe;
  }
  if (std::optional<testing::FsAnswer> answer = InjectedAnswer(drive)) {
    probe.rc = answer->error ? ErrorFromErrno(answer->error) : NO_ERROR;
    probe.unitBytes = answer->unitBytes;
    probe.units = answer->units;
    probe.unitsFree = answer->unitsFree;
    probe.label = answer->label;
    probe.uuid = answer->uuid;
    return probe;
  }
  struct statvfs st;
  if (statvfs(mount.mountPoint.c_str(), &st) != 0) {
    probe.rc = ErrorFromErrno(errno);
    return probe;
  }
  FromStatvfs(st, &probe);
  if (volume) ProbeVolume(mount, &probe);
  return probe;
}

void ClearFsAnswers() {
  Injected& injected = TheInjected();
  std::lock_guard lock(injected.mutex);
  injected.answers.clear();
  ++injected.releases;
  injected.released.notify_all();
}

namespace testing {

void SetFsAnswer(ULONG drive, const FsAnswer& answer) {
  Injected& injected = TheInjected();
  std::lock_guard lock(injected.mutex);
  injected.answers[drive] = answer;
}

void ReleaseHangs() {
  Injected& injected = TheInjected();
  std::lock_guard lock(injected.mutex);
  for (auto& [drive, answer] : injected.answers) answer.hang = false;
  ++injected.releases;
  injected.released.notify_all();
}

}  // namespace testing
}  // namespace dos
