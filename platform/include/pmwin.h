// Window services: anchor block, queue, classes, windows, messages, timers,
// painting, pointers, system values, frame window, menus, message boxes,
// dialogs and controls, message table, error information, alarms.
#pragma once
#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

// Special window handles.
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// Window classes of the platform (a class name pointer in the 0xFFFF00xx form).
#define WC_FRAME ((PCSZ)(uintptr_t)0xffff0001u)
#define WC_COMBOBOX ((PCSZ)(uintptr_t)0xffff0002u)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xffff0003u)
#define WC_MENU ((PCSZ)(uintptr_t)0xffff0004u)
#define WC_STATIC ((PCSZ)(uintptr_t)0xffff0005u)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xffff0006u)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xffff0007u)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xffff0008u)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xffff0009u)
#define WC_SPINBUTTON ((PCSZ)(uintptr_t)0xffff0020u)
#define WC_VALUESET ((PCSZ)(uintptr_t)0xffff0027u)
// Frame-internal classes of our own: system menu button, min/max buttons, sizing border.
#define WC_SYSMENUBUTTON ((PCSZ)(uintptr_t)0xffff0040u)
#define WC_MINMAX ((PCSZ)(uintptr_t)0xffff0041u)

// Window styles.
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_MINIMIZED 0x01000000u
#define WS_MAXIMIZED 0x00800000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

// Class styles.
#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u
#define CS_PUBLIC 0x00000010u
#define CS_FRAME 0x00000020u
#define CS_CLIPCHILDREN 0x20000000u
#define CS_CLIPSIBLINGS 0x10000000u
#define CS_PARENTCLIP 0x08000000u
#define CS_SAVEBITS 0x04000000u
#define CS_SYNCPAINT 0x02000000u

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_ACTIVATE 0x000d
#define WM_SETFOCUS 0x000f
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002a
// Sent to every window when system values change (the desktop's scale):
// sizes, metrics and the system font may all be new.
#define WM_SYSVALUECHANGED 0x002d
#define WM_CONTROL 0x0030
#define WM_INITMENU 0x0031
#define WM_MENUSELECT 0x0032
#define WM_MENUEND 0x0033
#define WM_DRAWITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003a
#define WM_INITDLG 0x003b
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_MINMAXFRAME 0x0046
#define WM_TRACKFRAME 0x0048
#define WM_QUERYTRACKINFO 0x004a
#define WM_ERASEBACKGROUND 0x004f
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007a
#define WM_USER 0x1000

// Frame creation flags and the frame's control ids.
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX 0x00000030u
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_NOMOVEWITHOWNER 0x00002000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u

#define FS_ICON 0x00000001u
#define FS_ACCELTABLE 0x00000002u
#define FS_SHELLPOSITION 0x00000004u
#define FS_TASKLIST 0x00000008u
#define FS_NOBYTEALIGN 0x00000010u
#define FS_NOMOVEWITHOWNER 0x00000020u
#define FS_SYSMODAL 0x00000040u
#define FS_DLGBORDER 0x00000080u
#define FS_BORDER 0x00000100u
#define FS_SCREENALIGN 0x00000200u
#define FS_MOUSEALIGN 0x00000400u
#define FS_SIZEBORDER 0x00000800u

#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

#pragma pack(push, 2)
typedef struct _FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;
#pragma pack(pop)

// WM_TRACKFRAME flags.
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000f

// System commands (WM_SYSCOMMAND, system menu items).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_RESTORE 0x8008

#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// Window creation record passed with WM_CREATE as mp2.
typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// Window position record: 36 bytes, the layout the program stores.
typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

// Anchor block and queue.
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

// Classes and windows.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
#define QWL_STYLE (-2)
#define QWS_ID (-1)
ULONG WinQueryWindowUShortId(HWND hwnd);

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
HWND WinQueryWindow(HWND hwnd, LONG cmd);

// Positions.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);

// Messages.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // any thread
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
ULONG WinQueryMsgTime(HAB hab);

// Timers.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// Painting.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinInvalidateRegion(HWND hwnd, ULONG hrgn, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
#define DT_LEFT 0x0000
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_TEXTATTRS 0x0040
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);

