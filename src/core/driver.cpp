#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "data/data.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/program.h"

namespace orvik {

char DemoTitle[256];
DataLibrary* demoLibrary = nullptr;
PlayState playState;
DrawTimes drawTimes;

DemoSettings DriverSettings() {
  DemoSettings s{};
  s.workFormat = 1;
  s.outputMode = 7;
  s.interlaced = 0;
  s.reserved1 = 1;
  std::strcpy(s.moduleFile, "vey.xm");
  std::strcpy(s.libraryFile, "vey.dat");
  s.reserved2 = 0;
  s.loopSong = 1;
  return s;
}

namespace {

// The song position reported is the one being heard, which follows a jump only once the
// sound already queued has played: wait for it (two seconds at most, longer than any
// device's buffer), so that the parts before the position do not draw in the meantime.
void StartAtPosition(uint32_t position) {
  MusicSetPosition(position);
  for (int32_t waited = 0; waited < 2000 && !SoundPositionHeard(); ++waited) {
    WaitMilliseconds(1);
  }
  if (MusicPosition() != position) {
    std::fprintf(stderr, "%s: the song has no position %u; it plays on from %u\n", ProgramName(),
                 position, MusicPosition());
  }
}

// The viewer's seek: the song goes to the position asked for (past the last part, to its
// end, or looping, to the start) and a note says where. True when that is no later than
// the position heard before, so that the part that owns it must start again.
bool TakeSeek() {
  const uint32_t end = playState.parts.back().endPosition;
  const uint32_t from = MusicPosition();
  uint32_t position = std::min(uint32_t(playState.seekTarget), end);
  if (position == end && playState.loop) position = 0;
  playState.seekTarget = -1;
  StartAtPosition(position);
  const int32_t part = PartAt(playState.parts, position);
  if (part < int32_t(playState.parts.size())) {
    char note[48];
    std::snprintf(note, sizeof note, "Position %u, part %d", position, part + 1);
    host->ShowNote(note);
  }
  return position <= from;
}

// Should the device refuse to play, the silent device plays instead: the song must go
// on, or no part would ever reach its end position.
void StartMusic() {
  MusicStart();
  if (playHandle != 0) return;
  SoundStopBackground();
  SoundSetOption(SoundOptionSilent, 1);
  SoundInit();
  SoundStartBackground(0);
  MusicStart();
  if (playHandle == 0) {
    ShowMessage("Error playing module!", nullptr, SoundLastError());
    EndProcess(1);
  }
}

}  // namespace

bool RunPart(const PartSlot& part) {
  using Clock = std::chrono::steady_clock;
  FrameClockReset();
  while (MusicPosition() < part.endPosition) {
    if (playState.seekTarget >= 0) {
      if (TakeSeek()) return true;
      continue;
    }
    const uint32_t position = MusicPosition();
    const uint32_t row = MusicRow();
    // The part's own time, without the pump's waits and the presentation.
    const Clock::time_point tickStart = Clock::now();
    if (part.tick != nullptr) part.tick(position, row);
    const Clock::duration tickTime = Clock::now() - tickStart;
    const int32_t drawn = FramePump();
    ViewerTick(position, row, drawn);
    if (!drawn) continue;
    const Clock::time_point drawStart = Clock::now();
    uint32_t* frame = part.draw(position, row);
    if (drawTimes.on) {
      if (drawTimes.seconds.size() <= position) drawTimes.seconds.resize(position + 1);
      drawTimes.seconds[position].push_back(
          std::chrono::duration<double>(tickTime + (Clock::now() - drawStart)).count());
      drawTimes.part.resize(drawTimes.seconds.size(), 0);
      drawTimes.part[position] = playState.part + 1;
    }
    PresentFrame(frame);
  }
  return false;
}

int32_t PartAt(std::span<const PartSlot> parts, uint32_t position) {
  int32_t part = 0;
  while (part < int32_t(parts.size()) && position >= parts[part].endPosition) ++part;
  return part;
}

uint32_t PartStart(std::span<const PartSlot> parts, int32_t part) {
  return part <= 0 ? 0 : parts[std::min<size_t>(size_t(part), parts.size()) - 1].endPosition;
}

void PlayParts(std::span<const PartSlot> parts, bool loop) {
  playState.parts = parts;
  playState.loop = loop;
  frameClock.windowMessages = DemoWindowMessages;  // every pump call of the parts
  const int32_t count = int32_t(parts.size());
  int32_t part = 0;
  while (part < count) {
    playState.part = part;
    parts[part].begin();
    if (RunPart(parts[part])) {
      part = PartAt(parts, MusicPosition());
    } else if (part == count - 1 && playState.loop) {
      StartAtPosition(0);
      part = 0;
    } else {
      ++part;
    }
  }
  playState.part = -1;
  playState.parts = {};
}

int32_t RunDemo(const Demo& demo, const DriverOptions& options) {
  std::snprintf(DemoTitle, sizeof DemoTitle, "%s", demo.title);
  InitTables();
  frameClock.clockNow = 0;
  FrameworkInit(demo.settings, options);
  LogLine("Loading and initialising data... ");
  for (const PartSlot& part : demo.parts) part.load();
  LogLine("ok\n");
  LoadingDone();
  DisplayOpen();
  StartMusic();
  if (options.startPosition >= 0) StartAtPosition(uint32_t(options.startPosition));
  FrameClockStart(30);
  ViewerStart(demo.parts);
  PlayParts(demo.parts, options.loop);
  DisplayRelease();
  Shutdown();
  return 0;
}

void Shutdown() {
  shuttingDown = 1;
  ReleaseFrames();
  if (demoLibrary != nullptr) {
    LibraryClose(demoLibrary);
    delete demoLibrary;
    demoLibrary = nullptr;
  }
  SoundStopBackground();
  SoundFreeModule(currentModule);
  currentModule = nullptr;
  SoundClose();
}

}  // namespace orvik
