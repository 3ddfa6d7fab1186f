// veyrun: the demo. Without arguments it runs as it always did: the configuration
// window, then the demo full screen. The options below add what viewers and makers of
// demos expect; a bad option is reported and nothing is started.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "capture/capture.h"
#include "core/core.h"
#include "display/display.h"
#include "music/music.h"
#include "parts/parts.h"
#include "platform/backends.h"
#include "platform/host_paths.h"
#include "platform/program.h"

namespace {

// Printed whole by --help. The ranges and defaults in it are typed by hand, so a limit changed in
// ParseOptions, such as 1 to 86400 for --capture-max-seconds, has to be changed here too.
const char* const usage =
    "Usage: veyrun [OPTION]...\n"
    "Plays the demo. Without options it opens the configuration window first.\n"
    "\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n"
    "  --data DIR          look for vey.xm and vey.dat in DIR (default: the working directory;\n"
    "                      when it has neither, the program's folder, then the installed data\n"
    "                      folder, share/veyrun beside the program's bin folder)\n"
    "  --mode TEXT         preselect the display mode TEXT, e.g. 640x480x16 or\n"
    "                      \"640x480x16 interlaced\"\n"
    "  --go                press GO! at once\n"
    "  --loop              play the demo again from the start each time it ends, until\n"
    "                      Escape\n"
    "  --window            show the demo in a window instead of full screen\n"
    "  --scale MODE        how the screen fills the display: fit (default), integer,\n"
    "                      integer-height or stretch\n"
    "  --filter NAME       how it is sampled: sharp-bilinear (default: even pixels at any\n"
    "                      size), nearest or linear\n"
    "  --no-config         neither read nor keep the remembered choices (below)\n"
    "  --headless          no windows: the log on standard output, no sound\n"
    "                      (also chosen when no display can be opened)\n"
    "  --frames DIR        headless; write every presented screen to DIR as NNNNNN.png,\n"
    "                      numbered by the frame pump call that drew it\n"
    "  --hash              headless; print a hash of all presented screens at the end\n"
    "  --rgb555            16-bit modes use the 555 pixel layout instead of 565\n"
    "  --offer-modes LIST  the display offers exactly these modes, e.g. 320x240x32,640x480x16\n"
    "  --sync-log FILE     one line per frame pump call: call number, drawn (0 or 1),\n"
    "                      song position, row, clock in ms, part (1 to 6)\n"
    "  --position N        start the music at song position N (0 to 255)\n"
    "\n"
    "Keys in the configuration window: Tab and Shift+Tab move between the controls, Space\n"
    "presses the one with the focus, Enter presses GO! (or the focused button); in an open\n"
    "list the arrow keys and Enter choose, Escape closes it.\n"
    "\n"
    "Keys while the demo runs:\n"
    "  Escape              end it\n"
    "  Space               pause, and play on\n"
    "  Left, Page Up       the previous song position\n"
    "  Right, Page Down    the next song position\n"
    "  Home                the demo from its beginning\n"
    "  + and -             the music louder and softer, in 16 steps; M mutes it\n"
    "  Tab or I            show or hide the information: song position and row, frames\n"
    "                      drawn and skipped per second, mode, scaling, filter, sound\n"
    "  Alt+Enter           switch between full screen and a window\n"
    "  F10, F11            cycle the scaling, the filter\n"
    "  F12                 save a screenshot, veyrun-NNN.png in the working directory\n"
    "\n"
    "Remembered choices: a run with windows that ends well keeps the display mode, Use MMX,\n"
    "the sound setup, the scaling, the filter, the window's size and full screen in\n"
    "$XDG_CONFIG_HOME/veyrun/veyrun.conf (else ~/.config/veyrun/veyrun.conf) and offers them\n"
    "again at the next start; options given on the command line come first.\n"
    "\n"
    "Capture: the demo runs headless on a virtual clock, every tick (33 ms) drawn, the sound\n"
    "rendered with it; from --position N when given. Any of these options starts one.\n"
    "  --capture FILE      the video with sound, made by the ffmpeg program: .mp4, .m4v or\n"
    "                      .mov (H.264 and AAC) or .mkv; exactly 1000/33 frames per second\n"
    "  --capture-scale N   enlarge each screen N times (1 to 16) with the mode's 4:3 aspect\n"
    "                      (default: the largest N up to 1080 lines)\n"
    "  --capture-lossless  FFV1 and FLAC in Matroska (.mkv) instead of H.264 and AAC\n"
    "  --capture-fps N     the video at N frames per second (1 to 240, e.g. 60 for video\n"
    "                      sites and editors), each frame showing the tick under its start;\n"
    "                      the sound is the same\n"
    "  --capture-crop      the video shows the 320 x 200 picture alone, with the aspect it\n"
    "                      has in the mode, without the mode's black bars\n"
    "  --hashes FILE       one line per frame: pump call, screen hash, sound hash\n"
    "  --wav FILE          the sound alone, 16-bit stereo\n"
    "  --frames DIR        (as above) one PNG per frame, every tick\n"
    "  --capture-max-seconds N\n"
    "                      end the capture, complete, after N seconds (1 to 86400); without\n"
    "                      it, a song that loops or stops before the demo's end is a failure\n"
    "  --quiet             no progress bar and no summary on standard error\n"
    "\n"
    "Exit status: 0 after the demo ran to its end or was ended by Escape or a window's\n"
    "close box, 1 when it could not start, 2 for a bad option. A capture ends with 0 when\n"
    "everything it writes is complete, 1 otherwise, leaving nothing half-done behind.\n";

// Plain values, so that ParseOptions can take one set by value, change it and hand it back.
// capturing has no option of its own: it is worked out from the capture's file names once every
// word has been read.
struct Options {
  orvik::BackendOptions backend;
  orvik::DriverOptions driver;
  bool headless = false;
  std::string dataDir;
  std::string syncLog;
  orvik::CaptureOptions capture;
  bool capturing = false;
  bool useChoices = true;  // the remembered choices: read at the start, kept at the end
};

// Null while no log was asked for. main opens it before it installs WriteSyncLine, which therefore
// writes without testing it.
std::FILE* syncLog = nullptr;

// Reached through frameClock.framePumpObserver. The part is counted from 0 inside the program and
// from 1 in the log, so playState.part 0 is written as 1.
void WriteSyncLine(int32_t drawn) {
  std::fprintf(syncLog, "%u %d %u %u %u %d\n", orvik::frameClock.framePumpCalls, drawn,
               orvik::MusicPosition(), orvik::MusicRow(), orvik::frameClock.clockNow,
               orvik::playState.part + 1);
}

// Callers count on this never returning: value() below has no other answer for a missing word, and
// the parsers' results are used without a second test.
[[noreturn]] void BadOption(const std::string& text) {
  std::fprintf(stderr, "veyrun: %s (see veyrun --help)\n", text.c_str());
  std::exit(2);
}

// One of the two files is enough. The forms of exists that take an error code give false for a
// folder that cannot be looked into, where the others would throw.
bool HasDataFiles(const std::filesystem::path& dir) {
  std::error_code error;
  return std::filesystem::exists(dir / "vey.xm", error) ||
         std::filesystem::exists(dir / "vey.dat", error);
}

// Unless the working directory holds a module or a library of its own, the data lie
// beside the program (a build folder, an unpacked archive) or in the data folder of
// the prefix it is installed in, wherever that prefix is. Empty: the working directory.
std::string FindDataFolder() {
  const std::filesystem::path program = orvik::Utf8Path(orvik::ProgramFolder());
  // The working directory wins even with one file of the two. Without a known program folder the
  // search ends here, since the joined path below would then be relative to the working directory.
  if (HasDataFiles(".") || program.empty()) return "";
  for (const std::filesystem::path& dir : {program, program / VEYRUN_DATA_FROM_PROGRAM}) {
    // Normalising works on the text alone: a joined path such as /opt/bin/../share/veyrun becomes
    // /opt/share/veyrun.
    if (HasDataFiles(dir)) return dir.lexically_normal().string();
  }
  return "";
}

// Ties a path to the working directory of the moment. Output files named on the command line need
// this because main later moves into the data folder, and a relative name would then land there.
// When the system gives no answer the text is kept as typed.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(orvik::Utf8Path(path), error);
  return error ? path : full.string();
}

