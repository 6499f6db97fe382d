// DosBeep through the display driver, which is silent where there is no
// sound device. Like the original call it returns when the tone is over,
// so a beep right before the process ends is heard whole.
#include <os2.h>

#include "dos/clock.h"
#ifndef LODESTAT_NO_DRIVER
#include "driver/driver.h"
#endif

extern "C" APIRET DosBeep(ULONG frequency, ULONG duration) {
#ifndef LODESTAT_NO_DRIVER
  driver::Current().beep(frequency, duration);
#endif
  dos::Sleep(duration);
  return NO_ERROR;
}
