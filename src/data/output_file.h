// Output files that replace their target only once complete: the bytes go to a new file
// beside the target, synced to the disk and renamed over it at the end, and removed on any
// failure, so a full disk, an interrupt or a power cut never leaves the target half-written
// or gone. Only a regular file is ever replaced.
#pragma once

#include <cstdio>
#include <string>

namespace orvik {

struct OutputFile {
  std::string target;     // where the finished file goes (a followed link's target)
  std::string temporary;  // the new file being written
  std::FILE* stream = nullptr;
  bool intoSpecial = false;  // the target is a device or a pipe: copied into it at the end
};

// What an existing target that is not a plain file may be. A name the user gave (Follow):
// a symbolic link is followed to its file, and a device or a named pipe is written into
// (the new file is then made in the temporary folder and copied into it at the end). A
// name taken from data (Refuse): both are refused.
enum class LinkTarget { Refuse, Follow };

// Makes the new file, after removing what an earlier run of any program of ours that was
// killed left beside the target. A target that is a folder is refused. False, with a
// DataError(), when nothing was made.
bool OutputFileOpen(OutputFile* out, const std::string& target, LinkTarget links);
// Closes the new file, which another process may have written by its name, and makes its
// bytes reach the disk. False, with a DataError(), when a write failed.
bool OutputFileClose(OutputFile* out);
// Puts the closed file in place (keeping a replaced file's permissions) and makes the
// rename reach the disk. False, with a DataError(), when the target was not replaced.
bool OutputFilePlace(OutputFile* out);
// Removes the new file; nothing when none is open.
void OutputFileDiscard(OutputFile* out);
// Close and Place when complete is set; Discard otherwise and on any failure. False, with
// a DataError(), when the target was not replaced.
bool OutputFileFinish(OutputFile* out, bool complete);

// A new folder inside `folder` for the files of an output made of many (named after `name`),
// named so that a later run sweeps it when this one was killed. False, with a DataError().
bool MakeTemporaryFolder(const std::string& folder, const std::string& name, std::string* made);

}  // namespace orvik
