// The drive calls: the current disk and the drive map, allocation and volume
// information, and the file-system attachment.
#include <os2.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

#include "dos/fsprobe.h"
#include "dos/testing.h"

namespace dos {
namespace {

constexpr ULONG kCurrentDrive = 3;  // C:, the file system of "/"
constexpr size_t kLabelMax = 11;

std::atomic<ULONG> flagsAtLastQuery{FERR_ENABLEHARDERR};

// The figures of each drive's last answered allocation query, index 0 for A:.
struct LastSpace {
  std::mutex mutex;
  DRIVESPACE space[26]{};
  bool known[26]{};
};
LastSpace& TheLastSpace() {
  static LastSpace last;
  return last;
}

// A file system may state any counts; past 2^64 bytes they stop growing.
uint64_t Bytes(uint64_t count, uint64_t unitBytes) {
  uint64_t bytes = 0;
  return __builtin_mul_overflow(count, unitBytes, &bytes) ? UINT64_MAX : bytes;
}

void RememberSpace(ULONG drive, const Probe& probe) {
  if (drive < 1 || drive > 26) return;
  uint64_t free = std::min(probe.bfree, probe.blocks);
  uint64_t available = std::min(probe.bavail, free);
  DRIVESPACE s{Bytes(probe.blocks, probe.unitBytes), Bytes(probe.blocks - free, probe.unitBytes),
               Bytes(available, probe.unitBytes)};
  LastSpace& last = TheLastSpace();
  std::lock_guard lock(last.mutex);
  last.space[drive - 1] = s;
  last.known[drive - 1] = true;
}

void ForgetSpace() {
  LastSpace& last = TheLastSpace();
  std::lock_guard lock(last.mutex);
  for (bool& known : last.known) known = false;
}

struct DfCount {
  uint64_t units, available;
};

// Counted as df counts Use%: the size is what is used plus what an ordinary
// user may still write, so the blocks kept for root are neither. Some
// network and FUSE file systems say more is available than free, or more
// free than there is: clamped, so nothing is negative or above the total.
DfCount CountAsDf(const Probe& probe) {
  uint64_t free = std::min(probe.bfree, probe.blocks);
  uint64_t available = std::min(probe.bavail, free);
  return {probe.blocks - free + available, available};
}

// The sector split of a unit; past 2^41 bytes a unit is 32-KiB sectors,
// as many as fit.
void SplitUnit(uint64_t unitBytes, FSALLOCATE* alloc) {
  if (unitBytes % 512 == 0 && unitBytes / 512 <= UINT32_MAX) {
    alloc->cbSector = 512;
    alloc->cSectorUnit = static_cast<ULONG>(unitBytes / 512);
  } else if (unitBytes <= UINT16_MAX) {
    alloc->cbSector = static_cast<USHORT>(unitBytes);
    alloc->cSectorUnit = 1;
  } else if (unitBytes <= UINT32_MAX) {
    alloc->cbSector = 1;
    alloc->cSectorUnit = static_cast<ULONG>(unitBytes);
  } else {
    alloc->cbSector = 32768;
    alloc->cSectorUnit = static_cast<ULONG>(std::min<uint64_t>(unitBytes / 32768, UINT32_MAX));
  }
}

// The 32-bit fields must hold the truth of any volume: the unit doubles
// until the unit count fits (16 TiB of 4-KiB blocks are 2^31 units of
// 8 KiB). Sizes stay exact unless a halving drops an odd unit.
FSALLOCATE ScaleAllocation(const Probe& probe) {
  DfCount count = CountAsDf(probe);
  uint64_t unitBytes = probe.unitBytes;
  while (count.units > UINT32_MAX) unitBytes <<= 1, count.units >>= 1, count.available >>= 1;
  FSALLOCATE alloc{};
  alloc.idFileSystem = probe.fsid;
  alloc.cUnit = static_cast<ULONG>(count.units);
  alloc.cUnitAvail = static_cast<ULONG>(count.available);
  SplitUnit(unitBytes, &alloc);
  return alloc;
}

// The first 32 bits of the UUID: "1234abcd-..." and FAT's "1234-ABCD" both give 0x1234abcd.
ULONG SerialFromUuid(const std::string& uuid) {
  ULONG serial = 0;
  int digits = 0;
  for (char c : uuid) {
    if (c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)) || digits == 8) break;
    serial = serial << 4 |
             static_cast<ULONG>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    ++digits;
  }
  return digits == 8 ? serial : 0;
}

// At most 11 bytes, never cutting a UTF-8 character in two.
size_t LabelLength(const std::string& label) {
  if (label.size() <= kLabelMax) return label.size();
  size_t length = kLabelMax;
  while (length > 0 && (static_cast<unsigned char>(label[length]) & 0xC0) == 0x80) --length;
  return length;
}

FSINFO VolumeInfo(const Probe& probe) {
  FSINFO info{};
  info.ulVSN = SerialFromUuid(probe.uuid);
  size_t length = LabelLength(probe.label);
  info.vol.cch = static_cast<BYTE>(length);
  std::memcpy(info.vol.szVolLabel, probe.label.data(), length);
  return info;
}

