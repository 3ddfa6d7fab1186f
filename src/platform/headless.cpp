#include <atomic>
#include <cstdio>

#include "platform/backends.h"
#include "platform/host_files.h"
#include "platform/program.h"
#include "platform/screen_files.h"
#include "platform/silent_output.h"

namespace orvik {

namespace {

// SIGINT, SIGTERM and SIGHUP since the backend opened; the handler may run on any thread.
std::atomic<uint32_t> interrupts{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the count is set in a signal handler");

// Counted, never ending the process: the run ends in order and its clean-up always finishes.
void OnInterrupt(int) {
  interrupts.fetch_add(1);
}

// Hands every presented screen to the running hash, when asked.
class HeadlessScreen : public ScreenSink {
 public:
  explicit HeadlessScreen(const BackendOptions& options) : hashing_(options.hash) {}

  void Show(const SurfaceDesc& screen) override {
    if (hashing_) hash_.Add(screen);
  }

  // The display goes back to the desktop at the end of the run: say what was shown.
  void Restore() override {
    if (hashing_) {
      std::printf("screens %u hash %016llx\n", hash_.screens, (unsigned long long)hash_.value);
      std::fflush(stdout);
    }
  }

 private:
  bool hashing_;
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

  bool DemoOpen(std::string*) override { return true; }
  // Each new interrupt is the Escape key.
  HostMessage DemoPeek() override {
    const uint32_t now = interrupts.load();
    if (now != peeked_) {
      peeked_ = now;
      return {HostEvent::KeyEscape, 0};
    }
    return {HostEvent::None, 0};
  }
  void DemoClose() override {}
  void ShowCursor(bool) override {}
  void ShowNote(const std::string&) override {}

  void MessageBox(const char*, const char*) override {}  // standard error has it already

 private:
  void PrintLog(const ConfigView& view) {
    for (; printed_ < view.log.size(); ++printed_) std::printf("%s\n", view.log[printed_].c_str());
    std::fflush(stdout);
  }
  size_t printed_ = 0;
  uint32_t peeked_ = 0;
};

}  // namespace

uint32_t InterruptCount() {
  return interrupts.load();
}

void OpenHeadlessBackend(const BackendOptions& options, std::unique_ptr<ScreenSink> sink,
                         Clock* clock) {
  static HeadlessHost headlessHost;
  static EmulatedDisplay display(options, std::move(sink));
  host = &headlessHost;
  displayDriver = &display;
  // No sound by design: the silent device keeps the song in real time, and no device can fail.
  audioOutput = SilentOutput();
  hostClock = clock;
  // From here to the end of the process, through the clean-up after the demo: a stop signal
  // that comes while the outputs are made, or the data load, ends the run in order too.
  CatchStopSignals(OnInterrupt);
}

void OpenHeadlessBackend(const BackendOptions& options) {
  static MonotonicClock clock;
  OpenHeadlessBackend(options, std::make_unique<HeadlessScreen>(options), &clock);
}

}  // namespace orvik