// Pointers.
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);

// System values.
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
// The name of the display the windows show on, the same for every program
// on that display (the X display, as ":0"); "" when there is none. Answers
// the length copied, the name cut to fit cchBufferMax with its zero.
LONG WinQueryDisplayName(HAB hab, LONG cchBufferMax, PCH pchBuffer);

// Alarms: short tones on the sound device, silent where there is none.
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// Message boxes.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_CRITICAL
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xffff
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle);

// Resources: message table.
LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);

// Error information: the last failure of our own API calls on this thread.
typedef struct _ERRINFO {
  ULONG cbFixedErrInfo;
  ERRORID idError;
  ULONG cDetailLevel;
  ULONG offaoffszMsg;
  ULONG offBinaryData;
} ERRINFO, *PERRINFO;
ERRORID WinGetLastError(HAB hab);
PERRINFO WinGetErrorInfo(HAB hab);
BOOL WinFreeErrorInfo(PERRINFO perrinfo);
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HAB 0x1002
#define PMERR_INVALID_PARAMETER 0x1003
#define PMERR_RESOURCE_NOT_FOUND 0x100a
#define PMERR_NOT_ENOUGH_MEM 0x1010
#define PMERR_INVALID_CLASS 0x1011
#define PMERR_DISPLAY_NOT_AVAILABLE 0x1012

// Menus.
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BREAK 0x0400
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_ERROR (-1)

// Dialogs. WinDlgBox answers the result of WinDismissDlg, or DID_ERROR when
// the dialog cannot be made. Esc and the system menu's Close send the dialog
// procedure WM_COMMAND with DID_CANCEL; F1 and BS_HELP buttons send WM_HELP.
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xffff
// WM_QUERYDLGCODE: what a control tells the dialog manager about itself.
// Tab, Shift+Tab, Enter, Esc and F1 always belong to the dialog manager; the
// arrow keys too, unless the focus control answers DLGC_WANTARROWS.
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400
#define DLGC_WANTARROWS 0x1000  // the control moves with the arrow keys itself
#define DLGC_WANTCHARS 0x2000   // typed characters and Space go to the control
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);

// Buttons.
#define BS_PUSHBUTTON 0
#define BS_CHECKBOX 1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON 3
#define BS_AUTORADIOBUTTON 4
#define BS_3STATE 5
#define BS_AUTO3STATE 6
#define BS_USERBUTTON 7
#define BS_HELP 0x0100
#define BS_SYSCOMMAND 0x0200
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800
#define BS_NOBORDER 0x1000
#define BS_NOCURSORSELECT 0x2000
#define BS_AUTOSIZE 0x4000
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3
// Sent once for a button when the dialog manager gives it the dialog's first
// focus: the notification a dialog may wait for to load its controls.
#define BN_SETFOCUS 4

// BN_PAINT: mp2 points to this record; the owner paints the user button.
typedef struct _USERBUTTON {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsStateOld;
} USERBUTTON, *PUSERBUTTON;
#define BDS_HILITED 0x0100
#define BDS_DISABLED 0x0200
#define BDS_DEFAULT 0x0400

// Static controls.
#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define SS_BITMAP 0x0004
#define SS_FGNDRECT 0x0005
#define SS_HALFTONERECT 0x0006
#define SS_BKGNDRECT 0x0007
#define SS_FGNDFRAME 0x0008
#define SS_HALFTONEFRAME 0x0009
#define SS_BKGNDFRAME 0x000a
#define SS_SYSICON 0x000b
#define SS_AUTOSIZE 0x0040

// Spin buttons. SPBM_SETLIMITS: mp1 upper, mp2 lower. SPBM_SETCURRENTVALUE:
// mp1 the value. SPBM_QUERYVALUE: mp1 the address of a LONG (buffer size 0)
// or of a text buffer, mp2 MPFROM2SHORT(buffer size, SPBQ_ mode).
// Notifications: WM_CONTROL, mp1 MPFROM2SHORT(id, SPBN_), mp2 the spin button.
#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205
#define SPBM_SETARRAY 0x0206
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_SETMASTER 0x0209
#define SPBN_UPARROW 0x020a
#define SPBN_DOWNARROW 0x020b
#define SPBN_ENDSPIN 0x020c
#define SPBN_CHANGE 0x020d
#define SPBN_SETFOCUS 0x020e
#define SPBN_KILLFOCUS 0x020f
#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3

