// The command line: one table of options gives the parser and --help; the manual page is
// checked against it by the tests. Each handler names its option from the table.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "music/music.h"
#include "platform/host_paths.h"
#include "platform/program.h"
#include "platform/viewer_keys.h"

namespace orvik {

namespace {

// "--position 'x': why", the form every refused value is reported in.
std::string Refused(const OptionUse& use, const char* why) {
  // The value stands in quotes so that blanks in it show. ParseOptions hands the text to
  // BadOption, so a viewer reads for example: veyrun: --position '300': not a song position 0 to
  // 255 (see veyrun --help).
  return std::string(use.name) + " '" + use.value + "': " + why;
}

// The value as a decimal whole number from low to high and nothing else (no blank, no
// sign); why not, or nothing.
std::string WholeNumber(const OptionUse& use, long low, long high, const char* why, long* number) {
  char* end = nullptr;
  // strtol tells of an overflow only through errno and leaves errno alone when it succeeds, so an
  // older error has to be cleared first or a good number would be refused.
  errno = 0;
  *number = std::strtol(use.value.c_str(), &end, 10);
  // The first character must be a digit because strtol itself skips leading blanks and takes a
  // sign: " 5" and "+5" end here. The test of *end refuses "12x", errno refuses a number too big
  // for a long, and leading zeros pass, so "007" is 7.
  const bool good = !use.value.empty() && use.value[0] >= '0' && use.value[0] <= '9' &&
                    *end == '\0' && errno == 0 && *number >= low && *number <= high;
  return good ? "" : Refused(use, why);
}

// Fills an option's field of whatever number type it has, deduced from the pointer. The range
// given must fit that type, since the cast does not check. The field is written even when the
// value is refused, which does no harm as ParseOptions then ends the process.
template <typename Number>
std::string ReadNumber(const OptionUse& use, long low, long high, const char* why, Number* number) {
  long parsed = 0;
  std::string error = WholeNumber(use, low, high, why, &parsed);
  *number = Number(parsed);
  return error;
}

using O = ProgramOptions;

// The handlers are plain function pointers, so the lambdas capture nothing and everything they
// learn goes into the options. Those that return a literal spell out std::string, as the deduced
// type would be const char* and would not fit the pointer. The table is built before main starts,
// so the initialisers of globals in other files must not rely on it.
const std::vector<OptionEntry> optionTable = {
    {"--help", nullptr, OptionGroup::Run, "show this text and exit",
     [](const OptionUse& use, O*) -> std::string {
       // The process ends while the command line is still being read, so later arguments are not
       // looked at: --help before an unknown option ends with status 0, after it BadOption comes
       // first with status 2.
       std::fputs(UsageText(use.program).c_str(), stdout);
       std::exit(0);
     }},
    {"--version", nullptr, OptionGroup::Run, "show the version and exit",
     [](const OptionUse& use, O*) -> std::string {
       std::printf("%s %s, Orvik v1.5 (W32), %s\n", use.program.name, use.program.version,
                   SoundVersionBanner());
       std::exit(0);
     }},
    {"--data", "DIR", OptionGroup::Run,
     "look for {module} and {library} in DIR (default: the working directory; when it has "
     "neither, the program's folder, then the installed data folder, share/{name} beside "
     "the program's bin folder)",
     [](const OptionUse& use, O* o) -> std::string {
       o->dataDir = use.value;
       // With an error_code the test does not throw. A path that cannot be looked at counts as no
       // folder and is refused like a missing one.
       std::error_code error;
       if (std::filesystem::is_directory(Utf8Path(use.value), error)) return "";
       return std::string(use.name) + " " + use.value + ": not a folder";
     }},
    {"--mode", "TEXT", OptionGroup::Run,
     "preselect the display mode TEXT, e.g. 640x480x16 or \"640x480x16 interlaced\"",
     [](const OptionUse& use, O* o) -> std::string {
       // The driver gets the text as it was typed. IsModeText decides only whether the option is
       // accepted, so a well-formed mode passes here without a check that the display has it.
       o->driver.modeText = use.value;
       if (IsModeText(use.value)) return "";
       return Refused(use, "not a mode; modes look like 320x240x32 or \"640x480x16 interlaced\"");
     }},
    {"--go", nullptr, OptionGroup::Run, "press GO! at once",
     [](const OptionUse&, O* o) -> std::string {
       o->driver.pressGo = true;
       return "";
     }},
    {"--loop", nullptr, OptionGroup::Run,
     "play the demo again from the start each time it ends, until Escape",
     [](const OptionUse&, O* o) -> std::string {
       o->driver.loop = true;
       return "";
     }},
    {"--window", nullptr, OptionGroup::Run, "show the demo in a window instead of full screen",
     [](const OptionUse&, O* o) -> std::string {
       o->backend.window = true;
       return "";
     }},
    {"--scale", "MODE", OptionGroup::Run,
     "how the screen fills the display: fit (default), integer, integer-height or stretch",
     [](const OptionUse& use, O* o) -> std::string {
       // The parser writes straight into the backend's options; its result only tells whether the
       // name was known.
       if (ParseScaleMode(use.value.c_str(), &o->backend.scale)) return "";
       return Refused(use, "fit, integer, integer-height or stretch");
     }},
    {"--filter", "NAME", OptionGroup::Run,
     "how it is sampled: sharp-bilinear (default: even pixels at any size), nearest or linear",
     [](const OptionUse& use, O* o) -> std::string {
       if (ParseFilter(use.value.c_str(), &o->backend.filter)) return "";
       return Refused(use, "nearest, sharp-bilinear or linear");
     }},
    {"--screenshot-dir", "DIR", OptionGroup::Run,
     "F12 saves its screenshots in DIR, made when missing (default: a {name} folder in the "
     "pictures folder, as xdg-user-dir PICTURES names it, else ~/Pictures)",
     [](const OptionUse& use, O* o) -> std::string {
       std::error_code error;
       const std::filesystem::path dir = Utf8Path(use.value);
       // Only something that exists and is not a folder is refused. A missing folder passes, as it
       // is to be made later. ParseOptions stops empty values before any handler runs, so the test
       // for one here just keeps the handler complete in itself.
       if (use.value.empty() ||
           (std::filesystem::exists(dir, error) && !std::filesystem::is_directory(dir, error)))
         return Refused(use, "not a folder");
       o->backend.screenshotDir = AbsoluteName(use.value);
       return "";
     }},
    {"--no-config", nullptr, OptionGroup::Run,
     "neither read nor keep the remembered choices (below)",
     [](const OptionUse&, O* o) -> std::string {
       o->useChoices = false;
       return "";
     }},
    {"--headless", nullptr, OptionGroup::Run,
     "no windows: the log on standard output, no sound (also chosen when no display can be "
     "opened)",
     [](const OptionUse&, O* o) -> std::string {
       o->headless = true;
       return "";
     }},
    {"--hash", nullptr, OptionGroup::Run,
     "headless; print a hash of all presented screens at the end",
     [](const OptionUse&, O* o) -> std::string {
       o->backend.hash = true;
       // The hash implies a headless run. No handler sets headless back to false, so the order of
       // the options does not matter.
       o->headless = true;
       return "";
     }},
    {"--rgb555", nullptr, OptionGroup::Run, "16-bit modes use the 555 pixel layout instead of 565",
     [](const OptionUse&, O* o) -> std::string {
       o->backend.rgb555 = true;
       return "";
     }},
    {"--offer-modes", "LIST", OptionGroup::Run,
     "the display offers exactly these modes, e.g. 320x240x32,640x480x16",
     [](const OptionUse& use, O* o) -> std::string {
       std::string error;
       // ParseModeList gives its own reason, so the message is built from that text instead of
       // through Refused.
       if (ParseModeList(use.value, &o->backend.offered, &error)) return "";
       return std::string(use.name) + ": " + error;
     }},
    {"--sync-log", "FILE", OptionGroup::Run,
     "one line per frame pump call: call number, drawn (0 or 1), song position, row, clock "
     "in ms, part (1 to 6)",
     [](const OptionUse& use, O* o) -> std::string {
       o->syncLog = AbsoluteName(use.value);
       return "";
     }},
    {"--position", "N", OptionGroup::Run, "start the music at song position N (0 to 255)",
     [](const OptionUse& use, O* o) {
       return ReadNumber(use, 0, 255, "not a song position 0 to 255", &o->driver.startPosition);
     }},
    {"--capture", "FILE", OptionGroup::Capture,
     "the video with sound, made by the ffmpeg program: .mp4, .m4v or .mov (H.264 and AAC) "
     "or .mkv; exactly 1000/33 frames per second",
     [](const OptionUse& use, O* o) -> std::string {
       // A name that is not empty is what ParseOptions later takes as the wish for a capture, so
       // no flag is set here. The same goes for --hashes and --wav.
       o->capture.videoFile = AbsoluteName(use.value);
       return "";
     }},
    {"--capture-scale", "N", OptionGroup::Capture,
     "enlarge each screen N times (1 to 16) with the mode's 4:3 aspect (default: the "
     "largest N up to 1080 lines)",
     [](const OptionUse& use, O* o) {
       // The range starts at 1 because ParseOptions reads a scale of 0 as the option not having
       // been given; the frame rate and the longest duration work the same way.
       return ReadNumber(use, 1, 16, "a whole number 1 to 16", &o->capture.scale);
     }},
    {"--capture-lossless", nullptr, OptionGroup::Capture,
     "FFV1 and FLAC in Matroska (.mkv) instead of H.264 and AAC",
     [](const OptionUse&, O* o) -> std::string {
       o->capture.lossless = true;
       return "";
     }},
    {"--capture-preset", "NAME", OptionGroup::Capture,
     "x264's preset for H.264: ultrafast (default, with CABAC), or superfast, veryfast, "
     "faster, fast, medium, slow, slower or veryslow, slower for about the same quality, "
     "most in smaller files",
     [](const OptionUse& use, O* o) -> std::string {
       // The name must match one of these exactly, in lower case. The list stands three times,
       // here, in the help above and in the refusal below, and a new preset has to go into all of
       // them.
       for (const char* preset : {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium",
                                  "slow", "slower", "veryslow"}) {
         if (use.value == preset) {
           o->capture.preset = preset;
           return "";
         }
       }
       return Refused(use,
                      "ultrafast, superfast, veryfast, faster, fast, medium, slow, slower "
                      "or veryslow");
     }},
    {"--capture-fps", "N", OptionGroup::Capture,
     "the video at N frames per second (1 to 240, e.g. 60 for video sites and editors), "
     "each frame showing the tick under its start; the sound is the same",
     [](const OptionUse& use, O* o) {
       return ReadNumber(use, 1, 240, "a whole number of frames a second, 1 to 240",
                         &o->capture.fps);
     }},
    {"--capture-crop", nullptr, OptionGroup::Capture,
     "the video shows the 320 x 200 picture alone, with the aspect it has in the mode, "
     "without the mode's black bars",
     [](const OptionUse&, O* o) -> std::string {
       o->capture.crop = true;
       return "";
     }},
    {"--hashes", "FILE", OptionGroup::Capture,
     "one line per frame: pump call, screen hash, sound hash",
     [](const OptionUse& use, O* o) -> std::string {
       o->capture.hashesFile = AbsoluteName(use.value);
       return "";
     }},
    {"--draw-costs", "FILE", OptionGroup::Capture,
     "one line per song position: position, part, mean and 95th percentile of the part's "
     "draw times, in memcpys of one frame timed in the same run",
     [](const OptionUse& use, O* o) -> std::string {
       // This file alone does not start a capture: ParseOptions refuses it unless one of the
       // options that do is there too.
       o->capture.drawCostsFile = AbsoluteName(use.value);
       return "";
     }},
    {"--wav", "FILE", OptionGroup::Capture, "the sound alone, 16-bit stereo",
     [](const OptionUse& use, O* o) -> std::string {
       o->capture.wavFile = AbsoluteName(use.value);
       return "";
     }},
    {"--frames", "DIR", OptionGroup::Capture,
     "one PNG per frame into DIR, NNNNNN.png numbered by the frame pump call that drew it, "
     "put there at the end",
     [](const OptionUse& use, O* o) -> std::string {
       o->capture.framesDir = use.value;
       o->headless = true;
       return "";
     }},
    {"--capture-max-seconds", "N", OptionGroup::Capture,
     "end the capture, complete, after N seconds (1 to 86400); without it, a song that "
     "loops or stops before the demo's end is a failure",
     [](const OptionUse& use, O* o) {
       return ReadNumber(use, 1, 86400, "a whole number of seconds, 1 to 86400",
                         &o->capture.maxSeconds);
     }},
    {"--quiet", nullptr, OptionGroup::Capture, "no progress bar and no summary on standard error",
     [](const OptionUse&, O* o) -> std::string {
       o->capture.quiet = true;
       return "";
     }},
};

// The text with {name}, {module} and {library} replaced by the program's name and files.
std::string ForProgram(std::string text, const DemoProgram& program) {
  // The pairs only borrow the program's strings. All three must be non-null, as
  // std::string::replace reads them up to their end.
  const std::pair<const char*, const char*> names[] = {
      {"{name}", program.name},
      {"{module}", program.demo.settings.moduleFile},
      {"{library}", program.demo.settings.libraryFile}};
  for (const auto& [placeholder, name] : names) {
    // The search starts again from the front after each replacement, so a name must not contain
    // its own placeholder or the loop would not end. Text put in by an earlier pair is searched
    // for the later placeholders too.
    for (size_t at; (at = text.find(placeholder)) != std::string::npos;) {
      text.replace(at, std::strlen(placeholder), name);
    }
  }
  return text;
}

// "  name" with the help wrapped beside it, from the column on.
std::string HelpLines(std::string line, const std::string& help) {
  constexpr size_t column = 22, width = 88;
  std::string text;
  // At least two blanks must part the name from its help. "  --offer-modes LIST" has 20 characters
  // and just fits before column 22; "  --screenshot-dir DIR" has 22, so it gets a line of its own
  // and the help starts on the next.
  if (line.size() + 2 > column) {
    text += line + "\n";
    line.clear();
  }
  // From here on a line of exactly column characters is one that holds no word of the help yet;
  // the tests below rely on this.
  line.resize(column, ' ');
  for (size_t start = 0; start < help.size();) {
    // A quoted text, such as a mode's name with its space, stays on one line.
    const size_t quoteEnd = help[start] == '"' ? help.find('"', start + 1) : start;
    // For a quoted text the search for the blank begins at the closing quote, so the blank inside
    // "640x480x16 interlaced" is passed over and punctuation after the quote stays attached. A
    // quote that is never closed is treated as an ordinary word.
    size_t end = help.find(' ', quoteEnd == std::string::npos ? start : quoteEnd);
    if (end == std::string::npos) end = help.size();
    const std::string word = help.substr(start, end - start);
    // The 1 is the blank before the word: after 80 characters a word of 7 still fits the 88, one
    // of 8 wraps. A line without a word is never broken, so a word too long for the width runs
    // over instead of leaving an empty line.
    if (line.size() > column && line.size() + 1 + word.size() > width) {
      text += line + "\n";
      line.assign(column, ' ');
    }
    line += (line.size() > column ? " " : "") + word;
    // Steps over the blank. After the last word this lies beyond the end of the help, which ends
    // the loop.
    start = end + 1;
  }
  // The last line is still unwritten when the loop ends. With an empty help it is the padded name
  // alone.
  return text + line + "\n";
}

// The options of one group, each as "  --name ARG" with its help beside it.
std::string OptionLines(OptionGroup group, const DemoProgram& program) {
  std::string text;
  for (const OptionEntry& entry : optionTable) {
    if (entry.group != group) continue;
    std::string line = std::string("  ") + entry.name;
    if (entry.argument != nullptr) line += std::string(" ") + entry.argument;
    // The placeholders are replaced before the wrapping, so that lines are measured with the real
    // names and not with {library} or {name}.
    text += HelpLines(line, ForProgram(entry.help, program));
  }
  return text;
}

// The viewer's keys and mouse actions, from the table the demo window's list shows.
std::string KeyLines() {
  std::string text;
  for (size_t k = 0; k < viewerKeyCount; ++k) {
    // The keys' texts are wrapped as they stand in the table; a placeholder in one would be
    // replaced only afterwards, by UsageText.
    text += HelpLines(std::string("  ") + viewerKeys[k].keys, viewerKeys[k].does);
  }
  return text;
}

}  // namespace

const std::vector<OptionEntry>& OptionTable() {
  return optionTable;
}

std::string AbsoluteName(const std::string& name) {
  std::error_code error;
  // Only the name is worked on; the file need not exist. The result depends on the working
  // directory at the time of the call, so a relative name must come through here before that
  // directory changes.
  const std::filesystem::path full = std::filesystem::absolute(Utf8Path(name), error);
  return error ? name : full.string();
}

// --help's text, with the placeholders of ForProgram.
static std::string UsageTemplate(const DemoProgram& program) {
  // The options and keys come from their tables, but the paragraphs between them are fixed text,
  // broken into lines by hand. The exit statuses in particular are repeated here in words: a
  // change to the status in BadOption needs the same change below.
  return std::string("Usage: ") + program.name +
         " [OPTION]...\n"
         "Plays the demo. Without options it opens the configuration window first.\n"
         "\n" +
         OptionLines(OptionGroup::Run, program) +
         "\n"
         "Keys in the configuration window: Tab and Shift+Tab move between the controls, Space\n"
         "presses the one with the focus, Enter presses GO! (or the focused button); in an open\n"
         "list the arrow keys and Enter choose, Escape closes it.\n"
         "\n"
         "Keys and the mouse while the demo runs (F1 shows them over the picture):\n" +
         KeyLines() +
         "\n"
         "Remembered choices: a run with windows that ends well keeps the display mode, Use MMX,\n"
         "the sound setup, the scaling, the filter, the window's size and full screen in\n" +
         ConfigFilePlace() +
         " and offers them\n"
         "again at the next start; options given on the command line come first.\n"
         "\n"
         "Capture: the demo runs headless on a virtual clock, every tick (33 ms) drawn, the sound\n"
         "rendered with it; from --position N when given. Any of these options starts one.\n" +
         OptionLines(OptionGroup::Capture, program) +
         "\n"
         "Exit status: 0 after the demo ran to its end or was ended by Escape or a window's\n"
         "close box, 1 when it could not start, 2 for a bad option. A capture ends with 0 when\n"
         "everything it writes is complete, 1 otherwise, leaving nothing half-done behind.\n";
}

std::string UsageText(const DemoProgram& program) {
  // The options' help has been through ForProgram already, in OptionLines; this pass catches
  // placeholders in the other pieces.
  return ForProgram(UsageTemplate(program), program);
}

void BadOption(const DemoProgram& program, const std::string& text) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", program.name, text.c_str(), program.name);
  // ParseOptions counts on this call not returning: it uses the table entry and the value right
  // after its checks, with no other way out.
  std::exit(2);
}

