#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "core/core.h"
#include "data/data.h"
#include "music/music.h"
#include "platform/program.h"

namespace orvik {

namespace {

// The message box keeps its short text and adds why, naming the folder a file given
// relative to the working directory was looked for in.
[[noreturn]] void FailStartUp(const char* text, const char* fileName, const std::string& reason) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  const bool relative = Utf8Path(fileName).is_relative();
  ShowMessage(text, nullptr,
              relative && !error ? reason + " (in " + folder.string() + ")" : reason);
  SoundClose();
  EndProcess(1);
}

}  // namespace

void FrameworkInit(DemoSettings demoSettings, const DriverOptions& options) {
  settings = demoSettings;
  ConfigWindowRun(options);

  if (options.captureSound) SoundSetOption(SoundOptionCapture, 1);
  if (SoundInit() == 0) {
    // The log is gone once the demo shows: the note tells the viewer why it is silent.
    host->ShowNote(std::string("No sound: ") + SoundLastError());
    SoundSetOption(SoundOptionSilent, 1);
    SoundInit();
    LogLine("MIDAS sound init error (no/busy hardware), sound output disabled...");
  }

  char line[256];
  std::snprintf(line, sizeof line, "Loading music (%s)...", settings.moduleFile);
  LogLine(line);
  currentModule = SoundLoadModule(settings.moduleFile);
  if (currentModule == nullptr) {
    FailStartUp("Error loading module!", settings.moduleFile, SoundLastError());
  }

  std::snprintf(line, sizeof line, "Opening file library (%s)...", settings.libraryFile);
  LogLine(line);
  // No memory for the record counts as a library that cannot be opened. The demo only
  // reads its library, so one on a read-only disk or in an installed folder opens too.
  demoLibrary = new (std::nothrow) DataLibrary{};
  if (demoLibrary != nullptr) LibraryOpen(demoLibrary, settings.libraryFile, 0, 0, true);
  if (demoLibrary == nullptr || demoLibrary->stream == nullptr) {
    const std::string reason = demoLibrary != nullptr ? DataError() : "no memory for the library";
    if (demoLibrary != nullptr) LibraryClose(demoLibrary);
    delete demoLibrary;
    demoLibrary = nullptr;
    FailStartUp("Error loading filelib!", settings.libraryFile, reason);
  }
}

void LogLine(const char* text) {
  // The log holds 255 characters a line; the rest of a longer text is dropped.
  std::string line;
  for (const char* c = text; *c != '\0' && line.size() < 255; ++c) {
    if (*c != '\n') line += *c;
  }
  configView.log.push_back(line);
  host->ConfigRepaint(configView);
}

void LoadingDone() {
  SoundStartBackground(0);
  LogLine("");
  LogLine("Done...");
}

}  // namespace orvik
