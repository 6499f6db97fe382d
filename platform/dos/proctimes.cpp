// The processors' times from the kernel's accounting, /proc/stat. Its lines
// "cpuN user nice system idle iowait irq softirq steal guest guest_nice" are
// in clock ticks since boot; an offline processor has no line. Guest time is
// already inside user and nice, so it is not added again; steal is time the
// processor was not ours to use, so it counts as busy.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "dos/testing.h"

namespace {

constexpr const char kSystemFile[] = "/proc/stat";
constexpr int kMaxColumns = 10;
constexpr int kIdleColumn = 3;
constexpr int kIoWaitColumn = 4;
constexpr int kGuestColumn = 8;  // guest and guest_nice follow

std::mutex fileMutex;
std::string timesFile = kSystemFile;

std::string TimesFile() {
  std::lock_guard lock(fileMutex);
  return timesFile;
}

// The whole file in one go: the kernel builds it at each read, and several
// reads could mix two moments.
bool ReadWhole(const std::string& path, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[16384];
  text->clear();
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      close(fd);
      return got == 0;
    }
    text->append(buffer, (size_t)got);
  }
}

// The numbers after the line's name; -1 for a number that is not one.
int Columns(const char* p, const char* end, unsigned long long* values) {
  int count = 0;
  while (p < end) {
    while (p < end && *p == ' ') ++p;
    if (p == end) break;
    if (*p < '0' || *p > '9' || count == kMaxColumns) return -1;
    char* after;
    values[count++] = std::strtoull(p, &after, 10);
    p = after;
  }
  return count;
}

struct Line {
  const char* start;
  const char* end;  // at its newline, or at the end of a cut-off file
  bool whole;       // ended by a newline
};

bool NextLine(const std::string& text, size_t* offset, Line* line) {
  if (*offset >= text.size()) return false;
  const char* start = text.data() + *offset;
  const char* newline = static_cast<const char*>(std::memchr(start, '\n', text.size() - *offset));
  line->start = start;
  line->whole = newline != nullptr;
  line->end = newline ? newline : text.data() + text.size();
  *offset = (size_t)(line->end - text.data()) + 1;
  return true;
}

void Store(const unsigned long long* values, int columns, PROCESSORTIMES* entry) {
  ULONGLONG total = 0;
  for (int i = 0; i < columns && i < kGuestColumn; ++i) total += values[i];
  entry->total = total;
  entry->idle = values[kIdleColumn] + (columns > kIoWaitColumn ? values[kIoWaitColumn] : 0);
  entry->state = PROCESSOR_ONLINE;
}

// Every processor line has as many columns as the summary line "cpu": a
// line with fewer was cut off or is not what this reader knows.
void Parse(const std::string& text, ULONG count, PPROCESSORTIMES times) {
  int expected = -1;
  size_t offset = 0;
  Line line;
  while (NextLine(text, &offset, &line)) {
    if (line.end - line.start < 4 || std::strncmp(line.start, "cpu", 3) != 0) continue;
    unsigned long long values[kMaxColumns];
    if (line.start[3] == ' ') {
      expected = line.whole ? Columns(line.start + 3, line.end, values) : -1;
      continue;
    }
    char* after;
    unsigned long processor = std::strtoul(line.start + 3, &after, 10);
    if (after == line.start + 3 || *after != ' ' || processor >= count) continue;
    int columns = Columns(after, line.end, values);
    if (!line.whole || columns <= kIdleColumn || columns != expected)
      times[processor].state = PROCESSOR_UNREADABLE;
    else
      Store(values, columns, &times[processor]);
  }
}

}  // namespace

namespace dos::testing {

void UseProcessorTimesFile(const std::string& path) {
  std::lock_guard lock(fileMutex);
  timesFile = path.empty() ? kSystemFile : path;
}

}  // namespace dos::testing

extern "C" APIRET DosQueryProcessorTimes(ULONG count, PPROCESSORTIMES times) {
  if (times == nullptr) return ERROR_INVALID_PARAMETER;
  std::string text;
  bool read = ReadWhole(TimesFile(), &text);
  for (ULONG i = 0; i < count; ++i)
    times[i] = PROCESSORTIMES{0, 0, (ULONG)(read ? PROCESSOR_OFFLINE : PROCESSOR_UNREADABLE)};
  if (!read) return ERROR_NOT_READY;
  Parse(text, count, times);
  return NO_ERROR;
}
