// A full disk for one call: the call runs in a child process whose files cannot grow past a
// given size, so writes beyond it fail (EFBIG) as they would on a full disk.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// Runs `check` in such a child and returns its exit status (-1 when it did not exit).
inline int WithFileSizeLimit(rlim_t limit, const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(126);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
