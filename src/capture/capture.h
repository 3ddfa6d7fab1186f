// Deterministic capture: the demo runs headless on a virtual clock that the frame pump's
// waits move on by exactly one tick (the frame clock's tick length, 33 ms), so every tick
// is drawn; the sound kit renders the matching sound offline as the clock passes each
// tick. Frame n stands at n ticks and its sound ends at sample
// round((n + 1) x rate x tick / 1000) of a running total. A video at another frame rate
// shows at each of its frames the tick under that frame's start. The frames and the sound go to
// ffmpeg as one video file, and to hashes, PNG files and a WAV file as asked. Outputs are
// written beside their names and put in place only when all of them are complete.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backends.h"

namespace orvik {

struct CaptureOptions {
  std::string videoFile;       // the video with sound (.mp4, .m4v, .mov or .mkv); ffmpeg makes it
  std::string hashesFile;      // one line per frame: pump call, screen hash, sound hash
  std::string wavFile;         // the sound alone
  std::string framesDir;       // one PNG per frame, named by the pump call that drew it
  std::string drawCostsFile;   // per song position: the part's draw times against a memcpy
  bool framesDirMade = false;  // the folder was made for this capture: removed on failure
  bool totalHash = false;      // print the hash of all screens at the end, as headless does
  uint32_t scale = 0;          // whole-number enlargement; 0: the largest up to 1080 lines
  bool lossless = false;       // FFV1 and FLAC in Matroska
  std::string preset = "ultrafast";  // x264's speed against the file's size, at one quality
  uint32_t fps = 0;                  // the video's frames a second; 0: one a tick (1000/33)
  bool crop = false;                 // the video shows the frame alone, not the mode's black bars
  bool quiet = false;                // no progress bar and no summary
  uint32_t startPosition = 0;        // where the song starts and where the demo ends, for the
  uint32_t endPosition = 0;          // progress figures and the check that the song gets there
  // 0: the capture runs to the demo's end and fails when the song wraps back or stops first;
  // otherwise it ends complete after this many seconds (whole ticks), wherever the song is.
  uint32_t maxSeconds = 0;
};

// The options make sense together: a video container named by the extension, Matroska
// for lossless. False, with the reason.
bool CheckCaptureOptions(const CaptureOptions& options, std::string* error);
// Checks what the capture needs before anything is made: ffmpeg on the PATH for a video,
// folders that can be written. False, with the reason.
bool CheckCapture(const CaptureOptions& options, std::string* error);
// The headless backend on the capture's virtual clock, with the capture's screen sink and
// its end-of-process hook. The program's entry calls it before running the demo.
void OpenCaptureBackend(const BackendOptions& backend, const CaptureOptions& options);
// Once the demo has run to its end: completes the outputs, checks that the sound has
// exactly the samples of the frames, puts them in place. 0 when everything is complete;
// 1 on any failure, with nothing half-done left behind.
int32_t FinishCapture();

}  // namespace orvik
