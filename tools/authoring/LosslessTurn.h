// Turning a JPEG upright in its compressed blocks (TurboJPEG's transform):
// nothing is decoded and re-encoded, so nothing is lost. It can be done
// exactly only when every edge the turn moves ends on a whole block (MCU).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graphics/Orientation.h"

namespace lumevra {

struct LosslessTurn {
  // The turned JPEG with the source's markers (its EXIF block still records
  // the old orientation); empty when the turn cannot be exact.
  std::optional<std::string> jpeg;
  // Why not, for a build message.
  std::string problem;
};

LosslessTurn TurnJpegLosslessly(std::string_view jpeg, Orientation orientation);

}  // namespace lumevra
