// Named pipes: one server per name and scope, a name that is free again when
// its holder closes it (or dies, which closes it), a request and its answer,
// the waits that end: no server, no client, a server that never answers; and
// two users: each has its own "\PIPE\USER\" names, and neither is served
// by the other's pipe.
#include <os2.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Pipe servers and clients are played through inside one test program, with a second process only
// where a holder has to be killed. The fixture puts the process id into the scope variable, so
// that test runs side by side do not meet on the same names. Create opens a server that does not
// block and allows one instance, which is why DosConnectNPipe is polled until a client has come.
constexpr ULONG kMode = NP_NOWAIT | NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1;

struct NamedPipe : ::testing::Test {
  void SetUp() override { setenv("LODESTAT_PIPE_SCOPE", ("test-" + std::to_string(getpid())).c_str(), 1); }
  void TearDown() override { unsetenv("LODESTAT_PIPE_SCOPE"); }
  static APIRET Create(PCSZ name, HPIPE* pipe) {
    return DosCreateNPipe(name, pipe, NP_ACCESS_DUPLEX | NP_NOINHERIT, kMode, 4, 4, 1000);
  }
};

TEST_F(NamedPipe, OneServerPerNameAndScope) {
  HPIPE first, second;
  ASSERT_EQ(Create("\\PIPE\\ONE", &first), (APIRET)NO_ERROR);
  // Names are compared without regard to case, so this is the pipe that is already held.
  EXPECT_EQ(Create("\\pipe\\one", &second), (APIRET)ERROR_PIPE_BUSY);
  setenv("LODESTAT_PIPE_SCOPE", ("test-other-" + std::to_string(getpid())).c_str(), 1);
  ASSERT_EQ(Create("\\PIPE\\ONE", &second), (APIRET)NO_ERROR);
  EXPECT_EQ(DosClose(second), (APIRET)NO_ERROR);
  // Back to the first scope, or the Create after the close would not show that this name is free
  // again.
  setenv("LODESTAT_PIPE_SCOPE", ("test-" + std::to_string(getpid())).c_str(), 1);
  EXPECT_EQ(DosClose(first), (APIRET)NO_ERROR);
  ASSERT_EQ(Create("\\PIPE\\ONE", &second), (APIRET)NO_ERROR);
  DosClose(second);
  EXPECT_EQ(Create("PIPE\\ONE", &second), (APIRET)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Create("\\PIPE\\", &second), (APIRET)ERROR_PATH_NOT_FOUND);
}

// A holder that is killed cannot close anything: the kernel frees the name.
TEST_F(NamedPipe, NameOfAKilledHolderIsFree) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child inherits the scope set by the parent, so both mean the same pipe although their pids
  // differ.
  pid_t holder = fork();
  if (holder == 0) {
    HPIPE pipe;
    char made = Create("\\PIPE\\HELD", &pipe) == NO_ERROR ? 'y' : 'n';
    (void)!write(ready[1], &made, 1);
    // Keeps the pipe held until the kill; _exit would otherwise skip the test runner's own cleanup
    // in the child.
    pause();
    _exit(0);
  }
  char made = 0;
  ASSERT_EQ(read(ready[0], &made, 1), 1);
  ASSERT_EQ(made, 'y');
  HPIPE pipe;
  EXPECT_EQ(Create("\\PIPE\\HELD", &pipe), (APIRET)ERROR_PIPE_BUSY);
  kill(holder, SIGKILL);
  // Once the wait returns the child has ended and its handles are closed, so the name must be
  // free.
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(Create("\\PIPE\\HELD", &pipe), (APIRET)NO_ERROR);
  DosClose(pipe);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(NamedPipe, RequestAndAnswer) {
  HPIPE server;
  ASSERT_EQ(Create("\\PIPE\\ASK", &server), (APIRET)NO_ERROR);
  EXPECT_EQ(DosConnectNPipe(server), (APIRET)ERROR_PIPE_NOT_CONNECTED);
  ULONG request = 0x1234, answer = 0, got = 0;
  std::thread client(
      [&] { EXPECT_EQ(DosCallNPipe("\\PIPE\\ASK", &request, 4, &answer, 4, &got, 5000), (APIRET)NO_ERROR); });
  APIRET connected;
  for (int i = 0; i < 5000 && (connected = DosConnectNPipe(server)) != NO_ERROR; i++) DosSleep(1);
  ASSERT_EQ(connected, (APIRET)NO_ERROR);
  ULONG asked = 0, n = 0;
  EXPECT_EQ(DosRead(server, &asked, 4, &n), (APIRET)NO_ERROR);
  EXPECT_EQ(asked, 0x1234u);
  ULONG reply = asked + 1;
  EXPECT_EQ(DosWrite(server, &reply, 4, &n), (APIRET)NO_ERROR);
  client.join();
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(answer, 0x1235u);
  EXPECT_EQ(DosDisConnectNPipe(server), (APIRET)NO_ERROR);
  EXPECT_EQ(DosRead(server, &asked, 4, &n), (APIRET)ERROR_PIPE_NOT_CONNECTED);
  DosClose(server);
}

