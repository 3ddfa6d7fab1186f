// The framework's music: the module the demo plays and the song position and row that the
// parts follow, each read a fresh status query of the kit.
#include "music/music.h"

#include "base/base.h"

namespace orvik {

SoundModule* currentModule = nullptr;
uint32_t playHandle = 0;
MusicStatus musicStatus{};

void MusicStart() {
  playHandle = SoundPlayModule(currentModule, settings.loopSong);
}

uint32_t MusicPosition() {
  MusicPoll();
  return musicStatus.position;
}

uint32_t MusicRow() {
  MusicPoll();
  return musicStatus.row;
}

void MusicReload(const char* fileName) {
  SoundStopModule(playHandle);
  SoundFreeModule(currentModule);
  currentModule = SoundLoadModule(fileName);
}

void MusicSetPosition(uint32_t position) {
  SoundSetPosition(playHandle, int32_t(position & 0xFFFF));
}

void MusicPoll() {
  SoundGetPlayStatus(playHandle, &musicStatus);
}

void MusicStop() {
  SoundStopModule(playHandle);
}

}  // namespace orvik
