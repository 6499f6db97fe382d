// Message boxes with texts from the message table, optionally followed by
// the platform's description of the last failure.
#include "message.h"

#include <stdio.h>
#include <string.h>

// ShowMessage loads a text by its id, lets AppendSystemError add the system's description if
// asked, and returns the box's answer. When the text cannot be loaded there is no box, only an
// alarm and the result 1.
#define MESSAGE_BUFFER 60
#define TEXT_LIMIT 259
#define BOX_ID 3

static void AppendSystemError(HAB hab, PCSZ message, PSZ text) {
  PERRINFO info = WinGetErrorInfo(hab);
  if (info == NULL) {
    snprintf(text, TEXT_LIMIT + 1, "%s\nSystem Error message not retrievable.", message);
    return;
  }
  // Two steps lead to the text: info holds the offset of an array of offsets, and the array's
  // first entry is again counted from info.
  const ULONG* offsets = (const ULONG*)((const BYTE*)info + info->offaoffszMsg);
  snprintf(text, TEXT_LIMIT + 1, "%s\n%s", message, (PCSZ)info + offsets[0]);
  WinFreeErrorInfo(info);
}

ULONG ShowMessage(HAB hab, HWND owner, ULONG messageId, BOOL withSystemError, ULONG style, BOOL withAlarm) {
  CHAR message[MESSAGE_BUFFER];
  CHAR text[TEXT_LIMIT + 1];
  CHAR caption[8] = "";
  if (WinLoadMessage(hab, NULLHANDLE, messageId, sizeof message, message) == 0) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    return 1;
  }
  if (withSystemError) {
    AppendSystemError(hab, message, text);
    strcpy(caption, "ERROR!");
  } else {
    strcpy(text, message);
  }
  if (withAlarm) WinAlarm(HWND_DESKTOP, WA_ERROR);
  return WinMessageBox(HWND_DESKTOP, owner, text, caption, BOX_ID, style);
}
