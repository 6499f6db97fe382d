#include "profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace prf {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~FileDescriptor() { Close(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Stops past kMaxProfileBytes, so a huge or endless file cannot hold us.
bool ReadAll(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
    if (out.size() > kMaxProfileBytes) return false;
  }
}

bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a link names, so that the rename replaces it and not the link; for
// a dangling link the file it would name. A loop ends at a link, which then
// fails to open.
std::string RealTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    char resolved[PATH_MAX];
    if (realpath(current.c_str(), resolved)) return resolved;
    ssize_t n = readlink(current.c_str(), resolved, sizeof resolved - 1);
    if (n <= 0) return current;
    std::string next(resolved, static_cast<size_t>(n));
    current = next[0] == '/' ? next : DirectoryOf(current) + "/" + next;
  }
  return current;
}

// Released when the descriptor closes, also when the process dies. `busy`
// tells a lock held elsewhere from one that cannot be taken at all.
FileDescriptor LockBeside(const std::string& target, LockWait wait, bool& busy) {
  busy = false;
  std::string lockPath = target + ".lock";
  FileDescriptor lock(OpenRetrying(lockPath.c_str(), O_RDWR | O_CREAT, 0666));
  if (!lock.valid()) lock = FileDescriptor(OpenRetrying(lockPath.c_str(), O_RDONLY));
  if (!lock.valid()) return lock;
  int operation = wait == LockWait::IfFree ? LOCK_EX | LOCK_NB : LOCK_EX;
  int rc;
  do rc = flock(lock.get(), operation);
  while (rc < 0 && errno == EINTR);
  if (rc == 0) return lock;
  busy = errno == EWOULDBLOCK;
  return FileDescriptor();
}

// Some file systems cannot sync a directory; the rename stands all the same.
bool SyncDirectory(const std::string& directory) {
  FileDescriptor dir(OpenRetrying(directory.c_str(), O_RDONLY | O_DIRECTORY));
  if (!dir.valid()) return false;
  return fsync(dir.get()) == 0 || errno == EINVAL;
}

// errno tells why when it fails.
bool ReplaceFile(const std::string& target, const std::string& text, const FileSnapshot& old) {
  std::string tempPath = target + ".tmp";
  unlink(tempPath.c_str());  // what a killed writer left behind; we hold the lock
  FileDescriptor temp(OpenRetrying(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
  if (!temp.valid()) return false;
  bool ok = true;
  if (old.status == FileSnapshot::Status::Ok) {
    // Root rewriting a user's profile gives it back to that user; for anyone
    // else the new file is already theirs, so a refusal does no harm.
    [[maybe_unused]] int givenBack = fchown(temp.get(), old.owner, old.group);
    ok = fchmod(temp.get(), old.mode) == 0;
  }
  ok = ok && WriteAll(temp.get(), text) && fsync(temp.get()) == 0;
  ok = temp.Close() && ok;
  ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    int why = errno;
    unlink(tempPath.c_str());
    errno = why;
    return false;
  }
  return SyncDirectory(DirectoryOf(target));
}

// The user's own say over the file: one they may not write is not replaced,
// although the directory would let a rename do it.
bool MayWrite(const std::string& target, const FileSnapshot& old) {
  return old.status != FileSnapshot::Status::Ok || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

FileSnapshot ReadProfileFile(const std::string& path) {
  FileSnapshot snapshot;
  // Non-blocking, so that a FIFO put in the file's place cannot hang us.
  FileDescriptor file(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!file.valid()) {
    if (errno == ENOENT) snapshot.status = FileSnapshot::Status::Missing;
    return snapshot;
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) return snapshot;
  if (!S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kMaxProfileBytes)) return errno = EINVAL, snapshot;
  if (!ReadAll(file.get(), snapshot.text)) return snapshot;
  snapshot.status = FileSnapshot::Status::Ok;
  snapshot.mode = info.st_mode & 07777;
  snapshot.owner = info.st_uid;
  snapshot.group = info.st_gid;
  return snapshot;
}

UpdateResult UpdateProfileFile(const std::string& path, const ProfileChange& change, LockWait wait, int* error) {
  int ignored;
  int& why = error ? *error : ignored;
  why = 0;
  std::string target = RealTarget(path);
  bool busy;
  FileDescriptor lock = LockBeside(target, wait, busy);
  if (!lock.valid()) return busy ? UpdateResult::Busy : (why = errno, UpdateResult::Failed);
  FileSnapshot old = ReadProfileFile(target);
  if (old.status == FileSnapshot::Status::Failed) return why = errno, UpdateResult::Failed;
  std::optional<std::string> text = change(old);
  if (!text || (old.status == FileSnapshot::Status::Ok && *text == old.text)) return UpdateResult::Done;
  if (!MayWrite(target, old)) return why = errno, UpdateResult::Failed;
  return ReplaceFile(target, *text, old) ? UpdateResult::Done : (why = errno, UpdateResult::Failed);
}

bool CreateProfileFile(const std::string& path, std::string_view text) {
  std::string target = RealTarget(path);
  FileDescriptor file(OpenRetrying(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
  if (!file.valid()) return errno == EEXIST && ReadProfileFile(target).status == FileSnapshot::Status::Ok;
  struct stat created {};
  bool ok = fstat(file.get(), &created) == 0 && WriteAll(file.get(), text) && fsync(file.get()) == 0;
  ok = file.Close() && ok;
  if (ok) return SyncDirectory(DirectoryOf(target));
  // Gone again unless a writer has meanwhile renamed a whole profile there.
  struct stat now;
  if (stat(target.c_str(), &now) == 0 && now.st_ino == created.st_ino && now.st_dev == created.st_dev)
    unlink(target.c_str());
  return false;
}

}  // namespace prf
