// Opening a file that someone outside the program names (a help library, a
// mount table): never waiting in open, whatever was put in the file's place.
#pragma once
#include <cstddef>
#include <string>

namespace dos {

// A descriptor open for reading on a regular file, or -1: the file is
// missing (errno ENOENT), or a FIFO, device, socket or directory (errno
// EINVAL), which is refused without waiting for a writer or a medium.
int OpenRegularFile(const char* path);
// The whole file, at most `limit` bytes; false when it cannot be opened as
// above or read, or is longer.
bool ReadRegularFile(const char* path, size_t limit, std::string* text);

}  // namespace dos
