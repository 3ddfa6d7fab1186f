// The fixture of the tests that run the real program with the SDL2 backend on a virtual
// X server: the server, the program's start and end, its windows, keys and screenshots.
// Without Xvfb, xdotool, xwininfo or ImageMagick's import the tests fail in CI and skip
// elsewhere.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixture/fixture.h"
#include "fixture/programs.h"
#include "fixture/run.h"
#include "fixture/scratch.h"

namespace orvik {

namespace fs = std::filesystem;

inline std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Pixels of the rectangle darker than text is, and lighter than a white box is.
  int Count(int x0, int y0, int x1, int y1, bool dark) const {
    int n = 0;
    for (int y = y0; y < y1 && y < height; ++y) {
      for (int x = x0; x < x1 && x < width; ++x) {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        const int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
        n += dark ? luma < 110 : luma > 245;
      }
    }
    return n;
  }
  // Pixels of the rectangle within a few levels of the colour 0xRRGGBB.
  int CountColour(int x0, int y0, int x1, int y1, uint32_t colour) const {
    int n = 0;
    for (int y = y0; y < y1 && y < height; ++y) {
      for (int x = x0; x < x1 && x < width; ++x) {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        bool near = true;
        for (int c = 0; c < 3; ++c)
          near &= std::abs(p[c] - int((colour >> (16 - 8 * c)) & 0xFF)) <= 4;
        n += near;
      }
    }
    return n;
  }
  // Separate bands of rows that hold dark pixels: the lines of text in a column.
  int TextLines(int x0, int y0, int x1, int y1) const {
    int lines = 0;
    bool inLine = false;
    for (int y = y0; y < y1; ++y) {
      const bool dark = Count(x0, y, x1, y + 1, true) > 0;
      lines += dark && !inLine;
      inLine = dark;
    }
    return lines;
  }
};

inline Image ReadPng(const fs::path& path) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    image.width = int(png.width);
    image.height = int(png.height);
  }
  return image;
}

class XvfbRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartServer(); }

  // More arguments for the server, such as its own two core fonts alone, and the size and
  // depth of its screen.
  static void StartServer(const std::vector<std::string>& extra = {},
                          const char* screen = "1024x768x24") {
    if (!MissingPrograms(programs).empty()) return;
    // A sound device that always opens, whatever the machine has: no note about its lack.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return;
    server = fork();
    if (server == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                                       screen, "-nolisten",  "tcp",      "-noreset"};
      for (const std::string& arg : extra) argv.push_back(arg.c_str());
      argv.push_back(nullptr);
      execvp(argv[0], const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c;
    while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
  }

  static void TearDownTestSuite() {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    server = -1;
    display.clear();
  }

  void SetUp() override {
    NEED_PROGRAMS(programs);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    // The remembered choices and the pictures folder of each test's own, never the viewer's.
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    setenv("HOME", (dir_ / "home").c_str(), 1);
    WriteModule(dir_ / "vey.xm");
    WriteLibrary(dir_);
  }

  // Starts the program in a folder (the fixture folder by default), its output into
  // files of the fixture folder, its environment the tests' own with env set over it.
  void Start(std::vector<std::string> args, const fs::path& workDir = {},
             const std::vector<std::string>& env = {}) {
    args.insert(args.begin(), ORVIK_BUILD_DIR "/veyrun");
    child_.reset();
    RunOptions options;
    options.workDir = workDir.empty() ? dir_ : workDir;
    options.env = env;
    options.out = dir_ / "stdout.txt";
    options.err = dir_ / "stderr.txt";
    child_.emplace(args, options);
  }
  int Wait() { return child_->Wait(); }
  bool Running() { return child_ && child_->Running(); }
  pid_t Pid() const { return child_ ? child_->Pid() : -1; }

  // Polls for something to appear while the program still runs; empty on a time-out.
  template <typename Probe>
  std::string WaitFor(Probe probe, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end && Running()) {
      const std::string found = probe();
      if (!found.empty()) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }

  // The first visible window of an X11 class.
  std::string WaitForWindow(const std::string& windowClass) {
    return WaitFor([&] {
      std::string id = Output("xdotool search --onlyvisible --class '^" + windowClass + "$'");
      return id.substr(0, id.find('\n'));
    });
  }

  // A window found by its caption in the server's tree (message boxes have no class).
  std::string WaitForCaption(const std::string& caption) {
    return WaitFor([&] {
      std::istringstream tree(Output("xwininfo -root -tree"));
      for (std::string line; std::getline(tree, line);) {
        if (line.find("\"" + caption + "\"") != std::string::npos) {
          const size_t at = line.find("0x");
          return line.substr(at, line.find(' ', at) - at);
        }
      }
      return std::string();
    });
  }

  Image Screenshot(const std::string& window, const char* name) {
    const fs::path file = dir_ / name;
    Output("import -window " + window + " " + file.string());
    return ReadPng(file);
  }

  // Screenshots until one shows what the test waits for, however long a busy machine
  // takes to paint it; the last one taken when it never does.
  template <typename Shows>
  Image ScreenshotWhen(const std::string& window, const char* name, Shows shows) {
    Image shot;
    WaitFor([&] {
      shot = Screenshot(window, name);
      return shows(shot) ? "shown" : "";
    });
    return shot;
  }

  static std::string Geometry(const std::string& window) {
    const std::string text = Output("xdotool getwindowgeometry " + window);
    const size_t at = text.find("Geometry: ");
    return at == std::string::npos ? "" : text.substr(at + 10, text.find('\n', at) - at - 10);
  }

  static void Key(const std::string& window, const char* key) {
    Output("xdotool key --window " + window + " " + key);
  }

  inline static const std::vector<HostProgram> programs = {{"Xvfb", "xvfb"},
                                                           {"xdotool", "xdotool"},
                                                           {"xwininfo", "x11-utils"},
                                                           {"xprop", "x11-utils"},
                                                           {"import", "imagemagick"}};
  inline static pid_t server = -1;
  inline static std::string display;
  ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path;
  std::optional<ProgramRun> child_;
};

}  // namespace orvik
