// Profiles: private profile files of raw values under application and key names.
#pragma once
#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);  // creates the file when missing
BOOL PrfCloseProfile(HINI hini);
// A missing key answers FALSE and leaves the buffer untouched; a value shorter
// than the buffer fills only its leading bytes. *pulBufferLength is the buffer
// size on entry and the bytes copied on return.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
// Durable and atomic: the file is re-read under a lock, the key changed, the
// whole file written to a temporary beside it and renamed over it.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG ulDataLength);

#ifdef __cplusplus
}
#endif
