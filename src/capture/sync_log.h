// The sync log of a run: one line per frame pump call (call, drawn, song position, row,
// clock, part), for tests and for timing the demo against its song. It is written beside
// its name and put in place with the run's other outputs only when the run ends well.
#pragma once

#include <string>

#include "data/output_file.h"

namespace orvik {

// Open from SyncLogOpen until the run ends; a capture places or discards it with its own.
extern OutputFile syncLogFile;

// Starts the log: the new file beside `path`, written at every pump call. False, with the
// reason.
bool SyncLogOpen(const std::string& path, std::string* error);
// At the end of a run that is not a capture: the log put in place when the status is 0,
// removed otherwise. The status, or 1 when the log could not be put in place.
int32_t SyncLogFinish(int32_t status);

}  // namespace orvik
