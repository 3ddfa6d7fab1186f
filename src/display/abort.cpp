#include <algorithm>

#include "core/core.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/platform.h"

namespace orvik {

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
