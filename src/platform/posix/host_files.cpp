#include "platform/host_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvik {

namespace {

const char* KindOf(mode_t mode) {
  return S_ISDIR(mode)    ? "is a folder"
         : S_ISFIFO(mode) ? "is a named pipe"
         : S_ISSOCK(mode) ? "is a socket"
                          : "is a device";
}

// The file descriptor flags of a C library mode.
int OpenFlags(const char* mode) {
  const bool update = std::strchr(mode, '+') != nullptr;
  if (mode[0] == 'r') return update ? O_RDWR : O_RDONLY;
  return (update ? O_RDWR : O_WRONLY) | O_CREAT | (mode[0] == 'a' ? O_APPEND : O_TRUNC);
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, const char* mode, std::string* why) {
  // Non-blocking, so a pipe with no writer cannot hold the open; cleared once it is a file.
  const int fd = open(path.c_str(), OpenFlags(mode) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    *why = errno == EISDIR ? "is a folder" : std::strerror(errno);
    return nullptr;
  }
  struct stat about;
  const bool known = fstat(fd, &about) == 0;
  if (!known || !S_ISREG(about.st_mode)) {
    *why = known ? KindOf(about.st_mode) : std::strerror(errno);
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = fdopen(fd, mode);
  if (stream == nullptr) {
    *why = std::strerror(errno);
    close(fd);
  }
  return stream;
}

// In a browser the page saves its storage itself (after the program has ended), and an
// fsync there breaks that end: the syncs only flush.
#if defined(__EMSCRIPTEN__)
constexpr bool DiskToSync = false;
#else
constexpr bool DiskToSync = true;
#endif

bool SyncStream(std::FILE* stream) {
  return std::fflush(stream) == 0 && (!DiskToSync || fsync(fileno(stream)) == 0);
}

bool SyncFile(const std::string& path) {
  if (!DiskToSync) return true;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool SyncFolder(const std::string& folder) {
  if (!DiskToSync) return true;
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a folder (EINVAL): their renames are as safe as they get.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return synced;
}

bool LockFile(const std::string& path, bool wait, FileLock* lock, bool* busy, std::string* why) {
  *busy = false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    *busy = errno == EWOULDBLOCK;
    *why = errno == EINTR ? "interrupted" : std::strerror(errno);
    close(fd);
    return false;
  }
  lock->handle = fd;
  return true;
}

void UnlockFile(FileLock* lock) {
  if (lock->handle >= 0) close(int(lock->handle));  // the lock goes with the descriptor
  lock->handle = -1;
}

uint64_t ProcessId() {
  return uint64_t(getpid());
}

bool ProcessRuns(uint64_t id) {
  if (id == 0 || id > uint64_t(INT32_MAX)) return false;
  return kill(pid_t(id), 0) == 0 || errno == EPERM;
}

void CatchStopSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a pipe or a lock ends at the signal
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void EndBySignal(int number) {
  signal(number, SIG_DFL);
  raise(number);
  _exit(128 + number);
}

}  // namespace orvik
