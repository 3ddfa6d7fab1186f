// The ffmpeg command lines of a capture. The video is encoded while the demo runs, from
// raw pictures on ffmpeg's standard input into a file of its own; when the run is over a
// second, short run joins it with the sound, copying the video as it is. One pipe, so no
// two streams can wait on each other.
#pragma once

#include <string>
#include <vector>

namespace orvik {

enum class VideoContainer { Mp4, Mov, Matroska };

// The container named by the file's extension (.mp4, .m4v, .mov, .mkv, any letter case).
// False for any other name.
bool ContainerOf(const std::string& path, VideoContainer* container);

// Reads rgb24 pictures of width x height at rate a second ("1000/33", "60") from standard
// input. Default: H.264 (yuv420p, crf 18, BT.709); lossless: FFV1 in RGB. Writes the video
// alone, in Matroska, to out.
std::vector<std::string> EncodeVideoCommand(const std::string& ffmpeg, uint32_t width,
                                            uint32_t height, const std::string& rate, bool lossless,
                                            const std::string& out);
// Joins the video with the WAV: the video copied, the sound in AAC (default) or FLAC.
std::vector<std::string> JoinCommand(const std::string& ffmpeg, const std::string& video,
                                     const std::string& wav, bool lossless,
                                     VideoContainer container, const std::string& out);

}  // namespace orvik
