// The connection to the X server: opening, closing, the screen, X errors,
// and the loss of the connection. Xlib ends the process when the connection
// breaks; its exit handler is replaced, so the driver only marks the loss,
// says it on one line, and lets the program shut down as usual.
#include "driver/x11/x11_internal.h"

#include <X11/XKBlib.h>
#include <X11/Xproto.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace driver::x11 {
namespace {

Connection connection;
std::chrono::steady_clock::time_point openedAt;
int trapped = -1;  // errors since BeginTrap; -1: not trapping

const char* const atomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "_NET_WM_ICON",
    "UTF8_STRING",
    "_MOTIF_WM_HINTS",
    "_NET_ACTIVE_WINDOW",
    "_NET_SUPPORTING_WM_CHECK",
    "_XSETTINGS_S0",
    "_XSETTINGS_SETTINGS",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "CLIPBOARD",
    "TARGETS",
    "LODESTAT_SELECTION",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_SUPPORTED",
    "_NET_WORKAREA",
    "_NET_CURRENT_DESKTOP",
};
static_assert(sizeof atomNames / sizeof atomNames[0] == sizeof(Atoms) / sizeof(Atom));

// Requests can race a window's end (focus given to a window being unmapped,
// a window the desktop destroyed): those errors are expected.
bool IsStaleWindowError(const XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return true;
  return error->error_code == BadMatch && error->request_code == X_SetInputFocus;
}

int OnXError(Display* display, XErrorEvent* error) {
  if (trapped >= 0) {
    ++trapped;
    return 0;
  }
  if (IsStaleWindowError(error)) return 0;
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "lodestat: X error %s (request %u)\n", text, error->request_code);
  return 0;
}

int OnIOError(Display* display) {
  if (!connection.lost)
    std::fprintf(stderr, "lodestat: lost the connection to the display %s\n", DisplayString(display));
  connection.lost = true;
  RouseWaiter();
  return 0;
}

// Returning instead of exiting: Xlib then fails every later call quietly,
// and the driver makes none.
void OnIOExit(Display*, void*) {}

void InternAtoms(Display* display) {
  XInternAtoms(display, const_cast<char**>(atomNames), int(sizeof(Atoms) / sizeof(Atom)), False,
               reinterpret_cast<Atom*>(&connection.atoms));
}

}  // namespace

Connection& X() { return connection; }

bool Live() { return connection.display && !connection.lost; }

uint32_t MsSinceOpen() {
  auto since = std::chrono::steady_clock::now() - openedAt;
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SetWhy(char* why, size_t cbWhy, const char* text, const char* detail) {
  if (why && cbWhy) std::snprintf(why, cbWhy, "%s%s", text, detail ? detail : "");
}

bool Open(char* why, size_t cbWhy) {
  if (connection.display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = XDisplayName(nullptr);
    SetWhy(why, cbWhy, "cannot open display ", name && *name ? name : "(DISPLAY is not set)");
    return false;
  }
  connection = Connection{};
  connection.display = display;
  openedAt = std::chrono::steady_clock::now();
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnIOError);
  XSetIOErrorExitHandler(display, OnIOExit, nullptr);
  connection.screen = DefaultScreen(display);
  connection.root = RootWindow(display, connection.screen);
  connection.visual = DefaultVisual(display, connection.screen);
  connection.depth = DefaultDepth(display, connection.screen);
  connection.takesWords = TakesOurWords(display, connection.visual, connection.depth);
  if (!ChoosePels(why, cbWhy)) {
    XCloseDisplay(display);
    connection = Connection{};
    return false;
  }
  connection.screenW = DisplayWidth(display, connection.screen);
  connection.screenH = DisplayHeight(display, connection.screen);
  BellOnThisThread(true);
  InternAtoms(display);
  connection.shm = XShmQueryExtension(display);
  // Held keys repeat as presses alone, without a release before each.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  UseUtf8Characters();
  return true;
}

void Close() {
  if (!connection.display) return;
  BellOnThisThread(false);
  if (Live()) {
    DestroyAllWindows();
    CloseInputMethod();
    FreeCursors();
    XCloseDisplay(connection.display);
  }
  ForgetCursors();
  ForgetPendingEvents();
  ForgetSettings();
  connection = Connection{};
}

void ScreenSize(int32_t* w, int32_t* h) {
  if (w) *w = connection.screenW;
  if (h) *h = connection.screenH;
}

void BeginTrap() { trapped = 0; }

bool EndTrap() {
  if (Live()) XSync(connection.display, False);
  bool clean = trapped == 0;
  trapped = -1;
  return clean;
}

Native* Find(uint32_t id) {
  auto it = connection.windows.find(id);
  return it == connection.windows.end() ? nullptr : &it->second;
}

uint32_t IdOf(::Window xid) {
  auto it = connection.idOfXid.find(xid);
  return it == connection.idOfXid.end() ? 0 : it->second;
}

}  // namespace driver::x11
