/*
 * Records the platform calls a test causes and answers them from a table of prepared drives. Most
 * wrappers first append a line to the shared call log, then look the drive up: a drive in the
 * table gets its prepared record or error code, another one goes on to the real function. Message
 * boxes and invalidations never reach the platform. A test fills the table, runs the program code
 * and then reads the log. All state is file-wide and has no lock, so ClearRaw must run between
 * tests.
 */
#include "rawanswers.h"

#include <cstring>
#include <deque>
#include <functional>
#include <map>

extern "C" {
// With --wrap, the linker binds a __real_ name to the platform's function and sends calls of the
// plain name to __wrap_. This works on symbol names, hence the C linkage.
APIRET __real_DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET __real_DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);
APIRET __real_DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel, PFSQBUFFER2 pfsqb,
                               PULONG pcbBuffLength);
APIRET __real_DosError(ULONG error);
BOOL __real_WinInvalidateRegion(HWND hwnd, ULONG hrgn, BOOL fIncludeChildren);
}

namespace disktest {
namespace {
// Adding to a std::map moves no element, so a reference from Raw survives later Raw calls for
// other drives.
std::map<ULONG, RawDrive> drives;  // by drive number, 1 = A:
bool mapGiven = false;
ULONG givenMap = 0;
std::vector<std::string> calls;
std::vector<Box> boxes;
std::deque<ULONG> answers;
std::function<void()> onBox;

// Uses find, not indexing, because indexing would create an entry and so take the drive over.
RawDrive* Find(ULONG disknum) {
  auto it = drives.find(disknum);
  return it == drives.end() ? nullptr : &it->second;
}
std::string Letter(ULONG disknum) { return std::string(1, (char)('A' + disknum - 1)); }

// The four lengths, then the three strings with their zeros.
APIRET FillAttach(const RawDrive& d, PFSQBUFFER2 out, PULONG cb) {
  if (d.attachRc != NO_ERROR) return d.attachRc;
  // For "C:", "ext4" and no attach data this is 8 + 3 + 5 + 1 = 17 bytes. A smaller buffer is
  // refused before anything is written.
  ULONG need = 8 + d.device.size() + 1 + d.fsdName.size() + 1 + d.attachData.size() + 1;
  if (*cb < need) return ERROR_BUFFER_OVERFLOW;
  BYTE* raw = (BYTE*)out;
  USHORT fields[4] = {d.type, (USHORT)d.device.size(), (USHORT)d.fsdName.size(), (USHORT)d.attachData.size()};
  std::memcpy(raw, fields, sizeof fields);
  BYTE* at = raw + 8;
  for (const std::string* s : {&d.device, &d.fsdName, &d.attachData}) {
    std::memcpy(at, s->c_str(), s->size() + 1);
    at += s->size() + 1;
  }
  *cb = need;
  return NO_ERROR;
}
}  // namespace

RawDrive& Raw(char letter) { return drives[(ULONG)(letter - 'A' + 1)]; }
void RawDriveMap(ULONG map) {
  // A flag of its own is needed because 0 is a valid map, one without drives.
  mapGiven = true;
  givenMap = map;
}
void ClearRaw() {
  drives.clear();
  mapGiven = false;
  calls.clear();
  boxes.clear();
  answers.clear();
  // The action may hold references into the drives just cleared, so it has to go with them.
  onBox = nullptr;
}
std::vector<std::string>& Calls() { return calls; }
std::vector<Box>& Boxes() { return boxes; }
void AnswerBoxes(std::vector<ULONG> list) { answers.assign(list.begin(), list.end()); }
void OnBox(std::function<void()> action) { onBox = std::move(action); }

}  // namespace disktest

using namespace disktest;

extern "C" APIRET __wrap_DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (!mapGiven) return __real_DosQueryCurrentDisk(pdisknum, plogical);
  *pdisknum = 3;
  *plogical = givenMap;
  return NO_ERROR;
}

extern "C" APIRET __wrap_DosError(ULONG error) {
  calls.push_back("error " + std::to_string(error));
  return __real_DosError(error);
}

extern "C" APIRET __wrap_DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  calls.push_back((infolevel == FSIL_ALLOC ? "alloc " : "volser ") + Letter(disknum));
  const RawDrive* d = Find(disknum);
  // The call is already logged here, so queries passed on to the platform show up too.
  if (!d) return __real_DosQueryFSInfo(disknum, infolevel, pBuf, cbBuf);
  if (infolevel == FSIL_ALLOC) {
    if (d->allocRc != NO_ERROR) return d->allocRc;
    if (cbBuf < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pBuf, &d->alloc, sizeof d->alloc);
    return NO_ERROR;
  }
  if (d->volumeRc != NO_ERROR) return d->volumeRc;
  if (cbBuf < sizeof(FSINFO)) return ERROR_BUFFER_OVERFLOW;
  FSINFO info = {};
  info.ulVSN = d->serial;
  info.vol.cch = (BYTE)d->label.size();
  std::strncpy(info.vol.szVolLabel, d->label.c_str(), sizeof info.vol.szVolLabel - 1);
  std::memcpy(pBuf, &info, sizeof info);
  return NO_ERROR;
}

extern "C" APIRET __wrap_DosQueryFSAttach(PCSZ device, ULONG ordinal, ULONG level, PFSQBUFFER2 out, PULONG cb) {
  // The length is logged before FillAttach overwrites it with the bytes used.
  calls.push_back("attach " + Letter(ordinal) + " " + std::to_string(*cb));
  const RawDrive* d = Find(ordinal);
  if (!d) return __real_DosQueryFSAttach(device, ordinal, level, out, cb);
  if (level != FSAIL_DRVNUMBER || device == nullptr || device[0] != 0) return ERROR_INVALID_PARAMETER;
  return FillAttach(*d, out, cb);
}

extern "C" ULONG __wrap_WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style) {
  calls.push_back("box");
  boxes.push_back({parent, owner, text ? text : "", title ? title : "", id, style});
  // Runs before the answer is taken, so the action can still change what the next query finds.
  if (onBox) onBox();
  // Cancel as the fallback keeps a Retry loop from running on without end.
  if (answers.empty()) return MBID_CANCEL;
  ULONG answer = answers.front();
  answers.pop_front();
  return answer;
}

// The program's windows do not exist here; only the request is recorded.
extern "C" BOOL __wrap_WinInvalidateRegion(HWND hwnd, ULONG hrgn, BOOL children) {
  calls.push_back("invalidate " + std::to_string(hwnd) + " " + std::to_string(hrgn) + " " + std::to_string(children));
  return TRUE;
}