// Another user's process (root only: it needs a user to become), holding
// the names it is given until it is killed.
pid_t HolderOfAnotherUser(std::initializer_list<PCSZ> names) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t holder = fork();
  if (holder == 0) {
    char made = setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0 ? 'y' : 'n';
    for (PCSZ name : names) {
      HPIPE pipe;
      if (DosCreateNPipe(name, &pipe, NP_ACCESS_DUPLEX | NP_NOINHERIT, kMode, 4, 4, 1000) != NO_ERROR) made = 'n';
    }
    (void)!write(ready[1], &made, 1);
    pause();
    _exit(0);
  }
  char made = 0;
  bool ok = read(ready[0], &made, 1) == 1 && made == 'y';
  close(ready[0]);
  close(ready[1]);
  if (!ok) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    return -1;
  }
  return holder;
}

TEST_F(NamedPipe, TwoUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process of another user";
  pid_t other = HolderOfAnotherUser({"\\PIPE\\USER\\MINE", "\\PIPE\\SHARED"});
  ASSERT_GT(other, 0);
  HPIPE pipe;
  // A user's own name is free although the other user holds the same.
  EXPECT_EQ(Create("\\PIPE\\USER\\MINE", &pipe), (APIRET)NO_ERROR);
  DosClose(pipe);
  // A machine-wide name is taken, and its server does not answer this user.
  EXPECT_EQ(Create("\\PIPE\\SHARED", &pipe), (APIRET)ERROR_PIPE_BUSY);
  ULONG request = 1, answer = 0, got = 0;
  EXPECT_EQ(DosCallNPipe("\\PIPE\\SHARED", &request, 4, &answer, 4, &got, 1000), (APIRET)ERROR_ACCESS_DENIED);
  EXPECT_EQ(got, 0u);
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

TEST_F(NamedPipe, WaitsEnd) {
  ULONG request = 1, answer = 0, got = 0;
  EXPECT_EQ(DosCallNPipe("\\PIPE\\NOBODY", &request, 4, &answer, 4, &got, 1000), (APIRET)ERROR_FILE_NOT_FOUND);
  HPIPE server;
  ASSERT_EQ(Create("\\PIPE\\SILENT", &server), (APIRET)NO_ERROR);
  // Nobody reads or answers, so the client gives up after 200 ms, but its request stays in the
  // pipe.
  EXPECT_EQ(DosCallNPipe("\\PIPE\\SILENT", &request, 4, &answer, 4, &got, 200), (APIRET)ERROR_SEM_TIMEOUT);
  // The server finds the request of a client that has given up, then its end.
  ASSERT_EQ(DosConnectNPipe(server), (APIRET)NO_ERROR);
  ULONG asked = 0;
  EXPECT_EQ(DosRead(server, &asked, 4, &got), (APIRET)NO_ERROR);
  EXPECT_EQ(DosRead(server, &asked, 4, &got), (APIRET)ERROR_BROKEN_PIPE);
  EXPECT_EQ(DosWrite(server, &asked, 4, &got), (APIRET)ERROR_BROKEN_PIPE);
  DosClose(server);
  EXPECT_EQ(DosConnectNPipe(server), (APIRET)ERROR_INVALID_HANDLE);
}

}  // namespace
