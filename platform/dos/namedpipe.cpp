// Named pipes over abstract unix sockets. SOCK_SEQPACKET keeps each send one
// message, as the pipes' message mode does. The kernel frees an abstract
// name when its socket closes, so a process that crashes or is killed leaves
// no name behind. A server pipe is its listening socket (whose descriptor is
// the handle) and the one client it has accepted; clients of another user
// are turned away at the connect.
#include <os2.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// `client` is -1 while nobody is connected. `timeoutMs` limits DosRead's wait for a message;
// `noWait` makes DosConnectNPipe return at once when no client is queued.
struct Pipe {
  int client = -1;
  ULONG timeoutMs = 0;
  bool noWait = false;
};

// Guards `pipes`. Waits and transfers run without it, on a copied descriptor, so one idle pipe
// does not hold up the others.
std::mutex pipesMutex;
std::map<HPIPE, Pipe> pipes;

constexpr char kPipePrefix[] = "\\PIPE\\";
constexpr size_t kPrefixLength = sizeof kPipePrefix - 1;
constexpr char kUserPrefix[] = "\\PIPE\\USER\\";
constexpr size_t kUserPrefixLength = sizeof kUserPrefix - 1;

// Names are case-blind, as on the original system.
bool AddressOf(PCSZ name, sockaddr_un* address, socklen_t* length) {
  if (name == nullptr || strncasecmp(name, kPipePrefix, kPrefixLength) != 0 || name[kPrefixLength] == '\0')
    return false;
  const char* scope = std::getenv("LODESTAT_PIPE_SCOPE");
  std::string path = std::string("lodestat/") + (scope ? scope : "") + "/" + name;
  // Another user can still bind this name: both sides check who is at the
  // other end.
  if (strncasecmp(name, kUserPrefix, kUserPrefixLength) == 0) path += "/" + std::to_string(geteuid());
  for (char& c : path) c = (char)std::toupper((unsigned char)c);
  if (path.size() + 1 > sizeof address->sun_path) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path + 1, path.data(), path.size());  // sun_path[0] 0: abstract
  *length = (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  return true;
}

// The monotonic clock keeps a change of the system time from stretching or cutting a wait.
uint64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

