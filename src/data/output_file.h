// Output files that replace their target only once complete: the bytes go to a new file
// beside the target, renamed over it at the end and removed on any failure, so a full disk
// or an interrupted run never leaves the target half-written or gone.
#pragma once

#include <cstdio>
#include <string>

namespace orvik {

struct OutputFile {
  std::string target;     // where the finished file goes
  std::string temporary;  // the new file being written, beside the target
  std::FILE* stream = nullptr;
};

enum class LinkTarget { Refuse, Follow };

// Makes the new file. A target that is a folder is refused; a symbolic link is refused or
// followed to the file it names. False, with a DataError(), when nothing was made.
bool OutputFileOpen(OutputFile* out, const std::string& target, LinkTarget links);
// Closes the new file and, when complete is set and the close succeeds, puts it in place
// (keeping a replaced file's permissions); otherwise removes it. False, with a
// DataError(), when the target was not replaced.
bool OutputFileFinish(OutputFile* out, bool complete);

}  // namespace orvik
