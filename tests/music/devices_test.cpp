#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "core/core.h"
#include "music/music.h"
#include "platform/platform.h"
#include "platform/silent_output.h"
#include "test_song.h"

namespace orvik {
namespace {

constexpr uint32_t Rate = 44100;

// An audio device whose callbacks the test makes itself.
class StandIn : public AudioOutput {
 public:
  std::vector<std::string> DeviceNames() override { return {"Speakers", "Headphones"}; }
  bool Open(const std::string& device, const AudioFormat& wanted, AudioRender render, void* user,
            AudioFormat* got) override {
    if (!opens) return false;
    openedName = device;
    format = {wanted.rate, periodFrames};
    *got = format;
    render_ = render;
    user_ = user;
    return true;
  }
  void Resume() override { resumed = true; }
  void Pause() override { resumed = false; }
  void Close() override {}
  void Lock() override {}
  void Unlock() override {}

  void Callback() {
    std::vector<int16_t> buffer(2 * format.periodFrames);
    render_(user_, buffer.data(), format.periodFrames);
  }

  bool opens = true, resumed = false;
  uint32_t periodFrames = 1024;
  std::string openedName;
  AudioFormat format{};

 private:
  AudioRender render_ = nullptr;
  void* user_ = nullptr;
};

class FakeClock : public Clock {
 public:
  uint64_t Frequency() override { return 1000000000; }
  uint64_t Counter() override { return nanoseconds; }
  uint64_t nanoseconds = 1;
};

// A clock that moves only when the test moves it. A thread that waits on it stays in Idle
// until then; Advance returns once that thread, having seen the new time, waits again.
class SteppedClock : public Clock {
 public:
  uint64_t Frequency() override { return 1000000000; }
  uint64_t Counter() override {
    std::lock_guard<std::mutex> hold(lock_);
    seen = moves_;
    return nanoseconds_;
  }
  void Idle(uint64_t) override {
    std::unique_lock<std::mutex> hold(lock_);
    if (seen != moves_) return;  // the time moved since this thread read it
    idleAt_ = moves_;
    changed_.notify_all();
    changed_.wait(hold, [this] { return moves_ != idleAt_ || released_; });
  }
  void Advance(uint32_t ms) {
    std::unique_lock<std::mutex> hold(lock_);
    nanoseconds_ += uint64_t(ms) * 1000000;
    moves_++;
    changed_.notify_all();
    if (released_ ||
        changed_.wait_for(hold, std::chrono::seconds(5), [this] { return idleAt_ == moves_; }))
      return;
    ADD_FAILURE() << "the waiting thread did not come back to the clock";
    released_ = true;
  }
  // From here on Idle returns at once, so that the waiter can be stopped.
  void Release() {
    std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  static thread_local uint64_t seen;  // moves_ when this thread last read the time
  std::mutex lock_;
  std::condition_variable changed_;
  uint64_t nanoseconds_ = 1, moves_ = 0, idleAt_ = ~uint64_t(0);
  bool released_ = false;
};
thread_local uint64_t SteppedClock::seen = ~uint64_t(0);

// Answers the setup dialog by choosing the named device.
class DialogHost : public Host {
 public:
  void ConfigOpen(const ConfigView&) override {}
  HostMessage ConfigWait(const ConfigView&) override { return {HostEvent::Close, 0}; }
  void ConfigRepaint(const ConfigView&) override {}
  void ConfigClose() override {}
  void AudioSetupDialog(AudioSetup* setup) override {
    shown = setup->devices;
    for (size_t i = 0; i < setup->devices.size(); i++) {
      if (setup->devices[i] == choose) setup->device = int32_t(i);
    }
  }
  bool DemoOpen(std::string*) override { return true; }
  HostMessage DemoPeek() override { return {HostEvent::None, 0}; }
  void DemoClose() override {}
  void ShowCursor(bool) override {}
  void ShowNote(const std::string&) override {}
  void MessageBox(const char*, const char*) override {}

