// Where an object's centre is: the movement area and start position chosen by
// Prepare, and the three position generators that every step advances (the
// bouncer, the wanderer and the step counter). The motion kind only picks
// which generator the centre follows.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/Random.h"
#include "base/Rounding.h"
#include "objects/AnimObject.h"

namespace lumevra {

namespace {

// Area sides come from keys and may be anything: side arithmetic is done
// wide and pinned to the int32 range, so no key value overflows.
int32_t Pin(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// n / 2 toward zero, for a difference of two int32 sides.
int64_t HalfWide(int64_t n) { return n / 2; }

// Step counters run for the life of the saver: they wrap instead of overflowing.
int32_t Inc(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) + 1u); }

// A start coordinate along one axis between the sides lo and hi.
int32_t StartCoordinate(StartPlace place, int32_t keyValue, int32_t lo, int32_t hi) {
  const int64_t mid = lo + HalfWide(int64_t{hi} - lo);
  switch (place) {
    case StartPlace::NearEdge: return lo;
    case StartPlace::FarEdge: return hi;
    case StartPlace::Middle: return Pin(mid);
    case StartPlace::RandomInside: return RandomRange(lo, hi);
    case StartPlace::RandomOutside: {
      // Outside the area: a draw in the near half is taken as lo - r, one in
      // the far half is mirrored beyond hi.
      const int32_t r = RandomRange(lo, hi);
      return r < mid ? Pin(int64_t{lo} - r) : Pin(2 * int64_t{hi} - r);
    }
    case StartPlace::KeyValue: break;
  }
  return keyValue;
}

// Frame size over background size. A background of no size would make the
// factor infinite and push every drawn edge out of range; such an object is
// drawn unscaled instead.
double AxisScale(int32_t frameSize, int32_t backSize) {
  if (backSize <= 0) return 1.0;
  return static_cast<double>(frameSize) / backSize;
}

}  // namespace

void AnimObject::Prepare() {
  Randomize();

  cycleDelay_ = keys_.DisplaySec;
  displayed_ = keys_.DisplaySec == 0;
  StartCycle();
  SetAlpha(OpacityAlpha(keys_.Opacity));

  motion_.StepCount = 0;
  flipped_ = false;
  motion_.WanderSteps = 0;
  motion_.WanderStepLimit = Random(300) + 50;
  motion_.WanderRangeX = Random(1000);
  motion_.WanderRangeY = Random(1000);

  const int32_t hw = Half(imgWidth_), hh = Half(imgHeight_);
  const Rect base = keys_.MotionAreaType != 0 ? keys_.MoveAreaRect : Rect{0, 0, backWidth_, backHeight_};
  // The right and bottom margins follow the drawn size; left and top keep
  // the natural half size.
  const int64_t scaledHw = Round(static_cast<double>(int64_t{hw} * keys_.WidthSize) / 100.0);
  const int64_t scaledHh = Round(static_cast<double>(int64_t{hh} * keys_.HeightSize) / 100.0);
  if (keys_.RestrictArea)
    moveArea_ = {Pin(int64_t{base.Left} + hw), Pin(int64_t{base.Top} + hh),
                Pin(base.Right - scaledHw), Pin(base.Bottom - scaledHh)};
  else
    moveArea_ = {Pin(int64_t{base.Left} - hw), Pin(int64_t{base.Top} - hh),
                Pin(base.Right + scaledHw), Pin(base.Bottom + scaledHh)};

  keys_.PosLeft = StartCoordinate(StartPlaceOf(keys_.PosLeftType), keys_.PosLeft, moveArea_.Left, moveArea_.Right);
  keys_.PosTop = StartCoordinate(StartPlaceOf(keys_.PosTopType), keys_.PosTop, moveArea_.Top, moveArea_.Bottom);

  ResetPosition();
  PublishFrame();
}

