#include <csignal>
#include <cstdio>

#include "platform/backends.h"
#include "platform/screen_files.h"
#include "platform/silent_output.h"

namespace orvik {

namespace {

volatile std::sig_atomic_t escapeSignalled = 0;

// The first interrupt is the Escape key; the next one ends the process as usual.
void OnInterrupt(int number) {
  escapeSignalled = 1;
  std::signal(number, SIG_DFL);
}

// Hands every presented screen to the PNG writer and the running hash, as asked.
class HeadlessScreen : public ScreenSink {
 public:
  explicit HeadlessScreen(const BackendOptions& options)
      : framesDir_(options.framesDir), frameNumber_(options.frameNumber), hashing_(options.hash) {}

  void Show(const SurfaceDesc& screen) override {
    if (hashing_) hash_.Add(screen);
    if (!framesDir_.empty() && !writeFailed_) {
      char name[32];
      std::snprintf(name, sizeof name, "/%06u.png", *frameNumber_);
      std::string error;
      if (!WriteScreenPng(framesDir_ + name, screen, &error)) {
        std::fprintf(stderr, "veyrun: %s; no further frames are written\n", error.c_str());
        writeFailed_ = true;
      }
    }
  }

  // The display goes back to the desktop at the end of the run: say what was shown.
  void Restore() override {
    if (hashing_) {
      std::printf("screens %u hash %016llx\n", hash_.screens, (unsigned long long)hash_.value);
      std::fflush(stdout);
    }
  }

 private:
  std::string framesDir_;
  const uint32_t* frameNumber_;
  bool hashing_;
  bool writeFailed_ = false;
  ScreenHash hash_;
};

// The log is printed as it grows; the configuration window presses "GO!" at once.
class HeadlessHost : public Host {
 public:
  void ConfigOpen(const ConfigView& view) override { PrintLog(view); }
  HostMessage ConfigWait(const ConfigView& view) override {
    PrintLog(view);
    return {HostEvent::GoClicked, 0};
  }
  void ConfigRepaint(const ConfigView& view) override { PrintLog(view); }
  void ConfigClose() override {}
  void AudioSetupDialog(AudioSetup*) override {}

  void DemoOpen() override {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
  }
  HostMessage DemoPeek() override {
    if (escapeSignalled) {
      escapeSignalled = 0;
      return {HostEvent::KeyEscape, 0};
    }
    return {HostEvent::None, 0};
  }
  void DemoClose() override {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
  void ShowCursor(bool) override {}
  void ShowNote(const std::string&) override {}

  void MessageBox(const char*, const char*) override {}  // standard error has it already

 private:
  void PrintLog(const ConfigView& view) {
    for (; printed_ < view.log.size(); ++printed_) std::printf("%s\n", view.log[printed_].c_str());
    std::fflush(stdout);
  }
  size_t printed_ = 0;
};

}  // namespace

void OpenHeadlessBackend(const BackendOptions& options, std::unique_ptr<ScreenSink> sink,
                         Clock* clock) {
  static HeadlessHost headlessHost;
  static EmulatedDisplay display(options, std::move(sink));
  host = &headlessHost;
  displayDriver = &display;
  // No sound by design: the silent device keeps the song in real time, and no device can fail.
  audioOutput = SilentOutput();
  hostClock = clock;
}

void OpenHeadlessBackend(const BackendOptions& options) {
  static MonotonicClock clock;
  OpenHeadlessBackend(options, std::make_unique<HeadlessScreen>(options), &clock);
}

}  // namespace orvik
