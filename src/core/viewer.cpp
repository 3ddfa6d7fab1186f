// The demo window's messages while the parts play: Escape's abort, the close box, and the
// viewer's controls: pause, seeking through the song by position, by part or to a point of
// the timeline, the music's volume, looping, and the figures of the information and the
// timeline. A seek is only asked for here and taken by the driver's runner.
#include <algorithm>
#include <cstdio>

#include "core/core.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/platform.h"

namespace orvik {

namespace {

constexpr int32_t VolumeStep = 4;  // 16 steps from silence to full
constexpr int32_t FullVolume = 64;

struct Viewer {
  int32_t volume = FullVolume;  // as + and - set it, kept while muted
  bool muted = false;
  PlayInfo info;
  // The ticks of the clock's current second, which began at secondStart (ms).
  uint32_t secondStart = 0;
  uint32_t drawn = 0, skipped = 0;
  uint32_t heardPosition = UINT32_MAX;  // the song position of the last tick
  uint32_t positionSince = 0;           // the clock's ms when that position was first heard
} viewer;

void SetVolume(int32_t volume, bool muted) {
  viewer.volume = std::clamp(volume, 0, FullVolume);
  viewer.muted = muted;
  viewer.info.volume = viewer.volume;
  viewer.info.muted = muted;
  SoundSetMusicVolume(playHandle, ViewerVolume());
  char note[32];
  std::snprintf(note, sizeof note, muted ? "Muted" : "Volume %d/%d", viewer.volume, FullVolume);
  host->ShowNote(note);
}

// A second seek before the driver has taken the first goes on from the first's target.
int32_t SeekFrom() {
  return playState.seekTarget >= 0 ? playState.seekTarget : int32_t(MusicPosition());
}

void SeekBy(int32_t step) {
  playState.seekTarget = std::max(0, SeekFrom() + step);
}

// To the start of the part before or after the one at the position; past the last part,
// to the end.
void SeekPart(int32_t step) {
  if (playState.parts.empty()) return;
  const int32_t count = int32_t(playState.parts.size());
  const int32_t part = PartAt(playState.parts, uint32_t(SeekFrom()));
  playState.seekTarget = int32_t(PartStart(playState.parts, std::clamp(part + step, 0, count)));
}

void SwitchLoop() {
  playState.loop = !playState.loop;
  viewer.info.loop = playState.loop;
  host->ShowNote(playState.loop ? "Loop on: the demo plays again after its end"
                                : "Loop off: the demo ends after its last part");
}

// The last screen stays and the window goes on answering, with the music and the frame
// clock standing still, until Space again, a seek, Escape or the close box.
void HoldPaused() {
  SoundStopBackground();  // the device renders no more: the song stands where it is heard
  FrameClockHold();
  viewer.info.paused = true;
  viewer.info.drawnPerSecond = viewer.info.skippedPerSecond = 0;
  host->ShowNote("Paused");
  for (;;) {
    host->ShowPlayInfo(viewer.info);
    const HostMessage message = host->DemoPeek();
    if (message.event == HostEvent::KeyPause) break;
    if (message.event != HostEvent::None) DemoWindowProc(message);
    if (frameClock.abortRequested || playState.seekTarget >= 0) break;
    // A nap, not a timed wait: nothing here needs the millisecond, so the processor idles.
    hostClock->Idle(hostClock->Frequency() / 100);
  }
  viewer.info.paused = false;
  FrameClockRelease();
  SoundStartBackground(0);
  // The clock's second goes on after the pause as if it had not been.
  viewer.secondStart = frameClock.clockNow;
  viewer.drawn = viewer.skipped = 0;
  if (!frameClock.abortRequested && playState.seekTarget < 0) host->ShowNote("Playing");
}

}  // namespace

void ViewerKey(const HostMessage& key) {
  switch (key.event) {
    case HostEvent::KeyPause:
      HoldPaused();
      break;
    case HostEvent::KeyPrevious:
      SeekBy(-1);
      break;
    case HostEvent::KeyNext:
      SeekBy(1);
      break;
    case HostEvent::KeyPreviousPart:
      SeekPart(-1);
      break;
    case HostEvent::KeyNextPart:
      SeekPart(1);
      break;
    case HostEvent::KeyRestart:
      playState.seekTarget = 0;
      break;
    case HostEvent::SeekTo:
      playState.seekTarget = std::max(0, key.index);
      break;
    case HostEvent::KeyLoop:
      SwitchLoop();
      break;
    case HostEvent::KeyLouder:
      SetVolume(viewer.volume + VolumeStep, false);
      break;
    case HostEvent::KeySofter:
      SetVolume(viewer.volume - VolumeStep, false);
      break;
    case HostEvent::KeyMute:
      SetVolume(viewer.volume, !viewer.muted);
      break;
    default:
      break;
  }
}

int32_t ViewerVolume() {
  return viewer.muted ? 0 : viewer.volume;
}

void ViewerStart(std::span<const PartSlot> parts) {
  viewer.info.mode = OutputModeText(settings.outputMode);
  if (settings.interlaced) viewer.info.mode += " interlaced";
  viewer.info.sound = SoundOutputText();
  viewer.info.volume = viewer.volume;
  viewer.info.positionStarts =
      SoundPositionTimes(currentModule, PartStart(parts, int32_t(parts.size())));
  viewer.info.partStarts.clear();
  for (int32_t part = 0; part < int32_t(parts.size()); ++part)
    viewer.info.partStarts.push_back(PartStart(parts, part));
  viewer.secondStart = frameClock.clockNow;
}

void ViewerTick(uint32_t position, uint32_t row, int32_t drawn) {
  ++(drawn ? viewer.drawn : viewer.skipped);
  if (frameClock.clockNow - viewer.secondStart >= 1000) {
    viewer.info.drawnPerSecond = viewer.drawn;
    viewer.info.skippedPerSecond = viewer.skipped;
    viewer.drawn = viewer.skipped = 0;
    viewer.secondStart = frameClock.clockNow;
  }
  viewer.info.position = position;
  viewer.info.row = row;
  viewer.info.part = playState.part + 1;
  viewer.info.loop = playState.loop;
  // The time heard: the position's start, and the clock's time in it up to the next one.
  if (position != viewer.heardPosition) {
    viewer.heardPosition = position;
    viewer.positionSince = frameClock.clockNow;
  }
  const std::vector<double>& starts = viewer.info.positionStarts;
  if (position < starts.size()) {
    const double next = position + 1 < starts.size() ? starts[position + 1] : starts[position];
    viewer.info.elapsed =
        std::min(next, starts[position] + (frameClock.clockNow - viewer.positionSince) / 1000.0);
  }
  host->ShowPlayInfo(viewer.info);
}

void DemoWindowMessages() {
  const HostMessage message = host->DemoPeek();
  if (message.event != HostEvent::None) DemoWindowProc(message);
  if (frameClock.abortRequested) AbortDemo();
}

void DemoWindowProc(const HostMessage& message) {
  switch (message.event) {
    case HostEvent::KeyEscape:
      frameClock.abortRequested = 1;
      break;
    case HostEvent::Close:
      EndProcess(0);
    case HostEvent::KeyOther:
      break;
    default:
      ViewerKey(message);
      break;
  }
}

void AbortDemo() {
  // The volume never reaches 0: the fade stops at 1 and playback is stopped instead. It
  // fades from where the viewer has set it, never louder.
  for (int32_t volume = std::min(63, ViewerVolume() - 1); volume >= 1; --volume) {
    SoundSetMusicVolume(playHandle, volume);
    WaitMilliseconds(5);
  }
  SoundStopModule(playHandle);
  displayDriver->Restore();
  host->DemoClose();
  host->ShowCursor(true);
  Shutdown();
  WaitMilliseconds(50);
  ShowMessage("Demonstration aborted, darn it...", "User interruption");
  EndProcess(0);
}

}  // namespace orvik
