// The platform layer: everything that stands in for the host's windows, display
// driver, sound device and clock. This header is portable; only the backends in this
// folder include system headers, and only those in sdl/ SDL or ImGui. The framework
// reaches the host only through the objects below, which main() installs before the
// driver runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// ---- Display driver (emulated full-screen modes) ----

struct DisplayMode {
  uint32_t width, height, bits;
};

// The primary surface as the driver describes it. base is set by a successful Lock.
struct SurfaceDesc {
  uint8_t* base;
  uint32_t width, height, bits;
  uint32_t pitch;      // bytes from one line to the next; may exceed width x bytes per pixel
  uint32_t greenMask;  // 0x07E0 (565) or 0x03E0 (555) in 16-bit modes
};

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;
  virtual std::vector<DisplayMode> EnumModes() = 0;   // the modes it offers, in its own order
  virtual bool SetMode(const DisplayMode& mode) = 0;  // false: the mode is refused
  virtual bool CreatePrimary(SurfaceDesc* desc) = 0;  // black after the mode switch
  virtual void WaitVerticalBlank() = 0;
  virtual bool Lock(SurfaceDesc* desc) = 0;  // may fail; then nothing is written
  virtual void Unlock() = 0;                 // the screen is shown (or handed to a sink)
  virtual void Restore() = 0;                // back to the desktop
};

// ---- Sound output device ----

// Fills frames of interleaved stereo 16-bit samples; called on the device's thread.
using AudioRender = void (*)(void* user, int16_t* stereo, uint32_t frames);

struct AudioFormat {
  uint32_t rate;          // frames per second
  uint32_t periodFrames;  // frames per device callback
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual std::vector<std::string> DeviceNames() = 0;
  // Opens the named device (empty: the default), paused. False when none can be opened.
  virtual bool Open(const std::string& device, const AudioFormat& wanted, AudioRender render,
                    void* user, AudioFormat* got) = 0;
  virtual void Resume() = 0;
  virtual void Pause() = 0;
  virtual void Close() = 0;
  virtual void Lock() = 0;  // keeps the render callback out while held
  virtual void Unlock() = 0;
  // Frames that the output holds after a period was handed over, beyond that period: 0
  // where the period is all. It may change once the output plays.
  virtual uint32_t Latency() { return 0; }
};

// ---- The high-resolution counter ----

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t Frequency() = 0;  // counts per second, non-zero
  virtual uint64_t Counter() = 0;
  // A waiter has nothing to do for about this many counts: a real clock may sleep for
  // part of it, a virtual one moves on by it. Waiters still read Counter() to finish.
  virtual void Idle(uint64_t counts) { (void)counts; }
};

// ---- Windows and messages ----

// What the configuration window shows. The core keeps it; the backend only draws it.
struct ConfigView {
  std::string title;               // the caption, DemoTitle
  std::vector<std::string> modes;  // the mode list, kept sorted, duplicates allowed
  int32_t selected = -1;           // index into modes, -1 when nothing is selected
  bool mmxEnabled = false;         // "Use MMX" is greyed out when false
  bool mmxTicked = false;
  std::vector<std::string> log;  // the log list box, one entry per line
};

// The sound kit's setup dialog ("Audio Config"): the choices apply at the next initialise.
struct AudioSetup {
  std::vector<std::string> devices;  // the output devices, then "No sound"
  int32_t device = 0;                // index into devices
  uint32_t rate = 44100;             // mixing rate
  bool stereo = true;
  uint32_t bufferMs = 40;     // device buffer length
  int32_t interpolation = 2;  // libopenmpt filter length: 1, 2, 4 or 8 taps
};

enum class HostEvent {
  None,   // no message waiting (DemoPeek only)
  Close,  // the window's close box
  GoClicked,
  MmxClicked,
  AudioConfigClicked,
  ModeChosen,  // index holds the chosen entry of ConfigView::modes
  KeyEscape,
  // The viewer's keys in the demo window.
  KeyPause,         // Space, a right click: pause, or play on
  KeyPrevious,      // Left: the song position before this one
  KeyNext,          // Right: the song position after this one
  KeyPreviousPart,  // Page Up: the start of the part before this one
  KeyNextPart,      // Page Down: the start of the part after this one
  KeyRestart,       // Home: the demo from its beginning
  KeyLouder,        // +, the mouse wheel up
  KeySofter,        // -, the mouse wheel down
  KeyMute,          // M: mute, or sound again
  KeyLoop,          // L: the demo plays again after its end, or no more
  SeekTo,           // a click on the timeline: index holds the song position under it
  KeyOther,
};

struct HostMessage {
  HostEvent event;
  int32_t index;
};

// What the information overlay and the timeline of the demo window show besides the
// host's own scaling and filter.
struct PlayInfo {
  uint32_t position = 0, row = 0;                     // the song's
  int32_t part = 0;                                   // the part that plays, 1 to 6
  uint32_t drawnPerSecond = 0, skippedPerSecond = 0;  // ticks of the clock's last second
  std::string mode;                                   // "640x480x16 interlaced"
  std::string sound;                                  // the sound device and its buffer
  int32_t volume = 64;                                // the music's, 0..64
  bool muted = false, paused = false, loop = false;
  double elapsed = 0;  // seconds of the song heard up to now
  // Seconds from the song's start to each of the demo's positions, and last to its end.
  std::vector<double> positionStarts;
  std::vector<uint32_t> partStarts;  // the first song position of each part
};

class Host {
 public:
  virtual ~Host() = default;
  // The configuration window, 600 x 314, captioned view.title.
  virtual void ConfigOpen(const ConfigView& view) = 0;
  virtual HostMessage ConfigWait(const ConfigView& view) = 0;  // blocks for the next message
  virtual void ConfigRepaint(const ConfigView& view) = 0;      // shows the view at once
  virtual void ConfigClose() = 0;
  virtual void AudioSetupDialog(AudioSetup* setup) = 0;  // modal
  // The demo window, full screen (or windowed when asked for).
  // False, with the reason, when no window can be opened: the demo never runs unseen.
  virtual bool DemoOpen(std::string* error) = 0;
  virtual HostMessage DemoPeek() = 0;  // at most one message per call
  virtual void DemoClose() = 0;
  virtual void ShowCursor(bool show) = 0;
  // A short note over the demo screen for a few seconds, replacing the one shown; drawn on
  // the presented image, never into the frames. Given before the demo window opens, it
  // shows once the window does.
  virtual void ShowNote(const std::string& text) = 0;
  // The figures of the information overlay (Tab or I shows and hides it), given on every
  // tick; drawn, like the notes, on the presented image only. A host without one ignores it.
  virtual void ShowPlayInfo(const PlayInfo& info) { (void)info; }
  // A modal box of the text (its lines as given) and the caption, null for the host's
  // default; it returns once the viewer has closed it. Called through ShowMessage, which
  // also writes it to standard error.
  virtual void MessageBox(const char* text, const char* caption) = 0;
};

extern Host* host;
extern DisplayDriver* displayDriver;
extern AudioOutput* audioOutput;  // null: only the silent device exists
extern Clock* hostClock;

}  // namespace orvik
