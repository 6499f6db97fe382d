// Profiles: private profile files of raw values under application and key names.
#pragma once
#include "os2def.h"

#define PMERR_PROFILE_NOT_STORED 0x1130

#ifdef __cplusplus
extern "C" {
#endif

// Creates the file when missing; NULLHANDLE when it cannot be created or read,
// or is not a regular file. hab may be any value. A relative name is taken
// against the current directory at the time of the call.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
// Waits up to 3 seconds for writes kept behind a held lock; the keys still
// not stored are named on stderr, dropped, and the answer is FALSE.
BOOL PrfCloseProfile(HINI hini);
// A missing key answers FALSE and leaves the buffer untouched; a value shorter
// than the buffer fills only its leading bytes. *pulBufferLength is the buffer
// size on entry and the bytes copied on return; a longer value is cut to the
// buffer and still answers TRUE. Every query reads the file as it is now.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);  // the value's byte count
// Durable and atomic: the file is re-read under a lock, the key changed, the
// whole file written to a temporary beside it and renamed over it. Names must
// not be empty. FALSE when the file cannot be replaced (also a profile the
// user may not write, which is never replaced): it is then unchanged, the
// error information (PMERR_PROFILE_NOT_STORED) names the file and the
// system's reason, and the write is kept (queries answer the file) and tried again
// with the next write to the file; close names it on stderr if it is still
// not stored. Never waits for a lock another process or thread holds: the write is then
// kept in order, seen by queries, answers TRUE and is stored as soon as the
// lock is free.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG ulDataLength);

#ifdef __cplusplus
}
#endif
