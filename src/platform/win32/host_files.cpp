#include "platform/host_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/win32/wide_text.h"

namespace orvik {

namespace {

// The byte the locks are taken on, far past any data: Windows' locks are mandatory over
// their range, so one on the data would block the holder's own other handles.
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;

constexpr DWORD LockPollMs = 50;

void (*stopHandler)(int) = nullptr;
volatile std::sig_atomic_t stopSeen = 0;  // a wait for a lock ends when it is set

// Windows hands back the default after each signal: set again, then passed on.
void OnStopSignal(int number) {
  std::signal(number, OnStopSignal);
  stopSeen = 1;
  stopHandler(number);
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, const char* mode, std::string* why) {
  std::FILE* stream = _wfopen(WideOf(path).c_str(), WideOf(mode).c_str());
  if (stream == nullptr) {
    *why = std::strerror(errno);
    return nullptr;
  }
  struct _stat64 about {};
  if (_fstat64(_fileno(stream), &about) != 0 || (about.st_mode & _S_IFMT) != _S_IFREG) {
    *why = (about.st_mode & _S_IFMT) == _S_IFDIR ? "is a folder" : "is a device";
    std::fclose(stream);
    errno = EINVAL;
    return nullptr;
  }
  return stream;
}

bool SyncStream(std::FILE* stream) {
  return std::fflush(stream) == 0 && _commit(_fileno(stream)) == 0;
}

bool SyncFile(const std::string& path) {
  const HANDLE file = CreateFileW(WideOf(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool synced = FlushFileBuffers(file) != 0;
  CloseHandle(file);
  return synced;
}

bool SyncFolder(const std::string&) {
  return true;  // NTFS journals its renames
}

bool LockFile(const std::string& path, bool wait, FileLock* lock, bool* busy, std::string* why) {
  *busy = false;
  const HANDLE file = CreateFileW(WideOf(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = LastErrorText();
    return false;
  }
  // Tried again and again while another holds it: Ctrl+C comes on a thread of its own and
  // cannot end a wait inside the call.
  for (;;) {
    OVERLAPPED at{};
    at.OffsetHigh = LockOffsetHigh;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    const bool taken = GetLastError() == ERROR_LOCK_VIOLATION;
    if (!taken || !wait || stopSeen) {
      *busy = taken && !wait;
      *why = taken && wait ? "interrupted" : LastErrorText();
      CloseHandle(file);
      return false;
    }
    Sleep(LockPollMs);
  }
  lock->handle = reinterpret_cast<intptr_t>(file);
  return true;
}

void UnlockFile(FileLock* lock) {
  if (lock->handle != -1) CloseHandle(reinterpret_cast<HANDLE>(lock->handle));
  lock->handle = -1;
}

uint64_t ProcessId() {
  return GetCurrentProcessId();
}

bool ProcessRuns(uint64_t id) {
  if (id == 0 || id > 0xFFFFFFFFull) return false;
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(id));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

void CatchStopSignals(void (*handler)(int)) {
  // Windows knows neither SIGHUP nor SIGPIPE; Ctrl+C and Ctrl+Break come as INT and BREAK.
  stopHandler = handler;
  for (const int number : {SIGINT, SIGTERM, SIGBREAK}) std::signal(number, OnStopSignal);
}

void EndBySignal(int number) {
  std::signal(number, SIG_DFL);
  std::raise(number);
  std::_Exit(3);
}

}  // namespace orvik
