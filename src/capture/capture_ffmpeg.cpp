#include "capture/capture_ffmpeg.h"

#include <algorithm>
#include <bit>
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

std::vector<std::string> EncodeVideoCommand(const std::string& ffmpeg, const VideoEncoding& video,
                                            const std::string& out) {
  std::vector<std::string> command = Command(ffmpeg);
  // The H.264 pictures' conversion and enlargement are too quick to gain from splitting
  // each picture among threads, which only take cores from x264.
  if (!video.lossless) Append(&command, {"-filter_threads", "1"});
  Append(&command, {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
                    std::to_string(video.inputW) + "x" + std::to_string(video.inputH), "-framerate",
                    video.rate, "-i", "pipe:0", "-an"});
  // Whole-number enlargements are ffmpeg's, by repeating pixels as the capture would: the
  // same pictures reach the encoder from a sixteenth of the bytes.
  const bool enlarged = video.inputW != video.pictureW || video.inputH != video.pictureH;
  const std::string enlarge = "scale=" + std::to_string(video.pictureW) + ":" +
                              std::to_string(video.pictureH) + ":flags=neighbor";
  if (video.lossless) {
    Append(&command, {"-c:v", "ffv1", "-level", "3"});
    if (enlarged) Append(&command, {"-vf", enlarge});
    Append(&command, {"-pix_fmt", "bgr0"});
  } else {
    // The colours are converted before the enlargement, on a sixteenth of the pixels, into
    // full-resolution chroma; repeating pixels by an even factor (the default is four) then
    // gives the encoder the same pictures as converting the enlarged ones would, several
    // times faster.
    const std::string convert = "scale=out_color_matrix=bt709:out_range=tv:flags=neighbor";
    // CABAC, which only ultrafast leaves out, makes its files a third smaller for little
    // time; the other presets have it already.
    Append(&command, {"-c:v", "libx264", "-preset", video.preset, "-coder", "cabac", "-crf", "18"});
    // The presets up to faster leave psy-rd out, and with it the finer chroma that it
    // brings the others: without it the colours of the demo's sharp pixels lose detail.
    for (const char* preset : {"ultrafast", "superfast", "veryfast", "faster"}) {
      if (video.preset == preset) Append(&command, {"-chromaoffset", "-2"});
    }
    if (video.threads != 0) Append(&command, {"-threads", std::to_string(video.threads)});
    Append(&command, {"-vf", enlarged ? convert + ",format=yuv444p," + enlarge : convert,
                      "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709",
                      "-color_trc", "bt709", "-color_range", "tv"});
  }
  Append(&command, {"-f", "matroska", out});
  return command;
}

std::vector<std::string> EncodeSoundCommand(const std::string& ffmpeg, uint32_t rate, bool lossless,
                                            const std::string& out) {
  std::vector<std::string> command = Command(ffmpeg);
  const char* samples = std::endian::native == std::endian::little ? "s16le" : "s16be";
  Append(&command, {"-f", samples, "-ar", std::to_string(rate), "-ac", "2", "-i", "pipe:0", "-vn"});
  // AAC goes into MP4, which keeps the encoder's delay for the join to trim as a direct
  // encoding would; Matroska would lose it and start the sound a frame late.
  if (lossless) {
    Append(&command, {"-c:a", "flac", "-f", "matroska", out});
  } else {
    Append(&command, {"-c:a", "aac", "-b:a", "256k", "-f", "mp4", out});
  }
  return command;
}

std::vector<std::string> JoinCommand(const std::string& ffmpeg, const std::string& video,
                                     const std::string& sound, VideoContainer container,
                                     const std::string& out) {
  std::vector<std::string> command = Command(ffmpeg);
  Append(&command,
         {"-nostdin", "-i", video, "-i", sound, "-map", "0:v:0", "-map", "1:a:0", "-c", "copy"});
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
