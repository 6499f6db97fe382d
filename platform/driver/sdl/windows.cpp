// The SDL driver's windows: one borderless SDL window per top-level window
// of the core, presented through its window surface (no renderer, so the
// pels reach the screen unscaled and unblended). Also opening and closing,
// cursors and the pointer.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "driver/sdl/sdl_internal.h"

namespace driver::sdl {
namespace {

struct Windows {
  std::unordered_map<uint32_t, SDL_Window*> byId;
  std::unordered_map<uint32_t, uint32_t> idOfSdl;
};
Windows windows;

// One SDL system cursor for each of ours, in the order of driver::Cursor.
constexpr SDL_SystemCursor cursorShapes[] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZENS,  SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENWSE,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_WAIT,
};
constexpr size_t cursorCount = sizeof cursorShapes / sizeof cursorShapes[0];
SDL_Cursor* cursors[cursorCount] = {};

SDL_Window* Find(uint32_t id) {
  auto it = windows.byId.find(id);
  return it == windows.byId.end() ? nullptr : it->second;
}

bool Open(char* why, size_t cbWhy) {
  // The platform catches SIGINT and SIGTERM itself and turns them into WM_CLOSE.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window surface is the X server's own (shared memory) framebuffer;
  // a texture framebuffer would load OpenGL, tens of MiB for a small gauge.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The desktop's close request reaches the window as CloseRequest alone;
  // a second, synthetic quit would run the shutdown twice.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Real windows under X11 only: never take over a console (kmsdrm) or draw
  // nowhere (offscreen), unless the user asked for a driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Before SDL_Init too: SDL_Quit puts back the handler it found there, and
  // the errors still in flight are read while it closes its displays.
  IgnoreStaleWindowErrors();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SetWhy(why, cbWhy, "cannot open display: ", SDL_GetError());
    SDL_Quit();
    return false;
  }
  IgnoreStaleWindowErrors();
  if (!StartWakeups(why, cbWhy)) {
    SDL_Quit();
    return false;
  }
  for (size_t i = 0; i < cursorCount; ++i) cursors[i] = SDL_CreateSystemCursor(cursorShapes[i]);
  SDL_StartTextInput();
  return true;
}

void Close() {
  StopWakeups();
  CloseSound();
  for (auto& [id, window] : windows.byId) SDL_DestroyWindow(window);
  windows = {};
  for (SDL_Cursor*& cursor : cursors) {
    if (cursor) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  SDL_Quit();
}

void ScreenSize(int32_t* w, int32_t* h) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
  if (w) *w = mode.w;
  if (h) *h = mode.h;
}

// X11 has no portable double-click setting.
uint32_t DoubleClickMs() { return 500; }

bool CreateWindow(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const char* title) {
  if (Find(id)) return false;
  // SDL windows cannot be empty; the core's size-0 windows show one pel.
  SDL_Window* window = SDL_CreateWindow(title ? title : "", x, y, std::max(w, 1), std::max(h, 1),
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!window) return false;
  windows.byId[id] = window;
  windows.idOfSdl[SDL_GetWindowID(window)] = id;
  return true;
}

void DestroyWindow(uint32_t id) {
  SDL_Window* window = Find(id);
  if (!window) return;
  windows.idOfSdl.erase(SDL_GetWindowID(window));
  windows.byId.erase(id);
  SDL_DestroyWindow(window);
}

void SetWindowRect(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (SDL_Window* window = Find(id)) {
    SDL_SetWindowPosition(window, x, y);
    SDL_SetWindowSize(window, std::max(w, 1), std::max(h, 1));
  }
}

// X11 places a window where it was created when it is first mapped, whatever
// it was moved to while hidden: the place is given again once it shows.
void ShowWindow(uint32_t id, bool show) {
  SDL_Window* window = Find(id);
  if (!window) return;
  if (!show) {
    SDL_HideWindow(window);
    return;
  }
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_ShowWindow(window);
  SDL_SetWindowPosition(window, x, y);
}

void RaiseWindow(uint32_t id) {
  if (SDL_Window* window = Find(id)) {
    SDL_RaiseWindow(window);
    // Without a window manager raising gives no keyboard; ask for it.
    SDL_SetWindowInputFocus(window);
  }
}

