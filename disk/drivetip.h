// The figures of a drive that the tooltip over its bar shows.
#pragma once
#include <os2.h>

#define TIP_LINE_SIZE 160

// "21.8 GiB": binary units, three figures, rounded up as df -h rounds.
void FormatSize(ULONGLONG bytes, PSZ text, ULONG cbText);
// Line 1: the letter, mount point and file system type ("C: / (ext4)").
// Line 2: "21.8 GiB of 252 GiB used (9 %), 230 GiB free", counted as df -h
// counts them, as of the last poll; "not ready" when that poll failed.
void BuildDriveTip(ULONG drive, PSZ line1, PSZ line2);
