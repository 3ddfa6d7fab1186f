// The sound kit's output through SDL2 audio: 16-bit stereo at the rate asked for (or the
// device's own), one callback per period on SDL's audio thread.
#include <SDL.h>

#include <cstdio>

#include "platform/program.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_internal.h"

namespace orvik {

namespace {

class SdlAudio final : public AudioOutput {
 public:
  std::vector<std::string> DeviceNames() override {
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; i++) {
      if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.push_back(name);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
  }

  bool Open(const std::string& device, const AudioFormat& wanted, AudioRender render, void* user,
            AudioFormat* got) override {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failed();
    render_ = render;
    user_ = user;
    SDL_AudioSpec want{}, have{};
    want.freq = int(wanted.rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = PowerOfTwoNear(wanted.periodFrames);
    want.callback = Callback;
    want.userdata = this;
    // SDL converts the format and channels; the rate and the period may be the device's own.
    device_ =
        SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return Failed();
    }
    rate_ = uint32_t(have.freq);
    got->rate = rate_;
    got->periodFrames = have.samples;
    return true;
  }

  void Resume() override {
    if (device_) SDL_PauseAudioDevice(device_, 0);
  }
  void Pause() override {
    if (device_) SDL_PauseAudioDevice(device_, 1);
  }

  void Close() override {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Lock() override {
    if (device_) SDL_LockAudioDevice(device_);
  }
  void Unlock() override {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  uint32_t Latency() override { return device_ ? SdlHostOutputLatency(rate_) : 0; }

 private:
  // The kit logs that there is no sound; why goes to standard error.
  static bool Failed() {
    std::fprintf(stderr, "%s: cannot open the sound device: %s\n", ProgramName(), SDL_GetError());
    return false;
  }

  static Uint16 PowerOfTwoNear(uint32_t frames) {
    Uint16 size = 64;
    while (size < 8192 && size * 3 / 2 < frames) size *= 2;
    return size;
  }

  static void Callback(void* self, Uint8* stream, int length) {
    const SdlAudio& audio = *static_cast<SdlAudio*>(self);
    audio.render_(audio.user_, reinterpret_cast<int16_t*>(stream), uint32_t(length) / 4);
  }

  SDL_AudioDeviceID device_ = 0;
  uint32_t rate_ = 0;
  AudioRender render_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace

AudioOutput* SdlAudioOutput() {
  static SdlAudio audio;
  return &audio;
}

}  // namespace orvik
