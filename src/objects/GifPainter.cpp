/*
 * Turns a decoded animation into timed frames on one canvas. Start paints frame 0 and sets due_.
 * Advance, called by Run on the painter's thread or by the caller, composes frames with
 * ComposeNext until due_ passes the tick count, then Publish copies the canvas into the back
 * surface and trades it for the middle one. Acquire trades the middle one for the front when
 * kFresh is set. stepMutex_ keeps composing to one caller at a time, while waitMutex_ and wake_
 * only carry the stop request to Run.
 */
#include "objects/GifPainter.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "base/Clock.h"

namespace lumevra {

namespace {

// The longest real-time wait of the thread: it looks at the tick count at
// least this often, so a manual clock moved by a test is noticed.
constexpr uint32_t kLongestWaitMs = 20;

// The frame's rectangle clipped to the screen.
Rect FrameArea(const GifFrame& frame, int32_t width, int32_t height) {
  return IntersectRect(Rect{frame.left, frame.top, frame.left + frame.width, frame.top + frame.height},
                       Rect{0, 0, width, height});
}

// Rows are width pixels apart, so the area must lie inside the canvas; FrameArea's clip to the
// logical screen is what keeps it there.
void FillArea(std::vector<Color32>& canvas, int32_t width, const Rect& area, Color32 color) {
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    auto row = canvas.begin() + static_cast<ptrdiff_t>(y) * width;
    std::fill(row + area.Left, row + area.Right, color);
  }
}

}  // namespace

uint32_t ScaledFrameMs(int32_t delayCs, int32_t speedPercent) {
  if (speedPercent <= 0) return std::numeric_limits<uint32_t>::max();
  // Negative delays count as 0. For example, 5 cs at 100 % gives 5 x 10 x 100 / 100 = 50 ms, 200 %
  // gives 25 ms, and a delay of 0 gives 0, raised to kMinGifFrameMs.
  const int64_t ms = int64_t{std::max(delayCs, 0)} * 10 * 100 / speedPercent;
  return static_cast<uint32_t>(std::clamp<int64_t>(ms, kMinGifFrameMs, std::numeric_limits<int32_t>::max()));
}

void PaintGifCanvasFrame(const GifAnimation& gif, size_t index, Color32* canvas) {
  if (index >= gif.frames.size()) return;
  PaintGifFrame(gif.frames[index], gif.width, gif.height, canvas);
}

GifPainter::GifPainter(std::shared_ptr<const GifAnimation> gif, int32_t speedPercent, const Bitmap32& like)
    : gif_(std::move(gif)), speed_(speedPercent) {
  canvas_.assign(static_cast<size_t>(gif_->width) * static_cast<size_t>(gif_->height), kGifUnpainted);
  for (Bitmap32& surface : surfaces_) {
    surface.SetSize(gif_->width, gif_->height);
    surface.Clear(kGifUnpainted);
    surface.Mode = like.Mode;
    surface.Combine = like.Combine;
    surface.OuterColor = like.OuterColor;
    surface.Filter = like.Filter;
    surface.SetMasterAlpha(like.MasterAlpha());
    surface.OnPixelCombine = like.OnPixelCombine;
    surface.OnPixelAlpha = like.OnPixelAlpha;
  }
}

GifPainter::~GifPainter() { Stop(); }

void GifPainter::Start(bool threaded) {
  StopThread();
  {
    const std::lock_guard<std::mutex> step(stepMutex_);
    std::fill(canvas_.begin(), canvas_.end(), kGifUnpainted);
    current_ = 0;
    // A first frame that restores the previous state needs the cleared canvas saved before it
    // paints, as ComposeNext does for later frames.
    if (gif_->frames.front().disposal == GifDisposal::RestorePrevious) saved_ = canvas_;
    PaintGifCanvasFrame(*gif_, 0, canvas_.data());
    Publish();
    framesShown_.store(1, std::memory_order_relaxed);
    // due_ wraps with the tick count, so later code compares it only through signed differences.
    due_ = TickCount() + ScaledFrameMs(gif_->frames.front().delayCs, speed_);
    playing_.store(true, std::memory_order_relaxed);
  }
  if (threaded) SetThreaded(true);
}

void GifPainter::SetThreaded(bool threaded) {
  if (!threaded) {
    StopThread();
    return;
  }
  // Neither a stopped painter nor a still animation needs a thread, and a thread already running
  // is kept.
  if (!Playing() || thread_.joinable() || speed_ <= 0 || gif_->frames.size() < 2) return;
  {
    const std::lock_guard<std::mutex> lock(waitMutex_);
    stopThread_ = false;
  }
  thread_ = std::thread([this] { Run(); });
}

void GifPainter::Stop() {
  StopThread();
  playing_.store(false, std::memory_order_relaxed);
}

