/*
 * Builds the argument vectors for two ffmpeg runs and picks the container from a file name;
 * nothing here starts a process. Both builders begin with the same quiet prefix and end with the
 * output name, since ffmpeg applies options to the next input or output it meets. The first run
 * writes Matroska whatever the final container is, and the second chooses the muxer.
 */
#include "capture/capture_ffmpeg.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>

#include "platform/program.h"

namespace orvik {

namespace {

// Errors only, on our standard error; the progress is our own.
const std::vector<std::string> quietStart = {"-hide_banner", "-loglevel", "error", "-nostats",
                                             "-y"};

// The program path comes first because StartChild runs argv[0]. The -y lets ffmpeg write over an
// existing file without asking, such as the empty one MakeTempFileBeside leaves.
std::vector<std::string> Command(const std::string& ffmpeg) {
  std::vector<std::string> command = {ffmpeg};
  command.insert(command.end(), quietStart.begin(), quietStart.end());
  return command;
}

void Append(std::vector<std::string>* command, std::initializer_list<std::string> args) {
  command->insert(command->end(), args);
}

}  // namespace

bool ContainerOf(const std::string& path, VideoContainer* container) {
  std::string extension = Utf8Path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".mp4" || extension == ".m4v") {
    *container = VideoContainer::Mp4;
  } else if (extension == ".mov") {
    *container = VideoContainer::Mov;
  } else if (extension == ".mkv") {
    *container = VideoContainer::Matroska;
  } else {
    // *container keeps its old value here. A bare ".mp4" also ends here, as std::filesystem sees a
    // name without an extension.
    return false;
  }
  return true;
}

std::vector<std::string> EncodeVideoCommand(const std::string& ffmpeg, uint32_t width,
                                            uint32_t height, const std::string& rate, bool lossless,
                                            const std::string& out) {
  std::vector<std::string> command = Command(ffmpeg);
  // Raw video has no header, so these options must precede -i and match the bytes sent: at 640 x
  // 480 each picture is exactly 921600 bytes.
  Append(&command, {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
                    std::to_string(width) + "x" + std::to_string(height), "-framerate", rate, "-i",
                    "pipe:0", "-an"});
  if (lossless) {
    Append(&command, {"-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0"});
  } else {
    // The scale filter does the conversion to limited-range BT.709 while the later colour options
    // only label the stream, so the two must agree. With yuv420p, libx264 takes only even widths
    // and heights.
    Append(&command, {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-vf",
                      "scale=out_color_matrix=bt709:out_range=tv:flags=neighbor", "-pix_fmt",
                      "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc",
                      "bt709", "-color_range", "tv"});
  }
  // The format is named outright, so out needs no telling extension.
  Append(&command, {"-f", "matroska", out});
  return command;
}

std::vector<std::string> JoinCommand(const std::string& ffmpeg, const std::string& video,
                                     const std::string& wav, bool lossless,
                                     VideoContainer container, const std::string& out) {
  std::vector<std::string> command = Command(ffmpeg);
  Append(&command,
         {"-nostdin", "-i", video, "-i", wav, "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy"});
  if (lossless) {
    Append(&command, {"-c:a", "flac"});
  } else {
    Append(&command, {"-c:a", "aac", "-b:a", "256k"});
  }
  switch (container) {
    case VideoContainer::Mp4:
      Append(&command, {"-movflags", "+faststart", "-f", "mp4", out});
      break;
    case VideoContainer::Mov:
      Append(&command, {"-movflags", "+faststart", "-f", "mov", out});
      break;
    case VideoContainer::Matroska:
      Append(&command, {"-f", "matroska", out});
      break;
  }
  return command;
}

}  // namespace orvik
