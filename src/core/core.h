// Framework core: the driver's sequence, the configuration window model, start-up with
// the loading log, the viewer's choices and keys, and the demo window's messages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/base.h"
#include "platform/platform.h"
#include "platform/view_geometry.h"

namespace orvik {

struct DataLibrary;

// The driver's values: format 1, mode 7, not interlaced, "vey.xm", "vey.dat", looping.
DemoSettings DriverSettings();

extern char DemoTitle[256];       // caption of the configuration window
extern DataLibrary* demoLibrary;  // the demo's open data library, read by the part loaders

// What the command line adds to the driver, passed from RunDemo to FrameworkInit and the
// configuration window; the defaults change nothing.
// An entry of the demo's library that a loader reads, with the data bytes it reads.
struct LibraryNeed {
  const char* name;
  uint32_t bytes;
};

struct DriverOptions {
  std::string modeText;        // preselect the mode list entry of exactly this text
  bool pressGo = false;        // "GO!" at once, without waiting for the viewer
  int32_t startPosition = -1;  // start the music at this song position
  bool captureSound = false;   // the kit renders only when asked to (SoundOptionCapture)
  bool useMmx = false;         // "Use MMX" ticked from the start, where the processor has it
  std::optional<AudioSetup> soundSetup = std::nullopt;  // the sound setup of an earlier run
  bool loop = false;  // after the last part the demo plays again, until Escape
  // Added to the start-up message when the module or the library is not there: where they
  // were looked for, and how to give or make them.
  std::string missingFileNote = "";
  // The library's entries that the loaders read: any that it cannot give whole is named at
  // start, in the log and on standard error, and the demo plays with what it could read.
  std::vector<LibraryNeed> libraryNeeds = {};
};

// ---- The configuration window (the first half of FrameworkInit) ----

extern ConfigView configView;  // what the host draws: caption, mode list, "Use MMX", log

// One display mode reported by the driver: adds its text (and the interlaced variant
// of a 640-wide mode) to the list when the work frame can be shown in it. Returns 1.
int32_t ModeListCallback(const DisplayMode& mode, ConfigView* list);
// Adds an entry in sorted place (letter case ignored), after any equal entries.
void ModeListAdd(ConfigView* list, const std::string& text);
// Selects the first entry beginning with prefix (letter case ignored), searching from
// the entry after start to the end, then from the top up to start. Returns its index,
// or -1 with the selection unchanged.
int32_t ModeListSelectString(ConfigView* list, int32_t start, const char* prefix);
// Selects the first entry, then the entry for outputMode and interlaced, if listed.
void PreselectMode(ConfigView* list, uint32_t outputMode, int32_t interlaced);
// Handles one message of the configuration window.
void ConfigWindowProc(const HostMessage& message);
// The first half of FrameworkInit after the settings are kept: the window with its mode
// list and banners until "GO!", then the chosen entry read back into the settings.
void ConfigWindowRun(const DriverOptions& options);

// ---- Framework start-up, loading log and end ----

// Shows the configuration window until "GO!", then starts the sound, loads the module
// and opens the library, logging each step. Every failure ends the process.
void FrameworkInit(DemoSettings demoSettings, const DriverOptions& options);
// Appends one entry to the log, newlines removed, at most 255 characters, and shows it.
void LogLine(const char* text);
// Starts the sound kit's background playback and logs "Done...".
void LoadingDone();
// The normal end: frees the frames, closes the library, stops and closes the sound kit.
void Shutdown();

// ---- The viewer's choices, kept between runs ----

struct WindowSize {
  uint32_t width, height;  // logical pixels
};

// What the choices file (veyrun.conf) holds: each choice only where the file has it.
struct RememberedChoices {
  std::optional<std::string> mode;  // a mode list entry, such as "640x480x16 interlaced"
  std::optional<bool> useMmx;
  std::optional<std::string> soundDevice;  // as the sound setup lists it
  std::optional<uint32_t> soundRate;       // frames per second, 8000..192000
  std::optional<bool> soundStereo;
  std::optional<uint32_t> soundBufferMs;      // 5..1000
  std::optional<int32_t> soundInterpolation;  // filter taps: 1, 2, 4 or 8
  std::optional<ScaleMode> scale;
  std::optional<Filter> filter;
  std::optional<bool> fullscreen;
  std::optional<WindowSize> windowSize;  // of the demo's window when not full screen
};

// True for the text of a mode list entry of the classic modes ("320x240x32",
// "640x480x16 interlaced").
bool IsModeText(const std::string& text);
// Reads "name = value" lines ('#' begins a comment; unknown names, of a later version, are
// passed over, and so is a UTF-8 byte-order mark at the start). Every good line is used;
// each bad one is left out, and said in problems as "line N: why".
void ParseChoices(const std::string& text, RememberedChoices* choices,
                  std::vector<std::string>* problems);
// The text of a new file with these choices.
std::string FormatChoices(const RememberedChoices& choices);
// The file's text `old` with these choices: its comments, blank lines and unknown names
// kept where they stand, each known name's line given the new value (or left out, with a
// bad line, when there is none), and the choices not yet there added at the end.
std::string UpdateChoicesText(const std::string& old, const RememberedChoices& choices);
// A missing file holds no choices. False with why for one that cannot be read, is larger
// than 64 KiB or is not a regular file (a pipe is never waited on); choices are then
// empty. The bad lines of a file that is read are in problems.
bool ReadChoicesFile(const std::string& path, RememberedChoices* choices,
                     std::vector<std::string>* problems, std::string* error);
// The driver's part of the choices into its options: the mode, "Use MMX", the sound setup.
void ApplyChoices(const RememberedChoices& choices, DriverOptions* options);
// The driver's part of this run's choices as they stand: the mode list's entry, "Use
// MMX", the sound setup.
void GatherChoices(RememberedChoices* choices);
// Writes the file whole or not at all (a temporary file beside it, renamed over it),
// through a symbolic link to its file, keeping its permissions and what UpdateChoicesText
// keeps; makes its folder when needed. A file that cannot be read is left as it is. False
// with why.
bool WriteChoicesFile(const std::string& path, const RememberedChoices& choices,
                      std::string* error);

// ---- The driver ----

// One part of the demo: its loader, run during start-up, its beginning, each time it starts
// to play, and the two steps that RunPart takes on every tick of the frame clock until the
// song reaches endPosition. Its stretch of the song starts where the one before it ends.
struct PartSlot {
  void (*load)();
  void (*begin)();  // puts the part's record back as its loader left it
  void (*tick)(uint32_t position, uint32_t row);       // every tick, drawn or not; may be null
  uint32_t* (*draw)(uint32_t position, uint32_t row);  // a drawn tick: the frame to present
  uint32_t endPosition;                                // the first song position of the next part
};

// What one demo hands the driver: the configuration window's caption, its settings record
// (formats, its module and library files, looping) and its parts in playing order.
struct Demo {
  const char* title;  // copied into DemoTitle, at most 255 characters
  DemoSettings settings;
  std::span<const PartSlot> parts;  // at least one
};

// Plays one part from the frame clock's reset until the song reaches its end position:
// on every tick the song's position and row, then the tick; on a drawn tick the frame.
// A seek forward moves the song on under it; one back ends it at once, returning true.
bool RunPart(const PartSlot& part);
// The part whose stretch of the song holds the position; the count of parts past the last one.
int32_t PartAt(std::span<const PartSlot> parts, uint32_t position);
// The first song position of a part; for the count of parts, the end of the last one.
uint32_t PartStart(std::span<const PartSlot> parts, int32_t part);
// The parts in order, each from its beginning; after a seek back the sequence goes on at
// the part that owns the new position, and looping, the end goes back to the start.
void PlayParts(std::span<const PartSlot> parts, bool loop);
// Where the parts stand.
struct PlayState {
  int32_t part = -1;                // the index of the part whose runner runs, -1 outside them
  int32_t seekTarget = -1;          // the song position a seek key asked for, -1 while none waits
  bool loop = false;                // the end goes back to the start; L turns it on and off
  std::span<const PartSlot> parts;  // what PlayParts plays, empty outside it
};
extern PlayState playState;
// How long each drawn tick of the parts took (its tick and its draw, in seconds), by song
// position, kept while `on` is set: what a capture's --draw-costs reports.
struct DrawTimes {
  bool on = false;
  std::vector<std::vector<double>> seconds;  // by song position
  std::vector<int32_t> part;                 // by song position: the part that drew it, 1 on
};
extern DrawTimes drawTimes;

// ---- The demo window's messages and the viewer's controls while the parts play ----

// The demo window's messages waiting at a frame pump call (the frame clock's
// windowMessages): each goes to DemoWindowProc, and an Escape among them runs AbortDemo.
void DemoWindowMessages();
// Handles one message of the demo window: Escape requests the abort, a close ends the
// process at once with status 0, the viewer's keys go to ViewerKey, any other is ignored.
void DemoWindowProc(const HostMessage& message);
// Escape: fades the music out, restores the desktop, releases everything, shows
// "Demonstration aborted, darn it..." and ends the process with status 0.
[[noreturn]] void AbortDemo();

// A key of the demo window beyond Escape and the close box: Space holds the music and the
// frame clock until it is pressed again, a seek key or a click on the timeline sets
// playState.seekTarget for the driver, + and - step the music's volume, M mutes it and L
// turns looping on and off; each shows a note.
void ViewerKey(const HostMessage& key);
// The music's level as the viewer set it: 0..64, 0 while muted.
int32_t ViewerVolume();
// Once the music and the frame clock run: the mode, the sound output and the song's
// times for the information and the timeline.
void ViewerStart(std::span<const PartSlot> parts);
// On every tick, after the frame pump: the overlay's figures, drawn or skipped counted.
void ViewerTick(uint32_t position, uint32_t row, int32_t drawn);

// The whole run, from the configuration window to the end of the last part: returns the
// exit status of a complete run, 0. The other ends of the run end the process themselves:
// 0 when the viewer ends it, 1 when it cannot start.
int32_t RunDemo(const Demo& demo, const DriverOptions& options);

}  // namespace orvik
