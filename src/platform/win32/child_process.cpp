// The child processes and files of the capture on Windows: CreateProcessW with a command
// line quoted so that the child's C library reads back exactly our arguments, wide file
// names throughout.
#include "platform/child_process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backends.h"
#include "platform/host_paths.h"
#include "platform/program.h"
#include "platform/win32/wide_text.h"

namespace orvik {

namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One argument as CommandLineToArgvW and the C library split it again: quoted when it
// has blanks or quotes, with the backslashes before a quote doubled.
void AppendQuoted(std::wstring* line, const std::wstring& argument) {
  if (!line->empty()) line->push_back(L' ');
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line->append(argument);
    return;
  }
  line->push_back(L'"');
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line->append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line->push_back(c);
  }
  line->append(2 * backslashes, L'\\');
  line->push_back(L'"');
}

HANDLE OpenNull(DWORD access) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                     nullptr);
}

// Our standard error, as a handle the child can inherit; the null device when we have none.
HANDLE InheritableStandardError() {
  const HANDLE ours = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE copy = nullptr;
  if (ours != nullptr && ours != INVALID_HANDLE_VALUE &&
      DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE,
                      DUPLICATE_SAME_ACCESS)) {
    return copy;
  }
  return OpenNull(GENERIC_WRITE);
}

void CloseIfOpen(HANDLE handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

HANDLE ProcessOf(const ChildProcess& child) {
  return reinterpret_cast<HANDLE>(intptr_t(child.pid));
}

constexpr DWORD WaitStepMs = 10;
constexpr DWORD GraceMs = 2000;  // for a child asked to stop

// Whether it has ended, with its exit status; it is then no longer running.
bool Ended(ChildProcess* child, DWORD waitMs, DWORD* status) {
  const HANDLE process = ProcessOf(*child);
  if (WaitForSingleObject(process, waitMs) == WAIT_TIMEOUT) return false;
  if (!GetExitCodeProcess(process, status)) *status = 1;
  CloseHandle(process);
  child->pid = -1;
  return true;
}

void CloseInput(ChildProcess* child) {
  if (child->input >= 0) _close(child->input);
  child->input = -1;
}

// The pipe the child reads: our end a named pipe written with overlapped writes, so that
// a write can be given up when an interrupt comes while the child is not reading.
bool MakeInputPipe(HANDLE* ours, HANDLE* childs) {
  static unsigned serial = 0;
  const std::wstring name = L"\\\\.\\pipe\\veyrun-" + std::to_wstring(GetCurrentProcessId()) +
                            L"-" + std::to_wstring(++serial);
  *ours = CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 1 << 20, 0, 0, nullptr);
  if (*ours == INVALID_HANDLE_VALUE) return false;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  *childs = CreateFileW(name.c_str(), GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (*childs != INVALID_HANDLE_VALUE) return true;
  CloseHandle(*ours);
  return false;
}

}  // namespace

bool FindProgram(const std::string& name, std::string* path) {
  if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return false;
  const std::wstring file = WideOf(name) + L".exe";
  // Beside the program first, then the PATH.
  std::wstring folders = WideOf(ProgramFolder());
  if (const wchar_t* search = _wgetenv(L"PATH")) folders += L";" + std::wstring(search);
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(L';', start);
    if (end == std::wstring::npos) end = folders.size();
    std::wstring folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (folder.empty()) continue;
    const std::wstring candidate = (std::filesystem::path(folder) / file).wstring();
    if (IsFile(candidate)) {
      *path = Utf8Of(candidate);
      return true;
    }
  }
  return false;
}

std::string ProgramNotFound(const std::string& name) {
  return "there is no " + name + ".exe on the PATH or beside veyrun.exe; put one there";
}

