#include "capture/capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "capture/capture_ffmpeg.h"
#include "capture/capture_frames.h"
#include "capture/capture_progress.h"
#include "capture/png_frames.h"
#include "capture/sync_log.h"
#include "capture/wav_file.h"
#include "core/core.h"
#include "data/data.h"
#include "data/output_file.h"
#include "display/display.h"
#include "music/music.h"
#include "platform/child_process.h"
#include "platform/host_files.h"
#include "platform/program.h"
#include "platform/screen_files.h"

namespace orvik {

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

constexpr uint32_t DefaultMaxLines = 1080;

// The capture's state, from OpenCaptureBackend to the end of the process.
struct Capture {
  CaptureOptions options;
  std::string ffmpeg;
  VideoContainer container = VideoContainer::Mp4;
  bool finished = false;

  // The screen as last shown, its visible lines packed; base points into bytes.
  std::vector<uint8_t> screenBytes;
  SurfaceDesc screen{};

  // Outputs, open from the first tick, each written beside its name and put in place at
  // the end. One encoder writes the picture alone and one the sound, joined at the end.
  ScreenRect videoRect{};  // the part of the screen the video shows
  VideoEncoding encoding;
  std::vector<uint8_t> picture;  // as the encoder takes it: inputW x inputH
  uint64_t videoFrames = 0;      // pictures written to the encoder
  ChildProcess encoder, soundEncoder;
  OutputFile video, encodedSound, joined;
  WavFile wav;
  OutputFile wavOut;  // the sound for --wav, or for joining with the video
  OutputFile hashes;
  OutputFile drawCosts;
  std::string framesTemp;  // a new folder inside the frames' folder, moved up at the end
  ScreenHash total;

  // Time: the frame clock's tick length, the clock's count where the first tick began,
  // ticks seen, stereo samples rendered, the sound hash of the latest tick.
  uint32_t tickMs = 0;
  uint64_t origin = 0;
  uint32_t ticks = 0;
  uint32_t lastCall = 0;  // the pump call of the latest tick
  uint64_t samples = 0;
  uint32_t rate = 0;
  std::vector<int16_t> sound;
  uint64_t soundHash = 0;

