// The viewer's controls while the parts play: pause, seeking through the song, the music's
// volume, and the figures of the information overlay. The keys come through the demo
// window's procedure; a seek is only asked for here and taken by the driver's runner.
#include <algorithm>
#include <cstdio>

#include "core/core.h"
#include "display/display.h"
#include "music/music.h"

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
void SeekBy(int32_t step) {
  const int32_t from = playState.seekTarget >= 0 ? playState.seekTarget : int32_t(MusicPosition());
  playState.seekTarget = std::max(0, from + step);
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
    WaitMilliseconds(10);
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

void ViewerKey(HostEvent key) {
  switch (key) {
    case HostEvent::KeyPause:
      HoldPaused();
      break;
    case HostEvent::KeyPrevious:
      SeekBy(-1);
      break;
    case HostEvent::KeyNext:
      SeekBy(1);
      break;
    case HostEvent::KeyRestart:
      playState.seekTarget = 0;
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

void ViewerStart() {
  viewer.info.mode = OutputModeText(settings.outputMode);
  if (settings.interlaced) viewer.info.mode += " interlaced";
  viewer.info.sound = SoundOutputText();
  viewer.info.volume = viewer.volume;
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
  host->ShowPlayInfo(viewer.info);
}

}  // namespace orvik
