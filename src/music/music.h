// Music: the module playback and the song position and row the parts follow, and the
// sound kit (our own layer over libopenmpt) with its devices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The sound kit's operations, in the order the framework uses them. All are called on the
// main thread; the kit's render routine runs on the device's thread (or the caller's, in
// capture mode) and is reached only under the device's lock.
void SoundStartup();      // the kit's defaults; before the configuration window opens
void SoundSetupDialog();  // "Audio Config": edits SoundSetup(), applied at the next SoundInit
int32_t SoundInit();      // opens the output, paused; non-zero on success, 0: no usable device
void SoundSetOption(int32_t option, int32_t value);  // for the next SoundInit
constexpr int32_t SoundOptionSilent = 13;  // value 1: the silent device, real time, no sound
// Value 1: no device; the caller renders the sound with SoundRenderOffline, and the status
// is exact at the end of what was rendered. Our own option, for captures.
constexpr int32_t SoundOptionCapture = 100;
SoundModule* SoundLoadModule(const char* fileName);  // null on failure; XM, S3M, IT, MOD
// From here on the device's thread renders; it reads hostClock (a real-time counter) to
// tell what is heard. In capture mode nothing runs in the background and no clock is read.
void SoundStartBackground(int32_t pollRate);  // the poll rate is not used (0: the default)
// Plays from position 0, row 0 at volume 64; with loop non-zero the song goes on at its
// restart position and the loop count rises. Returns the handle, 0 on failure.
uint32_t SoundPlayModule(SoundModule* module, int32_t loop);
void SoundGetPlayStatus(uint32_t handle, MusicStatus* status);  // what is heard now
bool SoundSongEnded(uint32_t handle);  // it ran out of things to play (not stopped by a call)
void SoundSetMusicVolume(uint32_t handle, int32_t volume);  // 0..64, 64 full; at once
void SoundSetPosition(uint32_t handle, int32_t position);   // row 0 of that position
// True once the sound from the latest SoundSetPosition on is being heard (before that the
// status still tells of the sound queued ahead of the jump).
bool SoundPositionHeard();
void SoundStopModule(uint32_t handle);
void SoundStopBackground();                 // pauses the device; its thread renders no more
void SoundFreeModule(SoundModule* module);  // stops it first if it is playing
void SoundClose();                          // ends the playback, releases the device
const char* SoundVersionBanner();  // names the library that plays the music and its version

void SoundRenderOffline(int16_t* stereo, uint32_t frames);  // capture mode: interleaved stereo
uint32_t SoundMixRate();  // frames per second of the open output, 0 when closed
// The output as the viewer knows it: the device, its rate and buffer; "No sound" for none.
std::string SoundOutputText();
// Seconds from the start of the song to row 0 of that position as the module plays it; the
// whole song's length for a position past its end. For progress figures; -1 without a module.
double SoundPositionTime(SoundModule* module, uint32_t position);
// The same for every position from 0 to last, in one pass; empty without a module.
std::vector<double> SoundPositionTimes(SoundModule* module, uint32_t last);
AudioSetup& SoundSetup();  // the choices the setup dialog edits
// After SoundStartup: the choices of an earlier run, the device by its name (the
// default one when the host no longer has it), for the next SoundInit.
void SoundRestoreSetup(const AudioSetup& saved);
std::string SoundChosenDevice();  // the name of the device the setup has chosen
const char* SoundLastError();     // why the last SoundLoadModule or SoundInit failed

}  // namespace orvik
