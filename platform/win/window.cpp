// Window tree: classes, creation, destruction, parents, owners, z-order,
// ids, texts, window words and the enabled state.
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "core.h"

namespace win {
namespace {

// Holds all windows in one table by handle and runs their lives from creation to destruction.
// Parents, owners and children are stored as handles, not pointers, so code that has just called a
// window procedure can look a window up again and notice that it has gone. Creation enters a
// window in the table and its parent's list before sending WM_CREATE; destruction takes the
// children first and erases the entry last. A top-level window has a surface from the start, while
// its driver window comes later, through EnsureNative. ResetTree empties the class table too, so
// classes are registered after it.
struct Tree {
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::unordered_map<std::string, Class> classes;
  std::map<std::pair<HWND, LONG>, PVOID> pointers;  // window pointers, apart from the words
  HWND next = 0x10000;
};
Tree& T() {
  static Tree tree;
  return tree;
}

// Built-in classes: one row per class of the platform.
struct BuiltinClass {
  PCSZ name;
  PFNWP proc;
  ULONG style;
};
const BuiltinClass kBuiltinClasses[] = {
    {WC_FRAME, FrameProc, CS_FRAME},                    // frame windows, dialogs' frames, boxes
    {WC_TITLEBAR, TitleBarProc, 0},                     // FID_TITLEBAR
    {WC_SYSMENUBUTTON, SysMenuProc, 0},                 // FID_SYSMENU
    {WC_MINMAX, MinMaxProc, 0},                         // FID_MINMAX
    {WC_MENU, MenuProc, 0},                             // FID_MENU, the menu bar
    {kPullDownClass, PullDownProc, CS_SAVEBITS},        // pull-down menus, top-level
    {kMessageBoxClass, MessageBoxProc, CS_SIZEREDRAW},  // client of a message box
};

// The map owns the window through a unique_ptr, so the returned pointer survives rehashing and
// dies only when the entry is erased. The procedure is copied from the class: registering the same
// class name again does not change the procedure of windows that already exist.
Window* NewWindow(Window* parent, const Class* cls) {
  auto w = std::make_unique<Window>();
  w->hwnd = T().next++;
  w->cls = cls;
  w->proc = cls ? cls->proc : nullptr;
  w->parent = parent ? parent->hwnd : 0;
  if (cls) w->words.assign(cls->cbWords, 0);
  Window* raw = w.get();
  T().windows[raw->hwnd] = std::move(w);
  return raw;
}

// The list runs from the topmost child at the front to the lowest at the back. HWND_TOP, and a
// sibling that is not in the list, both put the child in front.
void InsertChild(Window* parent, HWND child, HWND behind) {
  auto& c = parent->children;
  if (behind == HWND_BOTTOM) {
    c.push_back(child);
    return;
  }
  for (auto it = c.begin(); behind != HWND_TOP && it != c.end(); ++it) {
    if (*it == behind) {
      // Directly behind the sibling: X behind A in {A, B} gives {A, X, B}. The insertion
      // invalidates the iterators, so the loop must end here.
      c.insert(it + 1, child);
      return;
    }
  }
  c.insert(c.begin(), child);
}

void RemoveChild(Window* parent, HWND child) {
  if (!parent) return;
  auto& c = parent->children;
  std::erase(c, child);
}

// The surface of a new or re-parented top-level window; the driver's
// window follows at the first show, so it is never moved while unmapped.
void MakeNative(Window* w) {
  w->surface = std::make_unique<gpi::Surface>();
  // A window created 0 by 0 still gets a surface of one pel.
  w->surface->Resize(std::max<LONG>(w->cx, 1), std::max<LONG>(w->cy, 1));
}

// Does nothing for a window without a surface, so DestroyTree can call it for child windows as
// well. The driver's window exists only if EnsureNative has made it.
void DropNative(Window* w) {
  if (!w->surface) return;
  ForgetPaints(w);
  if (w->native) D().destroy_window(w->hwnd);
  w->native = false;
  w->surface.reset();
}

void Forget(Window* w) {
  StopTimersOf(w->hwnd);
  ForgetFocusWindow(w->hwnd);
  ForgetInputWindow(w->hwnd);
  QueueRemoveLive(w->hwnd);
  // The keys pair a handle with an index and one window may have several, so the whole map is
  // swept; erase hands back the next iterator.
  for (auto it = T().pointers.begin(); it != T().pointers.end();) {
    it = it->first.first == w->hwnd ? T().pointers.erase(it) : std::next(it);
  }
}

void DestroyTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->destroying) return;
  // A procedure that destroys its own window again while handling WM_DESTROY comes back here and
  // is turned away.
  w->destroying = true;
  // The parent must repaint the uncovered area. This is done first, while the window is still
  // linked to its parent and counts as visible.
  if (IsVisible(w) && !IsTopLevel(w)) {
    RECTL r = RectOf(w);
    InvalidateWindow(Find(w->parent), &r, true);
  }
  // A copy, because each child destroyed removes itself from the list being walked.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) DestroyTree(k);
  // The children's procedures have run since the lookup, so the pointer is fetched again; the same
  // holds after WM_DESTROY.
  if ((w = Find(hwnd)) == nullptr) return;
  // The procedure can still use its handle here, but its children are already gone.
  Send(w, WM_DESTROY, MPVOID, MPVOID);
  if ((w = Find(hwnd)) == nullptr) return;
  // These steps need the window, so the erase, which frees it, comes last.
  Forget(w);
  DropNative(w);
  RemoveChild(Find(w->parent), hwnd);
  T().windows.erase(hwnd);
}

}  // namespace