// A decimal whole number from low to high and nothing else in text.
bool ParseWholeNumber(const std::string& text, long low, long high, long* number) {
  char* end = nullptr;
  // strtol reports a number too large for long only through errno and does not reset it on
  // success, so an old value would make a good number look bad.
  errno = 0;
  *number = std::strtol(text.c_str(), &end, 10);
  // The test for empty text is needed because strtol leaves end on the closing zero of "" and
  // yields 0, which would pass where low is 0. "12x" fails at the x, and "300" fails the range 0
  // to 255. The number is stored even when the answer is false.
  return !text.empty() && *end == '\0' && errno == 0 && *number >= low && *number <= high;
}

// The command line over the given start: the defaults, or the remembered choices.
Options ParseOptions(int argc, char** argv, Options options) {
  // Words are applied from left to right, so a repeated --data or --mode ends with its last value.
  // Rules that join several options wait until after the loop, which leaves their order on the
  // command line free.
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Moves i onto the word it returns, so the loop does not read that word again as an option. It
    // is taken whatever it looks like, even when it starts with dashes.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) BadOption(name + " needs a value");
      return argv[++i];
    };
    // The value as a whole number from low to high; anything else is a bad option.
    auto number = [&](long low, long high, const std::string& what) {
      const std::string text = value();
      long parsed = 0;
      // The message joins option, text and rule: --position 300 gives "--position '300': not a
      // song position 0 to 255".
      if (!ParseWholeNumber(text, low, high, &parsed)) BadOption(name + " '" + text + "': " + what);
      return parsed;
    };
    // Takes effect as soon as it is met: a bad option before it is still reported, one after it is
    // never read.
    if (name == "--help") {
      std::fputs(usage, stdout);
      std::exit(0);
    } else if (name == "--version") {
      std::printf("veyrun %s, Orvik v1.5 (W32), %s\n", ORVIK_VERSION, orvik::SoundVersionBanner());
      std::exit(0);
    } else if (name == "--data") {
      // Kept as typed, unlike the output files, because main enters this folder while the working
      // directory is still the one the program was started in.
      options.dataDir = value();
      std::error_code error;
      if (!std::filesystem::is_directory(orvik::Utf8Path(options.dataDir), error)) {
        BadOption("--data " + options.dataDir + ": not a folder");
      }
    } else if (name == "--mode") {
      options.driver.modeText = value();
      if (!orvik::IsModeText(options.driver.modeText)) {
        BadOption("--mode '" + options.driver.modeText +
                  "': not a mode; modes look like 320x240x32 or \"640x480x16 interlaced\"");
      }
    } else if (name == "--go") {
      options.driver.pressGo = true;
    } else if (name == "--loop") {
      options.driver.loop = true;
    } else if (name == "--window") {
      options.backend.window = true;
    } else if (name == "--scale") {
      const std::string text = value();
      // Parsed straight into the option. A failure ends the program, so whatever the parser left
      // there is never used.
      if (!orvik::ParseScaleMode(text.c_str(), &options.backend.scale)) {
        BadOption("--scale '" + text + "': fit, integer, integer-height or stretch");
      }
    } else if (name == "--filter") {
      const std::string text = value();
      if (!orvik::ParseFilter(text.c_str(), &options.backend.filter)) {
        BadOption("--filter '" + text + "': nearest, sharp-bilinear or linear");
      }
    } else if (name == "--no-config") {
      options.useChoices = false;
    } else if (name == "--headless") {
      options.headless = true;
    } else if (name == "--frames") {
      // Also kept as typed for now: main first makes the folder, then turns the name into an
      // absolute one before it changes directory.
      options.backend.framesDir = value();
      options.headless = true;
    } else if (name == "--hash") {
      options.backend.hash = true;
      options.headless = true;
    } else if (name == "--rgb555") {
      options.backend.rgb555 = true;
    } else if (name == "--offer-modes") {
      std::string error;
      if (!orvik::ParseModeList(value(), &options.backend.offered, &error)) {
        BadOption("--offer-modes: " + error);
      }
    } else if (name == "--sync-log") {
      options.syncLog = Absolute(value());
    } else if (name == "--position") {
      options.driver.startPosition = int32_t(number(0, 255, "not a song position 0 to 255"));
    } else if (name == "--capture") {
      options.capture.videoFile = Absolute(value());
    } else if (name == "--capture-scale") {
      // The range starts at 1 because 0 stands for "not given" in the checks after the loop;
      // --capture-fps and --capture-max-seconds follow the same rule.
      options.capture.scale = uint32_t(number(1, 16, "a whole number 1 to 16"));
    } else if (name == "--capture-max-seconds") {
      options.capture.maxSeconds =
          uint32_t(number(1, 86400, "a whole number of seconds, 1 to 86400"));
    } else if (name == "--capture-lossless") {
      options.capture.lossless = true;
    } else if (name == "--capture-fps") {
      options.capture.fps = uint32_t(number(1, 240, "a whole number of frames a second, 1 to 240"));
    } else if (name == "--capture-crop") {
      options.capture.crop = true;
    } else if (name == "--hashes") {
      options.capture.hashesFile = Absolute(value());
    } else if (name == "--wav") {
      options.capture.wavFile = Absolute(value());
    } else if (name == "--quiet") {
      options.capture.quiet = true;
    } else {
      BadOption("unknown option '" + name + "'");
    }
  }
  // Any one of these three files starts a capture. --frames or --hash without them stays a plain
  // headless run.
  options.capturing = !options.capture.videoFile.empty() || !options.capture.hashesFile.empty() ||
                      !options.capture.wavFile.empty();
  if (options.capturing && options.driver.loop) BadOption("a capture has an end: no --loop");
  const orvik::CaptureOptions& video = options.capture;
  // These four shape the video alone, so --wav or --hashes is not enough to go with them. Each is
  // compared with its "not given" value.
  if ((video.scale != 0 || video.lossless || video.fps != 0 || video.crop) &&
      video.videoFile.empty()) {
    BadOption(
        "--capture-scale, --capture-lossless, --capture-fps and --capture-crop go with "
        "--capture FILE");
  }
  // The time limit ends the whole capture, whichever file it writes, so here capturing is the test
  // and not the video file.
  if (options.capture.maxSeconds != 0 && !options.capturing) {
    BadOption("--capture-max-seconds goes with --capture, --hashes or --wav");
  }
  std::string error;
  if (!orvik::CheckCaptureOptions(options.capture, &error)) BadOption(error);
  return options;
}

