#include "graphics/ExifOrientation.h"

#include <cstdint>
#include <optional>

namespace lumevra {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

// Where the orientation's value sits in a TIFF block, and its byte order.
struct OrientationField {
  size_t offset;
  bool bigEndian;
};

uint16_t Read16(std::string_view b, size_t at, bool bigEndian) {
  const auto hi = static_cast<uint8_t>(b[at + (bigEndian ? 0 : 1)]);
  const auto lo = static_cast<uint8_t>(b[at + (bigEndian ? 1 : 0)]);
  return static_cast<uint16_t>(hi << 8 | lo);
}

uint32_t Read32(std::string_view b, size_t at, bool bigEndian) {
  const uint32_t first = Read16(b, at, bigEndian), second = Read16(b, at + 2, bigEndian);
  return bigEndian ? first << 16 | second : second << 16 | first;
}

std::optional<OrientationField> FindInTiff(std::string_view tiff) {
  if (tiff.size() < 8) return std::nullopt;
  bool bigEndian;
  if (tiff.substr(0, 4) == std::string_view("II*\0", 4)) {
    bigEndian = false;
  } else if (tiff.substr(0, 4) == std::string_view("MM\0*", 4)) {
    bigEndian = true;
  } else {
    return std::nullopt;
  }
  const uint64_t directory = Read32(tiff, 4, bigEndian);
  if (directory + 2 > tiff.size()) return std::nullopt;
  const uint64_t entries = Read16(tiff, directory, bigEndian);
  for (uint64_t i = 0; i < entries; ++i) {
    const uint64_t entry = directory + 2 + i * 12;
    if (entry + 12 > tiff.size()) return std::nullopt;
    if (Read16(tiff, entry, bigEndian) != kOrientationTag) continue;
    if (Read16(tiff, entry + 2, bigEndian) != kShortType || Read32(tiff, entry + 4, bigEndian) != 1)
      return std::nullopt;
    return OrientationField{static_cast<size_t>(entry + 8), bigEndian};
  }
  return std::nullopt;
}

// The TIFF block of a JPEG's "Exif" APP1 segment, as an offset and a size
// within the file: the segments before the picture data are walked by their
// lengths, each checked against the file's end.
std::optional<std::pair<size_t, size_t>> JpegExifBlock(std::string_view jpeg) {
  static constexpr std::string_view kExifId("Exif\0\0", 6);
  if (jpeg.size() < 4 || static_cast<uint8_t>(jpeg[0]) != 0xFF || static_cast<uint8_t>(jpeg[1]) != 0xD8)
    return std::nullopt;
  size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (static_cast<uint8_t>(jpeg[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // the picture data starts: no EXIF before it
    const size_t length = Read16(jpeg, at + 2, true);
    if (length < 2 || at + 2 + length > jpeg.size()) return std::nullopt;
    const std::string_view payload = jpeg.substr(at + 4, length - 2);
    if (marker == 0xE1 && payload.substr(0, kExifId.size()) == kExifId)
      return std::pair{at + 4 + kExifId.size(), payload.size() - kExifId.size()};
    at += 2 + length;
  }
  return std::nullopt;
}

// The data of a PNG's eXIf chunk (before the pixel data, as PNG asks).
std::optional<std::string_view> PngExifBlock(std::string_view png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint64_t length = Read32(png, at, true);
    const std::string_view type = png.substr(at + 4, 4);
    if (length > png.size() - at - 12) return std::nullopt;
    if (type == "eXIf") {
      std::string_view data = png.substr(at + 8, static_cast<size_t>(length));
      // Some writers keep the JPEG segment's "Exif\0\0" in front.
      if (data.substr(0, 6) == std::string_view("Exif\0\0", 6)) data.remove_prefix(6);
      return data;
    }
    if (type == "IDAT" || type == "IEND") return std::nullopt;
    at += 12 + static_cast<size_t>(length);
  }
  return std::nullopt;
}

}  // namespace

Orientation ReadExifOrientation(std::string_view tiff) {
  const std::optional<OrientationField> field = FindInTiff(tiff);
  if (!field) return Orientation::AsStored;
  return OrientationFromStored(Read16(tiff, field->offset, field->bigEndian));
}

Orientation ReadPictureOrientation(std::string_view bytes) {
  switch (DetectPictureFormat(bytes)) {
    case PictureFormat::Jpeg:
      if (const auto block = JpegExifBlock(bytes)) return ReadExifOrientation(bytes.substr(block->first, block->second));
      return Orientation::AsStored;
    case PictureFormat::Png:
      if (const auto block = PngExifBlock(bytes)) return ReadExifOrientation(*block);
      return Orientation::AsStored;
    default:
      return Orientation::AsStored;
  }
}

bool ResetJpegOrientation(std::string& jpeg) {
  const auto block = JpegExifBlock(jpeg);
  if (!block) return false;
  const std::optional<OrientationField> field = FindInTiff(std::string_view(jpeg).substr(block->first, block->second));
  if (!field) return false;
  const size_t at = block->first + field->offset;
  jpeg[at + (field->bigEndian ? 0 : 1)] = 0;
  jpeg[at + (field->bigEndian ? 1 : 0)] = 1;
  return true;
}

}  // namespace lumevra
