// Where the help manager looks for a library: a name with a slash is a path
// of its own; a bare name is looked for in the current directory, then in
// each directory of HELP (split on ; and :), then beside the executable,
// then in the data directory the program was installed to: first as seen
// from the executable (bin/../share/lodestat), so a package installed under
// another prefix than the build's finds its own, then as the build
// configured it.
#pragma once
#include <string>
#include <vector>

namespace help {

// The directories of a colon-separated list, in order; empty entries are
// dropped. A null list has none.
std::vector<std::string> SplitPathList(const char* list);
// Directories searched, in order: current, each of HELP, the executable's, the data directories.
std::vector<std::string> SearchDirectories();
// The first regular file of that name in the directories; "" when none.
std::string FindLibraryIn(const std::string& name, const std::vector<std::string>& dirs);
std::string FindLibrary(const std::string& name);

}  // namespace help
