// Phone-like pictures: the orientation block a camera writes beside its
// pixels, made by hand, and put into a JPEG or a PNG made by the writers.
#pragma once

#include <cstdint>
#include <string>

namespace lumevra::test {

// A TIFF block ("II" or "MM") whose first directory holds a maker's name,
// the orientation (a SHORT) and a date, as a camera writes them.
std::string ExifTiff(uint16_t orientation, bool bigEndian);

// The JPEG with an APP1 segment right after its start, holding `payload`
// behind the "Exif\0\0" name (pass `named` false for a bare payload).
std::string WithExifSegment(const std::string& jpeg, const std::string& payload, bool named = true);

// The PNG with an eXIf chunk holding `exif` in front of its pixel data.
std::string WithExifChunk(const std::string& png, const std::string& exif);

}  // namespace lumevra::test