void AnimObject::ResetPosition() {
  motion_.WentOffScreen = false;
  motion_.DirX = Sign();
  motion_.DirY = Sign();
  switch (StartDirectionOf(keys_.InitialDir)) {
    case StartDirection::Left: motion_.DirX = -1; break;
    case StartDirection::Right: motion_.DirX = 1; break;
    case StartDirection::Up: motion_.DirY = -1; break;
    case StartDirection::Down: motion_.DirY = 1; break;
    case StartDirection::UpLeft: motion_.DirX = -1; motion_.DirY = -1; break;
    case StartDirection::UpRight: motion_.DirX = 1; motion_.DirY = -1; break;
    case StartDirection::DownLeft: motion_.DirX = -1; motion_.DirY = 1; break;
    case StartDirection::DownRight: motion_.DirX = 1; motion_.DirY = 1; break;
    case StartDirection::Random: break;
  }
  motion_.WanderDirX = motion_.WrapDirX = motion_.DirX;
  motion_.WanderDirY = motion_.WrapDirY = motion_.DirY;

  scaleX_ = AxisScale(screenRect_.Right, backWidth_);
  scaleY_ = AxisScale(screenRect_.Bottom, backHeight_);

  SetPosX(keys_.PosLeft);
  SetPosY(keys_.PosTop);
  motion_.BounceX = motion_.WanderX = keys_.PosLeft;
  motion_.BounceY = motion_.WanderY = keys_.PosTop;

  keys_.Speed = Pin(int64_t{keys_.MotionSpeed} * 10);
}

void AnimObject::StepMotion() {
  const int32_t L = moveArea_.Left, T = moveArea_.Top, R = moveArea_.Right, B = moveArea_.Bottom;
  const double perMille = keys_.Speed / 1000.0;

  motion_.BounceX += Random(1000) * (perMille * motion_.DirX) / 100;
  motion_.BounceY += Random(1000) * (perMille * motion_.DirY) / 100;

  // Off-screen: the generator has passed a chosen edge of the background
  // (not just of the area) while travelling outwards.
  using M = ObjectMotion;
  const M motion = MotionOf(keys_.Motion);
  if (motion == M::Bounce || motion == M::BounceHorizontal || motion == M::WrapHorizontal)
    motion_.WentOffScreen = (motion_.BounceX <= L && motion_.BounceX < 0 && motion_.DirX == -1 && (keys_.OffScreenEdges & kEdgeLeft)) ||
                    (motion_.BounceX >= R && motion_.BounceX > backWidth_ && motion_.DirX == 1 && (keys_.OffScreenEdges & kEdgeRight));
  if ((motion == M::Bounce || motion == M::BounceVertical || motion == M::WrapVertical) && !motion_.WentOffScreen)
    motion_.WentOffScreen = (motion_.BounceY <= T && motion_.BounceY < 0 && motion_.DirY == -1 && (keys_.OffScreenEdges & kEdgeTop)) ||
                    (motion_.BounceY >= B && motion_.BounceY > backHeight_ && motion_.DirY == 1 && (keys_.OffScreenEdges & kEdgeBottom));

  if (motion_.BounceX <= L) motion_.DirX = 1;
  if (motion_.BounceY <= T) motion_.DirY = 1;
  if (motion_.BounceX >= R) motion_.DirX = -1;
  if (motion_.BounceY >= B) motion_.DirY = -1;

  motion_.WanderX += Random(motion_.WanderRangeX) * (perMille * motion_.WanderDirX) / 100;
  motion_.WanderY += Random(motion_.WanderRangeY) * (perMille * motion_.WanderDirY) / 100;

  motion_.WanderSteps = Inc(motion_.WanderSteps);
  if (motion_.WanderX <= L || motion_.WanderX >= R || motion_.WanderY <= T || motion_.WanderY >= B) motion_.WanderSteps = motion_.WanderStepLimit;

  if (motion_.WanderSteps >= motion_.WanderStepLimit) {
    if (motion == M::Wander)
      motion_.WentOffScreen =
          (motion_.WanderY <= T && motion_.WanderY < 0 && motion_.WanderDirY == -1 && (keys_.OffScreenEdges & kEdgeTop)) ||
          (motion_.WanderY >= B && motion_.WanderY > backHeight_ && motion_.WanderDirY == 1 && (keys_.OffScreenEdges & kEdgeBottom)) ||
          (motion_.WanderX <= L && motion_.WanderX < 0 && motion_.WanderDirX == -1 && (keys_.OffScreenEdges & kEdgeLeft)) ||
          (motion_.WanderX >= R && motion_.WanderX > backWidth_ && motion_.WanderDirX == 1 && (keys_.OffScreenEdges & kEdgeRight));
    // The horizontal direction turns rarely, the vertical one at every re-pick.
    if (Random(10) == 0) motion_.WanderDirX = Sign();
    motion_.WanderDirY = Random(3) - 1;
    if (motion_.WanderX <= L) motion_.WanderDirX = 1;
    if (motion_.WanderX >= R) motion_.WanderDirX = -1;
    if (motion_.WanderY <= T) motion_.WanderDirY = 1;
    if (motion_.WanderY >= B) motion_.WanderDirY = -1;
    motion_.WanderStepLimit = Random(300) + 50;
    motion_.WanderRangeX = Random(800) + 200;
    motion_.WanderRangeY = Random(1000);
    motion_.WanderSteps = 0;
  }

  motion_.StepCount = Inc(motion_.StepCount);
}

