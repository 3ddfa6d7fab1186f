// The sound kit: modules played by libopenmpt through an output device (or rendered by the
// caller in capture mode), with a play status that reports what is being heard.
//
// The render routine runs on the device's thread. Everything it touches (the player, the
// playback fields) changes on the main thread only under the device's lock; the volume
// goes through an atomic. What the status needs crosses over without a lock: a stamp per
// change of position, row or loop, and the frame count with the clock at each callback.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <sstream>
#include <string>

#include "music/module_check.h"
#include "music/module_file.h"
#include "music/music.h"
#include "platform/platform.h"
#include "platform/silent_output.h"

namespace orvik {

struct SoundModule {
  std::vector<uint8_t> bytes;                 // the file, for a fresh player at each play
  std::unique_ptr<openmpt::module> unplayed;  // the player made when loading, until first use
};

namespace {

constexpr uint32_t SubBlock = 64;  // frames rendered between two looks at the row
// The row stamps rendered and not yet heard. At the fastest song speed 512 are 5 s of rows,
// far more than any sound buffer holds; the ring is kept small since each of its pages
// becomes resident once the song has gone round it (160 KB at 4096, over 10 minutes).
constexpr size_t StampCapacity = 512;
const char* const DefaultDevice = "Default output";
const char* const NoSound = "No sound";

enum class Mode { Closed, Device, Capture };

// From this frame on the sound is that of this position, row and loop.
struct Stamp {
  uint64_t frame;
  uint32_t handle, position, pattern, row, loops;
  uint32_t speed, tempo;  // for the tick within the row
};

struct Kit {
  AudioSetup setup;
  bool silentNext = false, captureNext = false;
  std::string error;
  std::string banner;

  Mode mode = Mode::Closed;
  AudioOutput* device = nullptr;  // null in capture mode
  uint32_t rate = 0, period = 0;  // period: frames per device callback
  std::string output;             // the device as the viewer knows it
  bool mono = false;
  int32_t interpolation = 2;  // filter taps, taken from the setup at SoundInit

  // The playback: written on the main thread under the lock, read by the render routine.
  std::unique_ptr<openmpt::module> player;
  SoundModule* module = nullptr;
  uint32_t handle = 0;       // 0: nothing playing
  uint32_t endedHandle = 0;  // the playback that ran out of things to play, not stopped
  bool loop = false;
  std::atomic<int32_t> volume{64};

  // The render routine's own.
  uint64_t rendered = 0;  // frames rendered since SoundInit
  float gain = 1;         // the gain reached at the end of the last sub-block
  Stamp last{};

  // Stamps, single producer (the render routine, or the main thread under the lock).
  std::array<Stamp, StampCapacity> stamps;
  std::atomic<size_t> stampsWritten{0}, stampsRead{0};

  // The frames rendered before the latest callback and the clock then, as one pair.
  std::atomic<uint32_t> pairSequence{0};
  std::atomic<uint64_t> pairFrames{0}, pairTime{0};

