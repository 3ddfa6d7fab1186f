/*
 * Builds the list of display modes the work frame can be shown in and runs the configuration
 * window until the viewer starts the demo. ConfigWindowRun filters the driver's modes into
 * configView, preselects an entry, then feeds host messages to ConfigWindowProc until goPressed is
 * set. The window handler and the list functions share state through configView; the chosen entry
 * is turned back into settings only at the end, by StoreChoice.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/program.h"

namespace orvik {

ConfigView configView;

namespace {

int32_t goPressed = 0;  // 1 once "GO!" is clicked

// Orders by the first differing character after lowering; when one text begins the other, the
// shorter comes first, so "640x480x16" sorts before "640x480x16 interlaced".
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.size() >= n && CompareNoCase(text.substr(0, n), prefix) == 0;
}

bool Is(const DisplayMode& mode, uint32_t width, uint32_t height) {
  return mode.width == width && mode.height == height;
}

// The entry the viewer chose, read back as the mode's text.
void StoreChoice() {
  // With an empty list selected is -1, and the settings stay as they were.
  if (configView.selected < 0 || configView.selected >= int32_t(configView.modes.size())) return;
  char text[1024];
  std::snprintf(text, sizeof text, "%s", configView.modes[configView.selected].c_str());
  ModeFromText(text);
}

// --mode: the entry of exactly that text, if the driver offers the mode.
void SelectExactText(const std::string& text) {
  // Letter case counts here, unlike in the prefix search, and a text not found leaves the
  // preselected entry in place.
  const auto found = std::find(configView.modes.begin(), configView.modes.end(), text);
  if (found == configView.modes.end()) {
    std::fprintf(stderr, "%s: the display does not offer the mode %s\n", ProgramName(),
                 text.c_str());
    return;
  }
  configView.selected = int32_t(found - configView.modes.begin());
}

}  // namespace

void ModeListAdd(ConfigView* list, const std::string& text) {
  // The binary search relies on the list being sorted already, so entries should only come in
  // through this function.
  const auto place = std::upper_bound(
      list->modes.begin(), list->modes.end(), text,
      [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  const int32_t index = int32_t(place - list->modes.begin());
  list->modes.insert(place, text);
  // An insertion at or before the selected entry moves it down one, so the selection follows its
  // text; -1 stays -1.
  if (list->selected >= index) ++list->selected;
}

int32_t ModeListCallback(const DisplayMode& mode, ConfigView* list) {
  char text[64];
  std::snprintf(text, sizeof text, "%dx%dx%d", int(mode.width), int(mode.height), int(mode.bits));
  // 16-bit modes pass for any work frame, 24 and 32-bit ones only when the frame itself has 32
  // bits.
  const bool bitsPass =
      mode.bits == 16 || ((mode.bits == 24 || mode.bits == 32) && displayFormats.frameBits == 32);
  if (!bitsPass) return 1;
  const bool wide = Is(mode, 640, 400) || Is(mode, 640, 480);
  // A 320-wide frame gets two entries from one 640x480 mode at 16 bits, "640x480x16" and
  // "640x480x16 interlaced"; a 512-wide frame gets only the plain one.
  if (displayFormats.frameWidth == 320) {
    if (Is(mode, 320, 200) || Is(mode, 320, 240) || Is(mode, 512, 384)) ModeListAdd(list, text);
    if (wide) {
      ModeListAdd(list, text);
      ModeListAdd(list, std::string(text) + " interlaced");
    }
  } else if (displayFormats.frameWidth == 512) {
    if (wide || Is(mode, 512, 384)) ModeListAdd(list, text);
  } else if (Is(mode, 512, 384)) {
    ModeListAdd(list, text);
  }
  return 1;
}

int32_t ModeListSelectString(ConfigView* list, int32_t start, const char* prefix) {
  const int32_t count = int32_t(list->modes.size());
  // Steps run from 1 to count, so start itself is tried last: with 4 entries and start 0 the order
  // is 1, 2, 3, 0. An empty list skips the loop, and with it the division by zero.
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t index = (start + step) % count;
    if (StartsWithNoCase(list->modes[index], prefix)) {
      list->selected = index;
      return index;
    }
  }
  return -1;
}

void PreselectMode(ConfigView* list, uint32_t outputMode, int32_t interlaced) {
  list->selected = list->modes.empty() ? -1 : 0;
  // 24 bits first: where both exist the 32-bit mode wins, the 24-bit one is the fallback.
  static const char* const tries[17][2] = {
      {},
      {},
      {"320x200x16"},
      {"320x200x24"},
      {"320x200x24", "320x200x32"},
      {"320x240x16"},
      {"320x240x24"},
      {"320x240x24", "320x240x32"},
      {"512x384x16"},
      {"512x384x24"},
      {"512x384x24", "512x384x32"},
  };
  if (outputMode >= 2 && outputMode <= 10) {
    for (const char* text : tries[outputMode]) {
      // Rows with a single text leave the second pointer null. Each hit replaces the selection, so
      // the last listed text that is found wins.
      if (text != nullptr) ModeListSelectString(list, 0, text);
    }
  } else if (outputMode >= 11 && outputMode <= 16) {
    std::string text = OutputModeText(outputMode);
    if (interlaced != 0) text += " interlaced";
    ModeListSelectString(list, 0, text.c_str());
  }
}

void ConfigWindowProc(const HostMessage& message) {
  switch (message.event) {
    case HostEvent::Close:
      EndProcess(0);
    case HostEvent::GoClicked:
      goPressed = 1;
      break;
    case HostEvent::AudioConfigClicked:
      SoundSetupDialog();
      break;
    case HostEvent::MmxClicked:
      // Without MMX the tick cannot change.
      if (configView.mmxEnabled) configView.mmxTicked = !configView.mmxTicked;
      useMmx = configView.mmxTicked ? 1 : 0;
      break;
    case HostEvent::ModeChosen:
      // The index comes from the host, so one outside the list is ignored.
      if (message.index >= 0 && message.index < int32_t(configView.modes.size())) {
        configView.selected = message.index;
      }
      break;
    default:
      break;
  }
}

void ConfigWindowRun(const DriverOptions& options) {
  SetWorkFormat(settings.workFormat);
  LookUpOutputMode(settings.outputMode);
  SoundStartup();
  if (options.soundSetup) SoundRestoreSetup(*options.soundSetup);
  if (displayDriver == nullptr) {
    ShowMessage("DirectDraw Error!", nullptr, "no display driver");
    EndProcess(1);
  }

  // Starts from an empty list and log, so a second run would not add its modes to the first one's.
  configView = ConfigView{};
  configView.title = DemoTitle;
  configView.mmxEnabled = hasMmx != 0;
  if (options.useMmx && hasMmx != 0) useMmx = 1;
  configView.mmxTicked = useMmx != 0;
  configView.log.push_back("Orvik v1.5 (W32)");
  configView.log.push_back(SoundVersionBanner());
  configView.log.push_back("");
  for (const DisplayMode& mode : displayDriver->EnumModes()) ModeListCallback(mode, &configView);
  PreselectMode(&configView, settings.outputMode, settings.interlaced);
  // Comes after PreselectMode so that an explicitly requested mode overrides the one from the
  // settings.
  if (!options.modeText.empty()) SelectExactText(options.modeText);

  host->ConfigOpen(configView);
  // Set afresh on each run; with pressGo the loop is skipped and the preselected entry is stored
  // without waiting for a message.
  goPressed = options.pressGo ? 1 : 0;
  while (!goPressed) ConfigWindowProc(host->ConfigWait(configView));
  StoreChoice();
}

}  // namespace orvik
