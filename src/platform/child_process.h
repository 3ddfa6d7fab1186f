// Programs run as child processes (the capture's ffmpeg), started from an argument
// vector, never through a shell, and the few file operations the capture needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// The full path of an executable program of that name on the PATH (on Windows NAME.exe,
// beside the program or on the PATH). False when none is.
bool FindProgram(const std::string& name, std::string* path);
// Where FindProgram looked and what to do, for the message that NAME was not found.
std::string ProgramNotFound(const std::string& name);

struct ChildProcess {
  int64_t pid = -1;  // the process (on Windows its handle); -1: not running
  int input = -1;    // the write end of its standard input, -1 when it has none
};

// Runs argv[0] (a full path) with argv. With feedInput the child reads its standard input
// from a pipe the caller writes; without, from /dev/null. Its standard output is
// discarded; its standard error is ours. False, with the reason, when it cannot start.
bool StartChild(const std::vector<std::string>& argv, bool feedInput, ChildProcess* child,
                std::string* error);
// Writes everything or fails: the child has gone (EPIPE instead of SIGPIPE), or an interrupt
// has come (InterruptCount), even while the child has stopped reading.
bool WriteToChild(ChildProcess* child, const void* bytes, size_t count);
// Closes its input and waits for it. True when it exited with status 0; false also when an
// interrupt comes while it runs (it is then still running: KillChild ends it).
bool FinishChild(ChildProcess* child);
// Closes its input and asks it to stop (SIGTERM, Ctrl+Break on Windows); kills it after two
// seconds, or at once at a further interrupt, and waits for it. Nothing when it is not running.
void KillChild(ChildProcess* child);

// The folder of a path ("." for a bare name) is one we can make files in.
bool FolderIsWritable(const std::string& path, std::string* error);

}  // namespace orvik
