// The calling thread's last error: an id and a one-line text. Every module
// whose calls report through WinGetLastError and WinGetErrorInfo records
// here (the window services, the profiles); the window services read it.
#pragma once
#include <os2def.h>

#include <string>

namespace errinfo {

struct LastError {
  ERRORID id = 0;
  std::string text;
};

void Set(ERRORID id, std::string text);
// The record as it stands; Clear empties it.
const LastError& Last();
void Clear();

}  // namespace errinfo
