#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "data/data.h"
#include "data/output_file.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/host_files.h"
#include "platform/program.h"

namespace orvik {

namespace {

constexpr size_t MaxFileBytes = 64 * 1024;  // far more than the choices take
// Counted in bytes, so a name with multi-byte characters reaches the limit sooner.
constexpr size_t MaxDeviceName = 255;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Text of blanks alone ends here; substr would throw if it were given npos as its start.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseYesNo(const std::string& text, bool* value) {
  if (text != "yes" && text != "no") return false;
  *value = text == "yes";
  return true;
}

// Decimal digits only, from low to high.
bool ParseNumber(const std::string& text, uint32_t low, uint32_t high, uint32_t* value) {
  // Nine digits at most reach 999999999, which fits 32 bits and keeps stoul from throwing. The
  // digit test also turns away the signs and leading blanks that stoul itself would accept.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos) {
    return false;
  }
  *value = uint32_t(std::stoul(text));
  // The number is stored even when it is out of range, so callers parse into a scratch variable
  // and copy it only on success.
  return *value >= low && *value <= high;
}

bool ParseSize(const std::string& text, WindowSize* size) {
  const size_t x = text.find('x');
  // The split is at the first 'x': "640x480" gives 640 and 480, while "640x480x16" leaves
  // "480x16", which ParseNumber refuses. On failure the width may already be set.
  return x != text.npos && ParseNumber(text.substr(0, x), 1, 16384, &size->width) &&
         ParseNumber(text.substr(x + 1), 1, 16384, &size->height);
}

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

// One "name = value" line into the choices; false with why for a value that is not one.
// Other names are passed over: a later version may know more.
bool ParseLine(const std::string& name, const std::string& value, RememberedChoices* c,
               std::string* why) {
  bool flag = false;
  uint32_t number = 0;
  auto bad = [&](const char* expected) {
    *why = name + " '" + value + "': " + expected;
    return false;
  };
  if (name == "mode") {
    // Only the form is checked here. Whether the display offers the mode is found out later, when
    // the configuration window looks for the text in its list.
    if (!IsModeText(value)) return bad("not a display mode such as 640x480x16 interlaced");
    c->mode = value;
  } else if (name == "use-mmx") {
    if (!ParseYesNo(value, &flag)) return bad("yes or no");
    c->useMmx = flag;
  } else if (name == "sound-device") {
    if (value.empty() || value.size() > MaxDeviceName) return bad("a device name");
    c->soundDevice = value;
  } else if (name == "sound-rate") {
    if (!ParseNumber(value, 8000, 192000, &number)) return bad("8000 to 192000");
    c->soundRate = number;
  } else if (name == "sound-stereo") {
    if (!ParseYesNo(value, &flag)) return bad("yes or no");
    c->soundStereo = flag;
  } else if (name == "sound-buffer-ms") {
    if (!ParseNumber(value, 5, 1000, &number)) return bad("5 to 1000");
    c->soundBufferMs = number;
  } else if (name == "sound-interpolation") {
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 8 & 7 is 0, but 6
    // & 5 is 4 and is refused. The range check comes first because 0 would pass the bit test.
    if (!ParseNumber(value, 1, 8, &number) || (number & (number - 1)) != 0) {
      return bad("1, 2, 4 or 8");
    }
    c->soundInterpolation = int32_t(number);
  } else if (name == "scale") {
    ScaleMode scale;
    if (!ParseScaleMode(value.c_str(), &scale))
      return bad("fit, integer, integer-height or stretch");
    c->scale = scale;
  } else if (name == "filter") {
    Filter filter;
    if (!ParseFilter(value.c_str(), &filter)) return bad("nearest, sharp-bilinear or linear");
    c->filter = filter;
  } else if (name == "fullscreen") {
    if (!ParseYesNo(value, &flag)) return bad("yes or no");
    c->fullscreen = flag;
  } else if (name == "window-size") {
    WindowSize size;
    if (!ParseSize(value, &size)) return bad("WIDTHxHEIGHT, each 1 to 16384");
    c->windowSize = size;
  }
  // Unknown names arrive here with nothing stored. A name that is given twice keeps its last
  // value.
  return true;
}

// A UTF-8 byte-order mark, as some editors begin a text file with.
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// One line of the file as the reader sees it: its text as it stands (without the line
// end), and for a setting its name and value; why says what makes it bad.
struct ChoicesLine {
  std::string text;
  std::string name, value;  // empty for a comment or a blank line
  std::string why;          // empty for a good line
};

// The file's lines; the mark before the first is not part of it.
std::vector<ChoicesLine> SplitChoices(const std::string& text) {
  std::vector<ChoicesLine> lines;
  size_t start = text.compare(0, 3, ByteOrderMark) == 0 ? 3 : 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == text.npos) end = text.size();
    ChoicesLine line;
    line.text = text.substr(start, end - start);
    start = end + 1;
    std::string bare = line.text;
    if (!bare.empty() && bare.back() == '\r') bare.pop_back();
    for (const char c : bare) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') line.why = "not a line of text";
    }
    bare = Trim(bare);
    if (line.why.empty() && !bare.empty() && bare[0] != '#') {
      const size_t equals = bare.find('=');
      if (equals == bare.npos) {
        line.why = "no '=' between a name and its value";
      } else {
        line.name = Trim(bare.substr(0, equals));
        line.value = Trim(bare.substr(equals + 1));
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Reads the file's text, at most MaxFileBytes of it, and only from a regular file. A missing
// file has none. False with why.
bool ReadChoicesText(const std::string& path, std::string* text, std::string* error) {
  text->clear();
  std::string why;
  std::FILE* file = OpenRegularFile(path, "rb", &why);
  if (file == nullptr) {
    if (errno == ENOENT) return true;  // nothing chosen yet
    *error = "cannot open: " + why;
    return false;
  }
  text->resize(MaxFileBytes + 1);
  text->resize(std::fread(text->data(), 1, text->size(), file));
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    *error = std::string("cannot read: ") + std::strerror(readError);
    return false;
  }
  if (text->size() > MaxFileBytes) {
    *error = "larger than " + std::to_string(MaxFileBytes / 1024) + " KiB";
    return false;
  }
  return true;
}

}  // namespace

