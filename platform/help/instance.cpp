// Help instances and their messages. The instance is an object window of
// the class "#helpinstance"; its handle is what the program holds and sends
// HM_ messages to. Answers: 0 when the request was carried out, else an
// HMERR_ code, so the program can tell the user.
//
// The help table drives F1 where the program does not answer it: on a
// highlighted menu item, the panel of that item's id in the subtables of
// the frame's entries; WM_HELP that reaches an associated frame unanswered,
// the panel of the focus window's id there, else the extended-help panel
// of the frame's first entry. WM_HELP unanswered in a window the frame
// owns (a dialog) shows the panel of the subtable that names that window.
#include <algorithm>

#include "helpmgr.h"
#include "pmhelp.h"
#include "win/core.h"
#include "win/helphooks.h"

namespace help {
namespace {

constexpr PCSZ kInstanceClass = "#helpinstance";

std::vector<std::unique_ptr<Instance>> instances;

ULONG CodeOf(ReadResult r) {
  switch (r) {
    case ReadResult::kOk:
      return 0;
    case ReadResult::kBadVersion:
      return HMERR_LIBRARY_VERSION;
    default:
      return HMERR_LIBRARY_DAMAGED;
  }
}

ULONG LoadTable(Instance* in, const HELPINIT* init) {
  uintptr_t table = reinterpret_cast<uintptr_t>(init->phtHelpTable);
  if (table == 0) return 0;
  // Only the resource-id form (0xFFFF, id) is supported, not a table in memory.
  if ((table >> 16) != 0xffff) return HMERR_HELPTABLE_NOT_FOUND;
  if (!res::LoadHelpTable(init->hmodHelpTableModule, table & 0xffff, &in->table)) return HMERR_HELPTABLE_NOT_FOUND;
  for (const res::HelpTableEntry& e : in->table) {
    std::vector<res::HelpSubtableItem> items;
    res::LoadHelpSubtable(init->hmodHelpTableModule, e.subtable, &items);
    in->subtables.push_back(std::move(items));
  }
  return 0;
}

ULONG LocateLibrary(Instance* in) {
  in->libraryPath = FindLibrary(in->libraryName);
  if (in->libraryPath.empty()) return HMERR_LIBRARY_NOT_FOUND;
  in->headerResult = CheckLibraryFile(in->libraryPath);
  return CodeOf(in->headerResult);
}

// The panel of an id in the subtables of the frame's entries; 0 when none.
uint16_t PanelOfId(const Instance* in, USHORT windowId, USHORT id) {
  for (size_t i = 0; i < in->table.size(); ++i) {
    if (in->table[i].window != windowId) continue;
    for (const res::HelpSubtableItem& item : in->subtables[i]) {
      if (item.id == id) return item.panel;
    }
  }
  return 0;
}

uint16_t ExtendedPanelOf(const Instance* in, USHORT windowId) {
  for (const res::HelpTableEntry& e : in->table) {
    if (e.window == windowId) return e.extendedPanel;
  }
  return 0;
}

ULONG DisplayPanel(Instance* in, uint16_t panel) {
  if (panel == 0) return help::ShowUsingHelp(in) ? 0 : HMERR_PANEL_NOT_FOUND;
  if (!EnsureLibrary(in)) return CodeOf(in->readResult == ReadResult::kOk ? ReadResult::kTooShort : in->readResult);
  return ShowPanel(in, panel) ? 0 : HMERR_PANEL_NOT_FOUND;
}

ULONG DisplayList(Instance* in, PageKind kind) {
  if (!EnsureLibrary(in)) return CodeOf(in->readResult == ReadResult::kOk ? ReadResult::kTooShort : in->readResult);
  return ShowList(in, kind) ? 0 : HMERR_PANEL_NOT_FOUND;
}

void MenuItemHelp(HWND frame, USHORT id) {
  Instance* in = InstanceOfFrame(frame);
  if (!in) return;
  if (uint16_t panel = PanelOfId(in, static_cast<USHORT>(WinQueryWindowUShortId(frame)), id)) DisplayPanel(in, panel);
}

// The instance of the frame that owns the window, through owners and parents.
Instance* InstanceOwning(HWND hwnd) {
  for (HWND w = WinQueryWindow(hwnd, QW_OWNER); w && w != HWND_DESKTOP;) {
    if (Instance* in = InstanceOfFrame(w)) return in;
    HWND up = WinQueryWindow(w, QW_OWNER);
    w = up ? up : WinQueryWindow(w, QW_PARENT);
  }
  return nullptr;
}

// A window of the program's other than the frame (a dialog) finds its
// subtable by its own id among the items; the focus control's item there
// names the panel, else the window's own item does.
bool OwnedWindowHelp(HWND window) {
  Instance* in = InstanceOwning(window);
  if (!in) return false;
  USHORT windowId = static_cast<USHORT>(WinQueryWindowUShortId(window));
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  USHORT focusId = focus && win::IsDescendant(focus, window) ? static_cast<USHORT>(WinQueryWindowUShortId(focus)) : 0;
  for (const auto& subtable : in->subtables) {
    uint16_t own = 0, focused = 0;
    for (const res::HelpSubtableItem& item : subtable) {
      if (item.id == windowId) own = item.panel;
      if (focusId && item.id == focusId) focused = item.panel;
    }
    if (own) return DisplayPanel(in, focused ? focused : own) == 0;
  }
  return false;
}

bool FrameHelp(HWND frame) {
  Instance* in = InstanceOfFrame(frame);
  if (!in) return OwnedWindowHelp(frame);
  USHORT windowId = static_cast<USHORT>(WinQueryWindowUShortId(frame));
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  uint16_t panel = focus ? PanelOfId(in, windowId, static_cast<USHORT>(WinQueryWindowUShortId(focus))) : 0;
  if (!panel) panel = ExtendedPanelOf(in, windowId);
  return panel && DisplayPanel(in, panel) == 0;
}

MRESULT InstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Instance* in = FindInstance(hwnd);
  if (!in) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case HM_DISPLAY_HELP:
      if (LONGFROMMP(mp2) != HM_RESOURCEID) return MRFROMLONG(HMERR_NOT_SUPPORTED);  // panels by name
      if (LONGFROMMP(mp1) > 0xffff) return MRFROMLONG(HMERR_PANEL_NOT_FOUND);
      return MRFROMLONG(DisplayPanel(in, SHORT1FROMMP(mp1)));
    case HM_HELP_INDEX:
      return MRFROMLONG(DisplayList(in, PageKind::kIndex));
    case HM_HELP_CONTENTS:
      return MRFROMLONG(DisplayList(in, PageKind::kContents));
    case HM_EXT_HELP:
      return MRFROMLONG(DisplayPanel(in, ExtendedPanelOf(in, static_cast<USHORT>(WinQueryWindowUShortId(in->app)))));
    case HM_DISMISS_WINDOW:
      HideWindow(in);
      return 0;
    case WM_DESTROY:
      DestroyWindow(in);
      instances.erase(std::remove_if(instances.begin(), instances.end(),
                                     [&](const std::unique_ptr<Instance>& i) { return i->hwnd == hwnd; }),
                      instances.end());
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

Instance* FindInstance(HWND hwnd) {
  for (auto& in : instances) {
    if (hwnd && in->hwnd == hwnd) return in.get();
  }
  return nullptr;
}

Instance* InstanceOfFrame(HWND frame) {
  for (auto& in : instances) {
    if (frame && in->app == frame) return in.get();
  }
  return nullptr;
}

void ForgetAllInstances() { instances.clear(); }

}  // namespace help

using namespace help;

extern "C" {

HWND WinCreateHelpInstance(HAB hab, PHELPINIT init) {
  if (!init) return NULLHANDLE;
  // The return code sits at the same place in every layout of the record.
  if (init->cb != sizeof(HELPINIT)) {
    if (init->cb >= 2 * sizeof(ULONG)) init->ulReturnCode = HMERR_INVALID_INIT;
    return NULLHANDLE;
  }
  init->ulReturnCode = 0;
  if (!WinRegisterClass(hab, kInstanceClass, InstanceProc, 0, 0)) {
    init->ulReturnCode = HMERR_INVALID_INIT;
    return NULLHANDLE;
  }
  auto in = std::make_unique<Instance>();
  in->title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "Help";
  in->libraryName = init->pszHelpLibraryName ? init->pszHelpLibraryName : "";
  ULONG code = LoadTable(in.get(), init);
  ULONG libraryCode = LocateLibrary(in.get());
  HWND hwnd =
      WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  if (!hwnd) {
    init->ulReturnCode = HMERR_INVALID_INIT;
    return NULLHANDLE;
  }
  in->hwnd = hwnd;
  instances.push_back(std::move(in));
  win::SetMenuHelpHook(MenuItemHelp);
  win::SetFrameHelpHook(FrameHelp);
  init->ulReturnCode = code ? code : libraryCode;
  return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  if (!FindInstance(hwndHelpInstance)) return FALSE;
  return WinDestroyWindow(hwndHelpInstance);
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  Instance* in = FindInstance(hwndHelpInstance);
  if (!in) return FALSE;
  if (hwndApp && !WinIsWindow(0, hwndApp)) return FALSE;
  in->app = hwndApp;
  return TRUE;
}

}  // extern "C"