void SetTitle(uint32_t id, const char* title) {
  if (SDL_Window* window = Find(id)) SDL_SetWindowTitle(window, title ? title : "");
}

void SetIcon(uint32_t id, const uint32_t* argb, int32_t w, int32_t h) {
  SDL_Window* window = Find(id);
  if (!window || !argb || w <= 0 || h <= 0) return;
  // SDL only reads the pels while setting the icon, so borrowing them is safe.
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(argb), w, h, 32, w * 4, 0x00FF0000,
                                               0x0000FF00, 0x000000FF, 0xFF000000);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void Present(uint32_t id, const uint32_t* pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy,
             int32_t dw, int32_t dh) {
  SDL_Window* window = Find(id);
  if (!window || !pixels || pitch < w) return;
  // Asked for each time: SDL replaces the surface after a resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  int32_t right = std::min({dx + dw, w, surface->w});
  int32_t bottom = std::min({dy + dh, h, surface->h});
  SDL_Rect rect{std::max(dx, 0), std::max(dy, 0), 0, 0};
  rect.w = right - rect.x;
  rect.h = bottom - rect.y;
  if (rect.w <= 0 || rect.h <= 0) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const uint32_t* from = pixels + size_t(rect.y) * size_t(pitch) + size_t(rect.x);
  uint8_t* to = static_cast<uint8_t*>(surface->pixels) + size_t(rect.y) * size_t(surface->pitch) +
                size_t(rect.x) * surface->format->BytesPerPixel;
  // Our pels are 0x00RRGGBB words: SDL's RGB888 format, whatever the surface's.
  SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888, from, pitch * 4, surface->format->format, to,
                    surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

void SetCursor(Cursor cursor) {
  size_t index = size_t(cursor);
  if (index < cursorCount && cursors[index]) SDL_SetCursor(cursors[index]);
}

void GlobalPointer(int32_t* x, int32_t* y, uint32_t* buttons) {
  int gx = 0, gy = 0;
  uint32_t state = SDL_GetGlobalMouseState(&gx, &gy);
  if (x) *x = gx;
  if (y) *y = gy;
  // Our bits: 0 left, 1 right, 2 middle.
  if (buttons)
    *buttons = ((state & SDL_BUTTON_LMASK) ? 1u : 0u) | ((state & SDL_BUTTON_RMASK) ? 2u : 0u) |
               ((state & SDL_BUTTON_MMASK) ? 4u : 0u);
}

void CapturePointer(bool on) { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

uint32_t NowMs() { return SDL_GetTicks(); }

void MinimizeWindow(uint32_t id) {
  if (SDL_Window* window = Find(id)) SDL_MinimizeWindow(window);
}

void RestoreWindow(uint32_t id) {
  if (SDL_Window* window = Find(id)) SDL_RestoreWindow(window);
}

}  // namespace

uint32_t IdOfSdlWindow(uint32_t sdlId) {
  auto it = windows.idOfSdl.find(sdlId);
  return it == windows.idOfSdl.end() ? 0 : it->second;
}

void SetWhy(char* why, size_t cbWhy, const char* prefix, const char* detail) {
  if (!why || cbWhy == 0) return;
  SDL_snprintf(why, cbWhy, "%s%s", prefix, detail ? detail : "");
}

}  // namespace driver::sdl

namespace driver {

const Driver sdlDriver = {
    .name = "sdl",
    .open = sdl::Open,
    .close = sdl::Close,
    .screen_size = sdl::ScreenSize,
    .double_click_ms = sdl::DoubleClickMs,
    .create_window = sdl::CreateWindow,
    .destroy_window = sdl::DestroyWindow,
    .set_window_rect = sdl::SetWindowRect,
    .show_window = sdl::ShowWindow,
    .raise_window = sdl::RaiseWindow,
    .set_title = sdl::SetTitle,
    .set_icon = sdl::SetIcon,
    .present = sdl::Present,
    .set_cursor = sdl::SetCursor,
    .global_pointer = sdl::GlobalPointer,
    .capture_pointer = sdl::CapturePointer,
    .wait_event = sdl::WaitEvent,
    .wake = sdl::Wake,
    .beep = sdl::Beep,
    .now_ms = sdl::NowMs,
    .minimize_window = sdl::MinimizeWindow,
    .restore_window = sdl::RestoreWindow,
};

}  // namespace driver