bool IsModeText(const std::string& text) {
  for (uint32_t mode = 2; mode <= 16; ++mode) {
    const std::string plain = OutputModeText(mode);
    // The match is exact, letter case included, and only modes 11 to 16 have an interlaced form.
    if (text == plain || (mode >= 11 && text == plain + " interlaced")) return true;
  }
  return false;
}

void ParseChoices(const std::string& text, RememberedChoices* choices,
                  std::vector<std::string>* problems) {
  *choices = RememberedChoices{};
  problems->clear();
  const std::vector<ChoicesLine> lines = SplitChoices(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string why = lines[i].why;
    if (why.empty() && !lines[i].name.empty())
      ParseLine(lines[i].name, lines[i].value, choices, &why);
    if (!why.empty()) problems->push_back("line " + std::to_string(i + 1) + ": " + why);
  }
}

namespace {

// The "name = value" lines of the choices that are set, in the file's order.
std::vector<std::pair<std::string, std::string>> ChoiceLines(const RememberedChoices& c) {
  std::vector<std::pair<std::string, std::string>> lines;
  auto line = [&](const char* name, const std::string& value) { lines.emplace_back(name, value); };
  if (c.mode) line("mode", *c.mode);
  if (c.useMmx) line("use-mmx", YesNo(*c.useMmx));
  if (c.soundDevice) line("sound-device", *c.soundDevice);
  if (c.soundRate) line("sound-rate", std::to_string(*c.soundRate));
  if (c.soundStereo) line("sound-stereo", YesNo(*c.soundStereo));
  if (c.soundBufferMs) line("sound-buffer-ms", std::to_string(*c.soundBufferMs));
  if (c.soundInterpolation) line("sound-interpolation", std::to_string(*c.soundInterpolation));
  if (c.scale) line("scale", ScaleModeName(*c.scale));
  if (c.filter) line("filter", FilterName(*c.filter));
  if (c.fullscreen) line("fullscreen", YesNo(*c.fullscreen));
  if (c.windowSize) {
    line("window-size",
         std::to_string(c.windowSize->width) + "x" + std::to_string(c.windowSize->height));
  }
  return lines;
}

bool IsKnownName(const std::string& name) {
  static const char* const known[] = {
      "mode",         "use-mmx",         "sound-device",        "sound-rate",
      "sound-stereo", "sound-buffer-ms", "sound-interpolation", "scale",
      "filter",       "fullscreen",      "window-size"};
  return std::find(std::begin(known), std::end(known), name) != std::end(known);
}

}  // namespace

std::string FormatChoices(const RememberedChoices& c) {
  std::string text =
      "# The choices veyrun offers again at its next start, written when the demo ends.\n"
      "# veyrun --no-config neither reads nor writes this file.\n";
  for (const auto& [name, value] : ChoiceLines(c)) text += name + " = " + value + "\n";
  return text;
}

