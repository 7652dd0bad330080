// How a picture's stored pixels are turned to be seen upright, as cameras
// record it (the EXIF orientation 1..8), and that turn done on pixels.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/PictureLoader.h"

namespace lumevra {

// Named by the turn that makes the stored pixels upright; the values are the
// stored orientation numbers.
enum class Orientation : int32_t {
  AsStored = 1,
  MirrorLeftRight = 2,
  HalfTurn = 3,
  MirrorTopBottom = 4,
  Transpose = 5,         // a quarter turn clockwise, then mirrored left to right
  QuarterClockwise = 6,  // the usual phone photo taken upright
  Transverse = 7,        // a quarter turn counter-clockwise, then mirrored left to right
  QuarterCounterClockwise = 8,
};

// The stored number; anything outside 1..8 is AsStored.
Orientation OrientationFromStored(int64_t value);

// Whether the upright picture's width is the stored height.
bool SwapsSides(Orientation orientation);

// "a quarter turn clockwise", for messages.
std::string TurnText(Orientation orientation);

// The picture turned upright (a copy; alpha and hasAlpha kept).
DecodedPicture TurnUpright(const DecodedPicture& stored, Orientation orientation);

}  // namespace lumevra
