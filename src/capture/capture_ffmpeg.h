// The ffmpeg command lines of a capture. The video and the sound are encoded while the demo
// runs, each by an ffmpeg of its own from raw data on its standard input into a file of its
// own; when the run is over a short run joins the two, copying both. One pipe for each
// process, so no two streams of one process can wait on each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

enum class VideoContainer { Mp4, Mov, Matroska };

// The container named by the file's extension (.mp4, .m4v, .mov, .mkv, any letter case).
// False for any other name.
bool ContainerOf(const std::string& path, VideoContainer* container);

// The video's encoding: rgb24 pictures of inputW x inputH at rate a second ("1000/33",
// "60"), enlarged to pictureW x pictureH by repeating pixels (whole-number factors only),
// in H.264 (yuv420p, crf 18, BT.709, CABAC) with x264's preset on that many threads (0:
// x264's own count), or lossless in FFV1 (RGB).
struct VideoEncoding {
  uint32_t inputW = 0, inputH = 0, pictureW = 0, pictureH = 0;
  std::string rate;
  bool lossless = false;
  std::string preset = "ultrafast";
  uint32_t threads = 0;
};

// Reads the pictures from standard input and writes the video alone, in Matroska, to out.
std::vector<std::string> EncodeVideoCommand(const std::string& ffmpeg, const VideoEncoding& video,
                                            const std::string& out);
// Reads 16-bit stereo samples at rate a second from standard input while the video is
// encoded, and writes them to out: AAC in MP4 (default) or FLAC in Matroska.
std::vector<std::string> EncodeSoundCommand(const std::string& ffmpeg, uint32_t rate, bool lossless,
                                            const std::string& out);
// Joins the video with the sound, both copied as they are.
std::vector<std::string> JoinCommand(const std::string& ffmpeg, const std::string& video,
                                     const std::string& sound, VideoContainer container,
                                     const std::string& out);

}  // namespace orvik
