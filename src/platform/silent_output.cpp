#include "platform/silent_output.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvik {

namespace {

using Clock = std::chrono::steady_clock;

class Silent final : public AudioOutput {
 public:
  ~Silent() override { Close(); }

  std::vector<std::string> DeviceNames() override { return {}; }

  bool Open(const std::string&, const AudioFormat& wanted, AudioRender render, void* user,
            AudioFormat* got) override {
    Close();
    format_ = wanted;
    if (format_.rate == 0) format_.rate = 44100;
    if (format_.periodFrames == 0) format_.periodFrames = format_.rate / 50;
    *got = format_;
    render_ = render;
    user_ = user;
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

  void Pause() override {
    std::lock_guard<std::mutex> hold(control_);
    running_ = false;
  }

  void Close() override {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(control_);
      quit_ = true;
      wake_.notify_all();
    }
    thread_.join();
  }

  void Lock() override { renderLock_.lock(); }
  void Unlock() override { renderLock_.unlock(); }

 private:
  // Renders one period at each period boundary of a schedule that starts on resume; after a
  // stall of the whole machine it catches up, after a long one it starts a new schedule.
  void Run() {
    const std::chrono::duration<double> period(double(format_.periodFrames) / format_.rate);
    Clock::time_point start;
    uint64_t periods = 0;
    std::unique_lock<std::mutex> control(control_);
    while (!quit_) {
      if (!running_) {
        wake_.wait(control, [this] { return quit_ || running_; });
        start = Clock::now();
        periods = 0;
        continue;
      }
      const auto due = start + std::chrono::duration_cast<Clock::duration>(period * periods);
      if (wake_.wait_until(control, due, [this] { return quit_ || !running_; })) continue;
      control.unlock();
      {
        std::lock_guard<std::mutex> hold(renderLock_);
        render_(user_, buffer_.data(), format_.periodFrames);
      }
      control.lock();
      periods++;
      if (Clock::now() - due > std::chrono::seconds(1)) {
        start = Clock::now();
        periods = 0;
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
};

}  // namespace

AudioOutput* SilentOutput() {
  static Silent device;
  return &device;
}

}  // namespace orvik
