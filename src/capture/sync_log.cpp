/*
 * Logs frame timing through an observer on the frame clock: a successful SyncLogOpen registers
 * WriteSyncLine, and SyncLogFinish detaches it before closing the file.
 */
#include "capture/sync_log.h"

#include <cstdio>

#include "core/core.h"
#include "data/data.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/program.h"

namespace orvik {

OutputFile syncLogFile;

namespace {

void WriteSyncLine(int32_t drawn) {
  // Outside the parts playState.part is -1, so the last column is 0; the first part logs 1.
  std::fprintf(syncLogFile.stream, "%u %d %u %u %u %d\n", frameClock.framePumpCalls, drawn,
               MusicPosition(), MusicRow(), frameClock.clockNow, playState.part + 1);
}

}  // namespace

bool SyncLogOpen(const std::string& path, std::string* error) {
  if (!OutputFileOpen(&syncLogFile, path, LinkTarget::Follow)) {
    *error = std::string("--sync-log ") + DataError();
    return false;
  }
  setvbuf(syncLogFile.stream, nullptr, _IOLBF, 0);  // readable line by line while the demo runs
  frameClock.framePumpObserver = WriteSyncLine;
  return true;
}

int32_t SyncLogFinish(int32_t status) {
  // An empty temporary name means no log is open, so the status passes through.
  if (syncLogFile.temporary.empty()) return status;
  frameClock.framePumpObserver = nullptr;
  // A status that is already nonzero is returned even if finishing the log fails too.
  if (OutputFileFinish(&syncLogFile, status == 0) || status != 0) return status;
  std::fprintf(stderr, "%s: %s\n", ProgramName(), DataError());
  return 1;
}

}  // namespace orvik
