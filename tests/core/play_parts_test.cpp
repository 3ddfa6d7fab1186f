// The driver's sequence of parts under the viewer's keys, against a song that the kit
// renders as the clock moves on (its capture mode), so that every run is the same: a seek
// forward moves the song under the part that plays, a seek back and Home start the part
// that owns the new position again, and a seek past the last part ends the demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "fixture/fake_host.h"
#include "fixture/fixture.h"
#include "fixture/scratch.h"
#include "music/music.h"

namespace orvik {
namespace {

// Milliseconds; every wait renders the sound of the time it waits.
class SongClock : public Clock {
 public:
  uint64_t now = 0;
  uint64_t Frequency() override { return 1000; }
  uint64_t Counter() override { return now; }
  void Idle(uint64_t counts) override {
    now += counts > 0 ? counts : 1;
    const uint64_t end = now * SoundMixRate() / 1000;
    std::vector<int16_t> sound(2 * (end - rendered));
    SoundRenderOffline(sound.data(), uint32_t(end - rendered));
    rendered = end;
  }

 private:
  uint64_t rendered = 0;
};

struct Tick {
  int32_t part;  // 1 to 6
  uint32_t position, row;
};

// What the parts saw, and the keys to press on the first tick at a song position.
struct Recorder {
  testing::ScriptedHost* host = nullptr;
  std::map<uint32_t, HostMessage> keys;
  std::map<uint32_t, int32_t> seeks;  // a seek asked for on the first tick at a position
  std::vector<int32_t> begins;
  std::vector<Tick> ticks;
  std::vector<size_t> pressed;  // the ticks at which a key was pressed
} recorder;

template <int32_t Part>
void Begin() {
  recorder.begins.push_back(Part);
}

template <int32_t Part>
void Step(uint32_t position, uint32_t row) {
  recorder.ticks.push_back({Part, position, row});
  const auto seek = recorder.seeks.find(position);
  if (seek != recorder.seeks.end()) {
    playState.seekTarget = seek->second;
    recorder.pressed.push_back(recorder.ticks.size() - 1);
    recorder.seeks.erase(seek);
  }
  const auto key = recorder.keys.find(position);
  if (key == recorder.keys.end()) return;
  recorder.host->messages.push_back(key->second);
  recorder.pressed.push_back(recorder.ticks.size() - 1);
  recorder.keys.erase(key);
}

uint32_t* Draw(uint32_t, uint32_t) {
  return nullptr;  // never written: the display refuses the lock
}

void Load() {}

// The demo's stretches of the song: positions 0-5, 6, 7-8, 9, 10-12 and 13-16.
const PartSlot testParts[] = {
    {Load, Begin<1>, Step<1>, Draw, 6},  {Load, Begin<2>, Step<2>, Draw, 7},
    {Load, Begin<3>, Step<3>, Draw, 9},  {Load, Begin<4>, Step<4>, Draw, 10},
    {Load, Begin<5>, Step<5>, Draw, 13}, {Load, Begin<6>, Step<6>, Draw, 17},
};

class PlayPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &fakeHost;
    hostClock = &clock;
    displayDriver = &screen;
    recorder = Recorder{};
    recorder.host = &fakeHost;
    frameClock.abortRequested = 0;
    settings = DriverSettings();
    WriteModule(scratch.path / "song.xm");
    SoundStartup();
    SoundSetOption(SoundOptionCapture, 1);
    ASSERT_NE(SoundInit(), 0);
    currentModule = SoundLoadModule((scratch.path / "song.xm").c_str());
    ASSERT_NE(currentModule, nullptr) << SoundLastError();
    MusicStart();
    FrameClockStart(30);
  }
  void TearDown() override {
    SoundFreeModule(currentModule);
    currentModule = nullptr;
    SoundClose();
    SoundSetOption(SoundOptionCapture, 0);
    host = nullptr;
    hostClock = nullptr;
    displayDriver = nullptr;
  }

  testing::ScriptedHost fakeHost;
  SongClock clock;
  testing::RefusingDisplay screen;  // a presented frame is dropped
  ScratchDir scratch;
};

TEST_F(PlayPartsTest, SeeksMoveTheSongAndThePartsFollow) {
  recorder.keys = {{1, {HostEvent::KeyNext, 0}},      // on in part one: it plays on
                   {5, {HostEvent::KeyNext, 0}},      // into part two
                   {8, {HostEvent::KeyPrevious, 0}},  // back inside part three: it starts again
                   {11, {HostEvent::KeyRestart, 0}},  // from part five to the very start
                   {16, {HostEvent::KeyNext, 0}}};    // past the last part: the end
  PlayParts(testParts, false);

  EXPECT_EQ(recorder.begins, (std::vector<int32_t>{1, 2, 3, 3, 4, 5, 1, 2, 3, 4, 5, 6}));
  // The tick after each key: row 0 of the new position, in the part that owns it.
  const Tick after[] = {{1, 2, 0}, {2, 6, 0}, {3, 7, 0}, {1, 0, 0}};
  ASSERT_EQ(recorder.pressed.size(), 5u);
  for (size_t k = 0; k < std::size(after); ++k) {
    const Tick& t = recorder.ticks.at(recorder.pressed[k] + 1);
    EXPECT_EQ(t.part, after[k].part) << "key " << k;
    EXPECT_EQ(t.position, after[k].position) << "key " << k;
    EXPECT_EQ(t.row, after[k].row) << "key " << k;
  }
  EXPECT_EQ(recorder.pressed.back() + 1, recorder.ticks.size()) << "the last key ends the parts";
  // Elsewhere every tick belongs to the part that owns its position, and the song goes on
  // one position at a time.
  for (size_t i = 1; i < recorder.ticks.size(); ++i) {
    const Tick& t = recorder.ticks[i];
    ASSERT_EQ(t.part, PartAt(testParts, t.position) + 1) << "position " << t.position;
    const uint32_t before = recorder.ticks[i - 1].position;
    const bool keyed = std::find(recorder.pressed.begin(), recorder.pressed.end(), i - 1) !=
                       recorder.pressed.end();
    if (!keyed) {
      EXPECT_TRUE(t.position == before || t.position == before + 1) << i;
    }
  }
  EXPECT_EQ(fakeHost.notes, (std::vector<std::string>{"Position 2, part 1", "Position 6, part 2",
                                                      "Position 7, part 3", "Position 0, part 1"}));
  EXPECT_EQ(playState.part, -1);
  EXPECT_EQ(playState.seekTarget, -1);
}

