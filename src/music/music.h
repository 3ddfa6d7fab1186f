// Music: the module playback and the song position and row the parts follow, and the
// sound kit (our own layer over libopenmpt) with its devices.
#pragma once

#include <cstdint>

namespace orvik {

struct SoundModule;  // a loaded module, owned by the kit
struct AudioSetup;

// What the kit's play-status query fills: the sound being heard now.
struct MusicStatus {
  uint32_t position;  // order-list index
  uint32_t pattern;   // pattern played at that position
  uint32_t row;       // row within the pattern
  uint32_t tick;      // the further value: tick within the row
  uint32_t loops;     // how often the song has wrapped to its restart position
};

extern SoundModule* currentModule;
extern uint32_t playHandle;
extern MusicStatus musicStatus;

void MusicStart();                       // plays currentModule with settings.loopSong
uint32_t MusicPosition();                // a fresh status query
uint32_t MusicRow();                     // a fresh status query
void MusicReload(const char* fileName);  // stop, free, load anew (not playing)
void MusicSetPosition(uint32_t position);
void MusicPoll();
void MusicStop();

// The sound kit's operations, in the order the framework uses them.
void SoundStartup();
void SoundSetupDialog();  // "Audio Config": edits the setup, applied at the next SoundInit
int32_t SoundInit();      // non-zero on success, 0 when no device can be opened
void SoundSetOption(int32_t option, int32_t value);  // option 13 = 1: the silent device next time
constexpr int32_t SoundOptionSilent = 13;
SoundModule* SoundLoadModule(const char* fileName);           // null on failure; XM, S3M, IT, MOD
void SoundStartBackground(int32_t pollRate);                  // 0: the default
uint32_t SoundPlayModule(SoundModule* module, int32_t loop);  // 0 on failure
void SoundGetPlayStatus(uint32_t handle, MusicStatus* status);
void SoundSetMusicVolume(uint32_t handle, int32_t volume);  // 0..64, 64 full
void SoundSetPosition(uint32_t handle, int32_t position);
void SoundStopModule(uint32_t handle);
void SoundStopBackground();
void SoundFreeModule(SoundModule* module);
void SoundClose();
const char* SoundVersionBanner();  // names the library that plays the music and its version

// Beyond the kit's classic operations: capture, settings and errors.
// Option value 1: the next SoundInit opens no device; the caller renders the sound itself
// with SoundRenderOffline, and the play status is exact at the end of what was rendered.
constexpr int32_t SoundOptionCapture = 100;
void SoundRenderOffline(int16_t* stereo, uint32_t frames);  // interleaved 16-bit stereo
uint32_t SoundMixRate();       // frames per second of the open output, 0 when closed
AudioSetup& SoundSetup();      // the choices the setup dialog edits
const char* SoundLastError();  // why the last SoundLoadModule or SoundInit failed

}  // namespace orvik
