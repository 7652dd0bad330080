// Phone photos, which record how they are to be turned instead of turning
// their pixels, are built upright: a JPEG background is turned in its
// compressed blocks (no loss) when its size allows, else by pixels with a
// warning; a mask is checked against the upright size; damage in the
// orientation block leaves the photo as stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/Scene.h"
#include "graphics/ExifOrientation.h"
#include "graphics/JpegWriter.h"
#include "graphics/Orientation.h"
#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"
#include "tools/ScrtoolRun.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

using test::ExifTiff;
using test::WithExifSegment;

constexpr uint32_t kLayer0 = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;
// Decoding turned blocks rounds the decoder's two passes and the colour
// upsampling in another order than decoding and then turning: a step or
// three, where another lossy encoding moves colours much further.
constexpr int kTurnRounding = 3;

// Smooth ramps that differ across and down, so that every turn is a
// different picture and JPEG keeps them close.
DecodedPicture Ramps(int32_t width, int32_t height) {
  DecodedPicture p;
  p.width = width;
  p.height = height;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      p.pixels.push_back(0xFF000000u | static_cast<uint32_t>(x * 255 / width) << 16 |
                         static_cast<uint32_t>(y * 255 / height) << 8 | 0x40u);
  return p;
}

// A photo as a phone stores it: quality 70, 4:2:0 (16 x 16 blocks), the
// orientation block first.
std::string PhonePhoto(int32_t width, int32_t height, uint16_t orientation, bool bigEndian = true) {
  return WithExifSegment(EncodeJpeg(Ramps(width, height), 70), ExifTiff(orientation, bigEndian));
}

// The values of each quantisation table, sorted: a re-encoded JPEG has
// other tables, a JPEG turned in its blocks the same ones (transposed by a
// quarter turn, hence sorted). The writer puts one 8-bit table in a segment.
std::vector<std::string> QuantTables(const std::string& jpeg) {
  std::vector<std::string> tables;
  for (size_t at = jpeg.find("\xFF\xDB"); at != std::string::npos; at = jpeg.find("\xFF\xDB", at + 2)) {
    std::string values = jpeg.substr(at + 5, 64);
    std::sort(values.begin(), values.end());
    tables.push_back(values);
  }
  return tables;
}

int Difference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

int MaxDifference(const DecodedPicture& a, const DecodedPicture& b) {
  int most = 0;
  for (size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i)
    most = std::max(most, Difference(a.pixels[i], b.pixels[i]));
  return most;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

class PhotoOrientation : public ::testing::Test {
protected:
  BuiltScene Build(const std::string& photo, const std::string& extra = "") {
    test::WriteFile(tmp_ / "photo.jpg", photo);
    test::WriteFile(tmp_ / "s.ini", "[Scene]\nBackground=photo.jpg\n" + extra);
    return LoadScene(tmp_ / "s.ini");
  }

  std::string Error(const std::string& photo, const std::string& extra) {
    try {
      Build(photo, extra);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "(no error)";
  }

  void WriteMask(int32_t width, int32_t height, int32_t layerRows) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, kBlack);
    std::fill_n(pixels.begin(), static_cast<size_t>(width) * layerRows, kLayer0);
    test::WriteFile(tmp_ / "mask.png", test::MakePng(width, height, pixels, false));
  }

  test::TempFolder tmp_;
};