  // The main thread's own.
  std::deque<Stamp> pending;  // stamps not yet heard, after the one being heard
  Stamp heardStamp{};
  uint64_t lastHeard = 0;
  uint64_t jumpFrame = 0;  // where the sound of the latest SoundSetPosition begins
  uint32_t nextHandle = 1;
};

Kit kit;

uint64_t NowNanoseconds() {
  if (hostClock) {
    const long double seconds = (long double)hostClock->Counter() / hostClock->Frequency();
    return uint64_t(seconds * 1e9L);
  }
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void LockDevice() {
  if (kit.device) kit.device->Lock();
}

void UnlockDevice() {
  if (kit.device) kit.device->Unlock();
}

// A full ring drops the stamp: only a main thread that has not asked for a very long time
// can let that happen, and the next change stamps again.
void PushStamp(const Stamp& stamp) {
  const size_t written = kit.stampsWritten.load(std::memory_order_relaxed);
  if (written - kit.stampsRead.load(std::memory_order_acquire) >= StampCapacity) return;
  kit.stamps[written % StampCapacity] = stamp;
  kit.stampsWritten.store(written + 1, std::memory_order_release);
}

void PublishPair(uint64_t frames, uint64_t time) {
  const uint32_t sequence = kit.pairSequence.load(std::memory_order_relaxed);
  kit.pairSequence.store(sequence + 1, std::memory_order_relaxed);
  // Each value is released: a reader that sees it also sees the odd sequence before it.
  kit.pairFrames.store(frames, std::memory_order_release);
  kit.pairTime.store(time, std::memory_order_release);
  kit.pairSequence.store(sequence + 2, std::memory_order_release);
}

void ReadPair(uint64_t* frames, uint64_t* time) {
  for (;;) {
    const uint32_t before = kit.pairSequence.load(std::memory_order_acquire);
    // Each value is acquired, so the second look at the sequence comes after both.
    *frames = kit.pairFrames.load(std::memory_order_acquire);
    *time = kit.pairTime.load(std::memory_order_acquire);
    if (!(before & 1) && kit.pairSequence.load(std::memory_order_relaxed) == before) return;
  }
}

// Stamps the player's state at the given frame when it differs from the last stamp.
void StampPlayer(uint64_t frame, uint32_t loops) {
  openmpt::module& player = *kit.player;
  Stamp now{frame,
            kit.handle,
            uint32_t(std::max(0, player.get_current_order())),
            uint32_t(std::max(0, player.get_current_pattern())),
            uint32_t(std::max(0, player.get_current_row())),
            loops,
            uint32_t(std::max(1, player.get_current_speed())),
            uint32_t(std::max(1, player.get_current_tempo()))};
  const Stamp& was = kit.last;
  if (now.handle != was.handle || now.position != was.position || now.row != was.row ||
      now.loops != was.loops || now.pattern != was.pattern) {
    kit.last = now;
    PushStamp(now);
  }
}

// Renders one sub-block of the playing module into stereo floats; false when the song has
// ended without looping (the rest is silence). Each read that gives nothing is one wrap
// to the restart position.
bool ReadPlayer(float* stereo, uint32_t frames, uint32_t* loops) {
  uint32_t done = 0;
  int emptyReads = 0;
  while (done < frames) {
    const size_t got =
        kit.player->read_interleaved_stereo(int32_t(kit.rate), frames - done, stereo + 2 * done);
    if (got > 0) {
      done += uint32_t(got);
      emptyReads = 0;
      continue;
    }
    if (!kit.loop || ++emptyReads > 1) {  // two in a row: a song with nothing to play
      std::fill(stereo + 2 * done, stereo + 2 * frames, 0.0f);
      return false;
    }
    ++*loops;
  }
  return true;
}

// The one render routine: the device's callback, and the caller's in capture mode.
void Render(void*, int16_t* out, uint32_t frames) {
  PublishPair(kit.rendered, NowNanoseconds());
  float block[2 * SubBlock];
  for (uint32_t start = 0; start < frames; start += SubBlock) {
    const uint32_t count = std::min(SubBlock, frames - start);
    if (kit.handle) {
      uint32_t loops = kit.last.loops;
      if (!ReadPlayer(block, count, &loops)) {  // the song is over
        kit.endedHandle = kit.handle;
        kit.handle = 0;
      }
      if (kit.handle) StampPlayer(kit.rendered, loops);
    } else {
      std::fill(block, block + 2 * count, 0.0f);
    }
    // The volume glides to its new value over one sub-block, so a change does not click.
    const float target = std::clamp(kit.volume.load(std::memory_order_relaxed), 0, 64) / 64.0f;
    const float step = (target - kit.gain) / count;
    int16_t* samples = out + 2 * start;
    for (uint32_t i = 0; i < count; i++) {
      const float gain = i + 1 == count ? target : kit.gain + step * (i + 1);
      float left = block[2 * i] * gain, right = block[2 * i + 1] * gain;
      if (kit.mono) left = right = (left + right) / 2;
      samples[2 * i] = int16_t(std::lrint(std::clamp(left, -1.0f, 1.0f) * 32767));
      samples[2 * i + 1] = int16_t(std::lrint(std::clamp(right, -1.0f, 1.0f) * 32767));
    }
    kit.gain = target;
    kit.rendered += count;
  }
}

// The frame being heard now: in capture mode the end of what was rendered; from a device
// the frames before its latest callback, advanced by the clock since, less the one period
// that the device holds before it plays and what the output holds beyond it, never back
// and never past what was rendered.
uint64_t HeardFrame() {
  if (kit.mode == Mode::Capture) return kit.rendered;
  uint64_t frames, time;
  ReadPair(&frames, &time);
  if (time == 0) return kit.lastHeard;  // no callback yet
  const uint64_t now = NowNanoseconds();
  const double elapsed = now > time ? (now - time) * 1e-9 : 0;
  const double held = double(kit.period) + (kit.device ? kit.device->Latency() : 0);
  const double heard = double(frames) + elapsed * kit.rate - held;
  const uint64_t end = frames + kit.period;
  uint64_t frame = heard > 0 ? uint64_t(heard) : 0;
  frame = std::min(frame, end);
  kit.lastHeard = std::max(kit.lastHeard, frame);
  return kit.lastHeard;
}

void ClearStatus() {
  kit.rendered = 0;
  kit.gain = kit.volume.load() / 64.0f;
  kit.last = Stamp{};
  kit.stampsWritten = 0;
  kit.stampsRead = 0;
  kit.pairSequence = 0;
  kit.pairFrames = 0;
  kit.pairTime = 0;
  kit.pending.clear();
  kit.heardStamp = Stamp{};
  kit.lastHeard = 0;
  kit.jumpFrame = 0;
}

// Ends the playback; the caller holds the lock.
void EndPlayback() {
  kit.handle = 0;
  kit.module = nullptr;
  kit.player.reset();
}

bool ValidInterpolation(int32_t taps) {
  return taps == 1 || taps == 2 || taps == 4 || taps == 8;
}

// What the setup dialog allows; anything else falls back to the default.
void SanitiseSetup(AudioSetup* setup) {
  const AudioSetup defaults;
  if (setup->rate < 8000 || setup->rate > 192000) setup->rate = defaults.rate;
  if (setup->bufferMs < 5 || setup->bufferMs > 1000) setup->bufferMs = defaults.bufferMs;
  if (!ValidInterpolation(setup->interpolation)) setup->interpolation = defaults.interpolation;
  if (setup->device < 0 || size_t(setup->device) >= setup->devices.size()) setup->device = 0;
}

// The formats the kit plays, told from the header as the file names it; libopenmpt's
// own type of the loaded module must belong to that format's family.
bool TypeMatchesHeader(const std::vector<uint8_t>& bytes, const std::string& type) {
  auto at = [&](size_t offset, const char* tag) {
    const size_t length = std::strlen(tag);
    return bytes.size() >= offset + length && std::memcmp(&bytes[offset], tag, length) == 0;
  };
  if (at(0, "Extended Module:")) return type == "xm";
  if (at(44, "SCRM")) return type == "s3m";
  if (at(0, "IMPM")) return type == "it" || type == "mptm";
  static const char* const modFamily[] = {"mod", "m15", "stk", "st26", "nst", "wow", "pt36"};
  return std::find(std::begin(modFamily), std::end(modFamily), type) != std::end(modFamily);
}

std::unique_ptr<openmpt::module> MakePlayer(const std::vector<uint8_t>& bytes, std::string* error) {
  std::ostringstream log;
  try {
    auto player = std::make_unique<openmpt::module>(bytes, log);
    player->set_repeat_count(0);
    player->ctl_set_text("play.at_end", "continue");
    return player;
  } catch (const std::exception& e) {
    *error = e.what();
    return nullptr;
  }
}

}  // namespace

void SoundStartup() {
  kit.setup = AudioSetup{};
  kit.setup.devices = {DefaultDevice, NoSound};
  kit.silentNext = false;
  kit.captureNext = false;
  kit.volume = 64;
}

AudioSetup& SoundSetup() {
  return kit.setup;
}

namespace {

// The device list as the host has it now, with the device of that name chosen, or the
// default one when it is gone.
void ListDevices(AudioSetup* setup, const std::string& chosen) {
  setup->devices = {DefaultDevice};
  if (audioOutput) {
    for (const std::string& name : audioOutput->DeviceNames()) setup->devices.push_back(name);
  }
  setup->devices.push_back(NoSound);
  const auto found = std::find(setup->devices.begin(), setup->devices.end(), chosen);
  setup->device = found == setup->devices.end() ? 0 : int32_t(found - setup->devices.begin());
}

std::string ChosenDevice(const AudioSetup& setup) {
  const bool listed = setup.device >= 0 && size_t(setup.device) < setup.devices.size();
  return listed ? setup.devices[setup.device] : DefaultDevice;
}

}  // namespace

void SoundRestoreSetup(const AudioSetup& saved) {
  kit.setup = saved;
  ListDevices(&kit.setup, ChosenDevice(saved));
  SanitiseSetup(&kit.setup);
}

std::string SoundChosenDevice() {
  return ChosenDevice(kit.setup);
}

void SoundSetupDialog() {
  AudioSetup& setup = kit.setup;
  ListDevices(&setup, ChosenDevice(setup));
  if (host) host->AudioSetupDialog(&setup);
  SanitiseSetup(&setup);
}

void SoundSetOption(int32_t option, int32_t value) {
  if (option == SoundOptionSilent) kit.silentNext = value != 0;
  if (option == SoundOptionCapture) kit.captureNext = value != 0;
}

int32_t SoundInit() {
  SoundClose();
  SanitiseSetup(&kit.setup);
  const AudioSetup& setup = kit.setup;
  ClearStatus();
  kit.mono = !setup.stereo;
  kit.interpolation = setup.interpolation;
  if (kit.captureNext) {
    kit.mode = Mode::Capture;
    kit.rate = setup.rate;
    kit.period = 0;
    kit.output = "rendered with the capture";
    return 1;
  }
  const std::string choice = ChosenDevice(setup);
  AudioOutput* device = audioOutput;
  std::string name = choice == DefaultDevice ? "" : choice;
  kit.output = choice;
  if (kit.silentNext || choice == NoSound) {
    device = SilentOutput();
    name.clear();
    kit.output = NoSound;
  }
  if (!device) {
    kit.error = "no sound output device";
    return 0;
  }
  const AudioFormat wanted{setup.rate, setup.rate * setup.bufferMs / 1000};
  AudioFormat got{};
  if (!device->Open(name, wanted, Render, nullptr, &got) || got.rate == 0) {
    kit.error = "the sound output device cannot be opened";
    return 0;
  }
  kit.mode = Mode::Device;
  kit.device = device;
  kit.rate = got.rate;
  kit.period = got.periodFrames;
  return 1;
}

SoundModule* SoundLoadModule(const char* fileName) {
  auto module = std::make_unique<SoundModule>();
  if (!ReadModuleFile(fileName, &module->bytes, &kit.error)) return nullptr;
  std::string why = XmTruncation(module->bytes);
  if (!why.empty()) {
    kit.error = std::string(fileName) + ": " + why;
    return nullptr;
  }
  module->unplayed = MakePlayer(module->bytes, &why);
  if (!module->unplayed) {
    kit.error = std::string(fileName) + ": not a module (" + why + ")";
    return nullptr;
  }
  const std::string type = module->unplayed->get_metadata("type");
  if (!TypeMatchesHeader(module->bytes, type)) {
    kit.error = std::string(fileName) + ": a " + type + " module, not XM, S3M, IT or MOD";
    return nullptr;
  }
  return module.release();
}

void SoundStartBackground(int32_t) {
  // The device calls back once per period; the poll rate of older kits has no meaning here.
  if (kit.device) kit.device->Resume();
}

void SoundStopBackground() {
  if (kit.device) kit.device->Pause();
}

uint32_t SoundPlayModule(SoundModule* module, int32_t loop) {
  if (!module || kit.mode == Mode::Closed) return 0;
  std::unique_ptr<openmpt::module> player = std::move(module->unplayed);
  if (!player) player = MakePlayer(module->bytes, &kit.error);
  if (!player) return 0;
  player->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, kit.interpolation);
  std::unique_ptr<openmpt::module> old;
  LockDevice();
  old = std::move(kit.player);
  kit.player = std::move(player);
  kit.module = module;
  kit.loop = loop != 0;
  const uint32_t handle = kit.nextHandle++;
  kit.handle = handle;
  kit.volume = 64;
  StampPlayer(kit.rendered, 0);
  UnlockDevice();
  return handle;
}

void SoundGetPlayStatus(uint32_t handle, MusicStatus* status) {
  const size_t written = kit.stampsWritten.load(std::memory_order_acquire);
  size_t read = kit.stampsRead.load(std::memory_order_relaxed);
  for (; read < written; read++) kit.pending.push_back(kit.stamps[read % StampCapacity]);
  kit.stampsRead.store(read, std::memory_order_release);

  const uint64_t heard = HeardFrame();
  while (!kit.pending.empty() && kit.pending.front().frame <= heard) {
    kit.heardStamp = kit.pending.front();
    kit.pending.pop_front();
  }
  const Stamp& now = kit.heardStamp;
  if (now.handle != handle || handle == 0) {
    *status = MusicStatus{};  // not heard yet: the start of the song
    return;
  }
  const double framesPerTick = kit.rate * 2.5 / now.tempo;
  const uint32_t tick = uint32_t((heard - now.frame) / framesPerTick);
  *status =
      MusicStatus{now.position, now.pattern, now.row, std::min(tick, now.speed - 1), now.loops};
}

bool SoundSongEnded(uint32_t handle) {
  LockDevice();
  const bool ended = handle != 0 && handle == kit.endedHandle;
  UnlockDevice();
  return ended;
}

void SoundSetMusicVolume(uint32_t, int32_t volume) {
  kit.volume.store(std::clamp(volume, 0, 64), std::memory_order_relaxed);
}

void SoundSetPosition(uint32_t handle, int32_t position) {
  LockDevice();
  if (handle && handle == kit.handle) {
    kit.player->set_position_order_row(position, 0);
    StampPlayer(kit.rendered, kit.last.loops);
    kit.jumpFrame = kit.rendered;
  }
  UnlockDevice();
}

bool SoundPositionHeard() {
  return HeardFrame() >= kit.jumpFrame;
}

void SoundStopModule(uint32_t handle) {
  std::unique_ptr<openmpt::module> old;
  LockDevice();
  if (handle && handle == kit.handle) {
    old = std::move(kit.player);
    EndPlayback();
  }
  UnlockDevice();
}

void SoundFreeModule(SoundModule* module) {
  if (!module) return;
  std::unique_ptr<openmpt::module> old;
  LockDevice();
  if (kit.module == module) {
    old = std::move(kit.player);
    EndPlayback();
  }
  UnlockDevice();
  delete module;
}

void SoundClose() {
  if (kit.device) {
    kit.device->Close();  // the callback is not called again
    kit.device = nullptr;
  }
  EndPlayback();
  kit.mode = Mode::Closed;
  kit.rate = 0;
}

void SoundRenderOffline(int16_t* stereo, uint32_t frames) {
  if (kit.mode != Mode::Capture) {
    std::fill(stereo, stereo + 2 * size_t(frames), int16_t(0));
    return;
  }
  Render(nullptr, stereo, frames);
}

uint32_t SoundMixRate() {
  return kit.rate;
}

std::string SoundOutputText() {
  if (kit.mode != Mode::Device || kit.output == NoSound) return kit.output;
  char figures[96];
  std::snprintf(figures, sizeof figures, ", %u Hz %s, buffer %u frames (%u ms)", kit.rate,
                kit.mono ? "mono" : "stereo", kit.period,
                kit.rate ? uint32_t(uint64_t(kit.period) * 1000 / kit.rate) : 0);
  return kit.output + figures;
}

double SoundPositionTime(SoundModule* module, uint32_t position) {
  const std::vector<double> times = SoundPositionTimes(module, position);
  return times.empty() ? -1 : times.back();
}

std::vector<double> SoundPositionTimes(SoundModule* module, uint32_t last) {
  std::vector<double> times;
  std::string error;
  const std::unique_ptr<openmpt::module> player =
      module ? MakePlayer(module->bytes, &error) : nullptr;
  if (!player) return times;
  const uint32_t orders = uint32_t(player->get_num_orders());
  for (uint32_t position = 0; position <= last; ++position) {
    times.push_back(position >= orders ? player->get_duration_seconds()
                                       : player->set_position_order_row(int32_t(position), 0));
  }
  return times;
}

const char* SoundVersionBanner() {
  if (kit.banner.empty())
    kit.banner = "Music by libopenmpt " + openmpt::string::get("library_version");
  return kit.banner.c_str();
}

const char* SoundLastError() {
  return kit.error.c_str();
}

}  // namespace orvik
