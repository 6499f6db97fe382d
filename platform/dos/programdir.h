// Where the running program lives: the helpers and data it ships with are
// looked for from there.
#pragma once
#include <string>

namespace dos {

// The directory of the program's executable ("/" for one at the root);
// empty when the system does not say.
std::string ProgramDirectory();

}  // namespace dos
