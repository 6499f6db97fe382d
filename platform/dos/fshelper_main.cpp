// lodestat-fsprobe: the one process of Lodestat that touches mounted file
// systems. It answers statvfs and the volume label and UUID for the requests
// on fd 3, one at a time, until the monitor closes its end. A query that
// hangs in the kernel (a dead server) hangs only this process; the monitor
// gives up on it after its limit and starts another helper. It dies with
// the monitor (PR_SET_PDEATHSIG), so nothing outlives it.
//
// Kept to the C library, so it costs little memory; libblkid is opened at
// the first volume query, which most runs never make (only the drive report
// shows a label).
#include <blkid.h>
#include <ctype.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "dos/fsprotocol.h"

namespace {

using dos::fsprotocol::Answer;
using dos::fsprotocol::Request;

void Copy(char* to, size_t size, const char* from) { snprintf(to, size, "%s", from); }

// udev writes unusual characters of a label as \xHH.
void UnescapeUdev(const char* name, char* out, size_t size) {
  size_t n = 0;
  for (size_t i = 0; name[i] != '\0' && n + 1 < size; ++i) {
    if (name[i] == '\\' && name[i + 1] == 'x' && isxdigit((unsigned char)name[i + 2]) &&
        isxdigit((unsigned char)name[i + 3])) {
      char hex[3] = {name[i + 2], name[i + 3], '\0'};
      out[n++] = static_cast<char>(strtol(hex, nullptr, 16));
      i += 3;
    } else {
      out[n++] = name[i];
    }
  }
  out[n] = '\0';
}

// The name of the link in `dir` that points at `device`, unescaped, or "".
void LinkTo(const char* dir, const char* device, char* out, size_t size) {
  out[0] = '\0';
  DIR* listing = opendir(dir);
  if (listing == nullptr) return;
  while (dirent* item = readdir(listing)) {
    char path[PATH_MAX], resolved[PATH_MAX];
    if (item->d_name[0] == '.' || snprintf(path, sizeof path, "%s/%s", dir, item->d_name) >= int(sizeof path)) continue;
    if (realpath(path, resolved) != nullptr && strcmp(resolved, device) == 0) {
      UnescapeUdev(item->d_name, out, size);
      break;
    }
  }
  closedir(listing);
}

struct Blkid {
  decltype(&blkid_new_probe) newProbe;
  decltype(&blkid_probe_set_device) setDevice;
  decltype(&blkid_probe_enable_superblocks) enableSuperblocks;
  decltype(&blkid_probe_set_superblocks_flags) setSuperblocksFlags;
  decltype(&blkid_do_safeprobe) doSafeprobe;
  decltype(&blkid_probe_lookup_value) lookupValue;
  decltype(&blkid_free_probe) freeProbe;
};

template <typename F>
bool Bind(void* library, const char* name, F* to) {
  *to = reinterpret_cast<F>(dlsym(library, name));
  return *to != nullptr;
}

// The library once opened, or null when it is missing; tried once.
const Blkid* OpenBlkid() {
  static Blkid blkid;
  static int state = 0;  // 0: not tried, 1: open, -1: missing
  if (state != 0) return state > 0 ? &blkid : nullptr;
  void* library = dlopen("libblkid.so.1", RTLD_LAZY | RTLD_LOCAL);
  const bool bound = library && Bind(library, "blkid_new_probe", &blkid.newProbe) &&
                     Bind(library, "blkid_probe_set_device", &blkid.setDevice) &&
                     Bind(library, "blkid_probe_enable_superblocks", &blkid.enableSuperblocks) &&
                     Bind(library, "blkid_probe_set_superblocks_flags", &blkid.setSuperblocksFlags) &&
                     Bind(library, "blkid_do_safeprobe", &blkid.doSafeprobe) &&
                     Bind(library, "blkid_probe_lookup_value", &blkid.lookupValue) &&
                     Bind(library, "blkid_free_probe", &blkid.freeProbe);
  state = bound ? 1 : -1;
  return bound ? &blkid : nullptr;
}

// The device opened without waiting and only when it is a block device:
// the mount table names it, and what stands there now may be anything.
int OpenBlockDevice(const char* device) {
  int fd;
  do fd = open(device, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISBLK(st.st_mode)) return fd;
  close(fd);
  return -1;
}

// False when the device may not be read (a normal user) or there is no
// libblkid.
bool ProbeWithBlkid(const char* device, Answer* answer) {
  const Blkid* b = OpenBlkid();
  if (b == nullptr) return false;
  int fd = OpenBlockDevice(device);
  if (fd < 0) return false;
  blkid_probe pr = b->newProbe();
  if (pr == nullptr || b->setDevice(pr, fd, 0, 0) != 0) {
    if (pr != nullptr) b->freeProbe(pr);
    close(fd);
    return false;
  }
  b->enableSuperblocks(pr, 1);
  b->setSuperblocksFlags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID);
  if (b->doSafeprobe(pr) == 0) {
    const char* value = nullptr;
    if (b->lookupValue(pr, "LABEL", &value, nullptr) == 0) Copy(answer->label, sizeof answer->label, value);
    if (b->lookupValue(pr, "UUID", &value, nullptr) == 0) Copy(answer->uuid, sizeof answer->uuid, value);
  }
  b->freeProbe(pr);
  close(fd);
  return true;
}

