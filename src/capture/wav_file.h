// A 16-bit stereo PCM WAV file written as the sound is rendered; the sizes in its header
// are filled in when it is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace orvik {

struct WavFile {
  std::FILE* file = nullptr;
  uint32_t rate = 0;
  uint64_t frames = 0;  // stereo frames written so far
};

// Creates (or empties) the file and writes a header for this rate. False, with the reason.
bool WavOpen(WavFile* wav, const std::string& path, uint32_t rate, std::string* error);
bool WavWrite(WavFile* wav, const int16_t* stereo, uint32_t frames);
// Fills in the header and closes. False when the file or the disk failed, or the sound is
// longer than a WAV can say (4 GiB).
bool WavClose(WavFile* wav);

}  // namespace orvik