  std::string choose;
  std::vector<std::string> shown;
};

class Devices : public ::testing::Test {
 protected:
  void SetUp() override {
    audioOutput = &standIn_;
    SoundStartup();
  }
  void TearDown() override {
    stepped_.Release();
    SoundFreeModule(currentModule);
    currentModule = nullptr;
    SoundClose();
    audioOutput = nullptr;
    host = nullptr;
    hostClock = nullptr;
    SilentOutputPaceBy(nullptr);
    std::remove(path_.c_str());
  }
  void Load(const XmModule& module) {
    path_ = SaveTestSong(module, "devices.xm");
    currentModule = SoundLoadModule(path_.c_str());
    ASSERT_NE(currentModule, nullptr) << SoundLastError();
  }

  StandIn standIn_;
  SteppedClock stepped_;
  std::string path_;
};

TEST_F(Devices, SetupDialogChoosesTheDeviceForTheNextInit) {
  DialogHost dialog;
  host = &dialog;
  const AudioSetup& setup = SoundSetup();
  EXPECT_EQ(setup.rate, 44100u);
  EXPECT_TRUE(setup.stereo);
  EXPECT_EQ(setup.interpolation, 2);

  dialog.choose = "Headphones";
  SoundSetupDialog();
  EXPECT_EQ(dialog.shown,
            (std::vector<std::string>{"Default output", "Speakers", "Headphones", "No sound"}));
  ASSERT_NE(SoundInit(), 0);
  EXPECT_EQ(standIn_.openedName, "Headphones");

  dialog.choose = "Default output";
  SoundSetupDialog();
  ASSERT_NE(SoundInit(), 0);
  EXPECT_EQ(standIn_.openedName, "");

  // "No sound" plays on the silent device: initialise succeeds, the stand-in stays shut.
  dialog.choose = "No sound";
  SoundSetupDialog();
  standIn_.openedName = "untouched";
  EXPECT_NE(SoundInit(), 0);
  EXPECT_EQ(standIn_.openedName, "untouched");
}

TEST_F(Devices, FailedInitThenTheSilentOption) {
  standIn_.opens = false;
  EXPECT_EQ(SoundInit(), 0);
  SoundSetOption(SoundOptionSilent, 1);
  EXPECT_NE(SoundInit(), 0);
  audioOutput = nullptr;  // no device at all: the silent one still plays
  EXPECT_NE(SoundInit(), 0);
  SoundSetOption(SoundOptionSilent, 0);
  EXPECT_EQ(SoundInit(), 0);
}

// The status is what is heard: a device that plays frame n at (n + period) / rate, its
// callbacks late or early by a known amount. Each row must be reported within 10 ms plus
// one period of when it is heard.
TEST_F(Devices, StatusFollowsWhatIsHeard) {
  const struct {
    const char* name;
    uint32_t period;
    double jitterMs;
    bool pairs;  // two callbacks back to back every two periods, as some servers ask
  } cases[] = {
      {"steady 1024", 1024, 0, false},         {"steady 256", 256, 0, false},
      {"jitter 3 ms", 1024, 3, false},         {"pairs of 512", 512, 1, true},
      {"2048 late and early", 2048, 8, false},
  };
  FakeClock clock;
  hostClock = &clock;
  Load(TestSong(6, 16, 3, 125));  // 60 ms per row
  const double rowSeconds = RowSeconds(3, 125);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.periodFrames = c.period;
    ASSERT_NE(SoundInit(), 0);
    SoundStartBackground(0);
    playHandle = SoundPlayModule(currentModule, 0);
    const double period = double(c.period) / Rate;
    uint32_t state = 7;
    auto jitter = [&] {
      state = state * 1103515245 + 12345;
      return ((state >> 16) % 2001 / 1000.0 - 1) * c.jitterMs / 1000;
    };
    uint64_t callbacks = 0;
    double nextCallback = 0, worstLate = 0, worstEarly = 0;
    int32_t lastReported = -1;
    for (double t = 0; t < 5.0; t += 0.00025) {
      while (t >= nextCallback) {
        clock.nanoseconds = uint64_t(std::max(0.0, nextCallback) * 1e9) + 1;
        standIn_.Callback();
        callbacks++;
        const double due = c.pairs ? (callbacks / 2 * 2) * period : callbacks * period;
        nextCallback = std::max(nextCallback, due + jitter());
      }
      clock.nanoseconds = uint64_t(t * 1e9) + 1;
      MusicStatus status;
      SoundGetPlayStatus(playHandle, &status);
      const int32_t reported = int32_t(status.position * 16 + status.row);
      if (reported == lastReported) continue;
      ASSERT_EQ(reported, lastReported + 1) << "at " << t;
      lastReported = reported;
      if (reported == 0) continue;  // the status before the song is heard: its start
      const double heardAt = reported * rowSeconds + period;
      worstLate = std::max(worstLate, t - heardAt);
      worstEarly = std::max(worstEarly, heardAt - t);
    }
    EXPECT_GE(lastReported, 80);
    std::printf("%-20s row reported at most %.2f ms late, %.2f ms early (period %.1f ms)\n", c.name,
                worstLate * 1000, worstEarly * 1000, period * 1000);
    EXPECT_LE(worstLate, 0.010 + period);
    EXPECT_LE(worstEarly, 0.010 + period);
  }
}

// The silent device on a clock the test moves, one millisecond at a time or by a stall:
// what is heard trails the clock by a period or two of the device's buffer.
TEST_F(Devices, SilentDeviceKeepsTheSongsPaceAndCatchesUpAfterAStall) {
  audioOutput = nullptr;
  hostClock = &stepped_;
  SilentOutputPaceBy(&stepped_);
  SoundSetOption(SoundOptionSilent, 1);
  ASSERT_NE(SoundInit(), 0);
  Load(TestSong(16, 16, 1, 125));  // 20 ms per row
  SoundStartBackground(0);
  stepped_.Advance(0);  // the device has rendered its first period, before the song starts
  MusicStart();
  const double rowSeconds = RowSeconds(1, 125);
  const double period = double(SoundSetup().bufferMs) / 1000;
  double elapsed = 0;
  // How far the start of the heard row trails the clock, from settle seconds on.
  auto walk = [&](double seconds, double settle, double* least, double* most) {
    *least = 1e9, *most = -1e9;
    for (const double start = elapsed; elapsed < start + seconds;) {
      stepped_.Advance(1);
      elapsed += 0.001;
      if (elapsed < start + settle) continue;
      const double delay = elapsed - (MusicPosition() * 16 + MusicRow()) * rowSeconds;
      *least = std::min(*least, delay);
      *most = std::max(*most, delay);
    }
  };
  double least, most;
  walk(1.5, 2 * period + rowSeconds, &least, &most);
  std::printf("heard %.1f to %.1f ms behind the clock\n", least * 1000, most * 1000);
  EXPECT_GE(least, period - 0.0015);
  EXPECT_LE(most, 2 * period + rowSeconds);
  EXPECT_LE(most - least, rowSeconds + 0.0005);

  // A stall under a second is caught up at once: within a row the delay is what it was.
  // After a longer one the song goes on from where it was, on a new schedule.
  stepped_.Advance(400);
  elapsed += 0.4;
  const double steadyLeast = least, steadyMost = most;
  walk(0.2, rowSeconds, &least, &most);
  EXPECT_NEAR(least, steadyLeast, 0.0005);
  EXPECT_NEAR(most, steadyMost, 0.0005);
  const uint32_t before = MusicPosition() * 16 + MusicRow();
  stepped_.Advance(2000);
  stepped_.Advance(1);
  EXPECT_LE(MusicPosition() * 16 + MusicRow() - before, uint32_t(2 * period / rowSeconds) + 1);

  // The main thread's calls reach the playing thread through the device's lock.
  MusicSetPosition(6);
  stepped_.Advance(3 * SoundSetup().bufferMs);
  EXPECT_EQ(MusicPosition(), 6u);
  SoundSetMusicVolume(playHandle, 10);
  SoundFreeModule(currentModule);  // stops the playback it belongs to
  currentModule = nullptr;
  stepped_.Advance(3 * SoundSetup().bufferMs);
  const uint32_t row = MusicRow();  // what was in the device's buffer has been heard
  stepped_.Advance(3 * SoundSetup().bufferMs);
  EXPECT_EQ(MusicRow(), row);
  SoundStopBackground();
}

}  // namespace
}  // namespace orvik
