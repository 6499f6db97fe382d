// Shared parts of the SDL driver: the window map (windows.cpp), event
// translation and the wake-up thread (events.cpp), sound (sound.cpp). All of
// it runs on the thread that opened the driver, except Wake and the watcher.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "driver/driver.h"

namespace driver::sdl {

// Our id for an SDL window id; 0 when the window is not ours.
uint32_t IdOfSdlWindow(uint32_t sdlId);

// Starts and stops the thread that turns wake() into an SDL event.
bool StartWakeups(char* why, size_t cbWhy);
void StopWakeups();
// Keeps X errors (windows already destroyed, mostly) from ending the process.
void IgnoreStaleWindowErrors();
bool WaitEvent(Event* event, int32_t timeout_ms);
void Wake();

void Beep(uint32_t hz, uint32_t ms);
void CloseSound();

// Copies text into why (cbWhy bytes, terminated).
void SetWhy(char* why, size_t cbWhy, const char* prefix, const char* detail);

}  // namespace driver::sdl
