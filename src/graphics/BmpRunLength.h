// The run-length codes of a Windows bitmap (8 bits or 4 bits a pixel), as
// the BMP decoder meets them. Internal to the graphics library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumevra {

// Expands the codes in `data` into `out` (width x height pixels, rows top to
// bottom; the codes start at the bottom row). Every index goes through
// `palette` (one past it shows black). Pixels the codes skip or never reach
// keep what `out` holds; a run past the end of its row is cut at the row's
// end, and nothing is written outside the picture. Returns a note on damage,
// empty when the codes end properly.
std::string ExpandBmpRunLength(const uint8_t* data, size_t size, bool fourBit, int32_t width, int32_t height,
                               const std::vector<uint32_t>& palette, uint32_t* out);

}  // namespace lumevra
