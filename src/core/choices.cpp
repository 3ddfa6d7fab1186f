/*
 * Carries the viewer's choices between runs as "name = value" text. ReadChoicesFile loads the file
 * and ParseChoices takes it line by line through ParseLine into a RememberedChoices, where an
 * unset member means the file did not name it; ApplyChoices then copies the driver's share into
 * DriverOptions. In the other direction GatherChoices picks up the live state from configView,
 * useMmx and the sound setup, and WriteChoicesFile stores what FormatChoices makes of it. A name
 * added to ParseLine needs its counterpart in FormatChoices, or it is lost at the next write.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/core.h"
#include "display/display.h"
#include "music/music.h"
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

// A name for the temporary file beside the target that no other writer picks.
std::string TemporaryName(const std::string& path) {
  // The clock's ticks also vary the bits above those that random_device supplies. The mask below
  // keeps 48 bits, exactly the 12 hex digits of the format, so the suffix takes 18 bytes with its
  // terminator.
  const uint64_t seed = uint64_t(std::random_device{}()) ^
                        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp-%012llx",
                static_cast<unsigned long long>(seed & 0xFFFFFFFFFFFFull));
  return path + suffix;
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

bool ParseChoices(const std::string& text, RememberedChoices* choices, std::string* error) {
  // Filled apart from the caller's record, so that a bad line halfway through leaves *choices as
  // it was.
  RememberedChoices read;
  size_t lineNumber = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; start then becomes text.size() + 1, which ends the loop.
    if (end == text.npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Lines ending in CR LF are accepted. This has to come before the control character check,
    // which would refuse the '\r'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    for (const char c : line) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed and UTF-8
      // device names would be refused.
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return fail("not a line of text");
    }
    line = Trim(line);
    // '#' begins a comment only at the start of a line; later on it belongs to the value, as in
    // "sound-device = Card #2".
    if (line.empty() || line[0] == '#') continue;
    // The first '=' divides the line, so a value may contain more of them.
    const size_t equals = line.find('=');
    if (equals == line.npos) return fail("no '=' between a name and its value");
    std::string why;
    if (!ParseLine(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), &read, &why)) {
      return fail(why);
    }
  }
  *choices = read;
  return true;
}

// Writes a line for each choice that is set, in the spelling ParseLine reads. An empty record
// gives the two comment lines alone, which read back as no choices.
std::string FormatChoices(const RememberedChoices& c) {
  std::string text =
      "# The choices veyrun offers again at its next start, written when the demo ends.\n"
      "# veyrun --no-config neither reads nor writes this file.\n";
  auto line = [&](const char* name, const std::string& value) {
    text += std::string(name) + " = " + value + "\n";
  };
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
  return text;
}

bool ReadChoicesFile(const std::string& path, RememberedChoices* choices, std::string* error) {
  *choices = RememberedChoices{};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (errno == ENOENT) return true;  // nothing chosen yet
    *error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  // One byte more than the limit is asked for, so that size tells the cases apart: 65536 bytes are
  // accepted, 65537 mean the file is too large.
  std::string text(MaxFileBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  const bool failed = std::ferror(file) != 0;
  // Kept before fclose, which may change errno.
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    *error = std::string("cannot read: ") + std::strerror(readError);
    return false;
  }
  if (text.size() > MaxFileBytes) {
    *error = "larger than " + std::to_string(MaxFileBytes / 1024) + " KiB";
    return false;
  }
  return ParseChoices(text, choices, error);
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
  // The error code decides, not the returned bool, which is also false when the folder already
  // exists.
  std::error_code made;
  std::filesystem::create_directories(Utf8Path(path).parent_path(), made);
  if (made) {
    *error = "cannot make its folder: " + made.message();
    return false;
  }
  // Written beside it and renamed over it: a reader sees the old file or the new one whole.
  const std::string temporary = TemporaryName(path);
  std::FILE* file = OpenNewFile(temporary);
  if (file == nullptr) {
    *error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = FormatChoices(choices);
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int writeError = errno;
  // Buffered bytes may reach the disk only at fclose, so a failure there counts as a failed write.
  // An earlier fwrite error keeps its own errno for the message.
  if (std::fclose(file) != 0 && written) {
    written = false;
    writeError = errno;
  }
  std::error_code renamed;
  // Only a completely written and closed file replaces the old one; until then the target is
  // untouched.
  if (written) std::filesystem::rename(Utf8Path(temporary), Utf8Path(path), renamed);
  if (!written || renamed) {
    *error = written ? "cannot replace it: " + renamed.message()
                     : "cannot write " + temporary + ": " + std::strerror(writeError);
    // Both failures, of the write and of the rename, leave the temporary file behind, so it is
    // removed here.
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace orvik
