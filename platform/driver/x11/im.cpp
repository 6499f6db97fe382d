// The input method: the one the desktop runs (XMODIFIERS), else Xlib's own,
// which composes dead keys and Compose sequences from the locale's table.
// Each native window has an input context that follows its focus; key
// presses are looked up through it and events it filters (the keys of a
// sequence not yet complete) reach nobody else. The character type of the
// locale is taken from the environment and made UTF-8 where it is not, so
// the lookups give UTF-8 whatever the locale.
// The method is opened at the first key press, not at start: Xlib's own
// parses the locale's Compose table into about 1 MiB of heap, which a run
// that is never typed into should not pay. The press that opens it is
// filtered through it like any other, so a dead key works from the first.
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <vector>

#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

XIM OpenMethod(Display* display) {
  if (!XSupportsLocale()) return nullptr;
  XSetLocaleModifiers("");
  if (XIM im = XOpenIM(display, nullptr, nullptr, nullptr)) return im;
  // The method XMODIFIERS names is not running: Xlib's own still composes.
  XSetLocaleModifiers("@im=none");
  return XOpenIM(display, nullptr, nullptr, nullptr);
}

// The context of the window a key press is for, made with the method at
// the first press; the window has the focus, so its context takes it.
void ReadyInputContextFor(::Window xid) {
  Native* w = Find(IdOf(xid));
  if (!w) return;
  if (!X().imTried) {
    X().imTried = true;
    X().im = OpenMethod(X().display);
  }
  if (!X().im || w->ic) return;
  CreateInputContext(*w);
  if (w->ic) XSetICFocus(w->ic);
}

}  // namespace

// Set at the connection, before any other thread starts, since setlocale is
// not safe beside them; it only maps the locale's shared character tables.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void CloseInputMethod() {
  if (X().im && Live()) XCloseIM(X().im);
  X().im = nullptr;
  X().imTried = false;
}

void CreateInputContext(Native& w) {
  if (!X().im) return;
  w.ic = XCreateIC(X().im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w.xid, XNFocusWindow,
                   w.xid, nullptr);
  long filtered = 0;
  if (w.ic && !XGetICValues(w.ic, XNFilterEvents, &filtered, nullptr) && filtered) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(X().display, w.xid, &attrs))
      XSelectInput(X().display, w.xid, attrs.your_event_mask | filtered);
  }
}

void DestroyInputContext(Native& w) {
  if (w.ic && Live()) XDestroyIC(w.ic);
  w.ic = nullptr;
}

void FocusInputContext(uint32_t id, bool in) {
  Native* w = Find(id);
  if (!w || !w->ic) return;
  if (in) {
    XSetICFocus(w->ic);
  } else {
    XUnsetICFocus(w->ic);
  }
}

bool FilteredByInputMethod(XEvent& e) {
  if (e.type == KeyPress) ReadyInputContextFor(e.xkey.window);
  return X().im && XFilterEvent(&e, 0);
}

std::string LookUpTyped(XKeyEvent& k, KeySym* sym) {
  Native* w = Find(IdOf(k.window));
  *sym = 0;
  if (k.type != KeyPress || !w || !w->ic) {
    char latin[16] = "";
    XLookupString(&k, latin, sizeof latin - 1, sym, nullptr);
    return "";  // the keysym alone says what was typed
  }
  std::vector<char> text(64);
  Status status = 0;
  int n = Xutf8LookupString(w->ic, &k, text.data(), int(text.size()), sym, &status);
  if (status == XBufferOverflow) {
    text.resize(size_t(n) + 1);
    n = Xutf8LookupString(w->ic, &k, text.data(), int(text.size()), sym, &status);
  }
  if (status != XLookupKeySym && status != XLookupBoth) *sym = 0;
  if (status != XLookupChars && status != XLookupBoth) return "";
  return std::string(text.data(), size_t(n));
}

}  // namespace driver::x11
