// Files and signals on the host, for the programs that write: opening that never waits on
// a pipe, advisory locks, syncing to the disk, and the signals that ask a program to stop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace orvik {

// Opens a file in the C library's mode ("rb", "rb+") only when it is a regular file; a
// folder, a named pipe or a device is refused with what it is in why, and the open never
// waits for a pipe's other end. Null, with why, otherwise.
std::FILE* OpenRegularFile(const std::string& path, const char* mode, std::string* why);

// The data written so far through the stream reach the disk before this returns.
bool SyncStream(std::FILE* stream);
// The file of that name, written by anyone, reaches the disk.
bool SyncFile(const std::string& path);
// A folder's entries (a file renamed into it) reach the disk. Nothing to do on Windows.
bool SyncFolder(const std::string& folder);

// An exclusive lock that cooperating programs take on a file, held through a handle of its
// own until UnlockFile: the file's reads and writes are not blocked by it.
struct FileLock {
  intptr_t handle = -1;
};
// Takes it, or with wait unset fails at once (busy set) when another holds it. Waiting ends
// with false and busy unset when a stop signal comes.
bool LockFile(const std::string& path, bool wait, FileLock* lock, bool* busy, std::string* why);
void UnlockFile(FileLock* lock);

// This process's id, and whether a process of that id runs on this host.
uint64_t ProcessId();
bool ProcessRuns(uint64_t id);

// INT, TERM and HUP call the handler (which should only note the signal) without ending the
// process, and a call that waits (an open of a pipe, a lock) then fails with EINTR rather
// than starting again. SIGPIPE is ignored: a write to a reader that has gone fails instead.
void CatchStopSignals(void (*handler)(int));
// Ends the process by the signal, as the shell expects of a program that a signal stopped.
[[noreturn]] void EndBySignal(int number);

}  // namespace orvik
