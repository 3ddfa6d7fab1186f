/*
 * Works out the size and timing of the video's pictures, turns captured screens into packed copies
 * or RGB pictures, and hashes bytes. The default scale comes from the picture size at scale 1, so
 * both follow the same rounding. Nothing is kept between calls: results go into vectors the caller
 * owns, which are resized on each call.
 */
#include "capture/capture_frames.h"

#include <bit>
#include <cstring>

#include "platform/screen_files.h"
#include "platform/view_geometry.h"

namespace orvik {

void CapturePictureSize(uint32_t width, uint32_t height, uint32_t regionW, uint32_t regionH,
                        uint32_t scale, uint32_t* pictureW, uint32_t* pictureH) {
  uint32_t w = 0, h = 0;
  PictureSize(width, height, &w, &h);
  *pictureW = width == 0 ? 0 : w * regionW / width * scale;
  *pictureH = height == 0 ? 0 : h * regionH / height * scale;
}

uint32_t DefaultCaptureScale(uint32_t width, uint32_t height, uint32_t regionH, uint32_t maxLines) {
  uint32_t w = 0, h = 0;
  CapturePictureSize(width, height, width, regionH, 1, &w, &h);
  // 240 lines under a limit of 1080 give 1080 / 240 = 4. An empty picture gets 1 instead of a
  // division by zero.
  return h == 0 || h > maxLines ? 1 : maxLines / h;
}

uint64_t VideoFramesBefore(uint64_t ticks, uint32_t tickMs, uint32_t fps) {
  if (fps == 0) return ticks;
  const uint64_t scaled = ticks * tickMs * fps;  // in thousandths of a video frame
  // Rounds up, since a frame that starts inside the last tick counts: one 33 ms tick at 60 fps is
  // 1980 thousandths, so 2 frames, starting at 0 and 16.7 ms.
  return (scaled + 999) / 1000;
}

SurfaceDesc PackScreen(const SurfaceDesc& screen, std::vector<uint8_t>* bytes) {
  const size_t lineBytes = size_t(screen.width) * (screen.bits / 8);
  bytes->resize(lineBytes * screen.height);
  for (uint32_t y = 0; y < screen.height; ++y) {
    std::memcpy(bytes->data() + lineBytes * y, screen.base + size_t(y) * screen.pitch, lineBytes);
  }
  SurfaceDesc packed = screen;
  // Taken after the resize, which may move the storage. Moving the vector keeps this pointer good,
  // as when PngFramesPut queues a frame; copying the vector does not carry it along.
  packed.base = bytes->data();
  packed.pitch = uint32_t(lineBytes);
  return packed;
}

void ScaleScreenToRgb(const SurfaceDesc& screen, uint32_t pictureW, uint32_t pictureH,
                      std::vector<uint8_t>* picture) {
  const size_t rowBytes = size_t(pictureW) * 3;
  picture->resize(rowBytes * pictureH);
  // The screen line under each picture column, worked out once rather than per pixel; a
  // picture as wide as the screen takes each line as it is converted.
  const bool sameWidth = pictureW == screen.width;
  std::vector<uint32_t> sourceX(sameWidth ? 0 : pictureW);
  for (uint32_t x = 0; x < sourceX.size(); ++x)
    sourceX[x] = 3 * uint32_t(uint64_t(x) * screen.width / pictureW);
  std::vector<uint8_t> line(sameWidth ? 0 : size_t(screen.width) * 3);
  // No screen line has this number, so the first row is always converted and never copied from
  // before the picture.
  uint32_t lastY = UINT32_MAX;
  for (uint32_t y = 0; y < pictureH; ++y) {
    uint8_t* row = picture->data() + rowBytes * y;
    const uint32_t sourceY = uint32_t(uint64_t(y) * screen.height / pictureH);
    if (sourceY == lastY) {  // the line above shows the same screen line
      std::memcpy(row, row - rowBytes, rowBytes);
      continue;
    }
    lastY = sourceY;
    const uint8_t* from = screen.base + size_t(sourceY) * screen.pitch;
    if (sameWidth) {
      ScreenLineToRgb(screen, from, row);
      continue;
    }
    ScreenLineToRgb(screen, from, line.data());
    for (uint32_t x = 0; x < pictureW; ++x) std::memcpy(row + 3 * x, line.data() + sourceX[x], 3);
  }
}

uint64_t HashBytes(const void* bytes, size_t count) {
  constexpr uint64_t prime = 0x100000001b3ull;
  uint64_t lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9ce484222325cbf2ull,
                       0x2325cbf29ce48422ull};
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  const size_t words = count / 8;
  for (size_t i = 0; i + 4 <= words; i += 4, at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, at + 8 * lane, 8);
      lanes[lane] = std::rotl((lanes[lane] ^ word) * prime, 29);  // high bits fold down
    }
  }
  uint64_t value = lanes[0];
  for (int lane = 1; lane < 4; ++lane) value = (value ^ lanes[lane]) * prime;
  // The bytes past the last whole group of four words, then the length.
  const size_t rest = count - size_t(at - static_cast<const uint8_t*>(bytes));
  // At most 31 bytes are left: of 70, two groups take 64 and 6 go in singly.
  for (size_t i = 0; i < rest; ++i) value = (value ^ at[i]) * prime;
  return (value ^ count) * prime;
}

}  // namespace orvik
