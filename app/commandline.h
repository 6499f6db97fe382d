// The two questions the program answers without a display: --help and
// --version. Anything else on the command line is refused, since every
// setting lives in the profile.
#pragma once

// Answers the command line. Returns -1 when there is none and the monitor
// is to start; otherwise the exit code, the answer already written (to
// stdout, or the complaint to stderr).
int AnswerCommandLine(int argc, char** argv);