void ProbeVolume(const char* source, Answer* answer) {
  char device[PATH_MAX];
  if (strncmp(source, "/dev/", 5) != 0 || realpath(source, device) == nullptr) return;  // shares have no label
  if (ProbeWithBlkid(device, answer)) return;
  LinkTo("/dev/disk/by-label", device, answer->label, sizeof answer->label);
  LinkTo("/dev/disk/by-uuid", device, answer->uuid, sizeof answer->uuid);
}

void AskFileSystem(const Request& request, Answer* answer) {
  struct statvfs st;
  if (statvfs(request.mountPoint, &st) != 0) {
    answer->error = errno;
    return;
  }
  answer->frsize = st.f_frsize ? st.f_frsize : st.f_bsize;
  answer->blocks = st.f_blocks;
  answer->bfree = st.f_bfree;
  answer->bavail = st.f_bavail;
  answer->fsid = st.f_fsid;
  if (request.volume) ProbeVolume(request.device, answer);
}

// A SIGUSR1 that came while no scripted query hung must not end the next one.
void ForgetReleases(const sigset_t& release) {
  const timespec now = {0, 0};
  while (sigtimedwait(&release, nullptr, &now) > 0) {
  }
}

void Serve(const sigset_t& release) {
  static Request request;
  for (;;) {
    ssize_t got = recv(dos::fsprotocol::kChannelFd, &request, sizeof request, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got != ssize_t(sizeof request) || request.version != dos::fsprotocol::kVersion) return;
    request.mountPoint[sizeof request.mountPoint - 1] = request.device[sizeof request.device - 1] = '\0';
    Answer answer = {};
    ForgetReleases(release);
    if (request.scripted) {
      if (request.hang) sigwaitinfo(&release, nullptr);
      answer = request.script;
    } else {
      AskFileSystem(request, &answer);
    }
    if (send(dos::fsprotocol::kChannelFd, &answer, sizeof answer, MSG_NOSIGNAL) != ssize_t(sizeof answer)) return;
  }
}

}  // namespace

// argv[1]: the monitor's process id; a helper whose monitor is already gone ends.
int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc < 2 || getppid() != static_cast<pid_t>(strtol(argv[1], nullptr, 10))) return 1;
  sigset_t release;
  sigemptyset(&release);
  sigaddset(&release, SIGUSR1);
  sigprocmask(SIG_BLOCK, &release, nullptr);
  Serve(release);
  return 0;
}