void AnimObject::ApplyMotion() {
  const int64_t L = moveArea_.Left, T = moveArea_.Top, R = moveArea_.Right, B = moveArea_.Bottom;
  switch (MotionOf(keys_.Motion)) {
    case ObjectMotion::Wander:
      SetPosX(motion_.WanderX);
      SetPosY(motion_.WanderY);
      break;
    case ObjectMotion::Bounce:
      SetPosX(motion_.BounceX);
      SetPosY(motion_.BounceY);
      break;
    case ObjectMotion::BounceHorizontal: SetPosX(motion_.BounceX); break;
    case ObjectMotion::BounceVertical: SetPosY(motion_.BounceY); break;
    case ObjectMotion::WrapHorizontal: {
      // One-way travel: while the bouncer runs against WrapDirX the centre
      // follows its mirror image, so it re-enters at the opposite side.
      const double m = static_cast<double>(L + R) - motion_.BounceX;
      SetPosX(motion_.WrapDirX < 0 ? (motion_.DirX > 0 ? m : motion_.BounceX) : (motion_.DirX > 0 ? motion_.BounceX : m));
      break;
    }
    case ObjectMotion::WrapVertical: {
      const double m = static_cast<double>(T + B) - motion_.BounceY;
      SetPosY(motion_.WrapDirY < 0 ? (motion_.DirY > 0 ? m : motion_.BounceY) : (motion_.DirY > 0 ? motion_.BounceY : m));
      break;
    }
    case ObjectMotion::Ellipse: {
      // An ellipse inscribed in the area, from its bottom point, clockwise
      // on the screen by Speed / 1000 degrees a step.
      const double a = -static_cast<double>(motion_.StepCount) * std::numbers::pi / 180.0 * keys_.Speed / 1000.0;
      const double cx = static_cast<double>(L + HalfWide(R - L));
      const double cy = static_cast<double>(T + HalfWide(B - T));
      SetPosX(std::sin(a) * static_cast<double>(HalfWide(R - L) - Half(imgWidth_)) + cx);
      SetPosY(std::cos(a) * static_cast<double>(HalfWide(B - T) - Half(imgHeight_)) + cy);
      break;
    }
    case ObjectMotion::Jitter: {
      // Jitter: a random walk of at most 4 x Speed / 1000 per step and axis.
      const double dx = static_cast<double>(Random(9) - 4) * keys_.Speed / 1000.0;
      SetPosX(posX_ + dx);
      const double dy = static_cast<double>(Random(9) - 4) * keys_.Speed / 1000.0;
      SetPosY(posY_ + dy);
      break;
    }
    case ObjectMotion::None: break;
  }
}

void AnimObject::UpdateFacing(int32_t oldLeft) {
  const int32_t newLeft = ScreenLeft();
  // Standing still horizontally keeps the facing the object had.
  if (keys_.ObjFacing == 1)
    flipped_ = keys_.DirFlip && (newLeft < oldLeft || (newLeft == oldLeft && flipped_));
  else if (keys_.ObjFacing == 0)
    flipped_ = keys_.DirFlip && (newLeft > oldLeft || (newLeft == oldLeft && flipped_));
}

}  // namespace lumevra
