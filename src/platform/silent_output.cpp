/*
 * Keeps a render routine running at the pace of a sound device and discards what it writes. Open
 * starts a thread that sleeps until Resume; from then on it renders each period when it falls due
 * by the clock, until Pause or Close. One mutex guards the state that steers the thread, the other
 * is held around each render so that callers can keep it out with Lock.
 */
#include "platform/silent_output.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/backends.h"

namespace orvik {

namespace {

class Silent final : public AudioOutput {
 public:
  // The thread uses the members, and destroying a std::thread that is still joinable ends the
  // program.
  ~Silent() override { Close(); }

  std::vector<std::string> DeviceNames() override { return {}; }

  // The device name is ignored. Close comes first because the format and buffer belong to a
  // running thread, and assigning over a joinable std::thread would end the program.
  bool Open(const std::string&, const AudioFormat& wanted, AudioRender render, void* user,
            AudioFormat* got) override {
    Close();
    format_ = wanted;
    if (format_.rate == 0) format_.rate = 44100;
    // A fiftieth of a second: 882 frames at 44100.
    if (format_.periodFrames == 0) format_.periodFrames = format_.rate / 50;
    *got = format_;
    render_ = render;
    user_ = user;
    // Two samples per frame, so 882 frames take 1764.
    buffer_.assign(2 * format_.periodFrames, 0);
    quit_ = false;
    running_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void Resume() override {
    std::lock_guard<std::mutex> hold(control_);
    running_ = true;
    wake_.notify_all();
  }

  // Does not wait for a render already under way, as control_ is free during it.
  void Pause() override {
    std::lock_guard<std::mutex> hold(control_);
    running_ = false;
    wake_.notify_all();
  }

  // Does nothing when no thread was started. Not to be called between Lock and Unlock: the thread
  // may be waiting for renderLock_, and the join would never return.
  void Close() override {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(control_);
      quit_ = true;
      wake_.notify_all();
    }
    thread_.join();
  }

  // Not recursive, and held during the render routine, which therefore must not call Lock itself.
  void Lock() override { renderLock_.lock(); }
  void Unlock() override { renderLock_.unlock(); }

  void PaceBy(Clock* clock) {
    std::lock_guard<std::mutex> hold(control_);
    pace_ = clock;
  }

 private:
  // The wall clock, whose waits end early on a pause or a close.
  class WallClock final : public MonotonicClock {
   public:
    explicit WallClock(Silent& device) : device_(device) {}
    // Takes counts as nanoseconds. It locks control_ itself, so Run must have released it.
    void Idle(uint64_t counts) override {
      std::unique_lock<std::mutex> control(device_.control_);
      device_.wake_.wait_for(control, std::chrono::nanoseconds(counts),
                             [this] { return device_.quit_ || !device_.running_; });
    }

   private:
    Silent& device_;
  };

  // Renders one period at each period boundary of a schedule that starts on resume; after a
  // stall of the whole machine it catches up, after one of over a second it starts anew.
  void Run() {
    std::unique_lock<std::mutex> control(control_);
    for (;;) {
      wake_.wait(control, [this] { return quit_ || running_; });
      if (quit_) return;
      Clock* clock = pace_ ? pace_ : &wallClock_;
      const uint64_t frequency = clock->Frequency();
      uint64_t start = clock->Counter(), periods = 0;
      while (running_ && !quit_) {
        // Reckoned from the start rather than from the previous period, so rounding does not add
        // up. With 882 frames at 44100, period 0 is due at once and period 3 after 60 ms.
        const uint64_t due = start + uint64_t((long double)periods * format_.periodFrames *
                                              frequency / format_.rate);
        control.unlock();
        const uint64_t now = clock->Counter();
        if (now < due) {
          // The wait may end early, so the loop checks the flags and the time again before
          // rendering.
          clock->Idle(due - now);
          control.lock();
          continue;
        }
        {
          std::lock_guard<std::mutex> hold(renderLock_);
          render_(user_, buffer_.data(), format_.periodFrames);
        }
        control.lock();
        periods++;
        // Up to a second late, the missed periods are rendered back to back: 25 of them for half a
        // second at 20 ms. Here now is at least due, so the difference cannot wrap.
        if (now - due > frequency) {
          start = clock->Counter();
          periods = 0;
        }
      }
    }
  }

  AudioFormat format_{};
  AudioRender render_ = nullptr;
  void* user_ = nullptr;
  std::vector<int16_t> buffer_;
  std::thread thread_;
  std::mutex control_;     // running_ and quit_
  std::mutex renderLock_;  // keeps the kit's main-thread calls and the render apart
  std::condition_variable wake_;
  bool running_ = false, quit_ = false;
  WallClock wallClock_{*this};
  // Read and set under control_.
  Clock* pace_ = nullptr;  // a test's clock; null: wallClock_
};

Silent& Device() {
  static Silent device;
  return device;
}

}  // namespace

AudioOutput* SilentOutput() {
  return &Device();
}

void SilentOutputPaceBy(Clock* clock) {
  Device().PaceBy(clock);
}

}  // namespace orvik
