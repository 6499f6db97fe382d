/* Start-up timer for one program on an X display: starts the command, waits
 * for the X MapNotify of its first top-level window, then reads one pel of
 * the window with XGetImage every half millisecond until it is no longer the
 * black of the empty screen. Two seconds after the start it reads the
 * resident memory, of the program and of the program with its descendants
 * (a helper process is part of what the program costs), optionally writes
 * the resident memory by mapping, then ends the program with SIGTERM. The
 * proportional set size (each shared page divided among the processes that
 * map it) is given too: summing the resident memory of two processes counts
 * the C library's pages twice.
 *
 * usage: firstpel [-s SMAPS_OUT] COMMAND [ARG...]
 * prints: map_ms pel_ms rss_kib tree_rss_kib pss_kib tree_pss_kib */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void SleepUs(long us) {
  struct timespec t = {us / 1000000, (us % 1000000) * 1000};
  nanosleep(&t, NULL);
}

static Window WaitForMap(Display* d, double giveUpAt) {
  while (NowMs() < giveUpAt) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d) && !e.xmap.override_redirect)
        return e.xmap.window;
    }
    SleepUs(100);
  }
  return 0;
}

/* The pel the old start-up script watched: the middle of the lowest rows. */
static int Painted(Display* d, int x, int y) {
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  unsigned long pel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pel != 0;
}

/* One "Name: N kB" line of a /proc file of pid; -1 when it is not there. */
static long KibLine(pid_t pid, const char* file, const char* format) {
  char path[64], line[256];
  long kib = -1;
  snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, format, &kib) == 1) break;
  fclose(f);
  return kib;
}

static long ResidentKib(pid_t pid) { return KibLine(pid, "status", "VmRSS: %ld"); }
static long ProportionalKib(pid_t pid) { return KibLine(pid, "smaps_rollup", "Pss: %ld"); }

static pid_t ParentOf(const char* pid) {
  char path[64], text[512];
  snprintf(path, sizeof path, "/proc/%s/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[n] = 0;
  /* The name in parentheses may hold spaces: the fields follow the last ')'. */
  char* after = strrchr(text, ')');
  int ppid = -1;
  if (!after || sscanf(after + 1, " %*c %d", &ppid) != 1) return -1;
  return ppid;
}

/* What measure says of pid and of every process below it, summed. */
static long TreeKib(pid_t pid, long (*measure)(pid_t)) {
  long kib = measure(pid);
  if (kib < 0) return 0;
  DIR* proc = opendir("/proc");
  if (!proc) return kib;
  struct dirent* entry;
  while ((entry = readdir(proc)) != NULL) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    if (ParentOf(entry->d_name) == pid) kib += TreeKib(atoi(entry->d_name), measure);
  }
  closedir(proc);
  return kib;
}

static void CopySmaps(pid_t pid, const char* to) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/smaps", (int)pid);
  FILE* in = fopen(path, "r");
  FILE* out = fopen(to, "w");
  char buffer[4096];
  size_t n;
  while (in && out && (n = fread(buffer, 1, sizeof buffer, in)) > 0) fwrite(buffer, 1, n, out);
  if (in) fclose(in);
  if (out) fclose(out);
}

int main(int argc, char** argv) {
  const char* smaps = NULL;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "-s") == 0) smaps = argv[2], first = 3;
  if (first >= argc) {
    fprintf(stderr, "usage: firstpel [-s SMAPS_OUT] COMMAND [ARG...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "firstpel: no display\n");
    return 1;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  double start = NowMs();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[first], argv + first);
    _exit(127);
  }
  Window w = WaitForMap(d, start + 10000);
  double mapped = NowMs();
  XWindowAttributes a;
  if (!w || !XGetWindowAttributes(d, w, &a)) {
    fprintf(stderr, "firstpel: no window\n");
    kill(pid, SIGKILL);
    return 1;
  }
  int x = a.x + a.width / 2, y = a.y + a.height - 10;
  while (!Painted(d, x, y) && NowMs() < start + 10000) SleepUs(500);
  double painted = NowMs();
  SleepUs((long)((start + 2000 - NowMs()) * 1000));
  long kib = ResidentKib(pid);
  long treeKib = TreeKib(pid, ResidentKib);
  long pss = ProportionalKib(pid);
  long treePss = TreeKib(pid, ProportionalKib);
  if (smaps) CopySmaps(pid, smaps);
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  printf("%.1f %.1f %ld %ld %ld %ld\n", mapped - start, painted - start, kib, treeKib, pss, treePss);
  XCloseDisplay(d);
  return 0;
}