ProgramOptions ParseOptions(int argc, char** argv, const DemoProgram& program,
                            ProgramOptions options) {
  // Options are applied from left to right over the caller's start, so when one with a value is
  // repeated the last counts: --position 3 --position 7 starts at 7. Rules about combinations wait
  // until after the loop, so they hold in whatever order the options come.
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const OptionEntry* entry = nullptr;
    for (const OptionEntry& candidate : optionTable) {
      // The whole argument must equal the name, so neither a shortened name nor the form
      // --data=DIR is known. The names in the table must differ, since the last match would win.
      if (name == candidate.name) entry = &candidate;
    }
    if (entry == nullptr) BadOption(program, "unknown option '" + name + "'");
    OptionUse use{entry->name, "", program};
    if (entry->argument != nullptr) {
      if (i + 1 >= argc) BadOption(program, name + " needs a value");
      // The next argument is the value whatever it looks like: in "--data --loop" the folder is
      // called --loop, and no loop is asked for.
      use.value = argv[++i];
      // An empty value names nothing: a file or folder of no name, no mode, no number.
      if (use.value.empty()) BadOption(program, name + " needs a value, not an empty one");
    }
    const std::string error = entry->apply(use, &options);
    if (!error.empty()) BadOption(program, error);
  }
  // Frames alone are a capture too: every tick, all of them kept or none.
  options.capturing = !options.capture.videoFile.empty() || !options.capture.hashesFile.empty() ||
                      !options.capture.wavFile.empty() || !options.capture.framesDir.empty();
  if (options.capturing && options.driver.loop) {
    BadOption(program, "a capture has an end: no --loop");
  }
  const CaptureOptions& video = options.capture;
  // Zero stands for a scale or rate that was not given, and the preset counts as given when it
  // differs from the default. These settings shape the video only, so --wav or --hashes alone does
  // not satisfy them.
  if ((video.scale != 0 || video.lossless || video.fps != 0 || video.crop ||
       video.preset != CaptureOptions().preset) &&
      video.videoFile.empty()) {
    BadOption(program,
              "--capture-scale, --capture-lossless, --capture-preset, --capture-fps and "
              "--capture-crop go with "
              "--capture FILE");
  }
  // Unlike the video's settings, a time limit suits every kind of capture, so it is tested against
  // capturing and not against the video's file name.
  if (options.capture.maxSeconds != 0 && !options.capturing) {
    BadOption(program, "--capture-max-seconds goes with --capture, --hashes, --wav or --frames");
  }
  if (!options.capture.drawCostsFile.empty() && !options.capturing) {
    BadOption(program, "--draw-costs goes with --capture, --hashes, --wav or --frames");
  }
  std::string error;
  // This comes last, once the options are known to belong together; its reason is reported like
  // those of the handlers.
  if (!CheckCaptureOptions(options.capture, &error)) BadOption(program, error);
  return options;
}

}  // namespace orvik
