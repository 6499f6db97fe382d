// Lodestat: a desktop gauge of processor load and disk usage.
//
// Start here. --help and --version are answered first (commandline.cpp),
// with no display needed. StartUp (startup.cpp) brings up the window system, loads the
// settings (settings.cpp), starts the idle sampler (cpu/sampler.cpp) and
// creates the frame and the client window (client.cpp); the message loop
// runs until WM_QUIT; ShutDown stores the placements and the CPU statistics.
// The client's one-second timer drives both monitors: cpu/cputick.cpp and
// disk/drives.cpp.
#include <os2.h>

#include "commandline.h"
#include "shell.h"
#include "startup.h"

int main(int argc, char** argv) {
  int answered = AnswerCommandLine(argc, argv);
  if (answered >= 0) return answered;
  StartUp();
  QMSG message;
  while (WinGetMsg(anchorBlock, &message, NULLHANDLE, 0, 0)) WinDispatchMsg(anchorBlock, &message);
  ShutDown();
  return 0;
}
