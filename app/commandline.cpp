// lodestat --help and --version: written to stdout before the window system
// is touched, so they work without a display and never meet a running
// instance. Exit 2 for anything else, as for any misused command.
#include "commandline.h"

#include <cstdio>
#include <cstring>

#ifndef LODESTAT_VERSION
#error "the build names the version"
#endif

namespace {

constexpr int kUsageError = 2;

const char kHelpText[] =
    "Usage: lodestat [--help | --version]\n"
    "\n"
    "Shows the processor load as a scrolling graph above a divider, and the\n"
    "used space of each disk drive as a bar below it, in one small window.\n"
    "Every setting is made in its dialogs and kept in lodestat.ini, found in the\n"
    "current directory or in the directories of DPATH, else created in the\n"
    "current directory.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "See lodestat(1).\n";

bool IsKnownOption(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0;
}

// The argument to complain about: the first one not known, else the one
// after the option, which takes nothing more.
const char* Offending(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!IsKnownOption(argv[i])) return argv[i];
  return argv[2];
}

int Refuse(int argc, char** argv) {
  const char* argument = Offending(argc, argv);
  const char* what = argument[0] == '-' && !IsKnownOption(argument) ? "unknown option" : "unexpected argument";
  std::fprintf(stderr, "lodestat: %s %s (lodestat --help lists the options)\n", what, argument);
  return kUsageError;
}

// A full disk or a closed stdout is a failure, not an answer given.
int Written(void) { return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1; }

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
  if (argc < 2) return -1;
  if (argc > 2) return Refuse(argc, argv);
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelpText, stdout);
    return Written();
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("lodestat %s\n", LODESTAT_VERSION);
    return Written();
  }
  return Refuse(argc, argv);
}
