// The platform layer: everything that stands in for the host's windows, display
// driver, sound device and clock. This header is portable; only the backends in this
// folder include SDL, ImGui or system headers. The framework reaches the host only
// through the objects below, which main() installs before the driver runs.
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
  virtual std::vector<DisplayMode> EnumModes() = 0;  // the modes it offers, in its own order
  virtual bool SetMode(const DisplayMode& mode) = 0; // false: the mode is refused
  virtual bool CreatePrimary(SurfaceDesc* desc) = 0; // black after the mode switch
  virtual void WaitVerticalBlank() = 0;
  virtual bool Lock(SurfaceDesc* desc) = 0;          // may fail; then nothing is written
  virtual void Unlock() = 0;                         // the screen is shown (or handed to a sink)
  virtual void Restore() = 0;                        // back to the desktop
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
  virtual void Lock() = 0;    // keeps the render callback out while held
  virtual void Unlock() = 0;
};

// ---- The high-resolution counter ----

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t Frequency() = 0;  // counts per second, non-zero
  virtual uint64_t Counter() = 0;
};

extern DisplayDriver* displayDriver;
extern AudioOutput* audioOutput;  // null: only the silent device exists
extern Clock* hostClock;

}  // namespace orvik
