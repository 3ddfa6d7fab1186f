// The program's run: options over the remembered choices, the outputs made once every
// option is good, the data folder found, the backend opened and the demo played.
#include "platform/program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "capture/sync_log.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/host_paths.h"

namespace orvik {

namespace {

bool HasDataFiles(const std::filesystem::path& dir, const DemoSettings& files) {
  std::error_code error;
  return std::filesystem::exists(dir / files.moduleFile, error) ||
         std::filesystem::exists(dir / files.libraryFile, error);
}

// Unless the working directory holds a module or a library of its own, the data lie
// beside the program (a build folder, an unpacked archive) or in the data folder of
// the prefix it is installed in, wherever that prefix is. Empty: the working directory.
// *lookedIn names the folders searched, for the message when the files are not there.
std::string FindDataFolder(const DemoProgram& program, std::string* lookedIn) {
  std::error_code error;
  *lookedIn = "the working folder " + std::filesystem::current_path(error).string();
  const std::filesystem::path folder = Utf8Path(ProgramFolder());
  const DemoSettings& files = program.demo.settings;
  if (HasDataFiles(".", files) || folder.empty()) return "";
  const std::filesystem::path installed = (folder / program.dataFromProgram).lexically_normal();
  *lookedIn += ", the program's folder " + folder.string() + " and the installed data folder " +
               installed.string();
  for (const std::filesystem::path& dir : {folder, installed}) {
    if (HasDataFiles(dir, files)) return dir.lexically_normal().string();
  }
  return "";
}

// Where the data files were looked for and how to give them, or make them.
std::string MissingFileNote(const DemoProgram& program, const std::string& lookedIn) {
  const DemoSettings& files = program.demo.settings;
  std::string note = std::string("Looked for ") + files.moduleFile + " and " + files.libraryFile +
                     " in " + lookedIn + ".\nName the folder that holds them with --data DIR";
  if (program.makeData != nullptr) note += std::string(", or make them with ") + program.makeData;
  return note + ".";
}

// The choices file of a run with windows. Empty: none is read or written, as in headless
// runs, in captures, with --no-config, and when the file could not be read.
std::string choicesPath;

// The remembered choices under the command line, which overrides them.
ProgramOptions WithRememberedChoices(int argc, char** argv, const DemoProgram& program,
                                     const ProgramOptions& options) {
  if (!options.useChoices || options.headless || options.capturing) return options;
  const std::string path = ConfigFilePath();
  if (path.empty()) return options;
  RememberedChoices choices;
  std::vector<std::string> problems;
  std::string error;
  if (!ReadChoicesFile(path, &choices, &problems, &error)) {
    std::fprintf(stderr, "%s: %s: %s; the choices kept there are not used, nor is it changed\n",
                 program.name, path.c_str(), error.c_str());
    return options;
  }
  choicesPath = AbsoluteName(path);
  ProgramOptions remembered;
  // The good lines are used; each bad one is said, and left out when the file is next kept.
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "%s: %s: %s; not used, and left out when the choices are next kept\n",
                 program.name, path.c_str(), problem.c_str());
  }
  if (!problems.empty()) {
    remembered.backend.startNote =
        std::filesystem::path(path).filename().string() + " " + problems.front() +
        (problems.size() > 1 ? " (and more, see the terminal)" : "") + ": not used";
  }
  ApplyChoices(choices, &remembered.driver);
  BackendOptions& view = remembered.backend;
  view.scale = choices.scale.value_or(view.scale);
  view.filter = choices.filter.value_or(view.filter);
  if (choices.fullscreen) view.window = !*choices.fullscreen;
  if (choices.windowSize) {
    view.windowWidth = choices.windowSize->width;
    view.windowHeight = choices.windowSize->height;
  }
  return ParseOptions(argc, argv, program, remembered);
}

