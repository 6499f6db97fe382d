// System pointers, the pointer position and the system values: the real
// screen from the driver, our frame metrics from the system font.
#include "core.h"

namespace win {
namespace {

// A handle is this base plus the SPTR_ number, which keeps it apart from NULLHANDLE and lets
// WinSetPointer find its row by the same sum.
constexpr HPOINTER kPointerBase = 0x100;

// System pointers and the driver cursor each shows.
struct PointerRow {
  LONG sptr;
  driver::Cursor cursor;
};
constexpr PointerRow kPointers[] = {
    {SPTR_ARROW, driver::Cursor::Arrow},       {SPTR_TEXT, driver::Cursor::Text},
    {SPTR_WAIT, driver::Cursor::Wait},         {SPTR_SIZE, driver::Cursor::Move},
    {SPTR_MOVE, driver::Cursor::Move},         {SPTR_SIZENWSE, driver::Cursor::SizeNWSE},
    {SPTR_SIZENESW, driver::Cursor::SizeNESW}, {SPTR_SIZEWE, driver::Cursor::SizeWE},
    {SPTR_SIZENS, driver::Cursor::SizeNS},
};

// The last handle WinSetPointer accepted. 0 matches no row, so after ResetPointer the next valid
// handle counts as a change.
HPOINTER current = 0;

}  // namespace

void ResetPointer() { current = 0; }

// The desktop's cursor size where it names one, else the classic 32 pels scaled.
LONG PointerSize() {
  // A cursor size of 0 means the desktop names none, and before the driver is up the same 0 leads
  // to the scaled default.
  uint32_t asked = Initialized() ? D().cursor_size() : 0;
  return asked ? static_cast<LONG>(asked) : Scaled(32);
}

LONG TitleBarHeight() { return gpi::SystemFont().height + Scaled(8); }
LONG MenuBarHeight() { return gpi::SystemFont().height + Scaled(6); }

}  // namespace win

using namespace win;

extern "C" {

HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad) {
  for (const auto& row : kPointers) {
    if (row.sptr == iptr) return kPointerBase + static_cast<HPOINTER>(iptr);
  }
  SetErrorFor(PMERR_INVALID_PARAMETER);
  return NULLHANDLE;
}

BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew) {
  for (const auto& row : kPointers) {
    // The sum is rebuilt for each row, so only handles WinQuerySysPointer can give out are
    // accepted; NULLHANDLE ends in the error below.
    if (kPointerBase + static_cast<HPOINTER>(row.sptr) != hptrNew) continue;
    // Setting the handle already current succeeds without another driver call.
    if (hptrNew != current && Initialized()) D().set_cursor(row.cursor);
    current = hptrNew;
    return TRUE;
  }
  SetError(PMERR_INVALID_PARAMETER, "Not a pointer handle.");
  return FALSE;
}

BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl) {
  if (!pptl) return FALSE;
  *pptl = POINTL{0, 0};
  if (!Initialized()) return FALSE;
  int32_t x = 0, y = 0;
  uint32_t buttons = 0;
  // The driver counts rows from the top and the caller from the bottom: on a screen 1080 high, row
  // 0 becomes 1079 and row 1079 becomes 0.
  D().global_pointer(&x, &y, &buttons);
  *pptl = POINTL{x, ScreenHeight() - 1 - y};
  return TRUE;
}

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
  switch (iSysValue) {
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN:
      return ScreenWidth();
    case SV_CYSCREEN:
    case SV_CYFULLSCREEN:
      return ScreenHeight();
    case SV_DBLCLKTIME:
      return Initialized() ? static_cast<LONG>(D().double_click_ms()) : 500;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK:
      return Scaled(4);
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
      return Scaled(4);
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME:
      return Scaled(3);
    case SV_CXBORDER:
    case SV_CYBORDER:
      return Scaled(1);
    case SV_CYTITLEBAR:
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON:
      // The minimize and maximize buttons are as wide as the title bar is high, so they stay
      // square at any font size.
      return TitleBarHeight();
    case SV_CYMENU:
      return MenuBarHeight();
    case SV_CXVSCROLL:
    case SV_CYHSCROLL:
      return Scaled(16);
    case SV_CXICON:
    case SV_CYICON:
      return Scaled(64);
    case SV_CXPOINTER:
    case SV_CYPOINTER:
      return PointerSize();
    case SV_SWAPBUTTON:
      return 0;
    case SV_ALARM:
      return 1;
    default:
      // 0 is also a real answer, as for SV_SWAPBUTTON, so only the error set here tells an unknown
      // value apart.
      SetErrorFor(PMERR_INVALID_PARAMETER);
      return 0;
  }
}

}  // extern "C"
