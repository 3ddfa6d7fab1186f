// The two backends behind platform.h and what they share: the options main() passes,
// the emulated display driver with its modes and in-memory primary surface, and the
// counters. Opening a backend installs host, displayDriver, audioOutput and hostClock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/view_geometry.h"

namespace orvik {

struct BackendOptions {
  bool window = false;               // SDL2: a window at an integer multiple, not full screen
  bool rgb555 = false;               // 16-bit modes report the 555 layout instead of 565
  std::vector<DisplayMode> offered;  // the modes the driver reports; empty: the classic fifteen
  bool hash = false;                 // headless: a running hash of the presented screens
  ScaleMode scale = ScaleMode::Fit;  // SDL2: how the screen fills the window (--scale)
  Filter filter = Filter::SharpBilinear;  // SDL2: how it is sampled (--filter)
  std::string screenshotDir;  // SDL2: where F12 saves; empty: NAME in the pictures folder
  std::string startNote;      // SDL2: a note shown as the demo window opens
  // SDL2: the window's size (logical pixels); 0: the largest whole multiple of the picture.
  uint32_t windowWidth = 0, windowHeight = 0;
  // SDL2 in a browser page: the count the page may hold the demo at (the frame pump's calls).
  const uint32_t* frameNumber = nullptr;
  uint32_t (*songPosition)() = nullptr;  // SDL2 in a browser page: shown while the demo plays
};

// Where an unlocked screen goes: the SDL2 window, PNG files, a hash, or nowhere.
class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  virtual void ModeSet(const DisplayMode& mode) { (void)mode; }
  virtual void WaitVerticalBlank() {}
  virtual void Show(const SurfaceDesc& screen) = 0;  // screen.base: the first visible line
  virtual void Restore() {}
};

// The fifteen modes of the classic table, in the order a driver of the time reported them.
std::vector<DisplayMode> ClassicModes();
// Parses "WIDTHxHEIGHTxBITS,..." (bits 16, 24 or 32). False, with a reason, on a bad list.
bool ParseModeList(const std::string& text, std::vector<DisplayMode>* modes, std::string* error);

// The emulated display driver of both backends. It reports and accepts exactly the
// offered modes; its primary surface lives in memory with a pitch wider than a line.
class EmulatedDisplay : public DisplayDriver {
 public:
  EmulatedDisplay(const BackendOptions& options, std::unique_ptr<ScreenSink> sink);
  std::vector<DisplayMode> EnumModes() override;
  bool SetMode(const DisplayMode& mode) override;
  bool CreatePrimary(SurfaceDesc* desc) override;
  void WaitVerticalBlank() override;
  bool Lock(SurfaceDesc* desc) override;
  void Unlock() override;
  void Restore() override;
  ScreenSink* Sink() { return sink_.get(); }

 private:
  std::vector<DisplayMode> modes_;
  bool rgb555_;
  std::unique_ptr<ScreenSink> sink_;
  DisplayMode mode_{};
  SurfaceDesc screen_{};
  std::vector<uint8_t> memory_;
  bool locked_ = false;
};

// The high-resolution counter of the host, monotonic, in nanoseconds.
class MonotonicClock : public Clock {
 public:
  uint64_t Frequency() override;
  uint64_t Counter() override;
  void Idle(uint64_t counts) override;  // sleeps for what lies more than 2 ms ahead
};

// A clock that stands still until something waits on it: a wait moves it on at once by
// the time waited, so every tick of the frame pump lasts exactly one tick length.
class VirtualClock : public Clock {
 public:
  uint64_t Frequency() override { return 1000000; }
  uint64_t Counter() override { return now_; }
  void Idle(uint64_t counts) override { now_ += counts > 0 ? counts : 1; }

 private:
  uint64_t now_ = 0;
};

// No windows: the configuration window presses "GO!" by itself, the log goes to
// standard output, message boxes to standard error, the sound to the silent device, and
// notes nowhere. SIGINT or SIGTERM stand for Escape.
// With the hash sink, the hash is printed when the display is restored.
void OpenHeadlessBackend(const BackendOptions& options);
// SIGINT and SIGTERM caught since the headless demo window opened. From then to the end of
// the process they are counted instead of ending it, so a clean-up always finishes; what
// waits long (on a child process) looks at the count to stop early.
uint32_t InterruptCount();
// The same host with a screen sink and a clock of the caller's (the capture's); the clock
// must outlive the run.
void OpenHeadlessBackend(const BackendOptions& options, std::unique_ptr<ScreenSink> sink,
                         Clock* clock);
// The SDL2 backend (windows, full-screen scaling, audio). Returns false, with nothing
// installed, when no display can be opened; main() then falls back to headless.
bool OpenSdlBackend(const BackendOptions& options);

// How the SDL2 demo window shows the screen, as the options and the viewer's keys chose.
struct ViewChoices {
  ScaleMode scale;
  Filter filter;
  bool fullscreen;
  uint32_t windowWidth, windowHeight;  // its size when not full screen; 0: not known
};
// The view as it stands, or as it stood when the demo window closed; before the window
// opens, the options'.
ViewChoices SdlViewChoices();

}  // namespace orvik