APIRET Query(ULONG drive, bool volume, Probe* probe) {
  if (drive == 0) drive = kCurrentDrive;
  Drive entry;
  if (!FindDrive(drive, &entry)) return ERROR_INVALID_DRIVE;
  *probe = ProbeDrive(drive, entry, volume);
  return probe->rc;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// FSQBUFFER2: the three strings follow the four lengths, each with its zero.
APIRET FillAttach(ULONG drive, const MountEntry& mount, PFSQBUFFER2 out, PULONG pcb) {
  const bool remote = IsRemoteFileSystem(mount.fsType);
  const std::string name = std::string(1, static_cast<char>('A' + drive - 1)) + ":";
  const std::string fsd = Upper(mount.fsType);
  const std::string data = remote ? mount.source : std::string();
  const size_t header = offsetof(FSQBUFFER2, szName);
  const size_t needed = header + name.size() + 1 + fsd.size() + 1 + data.size() + 1;
  if (*pcb < needed || fsd.size() > UINT16_MAX || data.size() > UINT16_MAX) {
    *pcb = static_cast<ULONG>(needed);
    return ERROR_BUFFER_OVERFLOW;
  }
  out->iType = remote ? FSAT_REMOTEDRV : FSAT_LOCALDRV;
  out->cbName = static_cast<USHORT>(name.size());
  out->cbFSDName = static_cast<USHORT>(fsd.size());
  out->cbFSAData = static_cast<USHORT>(data.size());
  char* text = reinterpret_cast<char*>(out) + header;
  for (const std::string* part : {&name, &fsd, &data}) {
    std::memcpy(text, part->c_str(), part->size() + 1);
    text += part->size() + 1;
  }
  *pcb = static_cast<ULONG>(needed);
  return NO_ERROR;
}

void CopyCut(const std::string& text, PSZ out, ULONG cb) {
  if (out == nullptr || cb == 0) return;
  size_t n = std::min<size_t>(text.size(), cb - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

ULONG DriveFromName(PCSZ name) {
  if (name == nullptr || !std::isalpha(static_cast<unsigned char>(name[0])) || name[1] != ':' || name[2] != '\0')
    return 0;
  return static_cast<ULONG>(std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1);
}

}  // namespace

namespace testing {

ULONG HardErrorFlagsAtLastQuery() { return flagsAtLastQuery.load(); }

void UseSystemMounts() {
  ClearFsAnswers();
  ForgetSpace();
  ResetMountSource();
}

}  // namespace testing
}  // namespace dos

using namespace dos;

extern "C" APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (pdisknum == nullptr || plogical == nullptr) return ERROR_INVALID_PARAMETER;
  *pdisknum = kCurrentDrive;
  *plogical = TheDriveMap().bitmap;
  return NO_ERROR;
}

extern "C" APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  flagsAtLastQuery.store(testing::HardErrorFlags());
  if (infolevel != FSIL_ALLOC && infolevel != FSIL_VOLSER) return ERROR_INVALID_LEVEL;
  const size_t needed = infolevel == FSIL_ALLOC ? offsetof(FSALLOCATE, cbSector) + sizeof(USHORT) : sizeof(FSINFO);
  if (pBuf == nullptr || cbBuf < needed) return ERROR_BUFFER_OVERFLOW;
  Probe probe;
  if (APIRET rc = Query(disknum, infolevel == FSIL_VOLSER, &probe)) return rc;
  if (infolevel == FSIL_ALLOC) {
    RememberSpace(disknum == 0 ? kCurrentDrive : disknum, probe);
    FSALLOCATE alloc = ScaleAllocation(probe);
    std::memcpy(pBuf, &alloc, std::min<size_t>(cbBuf, sizeof alloc));
  } else {
    FSINFO info = VolumeInfo(probe);
    std::memcpy(pBuf, &info, sizeof info);
  }
  return NO_ERROR;
}

extern "C" APIRET DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel, PFSQBUFFER2 pfsqb,
                                   PULONG pcbBuffLength) {
  ULONG drive;
  if (ulFSAInfoLevel == FSAIL_DRVNUMBER)
    drive = ulOrdinal;
  else if (ulFSAInfoLevel == FSAIL_QUERYNAME)
    drive = DriveFromName(pszDeviceName);
  else
    return ERROR_INVALID_LEVEL;
  if (pfsqb == nullptr || pcbBuffLength == nullptr) return ERROR_INVALID_PARAMETER;
  Drive entry;
  if (!FindDrive(drive, &entry)) return ERROR_INVALID_DRIVE;
  MountEntry mount = entry.mount;
  // A floppy has a file system only while a medium is mounted.
  if (entry.floppy >= 0 && !LiveMount(entry, &mount)) return ERROR_NOT_READY;
  return FillAttach(drive, mount, pfsqb, pcbBuffLength);
}

extern "C" APIRET DosQueryDriveMount(ULONG disknum, PSZ pszMountPoint, ULONG cbMountPoint, PSZ pszFsType,
                                     ULONG cbFsType) {
  Drive entry;
  if (!FindDrive(disknum, &entry)) return ERROR_INVALID_DRIVE;
  MountEntry mount = entry.mount;
  if (entry.floppy >= 0 && !LiveMount(entry, &mount)) return ERROR_NOT_READY;
  CopyCut(mount.mountPoint, pszMountPoint, cbMountPoint);
  CopyCut(mount.fsType, pszFsType, cbFsType);
  return NO_ERROR;
}

extern "C" APIRET DosQueryDriveSpace(ULONG disknum, PDRIVESPACE pSpace) {
  if (pSpace == nullptr) return ERROR_INVALID_PARAMETER;
  if (disknum == 0) disknum = kCurrentDrive;
  if (disknum > 26) return ERROR_INVALID_DRIVE;
  LastSpace& last = TheLastSpace();
  std::lock_guard lock(last.mutex);
  if (!last.known[disknum - 1]) return ERROR_NOT_READY;
  *pSpace = last.space[disknum - 1];
  return NO_ERROR;
}
