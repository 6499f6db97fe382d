// Test hooks of the control program: a virtual millisecond counter, a view
// of thread priorities, the hard-error switch, and injectable drives and
// file-system answers. Tests include this as "dos/testing.h".
#pragma once
#include <os2.h>

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dos::testing {

// --- The virtual clock -------------------------------------------------------
// While on, DosQuerySysInfo(QSV_MS_COUNT) and DosSleep use it instead of the
// real clock. It wraps at 2^32 like the real one.
void UseVirtualClock(uint32_t startMs);  // also clears auto-advance and the sleep mode
void UseRealClock();
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);
uint32_t PeekClock();  // the virtual time, without counting as a read
// Every `everyReads` reads of the counter (from any thread) move it on by
// `stepMs`, so counting loops come to their deadline. 0 reads: off.
void AutoAdvance(uint32_t stepMs, uint32_t everyReads);
// Called on the reading thread at every read of the virtual counter, so a
// test can look at state in the middle of a counting window. nullptr: none.
void OnVirtualRead(void (*observer)());

// What DosSleep does on the virtual clock.
enum class SleepMode {
  Advance,       // moves the clock on by the sleep's length and returns (after a 1-ms real nap)
  WaitForClock,  // waits (in real 0.1-ms naps) until others moved the clock past the sleep's end
};
void SetSleepMode(SleepMode mode);

// --- Threads -----------------------------------------------------------------
TID CurrentTid();
// The class and level DosSetPriority left for the calling thread.
void CurrentPriority(ULONG* priorityClass, LONG* level);

// --- Processor times ---------------------------------------------------------
// DosQueryProcessorTimes reads this file, in the format of /proc/stat,
// instead of the system's; "" goes back to the system's.
void UseProcessorTimesFile(const std::string& path);

// --- Hard errors -------------------------------------------------------------
ULONG HardErrorFlags();             // the last DosError argument (FERR_ENABLEHARDERR at start)
ULONG HardErrorFlagsAtLastQuery();  // the flags in force when the last DosQueryFSInfo began

// --- Drives ------------------------------------------------------------------
// A mount table in the text format of /proc/self/mountinfo, the floppy
// devices present (0 for fd0, 1 for fd1) and the mount points that are files
// rather than directories. Replaces the system's; the drive map is built anew
// at the next call that needs it.
struct MountFixture {
  std::string mountinfo;
  std::vector<int> floppies;
  std::vector<std::string> fileMountPoints;
};
void SetMounts(const MountFixture& fixture);
// What the queries see as mounted from now on, without changing the drive
// map (a medium taken out, a share unmounted).
void SetLiveMounts(const std::string& mountinfo);
void UseSystemMounts();                    // back to /proc and /sys; also clears every answer below
std::string DriveMountPoint(ULONG drive);  // "" for no drive; drive 1 is A:

// Answers of the file system of one drive instead of statvfs and libblkid;
// the helper process gives them back, so they take the real road.
struct FsAnswer {
  int error = 0;                            // an errno from statvfs, e.g. ENOMEDIUM; 0 for the figures below
  uint64_t unitBytes = 4096;                // f_frsize
  uint64_t units = 0;                       // f_blocks
  uint64_t unitsFree = 0;                   // f_bavail, what an ordinary user may still write
  std::optional<uint64_t> unitsFreeToRoot;  // f_bfree; unset: as unitsFree
  std::string label;
  std::string uuid;
  bool hang = false;  // the query never returns until ReleaseHangs()
};
void SetFsAnswer(ULONG drive, const FsAnswer& answer);
void ReleaseHangs();  // lets every hanging query finish (with the answer's figures)
// How long a query may take before it answers ERROR_NOT_READY (2000 ms).
void SetQueryTimeout(uint32_t ms);
// Number of queries of the drive that reached its file system (not failed fast).
uint32_t ProbeCount(ULONG drive);
// Waits until no query of the drive is running; false after `ms`.
bool WaitDriveIdle(ULONG drive, uint32_t ms);
// The helper process serving queries now, and the one stuck on the drive;
// -1 for none.
pid_t ServingHelper();
pid_t StuckHelper(ULONG drive);

}  // namespace dos::testing
