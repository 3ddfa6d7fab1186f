// Where F12's screenshots go: the folder the viewer chose, else one by the program's name in
// the pictures folder that the desktop's user-dirs.dirs names, else ~/Pictures.
#include "platform/host_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "fixture/scratch.h"
#include "platform/program.h"

namespace orvik {
namespace {

TEST(HostPaths, ThePicturesFolderOfUserDirs) {
  const struct {
    const char* text;
    const char* folder;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
      {"# a comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/u/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
      {"  XDG_PICTURES_DIR=\"$HOME/Images\"\n", "/home/u/Images"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},         // the home folder itself: turned off
      {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},  // neither $HOME nor absolute
      {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", ""},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PicturesDirFromUserDirs(c.text, "/home/u"), c.folder) << c.text;
}

// Sets an environment variable for the test's time, putting back what it was.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentValue() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HostPaths, ScreenshotsGoToTheChosenFolderElseThePicturesFolder) {
  ScratchDir scratch;
  const std::string home = (scratch.path / "home").string();
  const EnvironmentValue homeValue("HOME", home);
  const EnvironmentValue configValue("XDG_CONFIG_HOME", (scratch.path / "config").string());
  const std::string name = ProgramName();
  EXPECT_EQ(ScreenshotFolder("/chosen"), "/chosen");
  EXPECT_EQ(ScreenshotFolder(""), home + "/Pictures/" + name) << "no user-dirs.dirs";
  std::filesystem::create_directories(scratch.path / "config");
  std::ofstream(scratch.path / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  EXPECT_EQ(ScreenshotFolder(""), home + "/Fotos/" + name);
  const EnvironmentValue noHome("HOME", "");
  EXPECT_EQ(ScreenshotFolder(""), "");
}

}  // namespace
}  // namespace orvik
