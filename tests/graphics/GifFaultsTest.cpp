// What the GIF decoder says about a damaged image: the fault itself, for the
// first frame as an error, for a later one as the reason the frames before
// it are all that play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GifDecoder.h"
#include "graphics/PictureLoader.h"
#include "support/PictureFixtures.h"

namespace lumevra {
namespace {

struct Fault {
  const char* what;
  std::string image;    // descriptor and data of a 4 x 4 image
  std::string message;  // the decoder's error
};

std::vector<Fault> Faults() {
  return {
      {"code size 9", test::GifImageWithCodeSize(9), "GIF: the LZW code size is 9, above 8"},
      {"code size 12", test::GifImageWithCodeSize(12), "GIF: the LZW code size is 12, above 8"},
      {"code table overflow", test::GifImageOverflowingTheCodeTable(),
       "GIF: the image data is damaged (LZW code table overflow)"},
      {"zero width", test::GifImageOfZeroWidth(), "GIF: an image has zero size (0 x 4)"},
      {"data ends early", test::GifImageEndingEarly(), "GIF: the image data ends before the image is complete"},
      {"early end code", test::GifImageWithAnEarlyEndCode(),
       "GIF: the image data ends before the image is complete (early end code)"},
      {"unknown block", "\x99", "GIF: a block of unknown type (0x99)"},
  };
}

std::string ErrorOf(const std::string& gif) {
  try {
    DecodeGifAnimation(gif);
  } catch (const PictureError& e) {
    return e.what();
  }
  return "(decoded)";
}

TEST(GifFaultsTest, AFirstFrameNamesItsFault) {
  for (const Fault& f : Faults()) {
    SCOPED_TRACE(f.what);
    const std::string gif = test::GifHeader(4, 4) + f.image + ";";
    EXPECT_EQ(ErrorOf(gif), f.message);
    // The still picture loader reads the same first frame.
    try {
      DecodePicture(gif);
      ADD_FAILURE() << "decoded";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()), f.message);
    }
  }
}

TEST(GifFaultsTest, ALaterFrameKeepsTheFramesBeforeItAndSaysWhy) {
  for (const Fault& f : Faults()) {
    SCOPED_TRACE(f.what);
    const GifAnimation gif =
        DecodeGifAnimation(test::GifHeader(4, 4) + test::GifWholeImage() + test::GifWholeImage() + f.image + ";");
    EXPECT_EQ(gif.frames.size(), 2u);
    EXPECT_FALSE(gif.Complete());
    EXPECT_EQ(gif.damage, f.message);
    EXPECT_EQ(GifDamageNote(gif), "plays only its first 2 frames; frame 3 cannot be used: " + f.message);
  }
  const GifAnimation one = DecodeGifAnimation(test::GifHeader(4, 4) + test::GifWholeImage() +
                                              test::GifImageWithCodeSize(9) + ";");
  EXPECT_EQ(GifDamageNote(one),
            "plays only its first frame; frame 2 cannot be used: GIF: the LZW code size is 9, above 8");
}

// Only a real end of data is a truncated file, wherever it falls.
TEST(GifFaultsTest, TheEndOfTheDataIsATruncatedFile) {
  const std::string whole = test::GifHeader(4, 4) + test::GifWholeImage() + test::GifWholeImage() + ";";
  for (size_t cut : {size_t{8}, size_t{20}, size_t{30}, size_t{39}}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(ErrorOf(whole.substr(0, cut)), "GIF: the file is truncated");
  }
  const GifAnimation cut = DecodeGifAnimation(whole.substr(0, whole.size() - 5));
  EXPECT_EQ(cut.frames.size(), 1u);
  EXPECT_EQ(cut.damage, "GIF: the file is truncated");
  const GifAnimation intact = DecodeGifAnimation(whole);
  EXPECT_TRUE(intact.Complete());
  EXPECT_EQ(GifDamageNote(intact), "");
}

// A code table that fills without a clear code keeps its entries and goes
// on at 12 bits: the image is whole.
TEST(GifFaultsTest, AFullCodeTableWithoutAClearCodeDecodes) {
  const GifAnimation gif =
      DecodeGifAnimation(test::GifHeader(70, 64) + test::GifImageFillingTheCodeTable(70, 64) + ";");
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_TRUE(gif.Complete());
  EXPECT_EQ(gif.frames[0].indices, std::vector<uint8_t>(70 * 64, 0));
}

}  // namespace
}  // namespace lumevra
