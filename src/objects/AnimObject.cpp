/*
 * Holds the coordinate helpers, the edge-letter parsing and printing, and the per-object section
 * name. AnimObject works out its drawn edges from position, scale and picture size. DrawnPlace
 * feeds PublishFrame, so the frame loop sees place, alpha, shown and facing from one step. SetPosX
 * and SetPosY refresh the cached edges, and PauseWorker tracks only the suspensions it made
 * itself.
 */
#include "objects/AnimObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/Random.h"
#include "base/Rounding.h"

namespace lumevra {

namespace {

// Round to a frame coordinate. A position far outside any frame (or not a
// number, as with a background size of 0) pins to the int32 range instead of
// overflowing the conversion.
int32_t RoundToInt32(double v) {
  // NaN is tested first because every comparison with it is false, so it would otherwise fall
  // through to the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(Round(v));
}

// The scaled edge as a 32-bit coordinate; absurd scales saturate.
int32_t ScaledEdge(int32_t origin, int32_t size, double scale, int32_t sizePercent) {
  // With origin 10, size 200, scale 0.5 and sizePercent 150, the edge is 10 + 150 = 160.
  const double edge = origin + size * scale * sizePercent / 100;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // The test edge == edge is false only for NaN.
  if (!(edge == edge)) return origin;  // NaN from a broken scale: nothing drawn
  return static_cast<int32_t>(Round(std::clamp(edge, lo, hi)));
}

}  // namespace

uint8_t ParseOffScreenEdges(std::string_view letters) {
  uint8_t edges = 0;
  // Each letter is searched anywhere in the text, so "RT" gives kEdgeTop | kEdgeRight = 9, and
  // repeated letters change nothing.
  if (letters.find('T') != std::string_view::npos) edges |= kEdgeTop;
  if (letters.find('B') != std::string_view::npos) edges |= kEdgeBottom;
  if (letters.find('L') != std::string_view::npos) edges |= kEdgeLeft;
  if (letters.find('R') != std::string_view::npos) edges |= kEdgeRight;
  return edges;
}

std::string OffScreenEdgesText(uint8_t edges) {
  std::string out;
  // The fixed order makes parsing then printing normalise the letters: "RT" comes back as "TR".
  if (edges & kEdgeTop) out += 'T';
  if (edges & kEdgeBottom) out += 'B';
  if (edges & kEdgeLeft) out += 'L';
  if (edges & kEdgeRight) out += 'R';
  return out;
}

std::string ObjectSection(int32_t index) { return "Obj" + std::to_string(index); }

AnimObject::AnimObject() {
  Randomize();
  // A failed worker step is reported under this object's section and kind, and the position is
  // left as it was.
  worker_.SetFailureReport([this](std::string_view what) {
    ReportError("a step failed, the object stays where it is: " + std::string(what));
  });
}

void AnimObject::ReportError(std::string_view what) const {
  Report(errorSink_, Section() + " (" + std::string(ObjType()) + "): " + std::string(what));
}

int32_t AnimObject::ScreenLeft() const {
  const double x = posX_, scale = scaleX_, half = imgWidth_ / 2.0;
  // Scaled subtracts half the picture in background units before scaling, while unscaled subtracts
  // it in frame pixels after scaling. With x 400, scale 0.5 and width 100, that gives 175 versus
  // 150.
  return RoundToInt32(keys_.Scaled ? (x - half) * scale : x * scale - half);
}

int32_t AnimObject::ScreenTop() const {
  const double y = posY_, scale = scaleY_, half = imgHeight_ / 2.0;
  return RoundToInt32(keys_.Scaled ? (y - half) * scale : y * scale - half);
}

Rect AnimObject::DrawnPlace() const {
  const int32_t left = ScreenLeft();
  const int32_t top = ScreenTop();
  if (keys_.Scaled)
    return {left, top, ScaledEdge(left, imgWidth_, scaleX_, keys_.WidthSize), ScaledEdge(top, imgHeight_, scaleY_, keys_.HeightSize)};
  // The sum is widened to 64 bits so that a left edge near INT32_MAX clamps instead of
  // overflowing.
  return {left, top, static_cast<int32_t>(std::min<int64_t>(int64_t{left} + imgWidth_, INT32_MAX)),
          static_cast<int32_t>(std::min<int64_t>(int64_t{top} + imgHeight_, INT32_MAX))};
}

void AnimObject::PublishFrame() {
  published_.Publish(ObjectFrame{DrawnPlace(), alpha_, visible_ && displayed_, flipped_});
}

void AnimObject::SetPosX(double x) {
  posX_ = x;
  cachedLeft_ = ScreenLeft();
}

void AnimObject::SetPosY(double y) {
  posY_ = y;
  cachedTop_ = ScreenTop();
}

void AnimObject::PauseWorker(bool paused) {
  if (paused) {
    // Only an active worker that is not already paused here is suspended. Resuming happens only
    // when this method made the suspension.
    if (workerPaused_ || !worker_.Active()) return;
    workerPaused_ = true;
    worker_.Suspend();
  } else if (workerPaused_) {
    workerPaused_ = false;
    worker_.Resume();
  }
}

}  // namespace lumevra
