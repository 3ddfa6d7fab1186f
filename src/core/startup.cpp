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

// The message box keeps its short text and adds why: for a file that is not there, the
// note of where the files were looked for; else the folder of one given relative to the
// working directory.
[[noreturn]] void FailStartUp(const char* text, const char* fileName, const std::string& reason,
                              const std::string& missingFileNote) {
  std::error_code error;
  const std::filesystem::path file = Utf8Path(fileName);
  std::string detail = reason;
  if (!missingFileNote.empty() && !std::filesystem::exists(file, error)) {
    detail += "\n" + missingFileNote;
  } else if (const std::filesystem::path folder = std::filesystem::current_path(error);
             file.is_relative() && !error) {
    detail += " (in " + folder.string() + ")";
  }
  ShowMessage(text, nullptr, detail);
  SoundClose();
  EndProcess(1);
}

// Names the entries the loaders read that the library cannot give whole (a file cut short,
// or one without them); the loaders then read what there is, as they would anyway.
void ReportDamagedEntries(const std::vector<LibraryNeed>& needs) {
  std::vector<std::string> damaged;
  for (const LibraryNeed& need : needs) {
    if (!LibraryEntryWhole(demoLibrary, need.name, need.bytes)) damaged.push_back(need.name);
  }
  if (damaged.empty()) return;
  const std::string head =
      std::string(settings.libraryFile) + ": " + std::to_string(damaged.size()) + " of the " +
      std::to_string(needs.size()) + " entries the demo reads cannot be read whole";
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(Utf8Path(settings.libraryFile), error);
  std::string names;
  for (const std::string& name : damaged) names += (names.empty() ? "" : ", ") + name;
  std::fprintf(stderr, "%s: %s%s: %s; the demo plays with what it could read\n", ProgramName(),
               head.c_str(),
               error ? "" : (" (the file ends at byte " + std::to_string(size) + ")").c_str(),
               names.c_str());
  // The log is gone once the demo shows: a note over the picture says it too.
  host->ShowNote(head);
  // The log's lines are short: the names follow a few to a line.
  LogLine((head + ":").c_str());
  std::string line;
  for (const std::string& name : damaged) {
    if (!line.empty() && line.size() + name.size() > 60) {
      LogLine(line.c_str());
      line.clear();
    }
    line += (line.empty() ? "  " : ", ") + name;
  }
  LogLine(line.c_str());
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
    FailStartUp("Error loading module!", settings.moduleFile, SoundLastError(),
                options.missingFileNote);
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
    FailStartUp("Error loading filelib!", settings.libraryFile, reason, options.missingFileNote);
  }
  ReportDamagedEntries(options.libraryNeeds);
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