// Waits for a message or the end of the other side; -1 ms: without limit.
// Signals (the critical section's among them) do not cut the wait short.
bool WaitReadable(int fd, int64_t ms) {
  // The deadline is fixed once, so a poll restarted after a signal gets only what is left: of 2000
  // ms, 1500 after a signal at 500.
  const uint64_t deadline = NowMs() + (ms < 0 ? 0 : (uint64_t)ms);
  for (;;) {
    int left = ms < 0 ? -1 : (int)(deadline > NowMs() ? deadline - NowMs() : 0);
    pollfd p = {fd, POLLIN, 0};
    int ready = poll(&p, 1, left);
    // A hang-up or socket error also counts as ready; the recv or accept that follows tells which
    // it was.
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// The kernel supplies these credentials, not the peer. If they cannot be read, the peer counts as
// another user.
bool SameUser(int fd) {
  ucred peer = {};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// The connected client of a server pipe, -1 for none; `found` tells pipes
// from other handles.
int ClientOf(HPIPE hpipe, bool* found, ULONG* timeoutMs) {
  std::lock_guard lock(pipesMutex);
  auto it = pipes.find(hpipe);
  *found = it != pipes.end();
  // `timeoutMs` is left untouched for a handle that is no pipe.
  if (!*found) return -1;
  if (timeoutMs) *timeoutMs = it->second.timeoutMs;
  return it->second.client;
}

// One recv takes one message, so `size` must hold all of it: the rest of a longer one is dropped.
// Zero bytes mean that the other side has closed, and an empty message looks the same.
APIRET Receive(int fd, PVOID buffer, ULONG size, PULONG actual) {
  ssize_t got = recv(fd, buffer, size, 0);
  if (got < 0) return errno == EAGAIN ? ERROR_NO_DATA : ERROR_BROKEN_PIPE;
  *actual = (ULONG)got;
  return got == 0 ? ERROR_BROKEN_PIPE : NO_ERROR;
}

// Used for the standard handles, where a write may take only part of the data. On failure `actual`
// still tells how much went out.
APIRET WriteAll(int fd, const char* data, ULONG size, PULONG actual) {
  ULONG done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (ULONG)n;
  }
  *actual = done;
  return done == size ? NO_ERROR : ERROR_BROKEN_PIPE;
}

// On NO_ERROR the caller owns `*fd` and must close it; on an error nothing is left open.
APIRET Connect(PCSZ name, int* fd) {
  sockaddr_un address;
  socklen_t length;
  if (!AddressOf(name, &address, &length)) return ERROR_PATH_NOT_FOUND;
  *fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (*fd < 0) return ERROR_BAD_PIPE;
  // This succeeds once the connection is queued at the listening socket, before the server accepts
  // it, so a client can already send.
  if (connect(*fd, (sockaddr*)&address, length) == 0) return NO_ERROR;
  // Saved first, because close may change errno.
  int error = errno;
  close(*fd);
  // On a non-blocking unix socket EAGAIN means that the server's queue of waiting clients is full.
  if (error == EAGAIN) return ERROR_PIPE_BUSY;
  return error == ECONNREFUSED || error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_BAD_PIPE;
}

}  // namespace

extern "C" {

APIRET DosCreateNPipe(PCSZ pszName, PHPIPE pHpipe, ULONG openMode, ULONG pipeMode, ULONG cbOutbuf, ULONG cbInbuf,
                      ULONG msec) {
  (void)openMode, (void)cbOutbuf, (void)cbInbuf;
  if (pHpipe == nullptr) return ERROR_INVALID_PARAMETER;
  sockaddr_un address;
  socklen_t length;
  if (!AddressOf(pszName, &address, &length)) return ERROR_PATH_NOT_FOUND;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return ERROR_BAD_PIPE;
  // The name belongs to one live socket at a time, so a second server gets EADDRINUSE and reports
  // the pipe as busy.
  if (bind(fd, (sockaddr*)&address, length) != 0 || listen(fd, 4) != 0) {
    int error = errno;
    close(fd);
    return error == EADDRINUSE ? ERROR_PIPE_BUSY : ERROR_BAD_PIPE;
  }
  std::lock_guard lock(pipesMutex);
  pipes[(HPIPE)fd] = Pipe{-1, msec, (pipeMode & NP_NOWAIT) != 0};
  *pHpipe = (HPIPE)fd;
  return NO_ERROR;
}

APIRET DosConnectNPipe(HPIPE hpipe) {
  bool found;
  // A pipe that already has a client succeeds at once. A result of -1 stands for both no client
  // and an unknown handle, which `found` tells apart.
  if (ClientOf(hpipe, &found, nullptr) >= 0) return NO_ERROR;
  if (!found) return ERROR_INVALID_HANDLE;
  bool noWait;
  {
    std::lock_guard lock(pipesMutex);
    noWait = pipes[hpipe].noWait;
  }
  // The listening socket is non-blocking, so without this wait accept4 fails at once if no client
  // is queued. That is just what a NP_NOWAIT pipe wants.
  if (!noWait) WaitReadable((int)hpipe, -1);
  // On Linux the accepted socket does not inherit the non-blocking mode; DosRead therefore polls
  // before it receives, and DosWrite passes MSG_DONTWAIT.
  int client = accept4((int)hpipe, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return ERROR_PIPE_NOT_CONNECTED;
  // A client turned away uses up this call; the caller has to connect again to accept the next
  // one.
  if (!SameUser(client)) {
    close(client);
    return ERROR_PIPE_NOT_CONNECTED;
  }
  std::lock_guard lock(pipesMutex);
  pipes[hpipe].client = client;
  return NO_ERROR;
}

// Only the client is dropped. The listening socket and its name stay, so DosConnectNPipe can take
// the next client on the same handle.
APIRET DosDisConnectNPipe(HPIPE hpipe) {
  std::lock_guard lock(pipesMutex);
  auto it = pipes.find(hpipe);
  if (it == pipes.end()) return ERROR_INVALID_HANDLE;
  if (it->second.client >= 0) close(it->second.client);
  it->second.client = -1;
  return NO_ERROR;
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  if (pBuffer == nullptr || pcbActual == nullptr) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  bool found;
  ULONG timeoutMs = 0;
  int client = ClientOf(hFile, &found, &timeoutMs);
  if (found && client < 0) return ERROR_PIPE_NOT_CONNECTED;
  if (found) return WaitReadable(client, timeoutMs) ? Receive(client, pBuffer, cbRead, pcbActual) : ERROR_NO_DATA;
  // Apart from pipes, only the standard handles 0 to 2 are served.
  if (hFile > 2) return ERROR_INVALID_HANDLE;
  ssize_t got;
  do got = read((int)hFile, pBuffer, cbRead);
  while (got < 0 && errno == EINTR);
  // End of input is no error here: it gives NO_ERROR with a count of 0, whereas a closed pipe
  // gives ERROR_BROKEN_PIPE.
  if (got < 0) return ERROR_ACCESS_DENIED;
  *pcbActual = (ULONG)got;
  return NO_ERROR;
}

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual) {
  if (pBuffer == nullptr || pcbActual == nullptr) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  bool found;
  int client = ClientOf(hFile, &found, nullptr);
  if (found && client < 0) return ERROR_PIPE_NOT_CONNECTED;
  if (!found && hFile > 2) return ERROR_INVALID_HANDLE;
  // Only the standard handles may be written in pieces. A pipe message goes out in one send, and
  // fails rather than waits when the client's queue is full.
  if (!found) return WriteAll((int)hFile, static_cast<const char*>(pBuffer), cbWrite, pcbActual);
  // A client that went away must not end the server with SIGPIPE.
  if (send(client, pBuffer, cbWrite, MSG_NOSIGNAL | MSG_DONTWAIT) != (ssize_t)cbWrite) return ERROR_BROKEN_PIPE;
  *pcbActual = cbWrite;
  return NO_ERROR;
}

APIRET DosClose(HFILE hFile) {
  {
    // Held across the erase and the close: once closed, the number can come back from socket() in
    // another thread, whose new entry must not be the one erased.
    std::lock_guard lock(pipesMutex);
    auto it = pipes.find(hFile);
    if (it != pipes.end()) {
      if (it->second.client >= 0) close(it->second.client);
      pipes.erase(it);
      close((int)hFile);
      return NO_ERROR;
    }
  }
  if (hFile > 2) return ERROR_INVALID_HANDLE;
  return close((int)hFile) == 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET DosCallNPipe(PCSZ pszName, PVOID pInbuf, ULONG cbIn, PVOID pOutbuf, ULONG cbOut, PULONG pcbActual, ULONG msec) {
  if (pInbuf == nullptr || pOutbuf == nullptr || pcbActual == nullptr) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  int fd;
  APIRET result = Connect(pszName, &fd);
  if (result != NO_ERROR) return result;
  if (!SameUser(fd))
    result = ERROR_ACCESS_DENIED;
  else if (send(fd, pInbuf, cbIn, MSG_NOSIGNAL) != (ssize_t)cbIn)
    result = ERROR_BROKEN_PIPE;
  else if (!WaitReadable(fd, msec))
    result = ERROR_SEM_TIMEOUT;
  else
    result = Receive(fd, pOutbuf, cbOut, pcbActual);
  close(fd);
  return result;
}

}  // extern "C"
