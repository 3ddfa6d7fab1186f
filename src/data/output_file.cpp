#include "data/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

#include "data/data_error.h"
#include "platform/host_files.h"
#include "platform/program.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

constexpr int NameAttempts = 100;
// A temporary whose writer no longer runs is swept only once it has been left alone this
// long, in case the folder is shared with another machine, whose processes we cannot see.
constexpr auto StaleAfter = std::chrono::minutes(1);

// Of a longer name the temporary takes only this many bytes, so that it fits in the 255
// that file systems allow a name, with the rest of the temporary's name.
constexpr size_t NameBytesKept = 200;

// ".NAME.part.": what every temporary made for NAME starts with.
std::string TemporaryPrefix(std::string name) {
  if (name.size() > NameBytesKept) {
    size_t cut = NameBytesKept;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);  // never inside a UTF-8 sequence
  }
  return "." + name + ".part.";
}

// The prefix, the writer's process id and a random tag, so that two runs never meet and a
// later one can tell when the writer has gone.
std::string TemporaryName(const std::string& prefix) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 pick(std::random_device{}());
  std::string tag;
  for (int i = 0; i < 8; ++i) tag += letters[pick() % (sizeof letters - 1)];
  return prefix + std::to_string(ProcessId()) + "-" + tag;
}

// Removes the temporaries in the folder that a killed writer left for that prefix.
void SweepStale(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator at(folder.empty() ? "." : folder, ec), end; !ec && at != end;
       at.increment(ec)) {
    const std::string name = at->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t dash = name.find('-', prefix.size());
    const std::string id = name.substr(prefix.size(), dash - prefix.size());
    if (dash == std::string::npos || id.empty() ||
        id.find_first_not_of("0123456789") != std::string::npos || id.size() > 10 ||
        ProcessRuns(std::stoull(id)))
      continue;
    std::error_code old;
    const auto changed = fs::last_write_time(at->path(), old);
    if (old || now - changed < StaleAfter) continue;
    fs::remove_all(at->path(), old);
  }
}

// Copies the finished file into the device or pipe it was made for.
bool CopyInto(const std::string& from, const std::string& into) {
  std::FILE* source = std::fopen(from.c_str(), "rb");
  // A pipe opens once a reader comes; a signal ends that wait.
  std::FILE* sink = source ? std::fopen(into.c_str(), "wb") : nullptr;
  bool ok = sink != nullptr;
  int error = errno;
  char block[65536];
  for (size_t got; ok && (got = std::fread(block, 1, sizeof block, source)) > 0;) {
    ok = std::fwrite(block, 1, got, sink) == got;
    error = errno;
  }
  if (ok && std::ferror(source)) ok = false;
  if (sink && std::fclose(sink) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (source) std::fclose(source);
  if (!ok) SetDataError("%s: cannot write into it: %s", into.c_str(), std::strerror(error));
  return ok;
}

}  // namespace

bool OutputFileOpen(OutputFile* out, const std::string& target, LinkTarget links) {
  *out = OutputFile{};
  std::error_code ec;
  fs::path resolved = Utf8Path(target);
  if (fs::is_symlink(fs::symlink_status(resolved, ec))) {
    if (links == LinkTarget::Refuse)
      return SetDataError("%s: is a symbolic link; not written through it", target.c_str());
    resolved = fs::weakly_canonical(resolved, ec);
    if (ec)
      return SetDataError("%s: cannot follow the link: %s", target.c_str(), ec.message().c_str());
  }
  const fs::file_status status = fs::status(resolved, ec);
  if (fs::is_directory(status)) return SetDataError("%s: is a folder", target.c_str());
  fs::path folder = resolved.parent_path();
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or a pipe is never replaced by a file.
    if (links == LinkTarget::Refuse)
      return SetDataError("%s: is not a plain file (a device or a pipe); not written",
                          target.c_str());
    out->intoSpecial = true;
    folder = fs::temp_directory_path(ec);
  }
  const std::string prefix = TemporaryPrefix(resolved.filename().string());
  SweepStale(folder, prefix);
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    const std::string name = (folder / Utf8Path(TemporaryName(prefix))).string();
    // Made new, never an existing file or a link planted under that name.
    out->stream = OpenNewFile(name);
    if (out->stream) {
      out->target = resolved.string();
      out->temporary = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return SetDataError("%s: cannot make a file beside it: %s", target.c_str(), std::strerror(errno));
}

bool OutputFileClose(OutputFile* out) {
  if (out->temporary.empty()) return SetDataError("%s: nothing was written", out->target.c_str());
  if (!out->stream) {
    if (out->intoSpecial || SyncFile(out->temporary)) return true;
    return SetDataError("%s: cannot sync it to the disk: %s", out->temporary.c_str(),
                        std::strerror(errno));
  }
  bool ok = out->intoSpecial ? std::fflush(out->stream) == 0 : SyncStream(out->stream);
  int error = errno;
  if (std::fclose(out->stream) != 0 && ok) {
    ok = false;
    error = errno;
  }
  out->stream = nullptr;
  if (!ok) return SetDataError("%s: write failed: %s", out->target.c_str(), std::strerror(error));
  return true;
}

bool OutputFilePlace(OutputFile* out) {
  if (out->intoSpecial) {
    if (!CopyInto(out->temporary, out->target)) return false;
    OutputFileDiscard(out);
    return true;
  }
  std::error_code ec;
  const fs::path target = Utf8Path(out->target), temporary = Utf8Path(out->temporary);
  const fs::file_status old = fs::status(target, ec);
  if (fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
  fs::rename(temporary, target, ec);
  if (ec)
    return SetDataError("%s: cannot put the new file in place: %s", out->target.c_str(),
                        ec.message().c_str());
  out->temporary.clear();
  if (!SyncFolder(target.parent_path().string()))
    return SetDataError("%s: cannot sync its folder to the disk: %s", out->target.c_str(),
                        std::strerror(errno));
  return true;
}

void OutputFileDiscard(OutputFile* out) {
  if (out->stream) std::fclose(out->stream);
  out->stream = nullptr;
  std::error_code ec;
  if (!out->temporary.empty()) fs::remove(Utf8Path(out->temporary), ec);
  out->temporary.clear();
}

bool OutputFileFinish(OutputFile* out, bool complete) {
  if (complete && OutputFileClose(out) && OutputFilePlace(out)) return true;
  OutputFileDiscard(out);
  return false;
}

bool MakeTemporaryFolder(const std::string& folder, const std::string& name, std::string* made) {
  const fs::path inside = Utf8Path(folder);
  const std::string prefix = TemporaryPrefix(name);
  SweepStale(inside, prefix);
  std::error_code ec;
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    const fs::path path = inside / Utf8Path(TemporaryName(prefix));
    if (fs::create_directory(path, ec)) {
      *made = path.string();
      return true;
    }
    if (ec) break;
  }
  return SetDataError("%s: cannot make a folder in it: %s", folder.c_str(), ec.message().c_str());
}

}  // namespace orvik
