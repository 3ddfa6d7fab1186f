// The sound kit's module loader on arbitrary files; an accepted module is played for a
// moment in capture mode and freed.
#include <vector>

#include "fuzz_input.h"
#include "music/music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kit = [] {
    orvik::SoundStartup();
    orvik::SoundSetOption(orvik::SoundOptionCapture, 1);
    return orvik::SoundInit() != 0;
  }();
  if (!kit) __builtin_trap();
  const std::string path = InputFile(data, size, "fuzz.xm");
  orvik::SoundModule* module = orvik::SoundLoadModule(path.c_str());
  if (!module) return 0;
  const uint32_t handle = orvik::SoundPlayModule(module, 1);
  if (handle == 0) __builtin_trap();
  std::vector<int16_t> sound(2 * 4096);
  orvik::SoundRenderOffline(sound.data(), 4096);
  orvik::MusicStatus status;
  orvik::SoundGetPlayStatus(handle, &status);
  orvik::SoundFreeModule(module);
  return 0;
}