// A name whose value lies from 0xffff0000 to 0xffffffff is a number, not an address, and must not
// be read as a string: 0xffff0003 becomes "#3". The string "#3" therefore names the same class.
std::string ClassKey(PCSZ name) {
  auto v = reinterpret_cast<uintptr_t>(name);
  if ((v & 0xffff0000u) == 0xffff0000u && v <= 0xffffffffu) return "#" + std::to_string(v & 0xffff);
  return name ? std::string(name) : std::string();
}

const Class* FindClass(PCSZ name) {
  if (!name) return nullptr;
  auto it = T().classes.find(ClassKey(name));
  return it == T().classes.end() ? nullptr : &it->second;
}

void RegisterBuiltinClasses() {
  for (const auto& b : kBuiltinClasses) {
    Class c{ClassKey(b.name), b.proc, b.style, 0};
    T().classes[c.name] = c;
  }
  // These go through WinRegisterClass, which refuses to work until Initialized() is true, unlike
  // the direct table writes above.
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterSpinButtonClass();
  RegisterListBoxClass();
  RegisterValueSetClass();
}

// Drops the windows without sending WM_DESTROY; DestroyAllWindows is the way that tells the
// procedures. Windows go before classes because they point at them.
void ResetTree() {
  auto& t = T();
  t.windows.clear();
  t.classes.clear();
  t.pointers.clear();
  t.next = 0x10000;
  for (HWND h : {HWND_DESKTOP, HWND_OBJECT}) {
    auto w = std::make_unique<Window>();
    w->hwnd = h;
    // IsVisible must find WS_VISIBLE all the way up to the desktop, so the desktop carries it from
    // the start.
    w->style = h == HWND_DESKTOP ? WS_VISIBLE : 0;
    t.windows[h] = std::move(w);
  }
  Window* desk = Desktop();
  desk->cx = ScreenWidth();
  desk->cy = ScreenHeight();
}

// May be called repeatedly: it returns at once when the driver's window exists or the window has
// no surface. If the driver fails, native stays false and a later call tries again.
void EnsureNative(Window* w) {
  if (w->native || !w->surface) return;
  POINTL o = ScreenOrigin(w);
  int32_t cx = std::max<LONG>(w->cx, 1), cy = std::max<LONG>(w->cy, 1);
  // Window coordinates count up from the bottom, the driver's down from the top. On a screen 768
  // high, a window 200 high with its bottom at 100 gets y = 768 - 100 - 200 = 468.
  w->native = D().create_window(w->hwnd, o.x, ScreenHeight() - o.y - cy, cx, cy, w->text.c_str());
  if (!w->native) return;
  if (!w->icon.empty()) D().set_icon(w->hwnd, w->icon.data(), w->iconW, w->iconH);
  // Only frames are windows of the desktop; any other top-level window
  // (a tooltip) floats above them and never takes the keyboard.
  if (w->proc == PullDownProc)
    D().set_popup(w->hwnd);
  else if (!IsFrame(w))
    D().set_overlay(w->hwnd);
  if (HWND owner = NativeOwnerOf(w)) D().set_owner(w->hwnd, owner);
  // Maximised before it first showed: the desktop shows it so.
  if (w->maximized) D().set_maximized(w->hwnd, true);
}