// The choices file of a run with windows. Empty: none is read or written, as in headless
// runs, in captures, with --no-config, and when the file could not be read.
std::string choicesPath;

// The remembered choices under the command line, which overrides them.
Options WithRememberedChoices(int argc, char** argv, const Options& options) {
  // The first parse serves to decide this: only its result tells whether the run has windows and
  // may use the choices at all.
  if (!options.useChoices || options.headless || options.capturing) return options;
  const std::string path = orvik::ConfigFilePath();
  if (path.empty()) return options;
  orvik::RememberedChoices choices;
  std::string error;
  // On failure choicesPath stays empty, and that alone keeps the end of the run from overwriting a
  // file that could not be understood.
  if (!orvik::ReadChoicesFile(path, &choices, &error)) {
    std::fprintf(stderr, "veyrun: %s: %s; the choices kept there are not used, nor is it changed\n",
                 path.c_str(), error.c_str());
    return options;
  }
  // Setting this also switches on the saving at the end. It is made absolute because main may
  // change directory before the file is written.
  choicesPath = Absolute(path);
  // The choices go into fresh options, and the command line is then parsed a second time over
  // them. ParseOptions touches only what is named there: with "nearest" remembered, --filter
  // linear gives linear, and no --filter leaves nearest.
  Options remembered;
  orvik::ApplyChoices(choices, &remembered.driver);
  orvik::BackendOptions& view = remembered.backend;
  // A choice missing from the file leaves the built-in default in place.
  view.scale = choices.scale.value_or(view.scale);
  view.filter = choices.filter.value_or(view.filter);
  // The file holds full screen, the option holds its opposite. --window can thus override a
  // remembered full screen, while no option overrides a remembered window.
  if (choices.fullscreen) view.window = !*choices.fullscreen;
  if (choices.windowSize) {
    view.windowWidth = choices.windowSize->width;
    view.windowHeight = choices.windowSize->height;
  }
  return ParseOptions(argc, argv, remembered);
}

