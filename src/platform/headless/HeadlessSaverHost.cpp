/*
 * Stands in for the saver window: it records what the window logic asks in public fields and
 * drives that logic with a frame loop. SetPlacement tracks the client size and raises OnResize
 * only when the size changes. Present and PresentPlaced keep a copy of the frame and where it
 * went, and Client rebuilds from them what a screen would show. Run delivers the scripted input,
 * the music notifications and one idle call per frame, sleeping the wait the idle call returns. It
 * asks the logic to close after maxFrames and abandons the loop after twice that.
 */
#include "platform/headless/HeadlessSaverHost.h"

#include <algorithm>

#include "base/Clock.h"

namespace lumevra {

HeadlessSaverHost::HeadlessSaverHost(int32_t screenWidth, int32_t screenHeight)
    : screen_{screenWidth, screenHeight} {}

void HeadlessSaverHost::SetPlacement(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Every call is recorded, even one that changes nothing.
  placements.push_back({left, top, width, height});
  // No frame around the client area here: the outer size is the client size.
  const bool resized = client_.cx != width || client_.cy != height;
  // Negative sizes are clamped to zero. OnResize goes only to events set by Attach or by Run.
  client_ = {std::max(width, 0), std::max(height, 0)};
  if (resized && events_) events_->OnResize();
}

PixelSize HeadlessSaverHost::ScreenSize() {
  // The first monitor marked primary gives the size. If the list has none marked, the size given
  // at construction is used.
  for (const Monitor& m : monitors)
    if (m.primary) return {m.bounds.width, m.bounds.height};
  return screen_;
}

std::vector<Monitor> HeadlessSaverHost::Monitors() {
  if (monitors.empty()) return {Monitor{{0, 0, screen_.cx, screen_.cy}, true}};
  return monitors;
}

void HeadlessSaverHost::Present(const PixelView& frame, int32_t left, int32_t top) {
  ++presentCount;
  lastLeft = left;
  lastTop = top;
  // Cleared so a plain Present marks the frame as unplaced; PresentPlaced fills the list again
  // after this call.
  lastPlaces.clear();
  lastFrame.SetSize(frame.width, frame.height);
  for (int32_t y = 0; y < frame.height; ++y)
    std::copy_n(frame.pixels + static_cast<size_t>(y) * frame.stride, frame.width, lastFrame.ScanLine(y));
}

void HeadlessSaverHost::PresentPlaced(const PixelView& frame, std::span<const PixelRect> places) {
  // With no places, the frame is kept at offset 0,0 with lastPlaces empty, so Client draws it
  // unscaled.
  Present(frame, places.empty() ? 0 : places.front().left, places.empty() ? 0 : places.front().top);
  lastPlaces.assign(places.begin(), places.end());
}

void HeadlessSaverHost::Client(Bitmap32& client) const {
  client.SetSize(client_.cx, client_.cy);
  client.Clear(0xFF000000);
  if (lastFrame.Empty()) return;
  // An unplaced frame is drawn at its offset without scaling.
  if (lastPlaces.empty()) {
    client.Draw(lastLeft, lastTop, lastFrame);
    return;
  }
  // Nearest pixels, clipped to the client area.
  for (const PixelRect& place : lastPlaces)
    for (int32_t y = std::max(place.top, 0); y < std::min(place.top + place.height, client.Height()); ++y) {
      // Nearest source row: for a place 200 high showing a 100-row frame, y - top = 150 maps to
      // row 75. The 64-bit product cannot overflow, and a place of zero or negative height runs no
      // rows, so it never divides by zero.
      const int32_t sy = static_cast<int32_t>(int64_t{y - place.top} * lastFrame.Height() / place.height);
      for (int32_t x = std::max(place.left, 0); x < std::min(place.left + place.width, client.Width()); ++x) {
        const int32_t sx = static_cast<int32_t>(int64_t{x - place.left} * lastFrame.Width() / place.width);
        client.ScanLine(y)[x] = lastFrame.ScanLine(sy)[sx];
      }
    }
}

bool HeadlessSaverHost::VerifyPassword() {
  ++passwordChecks;
  return passwordAllows;
}

bool HeadlessSaverHost::CursorVisible() const {
  int count = 0;
  // Starting at 0 (visible), each show adds 1 and each hide subtracts 1. For example, hide, hide,
  // show leaves -1, which is hidden.
  for (bool show : cursorCalls) count += show ? 1 : -1;
  return count >= 0;
}

void HeadlessSaverHost::Deliver(const HeadlessInput& input) {
  switch (input.kind) {
    // Reached only from Run, where events_ is set. CloseBox asks the logic to close through its
    // own Close rather than setting closed here.
    case HeadlessInput::MouseMove: events_->OnMouseMove(input.x, input.y); break;
    case HeadlessInput::MouseDown: events_->OnMouseDown(); break;
    case HeadlessInput::KeyDown: events_->OnKeyDown(); break;
    case HeadlessInput::CloseBox: events_->Close(); break;
    case HeadlessInput::DisplayOff: events_->OnDisplayPower(false); break;
    case HeadlessInput::DisplayOn: events_->OnDisplayPower(true); break;
  }
}

void HeadlessSaverHost::Run(SaverEvents& events) {
  events_ = &events;
  running = true;
  closed = false;
  events.OnShow();
  for (int frame = 0; !closed; ++frame) {
    // Inputs of one frame are delivered in script order, with closed checked before each one. An
    // input whose frame the loop never reaches is never delivered.
    for (const HeadlessInput& input : script)
      if (input.frame == frame && !closed) Deliver(input);
    if (closed) break;
    if (hasMusic) music.DeliverNotifications();
    if (closed) break;
    if (idleInstalled) {
      ++idleCalls;
      // The wait before the next frame passes on the process's clock (a
      // test's manual clock moves on by it).
      const uint32_t wait = events.OnIdle();
      // kNoFrames and a zero wait do not sleep. Without an idle handler the frame still counts
      // toward maxFrames.
      if (wait != SaverEvents::kNoFrames && wait > 0 && !closed) SleepMs(wait);
    }
    // With maxFrames 100, Close is asked once after frame 99, and a window still open is left
    // after frame 199. With maxFrames 0, the loop ends after frame 0.
    if (frame + 1 == maxFrames && !closed) events.Close();
    if (frame + 1 >= 2 * maxFrames) break;
  }
  // Set even when the frame limit ended the loop.
  closed = true;
  running = false;
  events_ = nullptr;
}

}  // namespace lumevra
