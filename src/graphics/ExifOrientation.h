// The orientation a camera records beside the pixels: the EXIF block of a
// JPEG (its "Exif" APP1 segment) or of a PNG (its eXIf chunk). The reader is
// bounded by the bytes it is given: a missing, damaged or unknown entry is
// AsStored, never an error.
#pragma once

#include <string>
#include <string_view>

#include "graphics/Orientation.h"

namespace lumevra {

// From an EXIF block: a TIFF header ("II" or "MM") and its first directory.
Orientation ReadExifOrientation(std::string_view tiff);

// From a whole picture file, by its format (GIF and BMP carry none).
Orientation ReadPictureOrientation(std::string_view bytes);

// Sets a JPEG's recorded orientation to 1 in place, so that a viewer does
// not turn again what has been turned; false when it records none.
bool ResetJpegOrientation(std::string& jpeg);

}  // namespace lumevra
