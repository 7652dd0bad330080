// The orientation a camera records: read from a JPEG's or a PNG's EXIF block
// (damage of any kind reads as "as stored"), reset in a JPEG, and the turn
// it asks for done on pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ExifOrientation.h"
#include "graphics/JpegWriter.h"
#include "graphics/Orientation.h"
#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"

namespace lumevra {
namespace {

using test::ExifTiff;
using test::WithExifChunk;
using test::WithExifSegment;

DecodedPicture Plain(int32_t width, int32_t height) {
  DecodedPicture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<size_t>(width) * height, 0xFF406080u);
  return p;
}

const std::string& SmallJpeg() {
  static const std::string jpeg = EncodeJpeg(Plain(16, 8), 80);
  return jpeg;
}

const std::string& SmallPng() {
  static const std::string png = test::MakePng(4, 2, std::vector<uint32_t>(8, 0xFF406080u), false);
  return png;
}

TEST(Orientation, TurnUprightMovesEachPixelWhereTheOrientationSays) {
  // Stored 3 x 2:  1 2 3
  //                4 5 6
  DecodedPicture stored;
  stored.width = 3;
  stored.height = 2;
  stored.pixels = {1, 2, 3, 4, 5, 6};
  struct Case {
    Orientation orientation;
    int32_t width, height;
    std::vector<uint32_t> pixels;  // upright, rows top to bottom
  };
  const Case cases[] = {
      {Orientation::AsStored, 3, 2, {1, 2, 3, 4, 5, 6}},
      {Orientation::MirrorLeftRight, 3, 2, {3, 2, 1, 6, 5, 4}},
      {Orientation::HalfTurn, 3, 2, {6, 5, 4, 3, 2, 1}},
      {Orientation::MirrorTopBottom, 3, 2, {4, 5, 6, 1, 2, 3}},
      // Columns become rows: the first column (1 4) is the top row.
      {Orientation::Transpose, 2, 3, {1, 4, 2, 5, 3, 6}},
      // Clockwise: the first column read bottom-up (4 1) is the top row.
      {Orientation::QuarterClockwise, 2, 3, {4, 1, 5, 2, 6, 3}},
      // Counter-clockwise (3 6 / 2 5 / 1 4), then mirrored left to right.
      {Orientation::Transverse, 2, 3, {6, 3, 5, 2, 4, 1}},
      // Counter-clockwise: the last column read top-down (3 6) is the top row.
      {Orientation::QuarterCounterClockwise, 2, 3, {3, 6, 2, 5, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    const DecodedPicture upright = TurnUpright(stored, c.orientation);
    EXPECT_EQ(upright.width, c.width);
    EXPECT_EQ(upright.height, c.height);
    EXPECT_EQ(upright.pixels, c.pixels);
    EXPECT_EQ(SwapsSides(c.orientation), c.width != stored.width);
  }
}

TEST(Orientation, ReadFromJpegAndPngInEitherByteOrder) {
  for (uint16_t stored = 1; stored <= 8; ++stored) {
    for (bool bigEndian : {false, true}) {
      SCOPED_TRACE(std::to_string(stored) + (bigEndian ? " MM" : " II"));
      const auto expected = static_cast<Orientation>(stored);
      EXPECT_EQ(ReadPictureOrientation(WithExifSegment(SmallJpeg(), ExifTiff(stored, bigEndian))), expected);
      EXPECT_EQ(ReadPictureOrientation(WithExifChunk(SmallPng(), ExifTiff(stored, bigEndian))), expected);
      // Some writers keep the JPEG segment's name inside the PNG chunk.
      EXPECT_EQ(ReadPictureOrientation(WithExifChunk(SmallPng(), std::string("Exif\0\0", 6) + ExifTiff(stored, bigEndian))),
                expected);
    }
  }
  EXPECT_EQ(ReadPictureOrientation(SmallJpeg()), Orientation::AsStored);
  EXPECT_EQ(ReadPictureOrientation(SmallPng()), Orientation::AsStored);
}

// Byte offsets in ExifTiff's block: the directory's entry count at 8, the
// orientation entry at 22 (tag, type at 24, count at 26, value at 30).
std::string Patched(std::string tiff, size_t at, const std::string& bytes) { return tiff.replace(at, bytes.size(), bytes); }

TEST(Orientation, DamagedBlocksReadAsStored) {
  const std::string good = ExifTiff(6, true);
  ASSERT_EQ(good.size(), 0x4Cu);
  ASSERT_EQ(ReadPictureOrientation(WithExifSegment(SmallJpeg(), good)), Orientation::QuarterClockwise);
  struct Case {
    const char* what;
    std::string jpeg;
  };
  const std::string jpegBody = SmallJpeg().substr(2);
  // A segment that claims more bytes than the file holds.
  std::string overlong = WithExifSegment(SmallJpeg(), good);
  overlong[4] = '\xFF', overlong[5] = '\xFF';
  overlong.resize(60);
  // A segment length below its own two bytes.
  std::string tooShort = WithExifSegment(SmallJpeg(), good);
  tooShort[4] = 0, tooShort[5] = 1;
  const Case cases[] = {
      {"orientation 0", WithExifSegment(SmallJpeg(), ExifTiff(0, true))},
      {"orientation 9", WithExifSegment(SmallJpeg(), ExifTiff(9, false))},
      {"orientation 65535", WithExifSegment(SmallJpeg(), ExifTiff(0xFFFF, true))},
      {"a LONG, not a SHORT", WithExifSegment(SmallJpeg(), Patched(good, 24, std::string("\0\4", 2)))},
      {"two values", WithExifSegment(SmallJpeg(), Patched(good, 26, std::string("\0\0\0\2", 4)))},
      {"directory past the end", WithExifSegment(SmallJpeg(), Patched(good, 4, "\xFF\xFF\xFF\xF0"))},
      {"directory at the last byte", WithExifSegment(SmallJpeg(), Patched(good, 4, std::string("\0\0\0\x4B", 4)))},
      // No orientation entry among 65535 that the block cannot hold.
      {"more entries than the block holds",
       WithExifSegment(SmallJpeg(), Patched(Patched(good, 8, "\xFF\xFF"), 22, "\x01\x13"))},
      {"block cut inside the entry", WithExifSegment(SmallJpeg(), good.substr(0, 31))},
      {"block of three bytes", WithExifSegment(SmallJpeg(), good.substr(0, 3))},
      {"empty block", WithExifSegment(SmallJpeg(), "")},
      {"unknown byte order", WithExifSegment(SmallJpeg(), Patched(good, 0, "XX"))},
      {"segment without the Exif name", WithExifSegment(SmallJpeg(), good, false)},
      {"segment longer than the file", overlong},
      {"segment length below 2", tooShort},
      {"file ends after its start", std::string("\xFF\xD8\xFF", 3)},
      {"no marker after a segment", std::string("\xFF\xD8\xFF\xE0\0\4ab", 8) + "plain bytes" + jpegBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadPictureOrientation(c.jpeg), Orientation::AsStored);
  }
  // A PNG chunk that claims more bytes than the file holds.
  std::string png = WithExifChunk(SmallPng(), good);
  const size_t chunk = png.find("eXIf") - 4;
  png.replace(chunk, 4, "\x7F\xFF\xFF\xFF");
  EXPECT_EQ(ReadPictureOrientation(png), Orientation::AsStored);
  // GIF and BMP carry no orientation; bare TIFF blocks are read as well.
  EXPECT_EQ(ReadPictureOrientation("GIF89a" + good), Orientation::AsStored);
  EXPECT_EQ(ReadExifOrientation(good), Orientation::QuarterClockwise);
  EXPECT_EQ(ReadExifOrientation(good.substr(0, 7)), Orientation::AsStored);
}

TEST(Orientation, ResetSetsOnlyTheValueToOne) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "MM" : "II");
    const std::string before = WithExifSegment(SmallJpeg(), ExifTiff(8, bigEndian));
    std::string after = before;
    ASSERT_TRUE(ResetJpegOrientation(after));
    EXPECT_EQ(ReadPictureOrientation(after), Orientation::AsStored);
    EXPECT_EQ(after, WithExifSegment(SmallJpeg(), ExifTiff(1, bigEndian)));
  }
  std::string plain = SmallJpeg();
  EXPECT_FALSE(ResetJpegOrientation(plain));
  EXPECT_EQ(plain, SmallJpeg());
}

}  // namespace
}  // namespace lumevra
