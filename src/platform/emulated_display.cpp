/*
 * Emulates a display driver in memory: a mode is picked from a list, a primary surface is
 * allocated for it, and each unlock passes the drawn screen to the sink. The calls must run
 * SetMode, CreatePrimary, then Lock and Unlock in pairs. A new mode drops the old surface, so Lock
 * fails until CreatePrimary has made another.
 */
#include <algorithm>
#include <cstdio>

#include "platform/backends.h"

namespace orvik {

std::vector<DisplayMode> ClassicModes() {
  std::vector<DisplayMode> modes;
  const DisplayMode sizes[] = {
      {320, 200, 0}, {320, 240, 0}, {512, 384, 0}, {640, 400, 0}, {640, 480, 0}};
  for (const DisplayMode& size : sizes) {
    for (uint32_t bits : {16u, 24u, 32u}) modes.push_back({size.width, size.height, bits});
  }
  return modes;
}

bool ParseModeList(const std::string& text, std::vector<DisplayMode>* modes, std::string* error) {
  modes->clear();
  size_t start = 0;
  // With <=, an empty text or a trailing comma still yields one empty item, which is then refused
  // as a bad mode.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    unsigned width = 0, height = 0, bits = 0;
    char rest = 0;
    // The %c catches trailing characters: 640x480x16b converts four fields, and exactly three are
    // wanted.
    if (std::sscanf(item.c_str(), "%ux%ux%u%c", &width, &height, &bits, &rest) != 3 || width == 0 ||
        height == 0 || width > 4096 || height > 4096 || (bits != 16 && bits != 24 && bits != 32)) {
      *error = "'" + item + "' is not a mode WIDTHxHEIGHTxBITS (bits 16, 24 or 32)";
      return false;
    }
    modes->push_back({width, height, bits});
    start = end + 1;
  }
  return true;
}

EmulatedDisplay::EmulatedDisplay(const BackendOptions& options, std::unique_ptr<ScreenSink> sink)
    : modes_(options.offered.empty() ? ClassicModes() : options.offered),
      rgb555_(options.rgb555),
      sink_(std::move(sink)) {}

std::vector<DisplayMode> EmulatedDisplay::EnumModes() {
  return modes_;
}

bool EmulatedDisplay::SetMode(const DisplayMode& mode) {
  const bool offered = std::any_of(modes_.begin(), modes_.end(), [&](const DisplayMode& m) {
    return m.width == mode.width && m.height == mode.height && m.bits == mode.bits;
  });
  if (!offered) return false;
  mode_ = mode;
  memory_.clear();
  screen_ = {};
  sink_->ModeSet(mode);
  return true;
}

bool EmulatedDisplay::CreatePrimary(SurfaceDesc* desc) {
  if (mode_.width == 0) return false;
  // A line is padded past its visible bytes, as video memory of the time often was.
  const uint32_t lineBytes = mode_.width * ((mode_.bits + 7) / 8);
  screen_.width = mode_.width;
  screen_.height = mode_.height;
  screen_.bits = mode_.bits;
  // Rounds up to a multiple of 64 and adds 64, so the pitch exceeds the line even when no rounding
  // is needed: 320 pixels at 16 bits take 640 bytes and get a pitch of 704.
  screen_.pitch = ((lineBytes + 63) & ~63u) + 64;
  screen_.greenMask = mode_.bits != 16 ? 0x0000FF00 : rgb555_ ? 0x03E0 : 0x07E0;
  memory_.assign(size_t(screen_.pitch) * screen_.height, 0);
  // The caller gets the layout only; the address comes from Lock.
  screen_.base = nullptr;
  *desc = screen_;
  return true;
}

void EmulatedDisplay::WaitVerticalBlank() {
  sink_->WaitVerticalBlank();
}

bool EmulatedDisplay::Lock(SurfaceDesc* desc) {
  if (memory_.empty() || locked_) return false;
  locked_ = true;
  screen_.base = memory_.data();
  *desc = screen_;
  return true;
}

void EmulatedDisplay::Unlock() {
  if (!locked_) return;
  locked_ = false;
  sink_->Show(screen_);
}

void EmulatedDisplay::Restore() {
  sink_->Restore();
}

}  // namespace orvik