TEST_F(PhotoOrientation, EveryOrientationIsStoredUprightWithoutLoss) {
  // 64 x 48 is whole 16 x 16 blocks: every turn is exact.
  for (uint16_t stored = 1; stored <= 8; ++stored) {
    SCOPED_TRACE("orientation " + std::to_string(stored));
    const std::string photo = PhonePhoto(64, 48, stored, stored % 2 == 0);
    const BuiltScene scene = Build(photo);
    EXPECT_EQ(Joined(scene.warnings), "");
    const std::string& kept = scene.project.BackgroundJpeg;
    if (stored == 1) {
      EXPECT_EQ(kept, photo);
    }
    // Turned in its blocks, not re-encoded: the same tables, and the
    // orientation block kept but saying "as stored" now.
    EXPECT_EQ(QuantTables(kept), QuantTables(photo));
    EXPECT_NE(kept.find("Phone"), std::string::npos);
    EXPECT_EQ(ReadPictureOrientation(kept), Orientation::AsStored);

    const auto orientation = static_cast<Orientation>(stored);
    const DecodedPicture expected = TurnUpright(DecodeJpeg(photo), orientation);
    const DecodedPicture upright = DecodeJpeg(kept);
    ASSERT_EQ(upright.width, stored >= 5 ? 48 : 64);
    ASSERT_EQ(upright.height, stored >= 5 ? 64 : 48);
    // The same blocks decode to the turned pixels, up to the rounding of
    // the decoder's passes and colour upsampling taken in another order.
    EXPECT_LE(MaxDifference(upright, expected), kTurnRounding);
    // The thumbnail is made from the upright photo: its top-left corner
    // has the upright corner's colour.
    EXPECT_LE(Difference(DecodeJpeg(scene.project.ThumbnailJpeg).pixels[0], expected.pixels[0]), 24);
  }
}

TEST_F(PhotoOrientation, SizesThatAreNotWholeBlocksAreTurnedByPixelsWithAWarning) {
  // 60 x 44 in 16 x 16 blocks: a transpose moves no partial block; the
  // others move the partial right or bottom edge.
  struct Case {
    uint16_t stored;
    bool lossless;
  };
  for (const Case c : {Case{5, true}, Case{6, false}, Case{2, false}, Case{3, false}, Case{8, false}}) {
    SCOPED_TRACE("orientation " + std::to_string(c.stored));
    const std::string photo = PhonePhoto(60, 44, c.stored);
    const BuiltScene scene = Build(photo);
    const DecodedPicture upright = DecodeJpeg(scene.project.BackgroundJpeg);
    const DecodedPicture expected = TurnUpright(DecodeJpeg(photo), static_cast<Orientation>(c.stored));
    ASSERT_EQ(upright.width, expected.width);
    ASSERT_EQ(upright.height, expected.height);
    EXPECT_EQ(ReadPictureOrientation(scene.project.BackgroundJpeg), Orientation::AsStored);
    if (c.lossless) {
      EXPECT_EQ(Joined(scene.warnings), "");
      EXPECT_EQ(QuantTables(scene.project.BackgroundJpeg), QuantTables(photo));
      EXPECT_LE(MaxDifference(upright, expected), kTurnRounding);
    } else {
      ASSERT_EQ(scene.warnings.size(), 1u);
      EXPECT_NE(scene.warnings[0].find("[Scene] Background: " + (tmp_ / "photo.jpg").string() +
                                       ": its EXIF orientation " + std::to_string(c.stored) + " "),
                std::string::npos)
          << scene.warnings[0];
      EXPECT_NE(scene.warnings[0].find("its size 60 x 44 is not a whole number of its 16 x 16 blocks, so it cannot "
                                       "be turned without loss: it is stored turned and re-encoded at quality 95"),
                std::string::npos)
          << scene.warnings[0];
      EXPECT_NE(QuantTables(scene.project.BackgroundJpeg), QuantTables(photo));
      EXPECT_LE(MaxDifference(upright, expected), 12);  // one more lossy encoding, at quality 95
    }
  }
}

