// The CPU tick: turns the sampler's idle count into one sample of the load
// history and keeps the peak over the visible width.
#pragma once
#include <atomic>

#include <os2.h>

#define HISTORY_SIZE 1280

// Written by the main thread; the sampler reads the eight newest once at its
// start, hence atomic words.
typedef struct _LOADHISTORY {
  std::atomic<ULONG> samples[HISTORY_SIZE];
  std::atomic<ULONG> historyIndex;
} LOADHISTORY;

extern LOADHISTORY LoadHistory;
// When each slot's sample was taken, in seconds since 1970; 0 for a sample
// of an earlier run, which the profile brought back without its time.
extern ULONGLONG sampleTakenAt[HISTORY_SIZE];
extern ULONG peakLoad;
extern double currentLoad;

void CpuTick(HWND hwndClient);
