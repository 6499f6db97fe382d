// Raw answers of the file-system calls for chosen drives, below the platform:
// the test binary is linked with --wrap for DosQueryCurrentDisk,
// DosQueryFSInfo, DosQueryFSAttach, DosError, WinInvalidateRegion and WinMessageBox, so a test can
// give the exact records a drive would answer (any sector and unit split, any
// failing query, any attach data) and see every call the program made, in
// order. Drives not taken over here go on to the platform.
#pragma once
#include <os2.h>

#include <functional>
#include <string>
#include <vector>

namespace disktest {

struct RawDrive {
  APIRET volumeRc = NO_ERROR;
  ULONG serial = 0;
  std::string label;
  APIRET attachRc = NO_ERROR;
  USHORT type = FSAT_LOCALDRV;
  std::string device, fsdName, attachData;
  APIRET allocRc = NO_ERROR;
  FSALLOCATE alloc = {0, 4, 100000, 25000, 512};
};

// Takes the drive over from the platform; the reference stays valid until
// ClearRaw.
RawDrive& Raw(char letter);
// The logical drive map DosQueryCurrentDisk answers from now on.
void RawDriveMap(ULONG map);
// Every drive and the map back to the platform, calls and boxes forgotten.
void ClearRaw();

// One call, as the program made it: "error 2", "alloc C", "volser C",
// "attach C 508" (with the buffer length passed in), "box",
// "invalidate 7 0 0" (window, region, children).
std::vector<std::string>& Calls();

// What each WinMessageBox was given; it answers the next of `answers`
// (MBID_CANCEL when they run out).
struct Box {
  HWND parent, owner;
  std::string text, title;
  ULONG id, style;
};
std::vector<Box>& Boxes();
void AnswerBoxes(std::vector<ULONG> answers);
// Runs while a box is up, after it was recorded (a medium put in, say).
void OnBox(std::function<void()> action);

}  // namespace disktest
