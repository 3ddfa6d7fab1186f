#include <cstdio>

#include "core/core.h"
#include "data/data.h"
#include "music/music.h"

namespace orvik {

namespace {

[[noreturn]] void FailStartUp(const char* text) {
  host->MessageBox(text, nullptr);
  SoundClose();
  EndProcess(1);
}

}  // namespace

void FrameworkInit(DemoSettings demoSettings) {
  settings = demoSettings;
  ConfigWindowRun();

  if (SoundInit() == 0) {
    SoundSetOption(SoundOptionSilent, 1);
    SoundInit();
    LogLine("MIDAS sound init error (no/busy hardware), sound output disabled...");
  }

  char line[256];
  std::snprintf(line, sizeof line, "Loading music (%s)...", settings.moduleFile);
  LogLine(line);
  currentModule = SoundLoadModule(settings.moduleFile);
  if (currentModule == nullptr) FailStartUp("Error loading module!");

  std::snprintf(line, sizeof line, "Opening file library (%s)...", settings.libraryFile);
  LogLine(line);
  demoLibrary = new DataLibrary{};
  LibraryOpen(demoLibrary, settings.libraryFile, 0, 0);
  if (demoLibrary->stream == nullptr) {
    LibraryClose(demoLibrary);
    delete demoLibrary;
    demoLibrary = nullptr;
    FailStartUp("Error loading filelib!");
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
