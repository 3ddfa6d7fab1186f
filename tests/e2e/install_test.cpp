// An installed copy: `cmake --install` into a prefix of its own, made read-only, and the
// program run from elsewhere by another user than the one who installed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture/run.h"
#include "fixture/scratch.h"
#include "music/music.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// Everything under dir readable (and folders and programs runnable) by all, writable by none.
void MakeReadOnly(const fs::path& dir) {
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const bool run = entry.is_directory() ||
                     (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(entry.path(), run ? readOnly | runnable : readOnly);
  }
  fs::permissions(dir, readOnly | runnable);
}

// Whether another user can walk down to path: every folder above it open to others.
bool OthersCanReach(const fs::path& path) {
  for (fs::path p = path.parent_path();; p = p.parent_path()) {
    if ((fs::status(p).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    if (p == p.root_path()) return true;
  }
}

TEST(Installed, PlaysFromAnyFolderWithItsReadOnlyDataAsAnotherUser) {
  ScratchDir scratch;
  const fs::path prefix = scratch.path / "prefix", log = scratch.path / "install.txt";
  RunOptions install;
  install.out = install.err = log;
  ASSERT_EQ(RunProgram({CMAKE_COMMAND, "--install", ORVIK_BUILD_DIR, "--prefix", prefix}, install),
            0)
      << ReadText(log);
  for (const char* file :
       {"bin/veyrun", "bin/orvik-lib", "bin/orvik-ase", "share/veyrun/vey.xm",
        "share/veyrun/vey.dat", "share/man/man6/veyrun.6", "share/applications/veyrun.desktop",
        "share/icons/hicolor/32x32/apps/veyrun.png",
        "share/icons/hicolor/256x256/apps/veyrun.png"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  // The large icon is a PNG of 256 x 256: its header's width and height, big-endian.
  const std::string large = ReadText(prefix / "share/icons/hicolor/256x256/apps/veyrun.png");
  ASSERT_GE(large.size(), 24u);
  EXPECT_EQ(large.substr(1, 3), "PNG");
  EXPECT_EQ(large.substr(16, 8), std::string("\0\0\x01\0\0\0\x01\0", 8));
  MakeReadOnly(prefix);
  fs::permissions(scratch.path, fs::perms::others_exec, fs::perm_options::add);

  // From the root folder, which only root may write, near the song's end.
  RunOptions play;
  play.workDir = "/";
  play.out = scratch.path / "stdout.txt";
  play.err = scratch.path / "stderr.txt";
  // A root folder closed to others (a chroot made with mktemp -d) keeps nobody out of every
  // path; then root runs it without its power over file permissions, which the read-only
  // install refuses all the same.
  play.asNobody = OthersCanReach(prefix);
  play.unprivileged = !play.asNobody;
  if (!play.asNobody)
    std::cout << "nobody cannot reach " << prefix << ": run as root without file overrides\n";
  const int status =
      RunProgram({(prefix / "bin/veyrun").string(), "--headless", "--position", "16"}, play);
  EXPECT_EQ(status, 0) << ReadText(play.err);
  EXPECT_EQ(ReadText(play.err), "");
  std::vector<std::string> lines;
  std::istringstream out(ReadText(play.out));
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Orvik v1.5 (W32)", SoundVersionBanner(), "", "Loading music (vey.xm)...",
                       "Opening file library (vey.dat)...", "Loading and initialising data... ",
                       "ok", "", "Done..."}));
}

}  // namespace
}  // namespace orvik
