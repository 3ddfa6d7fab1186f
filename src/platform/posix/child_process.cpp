#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/backends.h"

extern char** environ;

namespace orvik {

bool FindProgram(const std::string& name, std::string* path) {
  const char* search = std::getenv("PATH");
  if (search == nullptr || name.empty() || name.find('/') != std::string::npos) return false;
  const std::string list = search;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string folder = end > start ? list.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    std::error_code error;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, error)) {
      *path = candidate;
      return true;
    }
    start = end + 1;
  }
  return false;
}

std::string ProgramNotFound(const std::string& name) {
  return "there is none on the PATH; install it (on Debian: apt install " + name + ")";
}

bool StartChild(const std::vector<std::string>& argv, bool feedInput, ChildProcess* child,
                std::string* error) {
  int pipeEnds[2] = {-1, -1};
  if (feedInput && pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (feedInput) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (feedInput) close(pipeEnds[0]);
  if (failed != 0) {
    if (feedInput) close(pipeEnds[1]);
    *error = "cannot run " + argv[0] + ": " + std::strerror(failed);
    return false;
  }
  child->pid = pid;
  child->input = feedInput ? pipeEnds[1] : -1;
  // Writes never block for good: a child that stops reading cannot hold off an interrupt.
  if (feedInput) fcntl(child->input, F_SETFL, fcntl(child->input, F_GETFL) | O_NONBLOCK);
#ifdef F_SETPIPE_SZ
  // A pipe of a few frames rather than 64 KiB, so that neither side wakes the other for
  // every part of a picture. Where Linux refuses that size the default serves.
  if (feedInput) fcntl(child->input, F_SETPIPE_SZ, 1 << 20);
#endif
  return true;
}

bool WriteToChild(ChildProcess* child, const void* bytes, size_t count) {
  // A child that has gone must not end us with SIGPIPE: the write then fails with EPIPE.
  static const bool pipeSignalIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)pipeSignalIgnored;
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    if (InterruptCount() > 0) return false;
    const ssize_t written = write(child->input, at, count);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      // The pipe is full: wait for room, looking at the interrupts every tenth of a second.
      pollfd room{child->input, POLLOUT, 0};
      poll(&room, 1, 100);
      continue;
    }
    if (written <= 0) return false;
    at += written;
    count -= size_t(written);
  }
  return true;
}

namespace {

constexpr auto WaitStep = std::chrono::milliseconds(10);
constexpr auto GraceTime = std::chrono::seconds(2);  // for a child asked to stop

// Whether it has ended, with its status; it is then no longer running.
bool Ended(ChildProcess* child, int* status) {
  const pid_t done = waitpid(pid_t(child->pid), status, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return false;
  if (done < 0) *status = -1;  // lost track of it: no exit status to trust
  child->pid = -1;
  return true;
}

void CloseInput(ChildProcess* child) {
  if (child->input >= 0) close(child->input);
  child->input = -1;
}

}  // namespace

bool FinishChild(ChildProcess* child) {
  CloseInput(child);
  if (child->pid < 0) return false;
  int status = 0;
  while (!Ended(child, &status)) {
    if (InterruptCount() > 0) return false;
    std::this_thread::sleep_for(WaitStep);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void KillChild(ChildProcess* child) {
  CloseInput(child);
  if (child->pid < 0) return;
  kill(pid_t(child->pid), SIGTERM);
  const uint32_t interrupts = InterruptCount();
  const auto deadline = std::chrono::steady_clock::now() + GraceTime;
  int status = 0;
  while (!Ended(child, &status)) {
    if (std::chrono::steady_clock::now() > deadline || InterruptCount() != interrupts) {
      kill(pid_t(child->pid), SIGKILL);
      while (waitpid(pid_t(child->pid), &status, 0) < 0 && errno == EINTR) {
      }
      child->pid = -1;
      return;
    }
    std::this_thread::sleep_for(WaitStep);
  }
}

bool FolderIsWritable(const std::string& path, std::string* error) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    *error = "cannot write in " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace orvik
