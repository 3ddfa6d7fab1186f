#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "data/data.h"
#include "display/display.h"
#include "music/music.h"

namespace orvik {

namespace {

// The song position reported is the one being heard, which follows a jump only once the
// sound already queued has played: wait for it (a second at most), so that the parts
// before the start position do not draw in the meantime.
void StartAtPosition(uint32_t position) {
  MusicSetPosition(position);
  for (int32_t waited = 0; waited < 1000 && MusicPosition() != position; ++waited) {
    WaitMilliseconds(1);
  }
  if (MusicPosition() != position) {
    std::fprintf(stderr, "veyrun: the song has no position %u; it plays on from %u\n", position,
                 MusicPosition());
  }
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

void RunPart(const PartSlot& part) {
  FrameClockReset();
  while (MusicPosition() < part.endPosition) {
    const uint32_t position = MusicPosition();
    const uint32_t row = MusicRow();
    if (part.tick != nullptr) part.tick(position, row);
    if (!FramePump()) continue;
    PresentFrame(part.draw(position, row));
  }
}

int32_t RunDemo(const PartSlot (&parts)[PartCount], const DriverOptions& options) {
  std::strcpy(DemoTitle, "'Veyrun' by Brankel");
  const DemoSettings demoSettings = DriverSettings();
  InitTables();
  FrameworkInit(demoSettings, options);
  LogLine("Loading and initialising data... ");
  for (const PartSlot& part : parts) part.load();
  LogLine("ok\n");
  LoadingDone();
  DisplayOpen();
  StartMusic();
  if (options.startPosition >= 0) StartAtPosition(uint32_t(options.startPosition));
  FrameClockStart(30);
  for (const PartSlot& part : parts) RunPart(part);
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
