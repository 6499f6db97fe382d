// Probing a drive. The mount is looked up again first, here, from the mount
// table (which never waits for a file system): a mount point whose file
// system is gone would otherwise answer for the file system beneath.
// Everything that touches the file system itself happens in the helper.
#include "dos/fsprobe.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include "dos/fshelper.h"
#include "dos/testing.h"

namespace dos {
namespace {

using fsprotocol::Answer;
using fsprotocol::Request;

struct Injected {
  std::mutex mutex;
  std::map<ULONG, testing::FsAnswer> answers;
};

Injected& TheInjected() {
  static Injected* injected = new Injected;
  return *injected;
}

std::optional<testing::FsAnswer> InjectedAnswer(ULONG drive) {
  Injected& injected = TheInjected();
  std::lock_guard lock(injected.mutex);
  auto it = injected.answers.find(drive);
  if (it == injected.answers.end()) return std::nullopt;
  return it->second;
}

template <size_t N>
void CopyText(char (&to)[N], const std::string& from) {
  std::snprintf(to, N, "%s", from.c_str());
}

void Script(const testing::FsAnswer& given, Request* request) {
  Answer& script = request->script;
  request->scripted = 1;
  request->hang = given.hang;
  script.error = given.error;
  script.frsize = given.unitBytes;
  script.blocks = given.units;
  script.bavail = given.unitsFree;
  script.bfree = given.unitsFreeToRoot.value_or(given.unitsFree);
  CopyText(script.label, given.label);
  CopyText(script.uuid, given.uuid);
}

Probe FromAnswer(const Answer& answer) {
  Probe probe;
  probe.rc = answer.error ? ErrorFromErrno(answer.error) : NO_ERROR;
  probe.unitBytes = answer.frsize;
  probe.blocks = answer.blocks;
  probe.bfree = answer.bfree;
  probe.bavail = answer.bavail;
  probe.fsid = static_cast<ULONG>(answer.fsid);
  probe.label = answer.label;
  probe.uuid = answer.uuid;
  return probe;
}

}  // namespace

APIRET ErrorFromErrno(int err) { return err == EACCES || err == EPERM ? ERROR_ACCESS_DENIED : ERROR_NOT_READY; }

Probe ProbeDrive(ULONG drive, const Drive& entry, bool volume) {
  Probe probe;
  MountEntry mount;
  if (!LiveMount(entry, &mount)) {
    probe.rc = ERROR_NOT_READY;  // medium out, share unmounted
    return probe;
  }
  static Request request;  // 8 KiB of paths: not on the stack of every caller
  static std::mutex requestMutex;
  std::lock_guard lock(requestMutex);
  request = Request{};
  request.version = fsprotocol::kVersion;
  request.volume = volume;
  if (mount.mountPoint.size() >= sizeof request.mountPoint || mount.source.size() >= sizeof request.device) {
    probe.rc = ERROR_NOT_READY;
    return probe;
  }
  CopyText(request.mountPoint, mount.mountPoint);
  if (mount.source.rfind("/dev/", 0) == 0) CopyText(request.device, mount.source);
  if (std::optional<testing::FsAnswer> given = InjectedAnswer(drive)) Script(*given, &request);
  Answer answer;
  if (APIRET rc = AskFsHelper(drive, request, &answer)) {
    probe.rc = rc;
    return probe;
  }
  return FromAnswer(answer);
}

void ClearFsAnswers() {
  Injected& injected = TheInjected();
  {
    std::lock_guard lock(injected.mutex);
    injected.answers.clear();
  }
  ReleaseHelperHangs();
}

namespace testing {

void SetFsAnswer(ULONG drive, const FsAnswer& answer) {
  Injected& injected = TheInjected();
  std::lock_guard lock(injected.mutex);
  injected.answers[drive] = answer;
}

void ReleaseHangs() {
  Injected& injected = TheInjected();
  {
    std::lock_guard lock(injected.mutex);
    for (auto& [drive, answer] : injected.answers) answer.hang = false;
  }
  ReleaseHelperHangs();
}

}  // namespace testing
}  // namespace dos