// At the end of a run that went well (to its end, or ended by the viewer), the choices
// as they stand then are kept for the next one.
int32_t RememberChoices(int32_t status) {
  // A failed run leaves the file as it was, and its status goes through unchanged.
  if (status != 0) return status;
  orvik::RememberedChoices choices;
  orvik::GatherChoices(&choices);
  const orvik::ViewChoices view = orvik::SdlViewChoices();
  choices.scale = view.scale;
  choices.filter = view.filter;
  choices.fullscreen = view.fullscreen;
  // A width or height of 0 is no usable size, so windowSize is then left alone.
  if (view.windowWidth > 0 && view.windowHeight > 0) {
    choices.windowSize = orvik::WindowSize{view.windowWidth, view.windowHeight};
  }
  std::string error;
  // A failed write is only reported. The demo itself went well, so the exit status stays 0.
  if (!orvik::WriteChoicesFile(choicesPath, choices, &error)) {
    std::fprintf(stderr, "veyrun: the choices are not kept in %s: %s\n", choicesPath.c_str(),
                 error.c_str());
  }
  return status;
}

}  // namespace

// The order of the steps matters: options are checked before anything is created, output paths are
// made absolute before the move into the data folder, and the backend is opened last, when its
// options are complete.
int main(int argc, char** argv) {
  // Gets the addresses of both arguments and can replace them, so it has to come before the
  // parsing.
  orvik::StartProgram(&argc, &argv);
  Options options = WithRememberedChoices(argc, argv, ParseOptions(argc, argv, Options{}));
  if (options.capturing) {
    std::string error;
    // Fails with 1 and not 2: the options were well formed, but this capture cannot start.
    if (!orvik::CheckCapture(options.capture, &error)) {
      std::fprintf(stderr, "veyrun: %s\n", error.c_str());
      return 1;
    }
  }
  // Files and folders are made only once every option has been read and found good,
  // and none is left behind when one of them cannot be made.
  if (!options.syncLog.empty()) {
    syncLog = std::fopen(options.syncLog.c_str(), "w");
    if (syncLog == nullptr) {
      BadOption("--sync-log " + options.syncLog + ": " + std::strerror(errno));
    }
    // setvbuf must come after the opening and before the first write, hence its place ahead of the
    // observer.
    setvbuf(syncLog, nullptr, _IOLBF, 0);  // readable line by line while the demo runs
    orvik::frameClock.framePumpObserver = WriteSyncLine;
  }
  if (!options.backend.framesDir.empty()) {
    std::error_code error;
    const std::filesystem::path frames = orvik::Utf8Path(options.backend.framesDir);
    // Asked before create_directories, after which the folder exists either way. The capture can
    // so tell a folder made by this run from one that was already there.
    options.capture.framesDirMade = !std::filesystem::exists(frames, error);
    std::filesystem::create_directories(frames, error);
    // The return value of create_directories is no help, as it is false for a folder that already
    // exists; the error code and a second look decide.
    if (error || !std::filesystem::is_directory(frames, error)) {
      if (syncLog != nullptr) std::remove(options.syncLog.c_str());
      BadOption("--frames " + options.backend.framesDir + ": cannot make the folder");
    }
    options.backend.framesDir = Absolute(options.backend.framesDir);
  }
  // A folder given with --data is used without a search. If the result is empty the program stays
  // where it is and screenshotDir keeps its default.
  if (options.dataDir.empty()) options.dataDir = FindDataFolder();
  if (!options.dataDir.empty()) {
    std::error_code error;
    // Screenshots go where the viewer started the program, not into the data folder.
    options.backend.screenshotDir = std::filesystem::current_path(error).string();
    // From here on relative names refer to the data folder.
    std::filesystem::current_path(orvik::Utf8Path(options.dataDir), error);
    if (error) BadOption("--data " + options.dataDir + ": " + error.message());
  }
  options.driver.captureSound = options.capturing;
  // A pointer and a function are handed over, not values, because both numbers change while the
  // demo runs.
  options.backend.frameNumber = &orvik::frameClock.framePumpCalls;
  options.backend.songPosition = orvik::MusicPosition;

  // Capturing has to be tested first: --frames and --hash set headless as well, and a capture
  // using them would otherwise end up in the plain headless backend.
  if (options.capturing) {
    // The capture writes the frames itself, one for every tick.
    std::swap(options.capture.framesDir, options.backend.framesDir);
    options.capture.totalHash = options.backend.hash;
    // The capture's field is unsigned, so a negative start is raised to 0 before the conversion.
    options.capture.startPosition = uint32_t(std::max(0, options.driver.startPosition));
    // The capture's end is taken from the last part in the table, so a changed table moves it
    // along.
    options.capture.endPosition = veyrun::demoParts[orvik::PartCount - 1].endPosition;
    orvik::OpenCaptureBackend(options.backend, options.capture);
  } else if (options.headless) {
    orvik::OpenHeadlessBackend(options.backend);
  } else if (!orvik::OpenSdlBackend(options.backend)) {
    std::fprintf(stderr, "veyrun: no display could be opened; running headless\n");
    orvik::OpenHeadlessBackend(options.backend);
    // The run now has no window whose state could be kept. Clearing the path stops the saving
    // after RunDemo too.
    choicesPath.clear();
  } else if (!choicesPath.empty()) {
    orvik::processEndHook = RememberChoices;  // the viewer may end the run at any time
  }

  int32_t status = orvik::RunDemo(veyrun::demoParts, options.driver);
  // For a capture the exit status is the outcome of its files, which replaces what RunDemo
  // returned.
  if (options.capturing) status = orvik::FinishCapture();
  // The path is set only for a run with windows that read its choices file without an error.
  if (!choicesPath.empty()) status = RememberChoices(status);
  if (syncLog != nullptr) std::fclose(syncLog);
  return status;
}
