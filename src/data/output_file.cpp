/*
 * Writes go to a randomly named file, which is finally renamed over the target or removed.
 * OutputFileOpen settles links and folders first, then records both paths for OutputFileFinish. A
 * null stream marks nothing to finish, so finishing after a failed open, or twice, just returns
 * false.
 */
#include "data/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "data/data_error.h"
#include "platform/program.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

constexpr int NameAttempts = 100;

// A hidden name beside the target, with a random part so that two runs never meet.
std::string TemporaryName(const fs::path& target, std::mt19937& pick) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string tag;
  for (int i = 0; i < 8; ++i) tag += letters[pick() % (sizeof letters - 1)];
  // Staying in the target's folder lets the final rename work within one file system. "out/a.bin"
  // gives "out/.a.bin.part." and eight characters.
  return (target.parent_path() / ("." + target.filename().string() + ".part." + tag)).string();
}

}  // namespace

bool OutputFileOpen(OutputFile* out, const std::string& target, LinkTarget links) {
  *out = OutputFile{};
  std::error_code ec;
  fs::path resolved = Utf8Path(target);
  const fs::file_status status = fs::symlink_status(resolved, ec);
  if (fs::is_symlink(status)) {
    if (links == LinkTarget::Refuse)
      return SetDataError("%s: is a symbolic link; not written through it", target.c_str());
    // The file named by the link need not exist yet. The rename later replaces that file and
    // leaves the link alone.
    resolved = fs::weakly_canonical(resolved, ec);
    if (ec)
      return SetDataError("%s: cannot follow the link: %s", target.c_str(), ec.message().c_str());
  }
  if (fs::is_directory(resolved, ec)) return SetDataError("%s: is a folder", target.c_str());

  std::mt19937 pick(std::random_device{}());
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    const std::string name = TemporaryName(resolved, pick);
    // "x": made new, never an existing file or a link planted under that name.
    out->stream = OpenNewFile(name);
    if (out->stream) {
      out->target = resolved.string();
      out->temporary = name;
      return true;
    }
    // Only a name already taken is worth another try.
    if (errno != EEXIST) break;
  }
  return SetDataError("%s: cannot make a file beside it: %s", target.c_str(), std::strerror(errno));
}

bool OutputFileFinish(OutputFile* out, bool complete) {
  if (!out->stream) return false;
  // Closing flushes buffered bytes, so a full disk may show only here; errno is kept before later
  // calls change it.
  const int closeError = std::fclose(out->stream) == 0 ? 0 : errno;
  out->stream = nullptr;
  std::error_code ec;
  if (complete && closeError == 0) {
    const fs::path target = Utf8Path(out->target), temporary = Utf8Path(out->temporary);
    const fs::file_status old = fs::status(target, ec);
    if (fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (!ec) return true;
    SetDataError("%s: cannot put the new file in place: %s", out->target.c_str(),
                 ec.message().c_str());
  } else if (closeError != 0) {
    SetDataError("%s: write failed: %s", out->target.c_str(), std::strerror(closeError));
  }
  // When the caller gave up and the close succeeded, no message was set above, so the caller's own
  // stands.
  fs::remove(Utf8Path(out->temporary), ec);
  return false;
}

}  // namespace orvik
