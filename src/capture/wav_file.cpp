/*
 * Writes 16-bit stereo samples behind a fixed-size header whose sizes are known only at the end.
 * WavOpen puts down a header for zero samples to hold the place, WavWrite appends and counts
 * frames, and WavClose goes back to overwrite the header.
 */
#include "capture/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvik {

namespace {

constexpr uint32_t HeaderBytes = 44;

// Shifting gives little-endian bytes on any host: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLE(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// RIFF header of a 16-bit stereo PCM file holding dataBytes of samples.
void MakeHeader(uint8_t* header, uint32_t rate, uint32_t dataBytes) {
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  PutLE(header + 4, 36 + dataBytes, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLE(header + 16, 16, 4);
  PutLE(header + 20, 1, 2);  // PCM
  PutLE(header + 22, 2, 2);  // channels
  PutLE(header + 24, rate, 4);
  PutLE(header + 28, rate * 4, 4);  // bytes per second
  PutLE(header + 32, 4, 2);         // bytes per frame
  PutLE(header + 34, 16, 2);        // bits per sample
  std::memcpy(header + 36, "data", 4);
  PutLE(header + 40, dataBytes, 4);
}

}  // namespace

bool WavOpen(WavFile* wav, const std::string& path, uint32_t rate, std::string* error) {
  wav->file = std::fopen(path.c_str(), "wb");
  wav->rate = rate;
  wav->frames = 0;
  if (wav->file == nullptr) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  uint8_t header[HeaderBytes];
  MakeHeader(header, rate, 0);
  if (std::fwrite(header, 1, HeaderBytes, wav->file) != HeaderBytes) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    std::fclose(wav->file);
    wav->file = nullptr;
    return false;
  }
  return true;
}

bool WavWrite(WavFile* wav, const int16_t* stereo, uint32_t frames) {
  uint8_t bytes[4096];
  for (uint32_t done = 0; done < frames;) {
    // The buffer holds 1024 frames of 4 bytes, so 2500 frames go out as 1024, 1024 and 452.
    const uint32_t count = std::min<uint32_t>(frames - done, sizeof bytes / 4);
    for (uint32_t i = 0; i < 2 * count; ++i)
      PutLE(bytes + 2 * i, uint16_t(stereo[2 * done + i]), 2);
    if (std::fwrite(bytes, 4, count, wav->file) != count) return false;
    done += count;
  }
  wav->frames += frames;
  return true;
}

bool WavClose(WavFile* wav) {
  if (wav->file == nullptr) return false;
  // The RIFF size, 36 more than the data, must also fit in 32 bits, which allows 1073741814
  // frames. Beyond that the header of zero samples stays and the result is false.
  const bool fits = wav->frames * 4 <= 0xFFFFFFFFull - 36;
  uint8_t header[HeaderBytes];
  MakeHeader(header, wav->rate, fits ? uint32_t(wav->frames * 4) : 0);
  bool ok = fits && std::fseek(wav->file, 0, SEEK_SET) == 0 &&
            std::fwrite(header, 1, HeaderBytes, wav->file) == HeaderBytes;
  // Closing flushes buffered bytes, so a full disk may show only here.
  if (std::fclose(wav->file) != 0) ok = false;
  wav->file = nullptr;
  return ok;
}

}  // namespace orvik
