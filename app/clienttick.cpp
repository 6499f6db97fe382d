// One timer second: both interval counters advance; each job runs when its
// interval is reached. Forced ticks count as seconds too.
#include "client.h"
#include "clientparts.h"
#include "cputick.h"
#include "drives.h"
#include "instance.h"
#include "settings.h"

void HandleTick(HWND hwnd) {
  cpuTickCount += 1;
  diskTickCount += 1;
  CpuTick(hwnd);
  if (diskTickCount >= (LONG)DiskDisplayOptions.diskCheckSeconds) PollDisks(hwnd);
  AnswerLaterStart();
}