  // Progress.
  WallClock::time_point startedAt, lastShown;
  double songTotal = 0;  // seconds from the start position to the end, 0: unknown
  int lastTenth = -1;
  bool progressShown = false;
  bool terminal = false;
};

Capture capture;

// The sample at which the sound of the first `ticks` ticks ends, rounded from the exact
// figure, so no rounding piles up from tick to tick.
uint64_t SampleAfterTicks(uint64_t ticks, uint32_t rate) {
  return (ticks * rate * capture.tickMs + 500) / 1000;
}

double Seconds(WallClock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Removes everything a capture that did not finish has written; the frames' folder is left
// as it was (and removed when it was made for this capture).
void Cleanup() {
  KillChild(&capture.encoder);
  KillChild(&capture.soundEncoder);
  if (capture.wav.file != nullptr) WavClose(&capture.wav);
  for (OutputFile* out : {&capture.hashes, &capture.drawCosts, &capture.wavOut, &capture.video,
                          &capture.encodedSound, &capture.joined, &syncLogFile})
    OutputFileDiscard(out);
  PngFramesStop();  // before their folder goes
  std::error_code error;
  if (!capture.framesTemp.empty()) fs::remove_all(Utf8Path(capture.framesTemp), error);
  capture.framesTemp.clear();
  if (capture.options.framesDirMade)
    fs::remove(Utf8Path(capture.options.framesDir), error);  // when empty
}

void ClearProgress() {
  if (capture.progressShown && capture.terminal) std::fputs("\r\x1b[K", stderr);
  capture.progressShown = false;
}

int32_t OnProcessEnd(int32_t) {
  if (capture.finished) return 0;
  ClearProgress();
  Cleanup();
  std::fprintf(stderr, "%s: the capture did not finish; nothing of it is kept\n", ProgramName());
  return 1;
}

[[noreturn]] void Fail(const std::string& why) {
  ClearProgress();
  std::fprintf(stderr, "%s: %s\n", ProgramName(), why.c_str());
  EndProcess(1);
}

// What a write to ffmpeg or a wait for it that failed means: an interrupt ends the capture
// as one, anything else is ffmpeg's fault.
[[noreturn]] void FailWithFfmpeg(const std::string& why) {
  Fail(InterruptCount() > 0 ? "interrupted" : why);
}

// Something that is not a plain file or a folder, such as /dev/null or a named pipe: its
// output is made beside nothing there, and copied into it once complete.
bool IsDevice(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(Utf8Path(path), error);
  return !error && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

// The new file an output is written into, beside it (or for a device, in the temporary
// folder). With closed set it is left for a child process or a writer of its own to fill.
void MakeOutput(const std::string& target, OutputFile* out, bool closed) {
  if (!OutputFileOpen(out, target, LinkTarget::Follow)) Fail(DataError());
  if (closed) {
    std::fclose(out->stream);
    out->stream = nullptr;
  }
}

// Keeps the screen just shown: a frame goes out only at the next tick, once it is known
// that nothing more is drawn over it.
class CaptureScreen : public ScreenSink {
 public:
  // The screen is black after the mode switch, until the first frame is shown.
  void ModeSet(const DisplayMode& mode) override {
    const uint32_t lineBytes = mode.width * (mode.bits / 8);
    capture.screenBytes.assign(size_t(lineBytes) * mode.height, 0);
    capture.screen = {
        capture.screenBytes.data(), mode.width, mode.height, mode.bits, lineBytes, 0x07E0};
  }

  void Show(const SurfaceDesc& shown) override {
    capture.screen = PackScreen(shown, &capture.screenBytes);
  }
};

void StartOutputs() {
  const SurfaceDesc& screen = capture.screen;
  std::string error;
  capture.rate = SoundMixRate();
  if (capture.rate == 0) Fail("the sound kit is not rendering for the capture");
  if (!capture.options.framesDir.empty()) {
    if (!MakeTemporaryFolder(capture.options.framesDir, "frames", &capture.framesTemp))
      Fail(DataError());
    PngFramesStart(UsableCores() - 1);  // the demo draws on the last core
  }
  // Binary: the same bytes on every system, so that two runs' files compare equal.
  if (!capture.options.hashesFile.empty())
    MakeOutput(capture.options.hashesFile, &capture.hashes, false);
  if (!capture.options.drawCostsFile.empty())
    MakeOutput(capture.options.drawCostsFile, &capture.drawCosts, false);
  if (!capture.options.wavFile.empty()) {
    MakeOutput(capture.options.wavFile, &capture.wavOut, true);
    if (!WavOpen(&capture.wav, capture.wavOut.temporary, capture.rate, &error)) Fail(error);
  }
  if (!capture.options.videoFile.empty()) {
    const ScreenRect& r = capture.videoRect =
        capture.options.crop ? PresentedFrameRect() : ScreenRect{0, 0, screen.width, screen.height};
    const uint32_t scale =
        capture.options.scale != 0
            ? capture.options.scale
            : DefaultCaptureScale(screen.width, screen.height, r.height, DefaultMaxLines);
    VideoEncoding& e = capture.encoding;
    CapturePictureSize(screen.width, screen.height, r.width, r.height, scale, &e.pictureW,
                       &e.pictureH);
    // ffmpeg enlarges by whole numbers itself; other sizes are sampled here.
    const bool whole = e.pictureW % r.width == 0 && e.pictureH % r.height == 0;
    e.inputW = whole ? r.width : e.pictureW;
    e.inputH = whole ? r.height : e.pictureH;
    e.rate = capture.options.fps != 0 ? std::to_string(capture.options.fps)
                                      : "1000/" + std::to_string(capture.tickMs);
    e.lossless = capture.options.lossless;
    e.preset = capture.options.preset;
    // One core is left to the demo, ffmpeg's reading and conversion, and the sound's
    // encoder: x264's threads wait on each other whenever one of them waits for a core.
    e.threads = std::max(UsableCores(), 2u) - 1;
    MakeOutput(capture.options.videoFile, &capture.video, true);
    MakeOutput(capture.options.videoFile, &capture.encodedSound, true);
    if (!StartChild(EncodeVideoCommand(capture.ffmpeg, e, capture.video.temporary), true,
                    &capture.encoder, &error) ||
        !StartChild(EncodeSoundCommand(capture.ffmpeg, capture.rate, e.lossless,
                                       capture.encodedSound.temporary),
                    true, &capture.soundEncoder, &error))
      Fail(error);
  }
}

// The picture of the latest tick, as often as the video's frames that begin in it.
void EmitVideoFrames() {
  const SurfaceDesc& screen = capture.screen;
  const ScreenRect& r = capture.videoRect;
  SurfaceDesc shown = screen;
  shown.base = screen.base + size_t(r.y) * screen.pitch + size_t(r.x) * (screen.bits / 8);
  shown.width = r.width;
  shown.height = r.height;
  ScaleScreenToRgb(shown, capture.encoding.inputW, capture.encoding.inputH, &capture.picture);
  const uint64_t due = VideoFramesBefore(capture.ticks, capture.tickMs, capture.options.fps);
  for (; capture.videoFrames < due; ++capture.videoFrames) {
    if (!WriteToChild(&capture.encoder, capture.picture.data(), capture.picture.size()) &&
        InterruptCount() == 0)
      Fail("ffmpeg stopped taking the pictures (see its message above)");
  }
}

// The frame on the screen since the pump call `call`, with the sound of that tick.
void EmitFrame(uint32_t call) {
  const SurfaceDesc& screen = capture.screen;
  if (capture.hashes.stream != nullptr) {
    const uint64_t screenHash = HashBytes(capture.screenBytes.data(), capture.screenBytes.size());
    if (std::fprintf(capture.hashes.stream, "%06u %016llx %016llx\n", call,
                     (unsigned long long)screenHash, (unsigned long long)capture.soundHash) < 0)
      Fail("cannot write " + capture.options.hashesFile);
  }
  if (capture.options.totalHash) capture.total.Add(screen);
  if (!capture.framesTemp.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "/%06u.png", call);
    std::string error;
    if (!PngFramesPut(capture.framesTemp + name, screen, &error)) Fail(error);
  }
  // An interrupt ends a write that ffmpeg holds up; the next pump then aborts the demo.
  if (capture.encoder.pid >= 0 && InterruptCount() == 0) EmitVideoFrames();
}

// The sound of the tick just begun: up to the sample where the tick ends.
void RenderTickSound() {
  const uint64_t end = SampleAfterTicks(capture.ticks, capture.rate);
  const uint32_t count = uint32_t(end - capture.samples);
  capture.sound.resize(size_t(count) * 2);
  SoundRenderOffline(capture.sound.data(), count);
  capture.samples = end;
  capture.soundHash = HashBytes(capture.sound.data(), capture.sound.size() * sizeof(int16_t));
  if (capture.wav.file != nullptr && !WavWrite(&capture.wav, capture.sound.data(), count))
    Fail("cannot write " + capture.wavOut.temporary);
  // An interrupt ends a write that ffmpeg holds up; the next pump then aborts the demo.
  if (capture.soundEncoder.pid >= 0 && InterruptCount() == 0 &&
      !WriteToChild(&capture.soundEncoder, capture.sound.data(),
                    capture.sound.size() * sizeof(int16_t)) &&
      InterruptCount() == 0)
    Fail("ffmpeg stopped taking the sound (see its message above)");
}

void ShowProgress() {
  if (capture.options.quiet) return;
  const WallClock::time_point now = WallClock::now();
  CaptureProgress progress;
  progress.songDone = capture.ticks * (capture.tickMs / 1000.0);
  progress.songTotal = capture.songTotal;
  progress.wallSeconds = Seconds(now - capture.startedAt);
  const int tenth = capture.songTotal > 0 ? int(10 * progress.songDone / capture.songTotal) : 0;
  if (capture.terminal) {
    if (now - capture.lastShown < std::chrono::milliseconds(100)) return;
  } else if (tenth == capture.lastTenth) {
    return;  // into a file or a pipe: one line for every tenth
  }
  capture.lastShown = now;
  capture.lastTenth = tenth;
  progress.position = MusicPosition();
  progress.row = MusicRow();
  const std::string text = ProgressText(progress);
  std::fprintf(stderr, capture.terminal ? "\r%s\x1b[K" : "%s\n", text.c_str());
  capture.progressShown = true;
}

// The demo ends when the song reaches its last position; a song that wraps back to its
// start or stops before that would hold the last part on the screen for ever.
void CheckTheSongGoesOn() {
  MusicStatus status;
  SoundGetPlayStatus(playHandle, &status);
  const char* what = status.loops > 0 ? "loops" : SoundSongEnded(playHandle) ? "ends" : nullptr;
  if (what != nullptr) {
    Fail(std::string("the song ") + what + " before the demo's end at position " +
         std::to_string(capture.options.endPosition) +
         "; --capture-max-seconds N captures its first N seconds");
  }
}

// A tick has passed: the frame drawn in the one before goes out, and the sound of the
// tick that begins is rendered, so the music's status is that of the time it begins.
void Tick() {
  const uint32_t maxTicks = capture.options.maxSeconds * 1000 / capture.tickMs;
  if (capture.ticks == 0) {
    StartOutputs();
    capture.startedAt = WallClock::now();
    const double start = SoundPositionTime(currentModule, capture.options.startPosition);
    const double end = SoundPositionTime(currentModule, capture.options.endPosition);
    capture.songTotal = start >= 0 && end > start ? end - start : 0;
    const double maxTotal = maxTicks * (capture.tickMs / 1000.0);
    if (maxTicks > 0 && (capture.songTotal == 0 || capture.songTotal > maxTotal))
      capture.songTotal = maxTotal;
  } else if (capture.ticks == maxTicks) {
    EndProcess(FinishCapture());  // the last frame is on the screen: the capture is complete
  } else {
    EmitFrame(capture.lastCall);
  }
  capture.lastCall = frameClock.framePumpCalls;
  capture.ticks++;
  RenderTickSound();
  if (maxTicks == 0) CheckTheSongGoesOn();
  ShowProgress();
}

// The virtual clock, which drives the capture: the frame pump's wait for the next tick
// moves it on by one tick length, and each tick it passes makes one frame and its sound.
// Until the frame clock starts, the waits of the set-up only move it on.
class CaptureClock : public VirtualClock {
 public:
  void Idle(uint64_t counts) override {
    const uint64_t from = Counter();
    VirtualClock::Idle(counts);
    if (frameClock.frameInterval == 0) return;
    if (capture.tickMs == 0) {
      capture.tickMs = frameClock.frameInterval;
      capture.origin = from;
    }
    const uint64_t tickCounts = uint64_t(capture.tickMs) * Frequency() / 1000;
    while (capture.origin + (capture.ticks + 1) * tickCounts <= Counter()) Tick();
  }
};

// Seconds for one memcpy of a work frame, warm in the cache as the parts' frames are: the
// median of batches, so that a moment of the machine's load elsewhere does not count.
double FrameCopySeconds() {
  std::vector<uint32_t> a(WorkPixels, 1), b(WorkPixels, 2);
  std::vector<double> batches;
  constexpr int copies = 50;
  for (int batch = 0; batch < 21; ++batch) {
    const WallClock::time_point start = WallClock::now();
    for (int i = 0; i < copies; ++i) {
      std::memcpy(i % 2 ? a.data() : b.data(), i % 2 ? b.data() : a.data(), WorkFrameBytes);
    }
    batches.push_back(Seconds(WallClock::now() - start) / copies);
  }
  // The copies are read, so that none of them can be left out.
  volatile uint32_t seen = a[WorkPixels / 2] + b[WorkPixels / 2];
  (void)seen;
  std::nth_element(batches.begin(), batches.begin() + 10, batches.end());
  return batches[10];
}

// One line per song position the parts drew: position, part, and the mean and 95th
// percentile (nearest rank) of the draw times, in memcpys of a frame.
void WriteDrawCosts() {
  if (capture.drawCosts.stream == nullptr) return;
  const double copy = FrameCopySeconds();
  for (size_t position = 0; position < drawTimes.seconds.size(); ++position) {
    std::vector<double> times = drawTimes.seconds[position];
    if (times.empty()) continue;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    const size_t rank = size_t(std::ceil(0.95 * double(times.size())));
    if (std::fprintf(capture.drawCosts.stream, "%zu %d %.2f %.2f\n", position,
                     drawTimes.part[position], sum / double(times.size()) / copy,
                     times[std::max<size_t>(rank, 1) - 1] / copy) < 0)
      Fail("cannot write " + capture.options.drawCostsFile);
  }
}

// The files among the outputs, in the order they are put in place.
std::vector<OutputFile*> OutputFiles() {
  std::vector<OutputFile*> files;
  for (OutputFile* out :
       {&capture.hashes, &capture.drawCosts, &capture.wavOut, &capture.joined, &syncLogFile})
    if (!out->temporary.empty()) files.push_back(out);
  return files;
}

// Puts the files in place that go into devices (special set) or replace files.
void PlaceOutputs(bool special) {
  for (OutputFile* out : OutputFiles()) {
    if (out->intoSpecial == special && !OutputFilePlace(out)) Fail(DataError());
  }
}

// Moves the frames from their temporary folder up into the frames' folder.
void PlaceFrames() {
  if (capture.framesTemp.empty()) return;
  std::error_code error;
  std::vector<fs::path> frames;
  for (fs::directory_iterator at(Utf8Path(capture.framesTemp), error), end; !error && at != end;
       at.increment(error))
    frames.push_back(at->path());
  for (const fs::path& frame : frames) {
    if (!error) fs::rename(frame, Utf8Path(capture.options.framesDir) / frame.filename(), error);
  }
  if (error)
    Fail("cannot put the frames into " + capture.options.framesDir + ": " + error.message());
  fs::remove(Utf8Path(capture.framesTemp), error);
  capture.framesTemp.clear();
  SyncFolder(capture.options.framesDir);
}

}  // namespace

bool CheckCaptureOptions(const CaptureOptions& options, std::string* error) {
  if (options.videoFile.empty()) return true;
  VideoContainer container;
  if (!ContainerOf(options.videoFile, &container)) {
    *error = "--capture " + options.videoFile + ": name the video .mp4, .m4v, .mov or .mkv";
    return false;
  }
  if (options.lossless && container != VideoContainer::Matroska) {
    *error = "--capture-lossless writes FFV1 and FLAC in Matroska: name the video .mkv";
    return false;
  }
  return true;
}

bool CheckCapture(const CaptureOptions& options, std::string* error) {
  if (!options.videoFile.empty()) {
    std::string ffmpeg;
    if (!FindProgram("ffmpeg", &ffmpeg)) {
      *error = "--capture needs the ffmpeg program, and " + ProgramNotFound("ffmpeg") +
               ", or capture to --frames, --wav or --hashes alone";
      return false;
    }
  }
  for (const std::string* file :
       {&options.videoFile, &options.hashesFile, &options.wavFile, &options.drawCostsFile}) {
    if (file->empty() || IsDevice(*file)) continue;
    std::error_code isFolder;
    if (fs::is_directory(Utf8Path(*file), isFolder)) {
      *error = *file + ": a folder, not a file";
      return false;
    }
    if (!FolderIsWritable(*file, error)) {
      *error = *file + ": " + *error;
      return false;
    }
  }
  return true;
}

void OpenCaptureBackend(const BackendOptions& backend, const CaptureOptions& options) {
  static CaptureClock clock;
  capture.options = options;
  drawTimes.on = !options.drawCostsFile.empty();
  if (!options.videoFile.empty()) {
    FindProgram("ffmpeg", &capture.ffmpeg);
    ContainerOf(options.videoFile, &capture.container);
  }
  capture.terminal = StandardErrorIsTerminal();
  OpenHeadlessBackend(backend, std::make_unique<CaptureScreen>(), &clock);
  processEndHook = OnProcessEnd;
}

int32_t FinishCapture() {
  if (InterruptCount() > 0) Fail("interrupted");
  if (capture.ticks == 0) {
    Fail("nothing to capture: the song starts at or past position " +
         std::to_string(capture.options.endPosition) + ", where the demo ends");
  }
  EmitFrame(capture.lastCall);
  ClearProgress();
  const uint64_t expected = SampleAfterTicks(capture.ticks, capture.rate);
  if (capture.samples != expected) {
    Fail("the sound has " + std::to_string(capture.samples) + " samples, not the " +
         std::to_string(expected) + " of " + std::to_string(capture.ticks) + " frames");
  }
  if (capture.wav.file != nullptr && !WavClose(&capture.wav))
    Fail("cannot write " + capture.wavOut.temporary);
  if (capture.encoder.pid >= 0) {
    if (!FinishChild(&capture.encoder))
      FailWithFfmpeg("ffmpeg could not encode the video (see above)");
    if (!FinishChild(&capture.soundEncoder))
      FailWithFfmpeg("ffmpeg could not encode the sound (see above)");
    std::string error;
    MakeOutput(capture.options.videoFile, &capture.joined, true);
    ChildProcess join;
    const std::vector<std::string> command =
        JoinCommand(capture.ffmpeg, capture.video.temporary, capture.encodedSound.temporary,
                    capture.container, capture.joined.temporary);
    if (!StartChild(command, false, &join, &error)) Fail(error);
    if (!FinishChild(&join)) {
      KillChild(&join);
      FailWithFfmpeg("ffmpeg could not join the video and the sound (see above)");
    }
    OutputFileDiscard(&capture.video);
    OutputFileDiscard(&capture.encodedSound);
  }

  std::string error;
  if (!PngFramesFinish(&error)) Fail(error);
  WriteDrawCosts();
  // Everything is complete: each file reaches the disk, then all are put in place, the
  // copies into devices first, since they are what can still fail, and renames last.
  for (OutputFile* out : OutputFiles()) {
    if (!OutputFileClose(out)) Fail(DataError());
  }
  PlaceOutputs(true);
  PlaceFrames();
  PlaceOutputs(false);
  capture.finished = true;

  if (capture.options.totalHash) {
    std::printf("screens %u hash %016llx\n", capture.total.screens,
                (unsigned long long)capture.total.value);
  }
  if (!capture.options.quiet) {
    const double song = capture.ticks * (capture.tickMs / 1000.0);
    const double wall = Seconds(WallClock::now() - capture.startedAt);
    if (capture.options.fps != 0 && !capture.options.videoFile.empty()) {
      std::fprintf(stderr, "%s: %u ticks of %u ms as %llu video frames at %u per second\n",
                   ProgramName(), capture.ticks, capture.tickMs,
                   (unsigned long long)capture.videoFrames, capture.options.fps);
    }
    std::fprintf(stderr,
                 "%s: %u frames at 1000/%u per second, %.3f s, captured in %.2f s (x%.1f "
                 "real time)\n"
                 "%s: sound in step: %llu samples = round(%u x %u x %u / 1000)\n",
                 ProgramName(), capture.ticks, capture.tickMs, song, wall,
                 wall > 0 ? song / wall : 0.0, ProgramName(), (unsigned long long)capture.samples,
                 capture.ticks, capture.rate, capture.tickMs);
    for (const std::string* file :
         {&capture.options.videoFile, &capture.options.wavFile, &capture.options.hashesFile}) {
      if (!file->empty()) std::fprintf(stderr, "%s: wrote %s\n", ProgramName(), file->c_str());
    }
  }
  return 0;
}

}  // namespace orvik
