// deadfs MOUNTPOINT SECONDS: a FUSE file system whose server has stopped
// answering. Its root can be looked up once mounted, but statfs and getattr
// never return, as with a network share whose server went away. Runs in the
// foreground until killed or SECONDS have passed; its end fails every
// waiting call. A call that reached it cannot be killed otherwise, so the
// time limit is what keeps a failing test from hanging for good.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void NeverAnswer() {
  for (;;) pause();
}

int GetAttr(const char*, struct stat*, fuse_file_info*) { NeverAnswer(); }

int StatFs(const char*, struct statvfs*) { NeverAnswer(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  alarm(static_cast<unsigned>(std::atoi(argv[2])));
  fuse_operations operations;
  std::memset(&operations, 0, sizeof operations);
  operations.getattr = GetAttr;
  operations.statfs = StatFs;
  char name[] = "deadfs", foreground[] = "-f", options[] = "-o", fsname[] = "fsname=deadfs,subtype=deadfs";
  char* args[] = {name, foreground, options, fsname, argv[1], nullptr};
  return fuse_main(5, args, &operations, nullptr);
}
