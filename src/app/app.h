// The program around a demo: its command line, read through one table of options that
// also gives --help (and that the manual page is checked against), the folder of its
// data, the viewer's remembered choices and the backend it opens. A demo's main() hands
// its parts and its name to RunProgram.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/core.h"
#include "platform/backends.h"

namespace orvik {

// What a demo tells the framework about itself.
struct DemoProgram {
  // The program's name ("veyrun"): in its usage and its messages, and the name of the
  // remembered choices' file and of the screenshots.
  const char* name;
  const char* version;  // shown by --version
  // The installed data folder as seen from the installed program's folder.
  const char* dataFromProgram;
  Demo demo;  // its title, its settings record with its module and library, its parts
  // How a viewer makes the data files, told when they are not there ("veyrun-assets DIR").
  const char* makeData = nullptr;
  // The library's entries that the parts' loaders read (see DriverOptions::libraryNeeds).
  std::vector<LibraryNeed> libraryNeeds = {};
};

// What the command line asks of a run.
struct ProgramOptions {
  BackendOptions backend;
  DriverOptions driver;
  bool headless = false;
  std::string dataDir;
  std::string syncLog;
  CaptureOptions capture;
  bool capturing = false;
  bool useChoices = true;  // the remembered choices: read at the start, kept at the end
};

// Where --help lists an option: with the run's options, or with the capture's.
enum class OptionGroup { Run, Capture };

// One option as a handler sees it.
struct OptionUse {
  const char* name;   // the option's name, as the table has it
  std::string value;  // its value; empty for an option that takes none
  const DemoProgram& program;
};

// One option of the command line. Adding an option is adding one of these to the table.
struct OptionEntry {
  const char* name;      // "--data"
  const char* argument;  // the value's name in --help ("DIR"); null: the option takes none
  OptionGroup group;
  const char* help;  // one paragraph, wrapped by --help
  // Takes the option into options; returns why its value is refused, or nothing.
  std::string (*apply)(const OptionUse& use, ProgramOptions* options);
};

// Every option of the program, in the order --help lists them.
const std::vector<OptionEntry>& OptionTable();
// The text of --help: the options of the table with the keys and the exit statuses.
std::string UsageText(const DemoProgram& program);
// "NAME: TEXT (see NAME --help)" on standard error, and the process ends with status 2.
[[noreturn]] void BadOption(const DemoProgram& program, const std::string& text);
// The command line over the given start: the defaults, or the remembered choices. A bad
// option ends the process (BadOption).
ProgramOptions ParseOptions(int argc, char** argv, const DemoProgram& program,
                            ProgramOptions options);

// A file name made absolute, as files named on the command line stay where the program
// was started; the name as it is when the host cannot tell.
std::string AbsoluteName(const std::string& name);

// The whole program: reads the command line and the remembered choices, opens the SDL2
// backend (headless without a display), the headless one or the capture, and runs the
// demo. Returns the process's exit status.
int RunProgram(int argc, char** argv, const DemoProgram& program);

}  // namespace orvik