// The top-level window of the owner: the native window a desktop keeps this
// one above. 0 when the owner is the desktop, none, or inside this window.
HWND NativeOwnerOf(const Window* w) {
  // The owner may be a child window; its top-level ancestor stands for it. A missing owner gives
  // null all the way through.
  Window* top = TopLevelOf(Find(w->owner));
  return top && top != w && top->hwnd != HWND_DESKTOP ? top->hwnd : 0;
}

void SetNativeIcon(Window* w, const uint32_t* argb, int32_t cx, int32_t cy) {
  // Kept as a copy so that EnsureNative can hand it over when the driver's window is made later.
  w->icon.assign(argb, argb + size_t(cx) * size_t(cy));
  w->iconW = cx, w->iconH = cy;
  if (w->native) D().set_icon(w->hwnd, argb, cx, cy);
}

void DestroyAllWindows() {
  for (HWND root : {HWND_DESKTOP, HWND_OBJECT}) {
    Window* r = Find(root);
    if (!r) continue;
    std::vector<HWND> kids = r->children;
    for (HWND k : kids) DestroyTree(k);
  }
}

Window* Find(HWND hwnd) {
  auto it = T().windows.find(hwnd);
  return it == T().windows.end() ? nullptr : it->second.get();
}

Window* FindOrFail(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) SetErrorFor(PMERR_INVALID_HWND);
  return w;
}

Window* Desktop() { return Find(HWND_DESKTOP); }

bool IsTopLevel(const Window* w) { return w && w->parent == HWND_DESKTOP; }

// Gives the window itself when it is top-level, and null for the desktop or a chain that never
// meets it.
Window* TopLevelOf(Window* w) {
  while (w && w->parent != HWND_DESKTOP) w = Find(w->parent);
  return w;
}

bool IsVisible(const Window* w) {
  for (; w; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w->hwnd == HWND_DESKTOP) return true;
  }
  return false;
}

// One disabled ancestor is enough to block input. WinIsWindowEnabled, in contrast, looks only at
// the window's own bit.
bool IsEnabledForInput(const Window* w) {
  for (; w && w->hwnd != HWND_DESKTOP; w = Find(w->parent)) {
    if (w->style & WS_DISABLED) return false;
  }
  return w != nullptr;
}

// A window counts as its own descendant; WinSetParent relies on this to refuse a window as its own
// parent.
bool IsDescendant(HWND child, HWND ancestor) {
  for (Window* w = Find(child); w; w = Find(w->parent)) {
    if (w->hwnd == ancestor) return true;
    if (w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) break;
  }
  return false;
}

// Searches direct children only, topmost first, so of two with the same id the upper one is found.
Window* ChildWithId(Window* parent, ULONG id) {
  if (!parent) return nullptr;
  for (HWND h : parent->children) {
    Window* c = Find(h);
    if (c && c->id == id) return c;
  }
  return nullptr;
}

}  // namespace win

using namespace win;