std::string UpdateChoicesText(const std::string& old, const RememberedChoices& c) {
  if (old.empty()) return FormatChoices(c);
  const std::vector<std::pair<std::string, std::string>> fresh = ChoiceLines(c);
  std::vector<bool> written(fresh.size(), false);
  const bool crlf = old.find("\r\n") != old.npos;
  const char* end = crlf ? "\r\n" : "\n";
  std::string text = old.compare(0, 3, ByteOrderMark) == 0 ? ByteOrderMark : "";
  for (const ChoicesLine& line : SplitChoices(old)) {
    if (!line.why.empty()) continue;  // a bad line goes
    if (line.name.empty() || !IsKnownName(line.name)) {
      text += line.text + "\n";  // its own line end kept, a carriage return with it
      continue;
    }
    // A known name takes its new value where it stands, once; without one it goes.
    for (size_t i = 0; i < fresh.size(); ++i) {
      if (fresh[i].first == line.name && !written[i]) {
        text += fresh[i].first + " = " + fresh[i].second + end;
        written[i] = true;
      }
    }
  }
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (!written[i]) text += fresh[i].first + " = " + fresh[i].second + end;
  }
  // A kept line that begins with a mark, now first, would lose its mark to the reader.
  if (text.compare(0, 3, ByteOrderMark) == 0 && old.compare(0, 3, ByteOrderMark) != 0)
    text.insert(0, ByteOrderMark);
  return text;
}

bool ReadChoicesFile(const std::string& path, RememberedChoices* choices,
                     std::vector<std::string>* problems, std::string* error) {
  *choices = RememberedChoices{};
  problems->clear();
  std::string text;
  if (!ReadChoicesText(path, &text, error)) return false;
  ParseChoices(text, choices, problems);
  return true;
}

// Each set choice overwrites what options held, so a value that is to win over the file must be
// put in afterwards.
void ApplyChoices(const RememberedChoices& c, DriverOptions* options) {
  if (c.mode) options->modeText = *c.mode;
  if (c.useMmx) options->useMmx = *c.useMmx;
  // One sound choice is enough to produce a whole AudioSetup; fields without a choice keep that
  // type's defaults. With none, soundSetup stays as it was and the window restores no setup.
  if (c.soundDevice || c.soundRate || c.soundStereo || c.soundBufferMs || c.soundInterpolation) {
    AudioSetup sound;
    if (c.soundDevice) sound.devices = {*c.soundDevice};
    sound.rate = c.soundRate.value_or(sound.rate);
    sound.stereo = c.soundStereo.value_or(sound.stereo);
    sound.bufferMs = c.soundBufferMs.value_or(sound.bufferMs);
    sound.interpolation = c.soundInterpolation.value_or(sound.interpolation);
    options->soundSetup = sound;
  }
}

void GatherChoices(RememberedChoices* c) {
  // With nothing selected, the mode already in c is kept. The display choices (scale, filter,
  // fullscreen and window size) are not touched here either.
  if (configView.selected >= 0 && size_t(configView.selected) < configView.modes.size()) {
    c->mode = configView.modes[configView.selected];
  }
  c->useMmx = useMmx != 0;
  const AudioSetup& sound = SoundSetup();
  c->soundDevice = SoundChosenDevice();
  c->soundRate = sound.rate;
  c->soundStereo = sound.stereo;
  c->soundBufferMs = sound.bufferMs;
  c->soundInterpolation = sound.interpolation;
}

bool WriteChoicesFile(const std::string& path, const RememberedChoices& choices,
                      std::string* error) {
  std::string old;
  if (!ReadChoicesText(path, &old, error)) {
    *error = "its old text " + *error + "; it is left as it is";
    return false;
  }
  std::error_code made;
  std::filesystem::create_directories(Utf8Path(path).parent_path(), made);
  if (made) {
    *error = "cannot make its folder: " + made.message();
    return false;
  }
  // Written beside its file (a link's target) and renamed over it, keeping its permissions:
  // a reader sees the old file or the new one whole.
  OutputFile out;
  if (!OutputFileOpen(&out, path, LinkTarget::Follow) || out.intoSpecial) {
    *error = out.intoSpecial ? "not a regular file" : DataError();
    OutputFileDiscard(&out);
    return false;
  }
  const std::string text = UpdateChoicesText(old, choices);
  const bool written = std::fwrite(text.data(), 1, text.size(), out.stream) == text.size();
  if (!OutputFileFinish(&out, written)) {
    *error = written ? DataError() : std::string("cannot write it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace orvik