// Page Up and Page Down go to the start of the part before or after, a click on the
// timeline to the position under it, and L makes the end go back to the start, or not.
TEST_F(PlayPartsTest, PartKeysTimelineClicksAndLoopSwitch) {
  recorder.keys = {{1, {HostEvent::KeyNextPart, 0}},      // to part two
                   {6, {HostEvent::KeyNextPart, 0}},      // to part three
                   {7, {HostEvent::KeyPreviousPart, 0}},  // from the start of three to two's
                   {8, {HostEvent::KeyLoop, 0}},          // on: the end goes back to the start
                   {10, {HostEvent::KeyNextPart, 0}},     // to the last part
                   {3, {HostEvent::KeyLoop, 0}},          // off again, in the second round
                   {4, {HostEvent::SeekTo, 9}}};          // a click at position 9
  PlayParts(testParts, false);
  // A seek forward passes the parts before the new position, each begun and ended at once.
  EXPECT_EQ(recorder.begins, (std::vector<int32_t>{1, 2, 3, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(fakeHost.notes,
            (std::vector<std::string>{
                "Position 6, part 2", "Position 7, part 3", "Position 6, part 2",
                "Loop on: the demo plays again after its end", "Position 13, part 6",
                "Loop off: the demo ends after its last part", "Position 9, part 4"}));
  EXPECT_FALSE(playState.loop);
  EXPECT_EQ(recorder.ticks.back().position, 16u) << "the song's end ended it";
}

// A seek to the position that plays now goes back to its row 0, and like any seek that is
// no later than what plays, it starts the part that owns the position again.
TEST_F(PlayPartsTest, ASeekToThePositionPlayingNowStartsItsPartAgain) {
  recorder.seeks = {{2, 2}};
  PlayParts(testParts, false);
  EXPECT_EQ(recorder.begins, (std::vector<int32_t>{1, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(recorder.pressed.size(), 1u);
  const Tick& after = recorder.ticks.at(recorder.pressed[0] + 1);
  EXPECT_EQ(after.part, 1);
  EXPECT_EQ(after.position, 2u);
  EXPECT_EQ(after.row, 0u);
}

// The volume keys: steps of 4 between silence and full, the level kept while muted.
TEST_F(PlayPartsTest, VolumeKeysStepMuteAndSayTheLevel) {
  for (int i = 0; i < 20; ++i) ViewerKey({HostEvent::KeyLouder, 0});
  ASSERT_EQ(ViewerVolume(), 64);
  const struct {
    HostEvent key;
    int32_t volume;
    const char* note;
  } steps[] = {
      {HostEvent::KeyLouder, 64, "Volume 64/64"}, {HostEvent::KeySofter, 60, "Volume 60/64"},
      {HostEvent::KeyMute, 0, "Muted"},           {HostEvent::KeyMute, 60, "Volume 60/64"},
      {HostEvent::KeyMute, 0, "Muted"},           {HostEvent::KeySofter, 56, "Volume 56/64"},
  };
  for (const auto& step : steps) {
    ViewerKey({step.key, 0});
    EXPECT_EQ(ViewerVolume(), step.volume) << step.note;
    EXPECT_EQ(fakeHost.notes.back(), step.note);
  }
  for (int i = 0; i < 20; ++i) ViewerKey({HostEvent::KeySofter, 0});
  EXPECT_EQ(ViewerVolume(), 0);
  EXPECT_EQ(fakeHost.notes.back(), "Volume 0/64");
  for (int i = 0; i < 20; ++i) ViewerKey({HostEvent::KeyLouder, 0});
  EXPECT_EQ(ViewerVolume(), 64);
}

// At each pump call of the parts the driver takes one waiting message of the demo window;
// keys that mean nothing leave the run as it is.
TEST_F(PlayPartsTest, OneWindowMessagePerPumpCall) {
  fakeHost.messages = {{HostEvent::KeyOther, 0}, {HostEvent::KeyOther, 0}};
  DemoWindowMessages();
  EXPECT_EQ(fakeHost.messages.size(), 1u);
  EXPECT_EQ(frameClock.abortRequested, 0) << "keys other than Escape change nothing";
  EXPECT_EQ(playState.seekTarget, -1);
}

}  // namespace
}  // namespace orvik