extern "C" {

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  if (!Initialized()) return SetErrorFor(PMERR_INVALID_HAB), FALSE;
  if (!pszClassName || !pfnWndProc) return SetErrorFor(PMERR_INVALID_PARAMETER), FALSE;
  Class c{ClassKey(pszClassName), pfnWndProc, flStyle, cbWindowData};
  T().classes[c.name] = c;
  return TRUE;
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
  if (!Initialized()) return SetErrorFor(PMERR_INVALID_HAB), NULLHANDLE;
  Window* parent = FindOrFail(hwndParent);
  if (!parent) return NULLHANDLE;
  const Class* cls = FindClass(pszClass);
  if (!cls) return SetErrorFor(PMERR_INVALID_CLASS), NULLHANDLE;
  Window* w = NewWindow(parent, cls);
  HWND hwnd = w->hwnd;
  // WS_VISIBLE is held back until WM_CREATE and WM_SIZE have been handled; WinShowWindow then sets
  // the window visible at the end.
  w->style = (flStyle & ~WS_VISIBLE) | (cls->style & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_SAVEBITS));
  w->id = id;
  w->text = pszName ? pszName : "";
  w->owner = Find(hwndOwner) ? hwndOwner : 0;
  w->x = x, w->y = y, w->cx = cx, w->cy = cy;
  InsertChild(parent, hwnd, hwndInsertBehind);
  QueueAddLive(hwnd);
  // Needs the size stored above, since the surface is made from it.
  if (IsTopLevel(w)) MakeNative(w);

  // Lives on this stack frame, so the procedure may use it only during WM_CREATE. The style is the
  // caller's own, WS_VISIBLE included.
  CREATESTRUCT cs{pPresParams, pCtlData, id,      hwndInsertBehind, w->owner, cy,        cx,
                  y,           x,        flStyle, pszName,          pszClass, hwndParent};
  if (Send(w, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs))) {
    if (Find(hwnd)) {
      Window* gone = Find(hwnd);
      gone->proc = nullptr;  // refused creation: no WM_DESTROY for it
      DestroyTree(hwnd);
    }
    SetError(PMERR_INVALID_PARAMETER, "Window creation refused by the window procedure.");
    return NULLHANDLE;
  }
  // The procedure may have accepted the creation and yet destroyed the window.
  if (!(w = Find(hwnd))) return NULLHANDLE;
  if (cx || cy) Send(w, WM_SIZE, MPVOID, MPFROM2SHORT(cx, cy));
  if (flStyle & WS_VISIBLE) WinShowWindow(hwnd, TRUE);
  return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
  Window* w = FindOrFail(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
  DestroyTree(hwnd);
  return TRUE;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  Window* c = ChildWithId(FindOrFail(hwndParent), id);
  return c ? c->hwnd : NULLHANDLE;
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  Window* w = FindOrFail(hwnd);
  Window* np = FindOrFail(hwndNewParent);
  if (!w || !np || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
  // Moving a window below itself would close the parent chain into a ring, and walks such as
  // IsVisible would never end.
  if (IsDescendant(hwndNewParent, hwnd)) return SetErrorFor(PMERR_INVALID_PARAMETER), FALSE;
  if (w->parent == hwndNewParent) return TRUE;
  Window* old = Find(w->parent);
  // Must come before the unlinking, while the window's rectangle still refers to the old parent.
  if (fRedraw && IsVisible(w) && old && !IsTopLevel(w)) {
    RECTL r = RectOf(w);
    InvalidateWindow(old, &r, true);
  }
  bool wasTop = IsTopLevel(w);
  RemoveChild(old, hwnd);
  w->parent = hwndNewParent;
  InsertChild(np, hwnd, HWND_TOP);
  // Only top-level windows have a surface of their own, so it is dropped or made as the window
  // leaves or joins the desktop.
  if (wasTop && !IsTopLevel(w)) DropNative(w);
  if (!wasTop && IsTopLevel(w)) {
    MakeNative(w);
    if (w->style & WS_VISIBLE) EnsureNative(w), D().show_window(hwnd, true);
  }
  if (hwndNewParent == HWND_OBJECT) ForgetFocusWindow(hwnd);
  if (fRedraw) InvalidateWindow(w, nullptr, true);
  return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  w->owner = Find(hwndNewOwner) ? hwndNewOwner : 0;
  if (IsTopLevel(w) && w->native) D().set_owner(hwnd, NativeOwnerOf(w));
  return TRUE;
}

BOOL WinIsWindow(HAB hab, HWND hwnd) {
  Window* w = Find(hwnd);
  return w && hwnd != HWND_OBJECT ? TRUE : FALSE;
}

BOOL WinIsWindowVisible(HWND hwnd) { return IsVisible(Find(hwnd)) ? TRUE : FALSE; }

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  bool was = !(w->style & WS_DISABLED);
  // No change means no WM_ENABLE and no repaint.
  if (was == !!fEnable) return TRUE;
  if (fEnable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // The capture may be held by a child of the disabled window, hence the test for descendants.
    if (IsDescendant(CaptureWindow(), hwnd)) SetCaptureWindow(0);
  }
  Send(w, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), MPVOID);
  InvalidateWindow(Find(hwnd), nullptr, true);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  w->text = pszText ? pszText : "";
  if (IsTopLevel(w) && w->native) D().set_title(hwnd, w->text.c_str());
  // Sent after the text is stored, so the procedure sees the new one. It may destroy the window,
  // which is why the repaint looks it up again.
  Send(w, kMsgTextChanged, MPVOID, MPVOID);
  if ((w = Find(hwnd))) InvalidateWindow(w, nullptr, false);
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  Window* w = FindOrFail(hwnd);
  if (!w || !pchBuffer || cchBufferMax <= 0) return 0;
  // One place is kept for the terminator: "Static" into a buffer of 5 gives "Stat" and the answer
  // 4.
  LONG n = std::min<LONG>(static_cast<LONG>(w->text.size()), cchBufferMax - 1);
  std::memcpy(pchBuffer, w->text.data(), n);
  pchBuffer[n] = '\0';
  return n;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->style;
  if (index == QWS_ID) return w->id;
  // All four bytes must lie within the words: with 8 bytes, index 4 is the last accepted. The copy
  // by memcpy allows an index that is not aligned.
  if (index < 0 || static_cast<size_t>(index) + 4 > w->words.size()) return SetErrorFor(PMERR_INVALID_PARAMETER), 0;
  ULONG v;
  std::memcpy(&v, &w->words[index], 4);
  return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  if (index == QWL_STYLE) {
    // Stores the bits alone: no message, repaint or showing follows from it.
    w->style = ul;
    return TRUE;
  }
  if (index < 0 || static_cast<size_t>(index) + 4 > w->words.size()) return SetErrorFor(PMERR_INVALID_PARAMETER), FALSE;
  std::memcpy(&w->words[index], &ul, 4);
  return TRUE;
}