bool GifPainter::ThreadRunning() const { return thread_.joinable(); }

void GifPainter::StopThread() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(waitMutex_);
    stopThread_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void GifPainter::Run() {
  for (;;) {
    Advance();
    uint32_t wait = kLongestWaitMs;
    {
      const std::lock_guard<std::mutex> step(stepMutex_);
      // The signed difference survives the tick count wrapping. A frame due in 7 ms waits 7 ms,
      // one due in 50 ms waits 20 ms, and an overdue one waits 1 ms.
      const auto untilDue = static_cast<int32_t>(due_ - TickCount());
      if (untilDue > 0) wait = std::min(wait, static_cast<uint32_t>(untilDue));
      else wait = 1;
    }
    std::unique_lock<std::mutex> lock(waitMutex_);
    // wait_for returns true only once stopThread_ is set, so a timeout or a spurious wake goes
    // back to Advance.
    if (wake_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return stopThread_; })) return;
  }
}

uint32_t GifPainter::LoopMs() const {
  uint64_t total = 0;
  // Three frames of 5 cs at 100 % give 150 ms.
  for (const GifFrame& frame : gif_->frames) total += ScaledFrameMs(frame.delayCs, speed_);
  return static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}

size_t GifPainter::Advance() {
  const std::lock_guard<std::mutex> step(stepMutex_);
  const auto& frames = gif_->frames;
  if (!Playing() || speed_ <= 0 || frames.size() < 2) return 0;
  const uint32_t now = TickCount();
  auto behind = static_cast<int32_t>(now - due_);
  if (behind < 0) {
    // A clock set back: wait at most one frame, not until it comes round.
    const uint32_t frameMs = ScaledFrameMs(frames[current_].delayCs, speed_);
    if (static_cast<uint32_t>(-int64_t{behind}) > frameMs) due_ = now + frameMs;
    return 0;
  }
  uint64_t steps = 0;
  // Whole loops behind are skipped at once: every loop starts from a clear
  // canvas, so the frame and the canvas come out the same.
  const uint32_t loop = LoopMs();
  // With a 150 ms loop of 3 frames and behind = 400, loops is 2, due_ moves 300 ms, steps gains 6,
  // and the loop below composes what is left.
  if (loop > 0 && static_cast<uint32_t>(behind) >= loop) {
    const uint32_t loops = static_cast<uint32_t>(behind) / loop;
    due_ += loops * loop;
    steps += uint64_t{loops} * frames.size();
  }
  // Each pass adds the delay of the frame just composed, so after a lag several frames are
  // composed but only the last is published.
  while (static_cast<int32_t>(now - due_) >= 0) {
    ComposeNext();
    due_ += ScaledFrameMs(frames[current_].delayCs, speed_);
    ++steps;
  }
  Publish();
  framesShown_.fetch_add(steps, std::memory_order_relaxed);
  return static_cast<size_t>(steps);
}

void GifPainter::ComposeNext() {
  const auto& frames = gif_->frames;
  const GifFrame& previous = frames[current_];
  size_t next = current_ + 1;
  // Wrapping to frame 0 clears the canvas instead of applying the last frame's disposal.
  if (next >= frames.size()) {
    next = 0;
    std::fill(canvas_.begin(), canvas_.end(), kGifUnpainted);
  } else if (previous.disposal == GifDisposal::RestoreBackground) {
    FillArea(canvas_, gif_->width, FrameArea(previous, gif_->width, gif_->height), kGifUnpainted);
  } else if (previous.disposal == GifDisposal::RestorePrevious && saved_.size() == canvas_.size()) {
    canvas_ = saved_;
  }
  // The canvas is kept before a restore-previous frame paints, so the next step can undo it.
  if (frames[next].disposal == GifDisposal::RestorePrevious) saved_ = canvas_;
  PaintGifCanvasFrame(*gif_, next, canvas_.data());
  current_ = next;
}

void GifPainter::Publish() {
  Bitmap32& back = surfaces_[back_];
  std::copy(canvas_.begin(), canvas_.end(), back.Bits());
  shown_.store(current_, std::memory_order_relaxed);
  // The old middle index becomes the new back, and kFresh tells Acquire the middle now holds a
  // newer frame than the front.
  back_ = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & kIndexMask;
}

const Bitmap32& GifPainter::Acquire() const {
  // Putting front_ into the middle clears kFresh, since an index never carries that bit, so the
  // same frame is not swapped back on the next call.
  if (middle_.load(std::memory_order_acquire) & kFresh)
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndexMask;
  return surfaces_[front_];
}

void GifPainter::SetMasterAlpha(uint8_t alpha) {
  for (Bitmap32& surface : surfaces_) surface.SetMasterAlpha(alpha);
}

}  // namespace lumevra