TEST_F(PhotoOrientation, TheMaskIsCheckedAgainstTheUprightPhoto) {
  const std::string photo = PhonePhoto(64, 48, 6);
  // Painted on the upright photo (48 x 64), layer 0 in its top 16 rows.
  WriteMask(48, 64, 16);
  const BuiltScene scene = Build(photo, "Mask=mask.png\n[Wave0]\n");
  EXPECT_EQ(Joined(scene.warnings), "");
  EXPECT_EQ(scene.project.MaskCodes, (IntList{48, 64, 48 * 16 * 10 + 1, 48 * 48 * 10}));

  // Painted on the photo as stored.
  WriteMask(64, 48, 16);
  EXPECT_EQ(Error(photo, "Mask=mask.png\n[Wave0]\n"),
            (tmp_ / "s.ini").string() +
                " [Scene] Mask: the mask is 64 x 48, the background 48 x 64 upright (as stored 64 x 48; its EXIF "
                "orientation 6 turns it a quarter turn clockwise): the mask fits the photo as stored, but the saver "
                "shows it upright; paint the mask on the upright photo, as a viewer shows it");
  // Another size: the orientation is still named, the advice is not.
  WriteMask(10, 10, 1);
  EXPECT_EQ(Error(PhonePhoto(64, 48, 8), "Mask=mask.png\n"),
            (tmp_ / "s.ini").string() +
                " [Scene] Mask: the mask is 10 x 10, the background 48 x 64 upright (as stored 64 x 48; its EXIF "
                "orientation 8 turns it a quarter turn counter-clockwise)");
}

TEST_F(PhotoOrientation, APngWithAnOrientationChunkIsTurnedToo) {
  const DecodedPicture ramps = Ramps(64, 32);
  test::WriteFile(tmp_ / "photo.png",
                  test::WithExifChunk(test::MakePng(64, 32, ramps.pixels, false), ExifTiff(8, false)));
  test::WriteFile(tmp_ / "s.ini", "[Scene]\nBackground=photo.png\n");
  const BuiltScene scene = LoadScene(tmp_ / "s.ini");
  const DecodedPicture upright = DecodeJpeg(scene.project.BackgroundJpeg);
  EXPECT_EQ(upright.width, 32);
  EXPECT_EQ(upright.height, 64);
  EXPECT_LE(MaxDifference(upright, TurnUpright(ramps, Orientation::QuarterCounterClockwise)), 12);
}

TEST_F(PhotoOrientation, DamagedOrientationBlocksLeaveThePhotoAsStored) {
  const std::string plain = EncodeJpeg(Ramps(64, 48), 70);
  std::string wrongType = ExifTiff(6, true);
  wrongType[25] = 4;  // a LONG
  const std::pair<const char*, std::string> cases[] = {
      {"orientation 9", ExifTiff(9, true)},
      {"a LONG", wrongType},
      {"cut inside the entry", ExifTiff(6, false).substr(0, 30)},
      {"directory past the end", ExifTiff(6, false).replace(4, 4, "\xF0\xFF\xFF\xFF")},
  };
  for (const auto& [what, tiff] : cases) {
    SCOPED_TRACE(what);
    const std::string photo = WithExifSegment(plain, tiff);
    const BuiltScene scene = Build(photo);
    EXPECT_EQ(scene.project.BackgroundJpeg, photo);
    EXPECT_EQ(Joined(scene.warnings), "");
  }
  // The intact block turns the same photo.
  EXPECT_EQ(DecodeJpeg(Build(WithExifSegment(plain, ExifTiff(6, true))).project.BackgroundJpeg).width, 48);
}

TEST_F(PhotoOrientation, ScrtoolBuildsAPhonePhotoUpright) {
  test::WriteFile(tmp_ / "photo.jpg", PhonePhoto(64, 48, 6));
  WriteMask(48, 64, 16);
  test::WriteFile(tmp_ / "s.ini", "[Scene]\nBackground=photo.jpg\nMask=mask.png\n[Wave0]\n");
  std::string out;
  ASSERT_EQ(test::Scrtool("build " + test::Quote(tmp_ / "s.ini") + " -o " + test::Quote(tmp_ / "Phone.scr"), out), 0)
      << out;
  EXPECT_EQ(out.find("warning"), std::string::npos) << out;
  ASSERT_EQ(test::Scrtool("info --json " + test::Quote(tmp_ / "Phone.scr"), out), 0) << out;
  EXPECT_NE(out.find("\"width\": 48, \"height\": 64, \"thumbnail\": [80, 60]"), std::string::npos) << out;
  EXPECT_NE(out.find("\"mask\": {\"width\": 48, \"height\": 64"), std::string::npos) << out;
}

}  // namespace
}  // namespace lumevra