// Pointers are 64 bits here while the words keep the program's 32-bit
// layout, so pointers are kept beside the words under their index.
PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  if (!FindOrFail(hwnd)) return nullptr;
  auto it = T().pointers.find({hwnd, index});
  return it == T().pointers.end() ? nullptr : it->second;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  if (!FindOrFail(hwnd)) return FALSE;
  // The index is only a key here and is not checked against the class's window words.
  T().pointers[{hwnd, index}] = p;
  return TRUE;
}

ULONG WinQueryWindowUShortId(HWND hwnd) {
  Window* w = FindOrFail(hwnd);
  return w ? w->id & 0xffff : 0;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  Window* w = FindOrFail(hwnd);
  if (!w) return NULLHANDLE;
  if (cmd == QW_PARENT) return w->parent;
  if (cmd == QW_OWNER) return w->owner;
  // The first child is the topmost, so QW_NEXT below goes downwards in z-order and QW_PREV
  // upwards.
  if (cmd == QW_TOP) return w->children.empty() ? NULLHANDLE : w->children.front();
  if (cmd == QW_BOTTOM) return w->children.empty() ? NULLHANDLE : w->children.back();
  Window* p = Find(w->parent);
  if (!p) return NULLHANDLE;
  auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), hwnd);
  if (it == c.end()) return NULLHANDLE;
  if (cmd == QW_NEXT) return it + 1 == c.end() ? NULLHANDLE : *(it + 1);
  if (cmd == QW_PREV) return it == c.begin() ? NULLHANDLE : *(it - 1);
  SetErrorFor(PMERR_INVALID_PARAMETER);
  return NULLHANDLE;
}

}  // extern "C"

namespace win {

// Also lowers, given HWND_BOTTOM or a lower sibling. The window leaves the list first, so naming
// it as its own sibling finds nothing and puts it on top.
void RaiseInZOrder(Window* w, HWND behind) {
  Window* p = Find(w->parent);
  if (!p) return;
  RemoveChild(p, w->hwnd);
  InsertChild(p, w->hwnd, behind);
}

}  // namespace win
