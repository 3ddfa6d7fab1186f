#include "capture/png_frames.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/capture_frames.h"
#include "platform/host_files.h"
#include "platform/screen_files.h"

namespace orvik {

namespace {

// Frames waiting for a worker, per worker: enough to keep each busy while the demo draws,
// few enough that a slow disk holds the demo back rather than filling the memory.
constexpr size_t QueuedPerWorker = 2;

struct Frame {
  uint64_t order = 0;
  std::string path;
  std::vector<uint8_t> bytes;  // the visible lines, packed
  SurfaceDesc screen{};        // base points into bytes
};

// The writers' state, shared under the lock.
struct PngFrames {
  std::mutex lock;
  std::condition_variable work;  // a frame is queued, or the workers are to stop
  std::condition_variable room;  // a frame was taken, or all are written
  std::deque<Frame> queued;
  std::vector<std::thread> workers;
  size_t writing = 0;  // frames a worker has taken and not finished
  bool stopping = false;
  uint64_t nextOrder = 0;
  uint64_t failedOrder = UINT64_MAX;  // the earliest frame that failed
  std::string failure;
};

PngFrames frames;

bool WriteFrame(const Frame& frame, std::string* error) {
  if (!WriteScreenPng(frame.path, frame.screen, error)) return false;
  // Each frame reaches the disk before it is moved into place, as every other output does.
  if (SyncFile(frame.path)) return true;
  *error = "cannot sync " + frame.path;
  return false;
}

// Keeps the failure of the earliest frame, so that the message does not depend on which
// worker came first.
void NoteFailure(uint64_t order, const std::string& error) {
  if (order >= frames.failedOrder) return;
  frames.failedOrder = order;
  frames.failure = error;
}

void Work() {
  std::unique_lock<std::mutex> held(frames.lock);
  for (;;) {
    frames.work.wait(held, [] { return frames.stopping || !frames.queued.empty(); });
    if (frames.queued.empty()) return;
    Frame frame = std::move(frames.queued.front());
    frames.queued.pop_front();
    ++frames.writing;
    frames.room.notify_all();
    // After a failure the capture ends: later frames are not written, earlier ones are,
    // since one of them may fail first.
    const bool wanted = frame.order < frames.failedOrder;
    held.unlock();
    std::string error;
    const bool written = !wanted || WriteFrame(frame, &error);
    held.lock();
    --frames.writing;
    if (!written) NoteFailure(frame.order, error);
    frames.room.notify_all();
  }
}

void EndWorkers() {
  {
    std::lock_guard<std::mutex> held(frames.lock);
    frames.stopping = true;
  }
  frames.work.notify_all();
  for (std::thread& worker : frames.workers) worker.join();
  frames.workers.clear();
}

}  // namespace

void PngFramesStart(uint32_t workers) {
  frames.stopping = false;
  frames.nextOrder = 0;
  frames.failedOrder = UINT64_MAX;
  frames.failure.clear();
  for (uint32_t i = 0; i < workers; ++i) frames.workers.emplace_back(Work);
}

bool PngFramesPut(const std::string& path, const SurfaceDesc& screen, std::string* error) {
  Frame frame;
  frame.path = path;
  frame.screen = PackScreen(screen, &frame.bytes);
  frame.order = frames.nextOrder++;
  if (frames.workers.empty()) {
    if (WriteFrame(frame, error)) return true;
    NoteFailure(frame.order, *error);
    return false;
  }
  std::unique_lock<std::mutex> held(frames.lock);
  frames.room.wait(held, [] {
    return frames.failedOrder != UINT64_MAX ||
           frames.queued.size() < QueuedPerWorker * frames.workers.size();
  });
  if (frames.failedOrder != UINT64_MAX) {
    // The frames before are finished first, so that the failure is the earliest frame's,
    // as when they are written one after another.
    frames.room.wait(held, [] { return frames.queued.empty() && frames.writing == 0; });
    *error = frames.failure;
    return false;
  }
  frames.queued.push_back(std::move(frame));
  frames.work.notify_one();
  return true;
}

bool PngFramesFinish(std::string* error) {
  {
    std::unique_lock<std::mutex> held(frames.lock);
    frames.room.wait(held, [] { return frames.queued.empty() && frames.writing == 0; });
  }
  EndWorkers();
  if (frames.failedOrder == UINT64_MAX) return true;
  *error = frames.failure;
  return false;
}

void PngFramesStop() {
  {
    std::lock_guard<std::mutex> held(frames.lock);
    frames.queued.clear();
  }
  EndWorkers();
}

}  // namespace orvik
