// The clipboard and the primary selection. Reading asks the holder for
// UTF8_STRING (STRING, Latin-1, from older programs) into a property of a
// window of our own and waits at most a second for the answer; other
// events stay queued meanwhile. A text of ours is answered to other
// programs as UTF8_STRING, STRING (its Latin-1 characters) or TARGETS.
// Not supported: the incremental transfer of very large texts (INCR),
// which reads as no text.
#include <poll.h>

#include "driver/x11/x11_internal.h"
#include "utf8/utf8.h"

namespace driver::x11 {
namespace {

constexpr uint32_t kAnswerMs = 1000;

Atom AtomOf(Selection which) { return which == Selection::Clipboard ? X().atoms.clipboard : XA_PRIMARY; }

::Window SelectionWindow() {
  if (!X().selectionWindow) X().selectionWindow = XCreateSimpleWindow(X().display, X().root, 0, 0, 1, 1, 0, 0, 0);
  return X().selectionWindow;
}

std::string Latin1ToUtf8(const unsigned char* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) utf8::Append(&out, bytes[i]);
  return out;
}

std::string Utf8ToLatin1(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    char32_t c = utf8::Next(text, &at);
    out += c < 0x100 ? char(c) : '?';
  }
  return out;
}

// The SelectionNotify for our request, or false when none came in time.
bool AwaitAnswer(XEvent* answer) {
  uint32_t start = MsSinceOpen();
  while (Live()) {
    if (XCheckTypedWindowEvent(X().display, SelectionWindow(), SelectionNotify, answer)) return true;
    uint32_t waited = MsSinceOpen() - start;
    if (waited >= kAnswerMs) return false;
    pollfd fd{ConnectionNumber(X().display), POLLIN, 0};
    poll(&fd, 1, int(std::min<uint32_t>(20, kAnswerMs - waited)));
  }
  return false;
}

// The holder's text as `target`; false when it has none in that form.
bool Convert(Atom selection, Atom target, std::string* text) {
  Display* d = X().display;
  XConvertSelection(d, selection, target, X().atoms.selectionProperty, SelectionWindow(), CurrentTime);
  XEvent answer;
  if (!AwaitAnswer(&answer) || answer.xselection.property == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(d, SelectionWindow(), X().atoms.selectionProperty, 0, 1 << 22, True, AnyPropertyType,
                                  &type, &format, &count, &after, &data);
  bool ok = status == Success && data && format == 8 && (type == X().atoms.utf8String || type == XA_STRING);
  if (ok) {
    *text = type == XA_STRING ? Latin1ToUtf8(data, count) : utf8::Valid(std::string_view((char*)data, count));
  }
  if (data) XFree(data);
  return ok;
}

void AnswerRequest(const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = 0;
  int which = r.selection == X().atoms.clipboard ? 0 : r.selection == XA_PRIMARY ? 1 : -1;
  Atom property = r.property ? r.property : r.target;
  if (which >= 0 && r.owner == X().selectionWindow) {
    const std::string& text = X().owned[which];
    if (r.target == X().atoms.targets) {
      Atom offered[] = {X().atoms.targets, X().atoms.utf8String, XA_STRING};
      XChangeProperty(X().display, r.requestor, property, XA_ATOM, 32, PropModeReplace, (unsigned char*)offered, 3);
      reply.property = property;
    } else if (r.target == X().atoms.utf8String || r.target == XA_STRING) {
      std::string bytes = r.target == XA_STRING ? Utf8ToLatin1(text) : text;
      XChangeProperty(X().display, r.requestor, property, r.target, 8, PropModeReplace, (unsigned char*)bytes.data(),
                      int(bytes.size()));
      reply.property = property;
    }
  }
  XSendEvent(X().display, r.requestor, False, NoEventMask, (XEvent*)&reply);
}

}  // namespace

std::string ReadSelection(Selection which) {
  if (!Live()) return "";
  Atom selection = AtomOf(which);
  ::Window holder = XGetSelectionOwner(X().display, selection);
  if (!holder) return "";
  if (holder == X().selectionWindow) return X().owned[int(which)];
  std::string text;
  if (Convert(selection, X().atoms.utf8String, &text) || Convert(selection, XA_STRING, &text)) return text;
  return "";
}

void WriteSelection(Selection which, const char* utf8) {
  if (!Live()) return;
  X().owned[int(which)] = utf8 ? utf8 : "";
  XSetSelectionOwner(X().display, AtomOf(which), SelectionWindow(), CurrentTime);
  XFlush(X().display);
}

bool SelectionEvent(const XEvent& e) {
  switch (e.type) {
    case SelectionRequest:
      AnswerRequest(e.xselectionrequest);
      return true;
    case SelectionClear:
      if (e.xselectionclear.selection == X().atoms.clipboard) X().owned[0].clear();
      if (e.xselectionclear.selection == XA_PRIMARY) X().owned[1].clear();
      return true;
    default:
      return false;
  }
}

}  // namespace driver::x11