bool StartChild(const std::vector<std::string>& argv, bool feedInput, ChildProcess* child,
                std::string* error) {
  HANDLE input = nullptr, feed = nullptr;
  if (feedInput) {
    if (!MakeInputPipe(&feed, &input)) {
      *error = "cannot make a pipe: " + LastErrorText();
      return false;
    }
  } else {
    input = OpenNull(GENERIC_READ);
  }
  HANDLE output = OpenNull(GENERIC_WRITE);
  HANDLE errors = InheritableStandardError();

  // Exactly these three handles go to the child, none of our other files.
  HANDLE passed[3] = {input, output, errors};
  SIZE_T listBytes = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
  std::vector<char> listMemory(listBytes);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
  const bool listed = InitializeProcThreadAttributeList(list, 1, 0, &listBytes) &&
                      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, passed,
                                                sizeof passed, nullptr, nullptr);
  STARTUPINFOEXW start{};
  start.StartupInfo.cb = sizeof start;
  start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  start.StartupInfo.hStdInput = input;
  start.StartupInfo.hStdOutput = output;
  start.StartupInfo.hStdError = errors;
  if (listed) start.lpAttributeList = list;

  std::wstring line;
  for (const std::string& argument : argv) AppendQuoted(&line, WideOf(argument));
  const std::wstring program = WideOf(argv[0]);
  PROCESS_INFORMATION process{};
  // A process group of its own, so that KillChild can ask it to stop with Ctrl+Break.
  const DWORD flags = CREATE_NEW_PROCESS_GROUP | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                      nullptr, nullptr, &start.StartupInfo, &process);
  const std::string why = started ? std::string() : LastErrorText();
  if (listed) DeleteProcThreadAttributeList(list);
  CloseIfOpen(input);
  CloseIfOpen(output);
  CloseIfOpen(errors);
  if (!started) {
    CloseIfOpen(feed);
    *error = "cannot run " + argv[0] + ": " + why;
    return false;
  }
  CloseHandle(process.hThread);
  child->pid = int64_t(reinterpret_cast<intptr_t>(process.hProcess));
  child->input = feedInput ? _open_osfhandle(intptr_t(feed), _O_WRONLY | _O_BINARY) : -1;
  return true;
}

bool WriteToChild(ChildProcess* child, const void* bytes, size_t count) {
  const HANDLE pipe = reinterpret_cast<HANDLE>(_get_osfhandle(child->input));
  OVERLAPPED write{};
  write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (write.hEvent == nullptr) return false;
  const char* at = static_cast<const char*>(bytes);
  bool whole = true;
  while (count > 0 && whole) {
    if (InterruptCount() > 0) {
      whole = false;
      break;
    }
    const DWORD chunk = DWORD(std::min<size_t>(count, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(pipe, at, chunk, nullptr, &write) && GetLastError() != ERROR_IO_PENDING) {
      whole = false;  // the child has gone
      break;
    }
    // The pipe is full: wait for room, looking at the interrupts every tenth of a second.
    while (WaitForSingleObject(write.hEvent, 100) == WAIT_TIMEOUT) {
      if (InterruptCount() > 0) {
        CancelIoEx(pipe, &write);
        break;
      }
    }
    whole = GetOverlappedResult(pipe, &write, &written, TRUE) && written > 0;
    at += written;
    count -= written;
  }
  CloseHandle(write.hEvent);
  return whole;
}

bool FinishChild(ChildProcess* child) {
  CloseInput(child);
  if (child->pid < 0) return false;
  DWORD status = 0;
  while (!Ended(child, WaitStepMs, &status)) {
    if (InterruptCount() > 0) return false;
  }
  return status == 0;
}

void KillChild(ChildProcess* child) {
  CloseInput(child);
  if (child->pid < 0) return;
  GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, GetProcessId(ProcessOf(*child)));
  const uint32_t interrupts = InterruptCount();
  const ULONGLONG deadline = GetTickCount64() + GraceMs;
  DWORD status = 0;
  while (!Ended(child, WaitStepMs, &status)) {
    if (GetTickCount64() > deadline || InterruptCount() != interrupts) {
      TerminateProcess(ProcessOf(*child), 1);
      Ended(child, INFINITE, &status);
      return;
    }
  }
}

bool FolderIsWritable(const std::string& path, std::string* error) {
  std::filesystem::path folder = Utf8Path(path).parent_path();
  if (folder.empty()) folder = ".";
  // Windows says what may be written only by trying: a file that goes when it is closed.
  const std::wstring probe = (folder / L".veyrun-probe").wstring();
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
    *error = "cannot write in " + folder.string() + ": " + LastErrorText();
    return false;
  }
  CloseIfOpen(file);
  return true;
}

}  // namespace orvik