// At the end of a run that went well (to its end, or ended by the viewer), the choices
// as they stand then are kept for the next one.
int32_t RememberChoices(int32_t status) {
  if (status != 0) return status;
  RememberedChoices choices;
  GatherChoices(&choices);
  const ViewChoices view = SdlViewChoices();
  choices.scale = view.scale;
  choices.filter = view.filter;
  choices.fullscreen = view.fullscreen;
  if (view.windowWidth > 0 && view.windowHeight > 0) {
    choices.windowSize = WindowSize{view.windowWidth, view.windowHeight};
  }
  std::string error;
  if (!WriteChoicesFile(choicesPath, choices, &error)) {
    std::fprintf(stderr, "%s: the choices are not kept in %s: %s\n", ProgramName(),
                 choicesPath.c_str(), error.c_str());
  }
  return status;
}

// The end of a run that is not a capture, however it ends: the choices kept and the sync
// log put in place when it went well.
int32_t EndRun(int32_t status) {
  if (!choicesPath.empty()) status = RememberChoices(status);
  return SyncLogFinish(status);
}

}  // namespace

int RunProgram(int argc, char** argv, const DemoProgram& program) {
  StartProgram(&argc, &argv);
  SetProgramName(program.name);
  ProgramOptions options = WithRememberedChoices(
      argc, argv, program, ParseOptions(argc, argv, program, ProgramOptions{}));
  if (options.capturing) {
    std::string error;
    if (!CheckCapture(options.capture, &error)) {
      std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
      return 1;
    }
  }
  if (!options.capture.framesDir.empty()) {
    std::error_code error;
    options.capture.framesDirMade =
        !std::filesystem::exists(Utf8Path(options.capture.framesDir), error);
    options.capture.framesDir = AbsoluteName(options.capture.framesDir);
  }
  std::string lookedIn = AbsoluteName(options.dataDir) + ", the folder given with --data";
  if (options.dataDir.empty()) options.dataDir = FindDataFolder(program, &lookedIn);
  options.driver.missingFileNote = MissingFileNote(program, lookedIn);
  options.driver.libraryNeeds = program.libraryNeeds;
  if (!options.dataDir.empty()) {
    std::error_code error;
    std::filesystem::current_path(Utf8Path(options.dataDir), error);
    if (error) BadOption(program, "--data " + options.dataDir + ": " + error.message());
  }
  options.driver.captureSound = options.capturing;
  options.backend.frameNumber = &frameClock.framePumpCalls;
  options.backend.songPosition = MusicPosition;

  if (options.capturing) {
    options.capture.totalHash = options.backend.hash;
    options.capture.startPosition = uint32_t(std::max(0, options.driver.startPosition));
    options.capture.endPosition = program.demo.parts.back().endPosition;
    OpenCaptureBackend(options.backend, options.capture);
  } else {
    if (options.headless) {
      OpenHeadlessBackend(options.backend);
    } else if (!OpenSdlBackend(options.backend)) {
      std::fprintf(stderr, "%s: no display could be opened; running headless\n", program.name);
      OpenHeadlessBackend(options.backend);
      choicesPath.clear();
    }
    processEndHook = EndRun;  // the viewer may end the run at any time
  }
  // Files and folders are made only once every option has been read and found good, and
  // the backend (which takes the stop signals of a run without windows) is open; none is
  // left behind when one of them cannot be made.
  if (!options.capture.framesDir.empty()) {
    std::error_code error;
    const std::filesystem::path frames = Utf8Path(options.capture.framesDir);
    std::filesystem::create_directories(frames, error);
    if (error || !std::filesystem::is_directory(frames, error)) {
      BadOption(program, "--frames " + options.capture.framesDir + ": cannot make the folder");
    }
  }
  if (!options.syncLog.empty()) {
    std::string error;
    if (!SyncLogOpen(options.syncLog, &error)) {
      std::error_code ignored;
      if (options.capture.framesDirMade)
        std::filesystem::remove(Utf8Path(options.capture.framesDir), ignored);
      std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
      return 1;
    }
  }

  const int32_t status = RunDemo(program.demo, options.driver);
  if (options.capturing) return FinishCapture();
  return EndRun(status);
}

}  // namespace orvik
