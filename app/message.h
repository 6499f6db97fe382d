// Message boxes with texts from the message table.
#pragma once
#include <os2.h>

ULONG ShowMessage(HAB hab, HWND owner, ULONG messageId, BOOL withSystemError, ULONG style, BOOL withAlarm);
