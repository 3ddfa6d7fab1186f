#include "platform/program.h"

#include <unistd.h>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#endif
#include <sys/stat.h>

namespace orvik {

namespace {

#if defined(__linux__)
pid_t forkingProcess = 0;

void BeforeFork() {
  forkingProcess = getpid();
}

// A process that a library forks (SDL shows its message boxes from one) ends with the
// program, however the program ends: a box left on the screen would answer to no one.
void InForkedChild() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != forkingProcess) _exit(1);  // the program ended before the line above
}
#endif

}  // namespace

void StartProgram(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
#if defined(__linux__)
  pthread_atfork(BeforeFork, nullptr, InForkedChild);
#endif
#if defined(__EMSCRIPTEN__)
  // Emscripten starts a program with the file mode mask 0777, which leaves each file that
  // it makes closed to it (a capture's outputs in a page): the usual mask instead.
  umask(022);
#endif
}

std::FILE* OpenNewFile(const std::string& name) {
  return std::fopen(name.c_str(), "wbx");
}

bool StandardErrorIsTerminal() {
  return isatty(2) != 0;
}

uint32_t UsableCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;  // a page built without threads runs everything on its one
#else
#if defined(__linux__)
  cpu_set_t bound;
  if (sched_getaffinity(0, sizeof bound, &bound) == 0 && CPU_COUNT(&bound) > 0)
    return uint32_t(CPU_COUNT(&bound));
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? uint32_t(online) : 1;
#endif
}

}  // namespace orvik
