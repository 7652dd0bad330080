/*
 * Maps a stored orientation number to the enum, says whether the upright sides are swapped, gives
 * message text for each turn, and builds an upright copy of a picture. TurnUpright walks the
 * upright pixels and fetches, for each one, the stored pixel that lands there.
 */
#include "graphics/Orientation.h"

namespace lumevra {

Orientation OrientationFromStored(int64_t value) {
  // Values such as 0 or 9 become AsStored, so the cast below only ever yields a named enumerator.
  if (value < 1 || value > 8) return Orientation::AsStored;
  return static_cast<Orientation>(value);
}

// Values 5..8 are the quarter-turn cases; a 4000 x 3000 stored picture marked QuarterClockwise is
// 3000 x 4000 upright.
bool SwapsSides(Orientation orientation) { return static_cast<int32_t>(orientation) >= 5; }

std::string TurnText(Orientation orientation) {
  switch (orientation) {
    case Orientation::AsStored: return "leaves it as it is";
    case Orientation::MirrorLeftRight: return "mirrors it left to right";
    case Orientation::HalfTurn: return "turns it half a turn";
    case Orientation::MirrorTopBottom: return "mirrors it top to bottom";
    case Orientation::Transpose: return "turns it a quarter turn clockwise and mirrors it left to right";
    case Orientation::QuarterClockwise: return "turns it a quarter turn clockwise";
    case Orientation::Transverse: return "turns it a quarter turn counter-clockwise and mirrors it left to right";
    case Orientation::QuarterCounterClockwise: return "turns it a quarter turn counter-clockwise";
  }
  // Reached only for a value outside the named enumerators, which gives an empty string.
  return {};
}

DecodedPicture TurnUpright(const DecodedPicture& stored, Orientation orientation) {
  const int64_t w = stored.width, h = stored.height;
  DecodedPicture out;
  out.hasAlpha = stored.hasAlpha;
  out.width = SwapsSides(orientation) ? stored.height : stored.width;
  out.height = SwapsSides(orientation) ? stored.width : stored.height;
  // A zero or negative side, or a pixel count that is not width x height, gives an unturned copy
  // with the stored sides, undoing the swap set just above.
  if (orientation == Orientation::AsStored || w <= 0 || h <= 0 ||
      stored.pixels.size() != static_cast<size_t>(w * h)) {
    out.width = stored.width;
    out.height = stored.height;
    out.pixels = stored.pixels;
    return out;
  }
  // Same count as stored, since ow x oh equals w x h.
  out.pixels.resize(stored.pixels.size());
  const int64_t ow = out.width, oh = out.height;
  for (int64_t y = 0; y < oh; ++y) {
    for (int64_t x = 0; x < ow; ++x) {
      // The stored pixel (sx, sy) that lands on the upright pixel (x, y).
      int64_t sx = x, sy = y;
      switch (orientation) {
        case Orientation::AsStored: break;
        case Orientation::MirrorLeftRight: sx = w - 1 - x; break;
        case Orientation::HalfTurn: sx = w - 1 - x, sy = h - 1 - y; break;
        case Orientation::MirrorTopBottom: sy = h - 1 - y; break;
        case Orientation::Transpose: sx = y, sy = x; break;
        // Stored 3 x 2 gives upright 2 x 3; upright (0, 0) reads stored (0, 1), so the stored
        // bottom-left pixel becomes the top-left.
        case Orientation::QuarterClockwise: sx = y, sy = h - 1 - x; break;
        case Orientation::Transverse: sx = w - 1 - y, sy = h - 1 - x; break;
        case Orientation::QuarterCounterClockwise: sx = w - 1 - y, sy = x; break;
      }
      // The upright index uses the upright width ow, and the stored index uses the stored width w.
      out.pixels[static_cast<size_t>(y * ow + x)] = stored.pixels[static_cast<size_t>(sy * w + sx)];
    }
  }
  return out;
}

}  // namespace lumevra