// List boxes. LM_INSERTITEM: mp1 the position (LIT_END), mp2 the text;
// answers the index. LM_SELECTITEM: mp1 the index (LIT_NONE: deselect all),
// mp2 TRUE to select. LM_QUERYSELECTION: mp1 the index to search after
// (LIT_FIRST from the start); answers the next selected index or LIT_NONE.
// Notifications: WM_CONTROL, mp1 MPFROM2SHORT(id, LN_), mp2 the list box;
// sent at once, also for the owner's own LM_SELECTITEM.
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_QUERYTOPINDEX 0x016d
#define LM_DELETEALL 0x016e
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// Value sets. A cell is MPFROM2SHORT(row, column), both from 1, row 1 at the
// top. VM_SETITEM: mp1 the cell, mp2 the item (a colour index with
// VS_COLORINDEX); VM_SELECTITEM: mp1 the cell; both answer TRUE on success.
// VM_QUERYSELECTEDITEM answers the selected cell in the same form (0: none).
// Notifications: WM_CONTROL, mp1 MPFROM2SHORT(id, VN_), mp2 the selected cell.
#define VM_QUERYITEM 0x0375
#define VM_QUERYITEMATTR 0x0376
#define VM_QUERYMETRICS 0x0377
#define VM_QUERYSELECTEDITEM 0x0378
#define VM_SELECTITEM 0x0379
#define VM_SETITEM 0x037a
#define VM_SETITEMATTR 0x037b
#define VM_SETMETRICS 0x037c
#define VN_SELECT 120
#define VN_ENTER 121
#define VN_SETFOCUS 124
#define VN_KILLFOCUS 125

// Value set control data (pCtlData, the template's control data): 8 bytes.
typedef struct _VSCDATA {
  ULONG cbSize;
  USHORT usRowCount;
  USHORT usColumnCount;
} VSCDATA, *PVSCDATA;

// Keyboard (WM_CHAR: mp1 low word flags, high byte repeat/scan; mp2 low word
// character, high word virtual key).
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define VK_BUTTON1 0x01
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0a
#define VK_ALT 0x0b
#define VK_ALTGRAF 0x0c
#define VK_ESC 0x0f
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1a
#define VK_DELETE 0x1b
#define VK_ENTER 0x1e
#define VK_F1 0x20
#define VK_F10 0x29
#define VK_MENU VK_F10

#ifdef __cplusplus
}
#endif

// ---- Control styles for spin buttons, list boxes and value sets. ----
// Plain constants, after the declarations, so the resource script can use them.
#define SPBS_ALLCHARACTERS 0x00000000u
#define SPBS_NUMERICONLY 0x00000001u
#define SPBS_READONLY 0x00000002u
#define SPBS_SERVANT 0x00000000u
#define SPBS_MASTER 0x00000010u
#define SPBS_JUSTDEFAULT 0x00000000u
#define SPBS_JUSTRIGHT 0x00000004u
#define SPBS_JUSTLEFT 0x00000008u
#define SPBS_JUSTCENTER 0x0000000cu
#define SPBS_NOBORDER 0x00000020u
#define SPBS_PADWITHZEROS 0x00000080u
#define SPBS_FASTSPIN 0x00000100u

#define LS_MULTIPLESEL 0x00000001u
#define LS_OWNERDRAW 0x00000002u
#define LS_NOADJUSTPOS 0x00000004u
#define LS_HORZSCROLL 0x00000008u
#define LS_EXTENDEDSEL 0x00000010u

#define VS_BITMAP 0x00000001u
#define VS_ICON 0x00000002u
#define VS_TEXT 0x00000004u
#define VS_RGB 0x00000008u
#define VS_COLORINDEX 0x00000010u
#define VS_BORDER 0x00000020u
#define VS_ITEMBORDER 0x00000040u
#define VS_SCALEBITMAPS 0x00000080u
#define VS_OWNERDRAW 0x00000100u
// ---- end of control styles ----
