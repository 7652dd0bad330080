/*
 * Builds byte fixtures for EXIF orientation tests. ExifTiff writes a TIFF block in either byte
 * order whose single directory holds three entries; the two strings too long for their entries
 * follow the directory. The other two functions wrap such a block into an image: as an APP1
 * segment placed right after a JPEG's start marker, or as an eXIf chunk with a zlib CRC placed
 * before a PNG's first IDAT chunk.
 */
#include "support/ExifFixtures.h"

#include <zlib.h>

#include <stdexcept>

namespace lumevra::test {

namespace {

std::string U16(uint16_t v, bool bigEndian) {
  const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xFF);
  // Big-endian puts the high byte first: 0x0112 gives 01 12 for "MM" and 12 01 for "II".
  return bigEndian ? std::string{hi, lo} : std::string{lo, hi};
}

std::string U32(uint32_t v, bool bigEndian) {
  // Splits into 16-bit halves and orders the halves the same way the bytes are ordered.
  return bigEndian ? U16(static_cast<uint16_t>(v >> 16), true) + U16(static_cast<uint16_t>(v), true)
                   : U16(static_cast<uint16_t>(v), false) + U16(static_cast<uint16_t>(v >> 16), false);
}

std::string Be32(uint32_t v) { return U32(v, true); }

}  // namespace

std::string ExifTiff(uint16_t orientation, bool bigEndian) {
  const bool b = bigEndian;
  // Header (8) + count (2) + three entries (36) + next directory (4) = 50:
  // the values too long for an entry follow from there.
  const std::string make("Phone\0", 6), date = std::string("2024:05:01 12:00:00") + '\0';
  // The byte-order mark followed by the number 42 written in that order.
  std::string tiff = b ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  // The first directory starts right after the 8-byte header and holds 3 entries.
  tiff += U32(8, b) + U16(3, b);
  // Type 2 (ASCII) with a count of 6, which includes the terminating NUL; the value sits at offset
  // 50.
  tiff += U16(0x010F, b) + U16(2, b) + U32(static_cast<uint32_t>(make.size()), b) + U32(50, b);
  // A SHORT sits in the first two bytes of the value field.
  tiff += U16(0x0112, b) + U16(3, b) + U32(1, b) + U16(orientation, b) + U16(0, b);
  // The date is stored right after the maker's name, at 50 + 6 = 56.
  tiff += U16(0x0132, b) + U16(2, b) + U32(static_cast<uint32_t>(date.size()), b) +
          U32(static_cast<uint32_t>(50 + make.size()), b);
  // A zero next-directory offset ends the directory chain.
  tiff += U32(0, b);
  return tiff + make + date;
}

std::string WithExifSegment(const std::string& jpeg, const std::string& payload, bool named) {
  if (jpeg.size() < 2 || jpeg.compare(0, 2, "\xFF\xD8") != 0) throw std::runtime_error("not a JPEG");
  const std::string body = (named ? std::string("Exif\0\0", 6) : std::string()) + payload;
  // The segment length counts its own two bytes plus the body, but not the FF E1 marker.
  const auto length = static_cast<uint16_t>(body.size() + 2);
  return jpeg.substr(0, 2) + "\xFF\xE1" + U16(length, true) + body + jpeg.substr(2);
}

std::string WithExifChunk(const std::string& png, const std::string& exif) {
  const size_t idat = png.find("IDAT");
  // The chunk length sits 4 bytes before the "IDAT" type, so a type found earlier than offset 4
  // cannot be a chunk.
  if (idat == std::string::npos || idat < 4) throw std::runtime_error("not a PNG");
  const std::string typeAndData = "eXIf" + exif;
  // The CRC covers the type and data but not the length, as PNG chunks require.
  const auto crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size())));
  const std::string chunk = Be32(static_cast<uint32_t>(exif.size())) + typeAndData + Be32(crc);
  // Splitting at idat - 4 places the new chunk before IDAT's length field, not inside the chunk.
  return png.substr(0, idat - 4) + chunk + png.substr(idat - 4);
}

}  // namespace lumevra::test
