// Error information of the calling thread, alarms and the message table.
// A failing call of our API records an id and a one-line text; a call that
// succeeds leaves the record alone, as the program reads it after the fact.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core.h"
#include "errinfo/errinfo.h"
#include "resource.h"
#include "testing.h"

namespace win {
namespace {

struct ErrorText {
  ERRORID id;
  const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {PMERR_INVALID_HWND, "Invalid window handle."},
    {PMERR_INVALID_HAB, "Invalid anchor block handle."},
    {PMERR_INVALID_PARAMETER, "Invalid parameter."},
    {PMERR_RESOURCE_NOT_FOUND, "Resource not found."},
    {PMERR_NOT_ENOUGH_MEM, "Not enough memory."},
    {PMERR_INVALID_CLASS, "Window class not registered."},
    {PMERR_DISPLAY_NOT_AVAILABLE, "Display not available."},
};

// Alarm kinds and their tones: distinct pitches, short enough not to annoy.
struct AlarmTone {
  ULONG type;
  uint32_t hz, ms;
};
constexpr AlarmTone kAlarms[] = {
    {WA_WARNING, 880, 80},
    {WA_NOTE, 1320, 50},
    {WA_ERROR, 440, 150},
};

LONG CopyMessage(HMODULE hmod, ULONG id, LONG cchMax, PSZ buffer) {
  std::string text;
  if (buffer && cchMax > 0) buffer[0] = '\0';
  if (!res::LoadMessage(hmod, id, &text)) {
    SetError(PMERR_RESOURCE_NOT_FOUND, "Message not found in the message table.");
    return 0;
  }
  if (!buffer || cchMax <= 0) return 0;
  LONG n = std::min<LONG>(static_cast<LONG>(text.size()), cchMax - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace

void SetError(ERRORID id, const char* text) { errinfo::Set(id, text ? text : ""); }

void SetErrorFor(ERRORID id) {
  for (const auto& e : kErrorTexts) {
    if (e.id == id) return SetError(id, e.text);
  }
  SetError(id, "Unknown error.");
}

namespace testing {
void SetLastError(HAB, ERRORID id, const char* text) { win::SetError(id, text); }
void ClearLastError(HAB) { errinfo::Clear(); }
}  // namespace testing

}  // namespace win

using namespace win;

extern "C" {

ERRORID WinGetLastError(HAB hab) {
  ERRORID id = errinfo::Last().id;
  errinfo::Clear();
  return id;
}

// One block: the fixed part, an array of one message offset, the text.
PERRINFO WinGetErrorInfo(HAB hab) {
  const errinfo::LastError& last = errinfo::Last();
  if (last.id == 0) return nullptr;
  size_t fixed = sizeof(ERRINFO), array = sizeof(ULONG);
  size_t size = fixed + array + last.text.size() + 1;
  auto* block = static_cast<uint8_t*>(std::calloc(1, size));
  if (!block) return nullptr;
  ERRINFO info{static_cast<ULONG>(fixed), last.id, 1, static_cast<ULONG>(fixed), static_cast<ULONG>(size)};
  std::memcpy(block, &info, fixed);
  ULONG textOffset = static_cast<ULONG>(fixed + array);
  std::memcpy(block + fixed, &textOffset, array);
  std::memcpy(block + textOffset, last.text.c_str(), last.text.size() + 1);
  return reinterpret_cast<PERRINFO>(block);
}

BOOL WinFreeErrorInfo(PERRINFO perrinfo) {
  std::free(perrinfo);
  return TRUE;
}

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType) {
  for (const auto& a : kAlarms) {
    if (a.type != rgfType) continue;
    if (Initialized()) D().beep(a.hz, a.ms);
    return TRUE;
  }
  SetErrorFor(PMERR_INVALID_PARAMETER);
  return FALSE;
}

LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return CopyMessage(hmod, id, cchMax, pchBuffer);
}

LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return CopyMessage(hmod, id, cchMax, pchBuffer);
}

}  // extern "C"
