/*
 * Checks the picture loader from outside: DetectPictureFormat, DecodePicture, DecodeJpeg,
 * DecodeGifAnimation with PaintGifFrame, and DecodePictureFile. Small PNG, GIF and BMP files are
 * built in memory by fixture helpers, and JPEGs by EncodeJpeg. The resulting width, height,
 * hasAlpha and 0xAARRGGBB pixels, top row first, are compared with hand-traced values. Damaged
 * files are expected either to raise a PictureError whose message contains a given phrase, or to
 * decode with a non-empty damage text and the pixels that survived. Most tests run tables of cases
 * under SCOPED_TRACE, so one failing case names itself and the rest still run.
 */
#include "graphics/PictureLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/GifDecoder.h"
#include "graphics/JpegWriter.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"

namespace lumevra {
namespace {

using test::Le16;
using test::Le32;
using test::MakeBmp;
using test::MakeGif;
using test::MakePng;

// Opaque 0xAARRGGBB values, the layout decoded pixels use, so they compare directly with
// DecodedPicture::pixels. Palettes handed to the fixture builders give the same colours without
// the alpha byte.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// Overwrites bytes in place with std::string::replace, using the replacement's own length as the
// count, so a file keeps its length when the patch lies inside it. The string is taken by value,
// so the caller's fixture stays intact.
std::string WithBytes(std::string bytes, size_t at, const std::string& replacement) {
  return bytes.replace(at, replacement.size(), replacement);
}

// Only exact signatures count: a 7-byte PNG prefix, the bare two-byte JPEG start and the version
// "GIF88a" are all Unknown, while "BM" alone is enough for BMP. A name such as "hello.png" plays
// no part.
TEST(PictureLoaderTest, DetectsFormatByLeadingBytes) {
  struct Case {
    std::string bytes;
    PictureFormat format;
  };
  const Case cases[] = {
      {std::string("\xFF\xD8\xFF\xE0", 4), PictureFormat::Jpeg},
      {std::string("\x89PNG\r\n\x1A\n", 8), PictureFormat::Png},
      {"GIF87a", PictureFormat::Gif},
      {"GIF89a", PictureFormat::Gif},
      {"BMxxxx", PictureFormat::Bmp},
      {"GIF88a", PictureFormat::Unknown},
      {std::string("\x89PNG\r\n\x1A", 7), PictureFormat::Unknown},
      {std::string("\xFF\xD8", 2), PictureFormat::Unknown},
      {"", PictureFormat::Unknown},
      {"hello.png", PictureFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectPictureFormat(c.bytes), c.format) << c.bytes;
}

// ---- PNG

TEST(PictureLoaderTest, PngKeepsEveryPixelAndItsAlpha) {
  // The third pixel has alpha 0 but keeps its colour bits (0x0000FF00), so the decoder must not
  // clear the colour of fully transparent PNG pixels.
  const std::vector<uint32_t> pixels = {0xFF112233, 0x80FF0000, 0x0000FF00, 0x40123456, kWhite, 0xC0ABCDEF};
  const DecodedPicture picture = DecodePicture(MakePng(3, 2, pixels, true));
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_TRUE(picture.hasAlpha);
  EXPECT_EQ(picture.pixels, pixels);
}

TEST(PictureLoaderTest, PngWithoutAlphaIsOpaque) {
  // Built without an alpha channel, the alpha bytes passed in are dropped: 0x00123456 comes back
  // as 0xFF123456.
  const DecodedPicture rgb = DecodePicture(MakePng(2, 1, {0x00123456, 0x7F654321}, false));
  EXPECT_FALSE(rgb.hasAlpha);
  EXPECT_EQ(rgb.pixels, (std::vector<uint32_t>{0xFF123456, 0xFF654321}));

  // A grey level g becomes 0xFFgggggg, e.g. 128 -> 0xFF808080.
  const DecodedPicture grey = DecodePicture(test::MakeGreyPng(3, 1, {0, 128, 255}));
  EXPECT_FALSE(grey.hasAlpha);
  EXPECT_EQ(grey.pixels, (std::vector<uint32_t>{kBlack, 0xFF808080, kWhite}));
}

// ---- GIF

const std::vector<uint32_t> kPalette = {kRed, kGreen, kBlue, kWhite};

// Builds a frame spec at (left, top) of the given size. Its other fields keep the defaults of
// test::GifFrameSpec.
test::GifFrameSpec Frame(int32_t left, int32_t top, int32_t width, int32_t height, std::vector<uint8_t> indices) {
  test::GifFrameSpec frame;
  frame.left = left, frame.top = top, frame.width = width, frame.height = height;
  frame.indices = std::move(indices);
  return frame;
}

// Indices 0 1 2 3 2 1 with transparent index 2: each 2 becomes 0 (colour and alpha), giving red,
// green, 0, white, 0, green.
TEST(PictureLoaderTest, GifTransparentIndexBecomesAlphaZero) {
  test::GifFrameSpec frame = Frame(0, 0, 3, 2, {0, 1, 2, 3, 2, 1});
  frame.transparentIndex = 2;
  const DecodedPicture picture = DecodePicture(MakeGif(3, 2, kPalette, {frame}));
  EXPECT_TRUE(picture.hasAlpha);
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{kRed, kGreen, 0, kWhite, 0, kGreen}));

  // -1 means no transparent index: index 2 shows blue and hasAlpha is false.
  frame.transparentIndex = -1;
  const DecodedPicture opaque = DecodePicture(MakeGif(3, 2, kPalette, {frame}));
  EXPECT_FALSE(opaque.hasAlpha);
  EXPECT_EQ(opaque.pixels, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite, kBlue, kGreen}));
}

// The frame's local palette replaces the global one, so index 0 shows blue and index 1 white.
// Screen pixels the frame does not cover are 0.
TEST(PictureLoaderTest, GifFirstFrameIsPlacedOnTheLogicalScreen) {
  // A 2 x 2 frame at (1, 1) of a 4 x 3 screen, with its own palette.
  test::GifFrameSpec frame = Frame(1, 1, 2, 2, {0, 1, 1, 0});
  frame.localPalette = {kBlue, kWhite};
  const DecodedPicture picture = DecodePicture(MakeGif(4, 3, kPalette, {frame}));
  ASSERT_EQ(picture.width, 4);
  ASSERT_EQ(picture.height, 3);
  EXPECT_TRUE(picture.hasAlpha);  // the uncovered screen is transparent
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{0, 0, 0, 0,  //
                                                   0, kBlue, kWhite, 0,  //
                                                   0, kWhite, kBlue, 0}));
}

// A screen of 0 x 0 takes its size from the first frame's far edges (left + width, top + height).
// The frame at (3, 1) of size 2 x 2 therefore gives 5 x 3 below.
TEST(PictureLoaderTest, GifWithoutScreenSizeTakesTheFirstFrames) {
  test::GifFrameSpec frame = Frame(0, 0, 2, 2, {0, 1, 2, 3});
  const DecodedPicture picture = DecodePicture(MakeGif(0, 0, kPalette, {frame}));
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite}));
  // Offsets that make a screen the file could never fill are a damaged
  // header, as a declared screen of that size is (a few bytes must not
  // make a gigabyte canvas).
  const std::string far = MakeGif(0, 0, kPalette, {Frame(16000, 16000, 2, 2, {0, 1, 2, 3})});
  // At (16000, 16000) the derived screen would be 16002 x 16002 from a file of a few dozen bytes,
  // so both entry points refuse it.
  EXPECT_THROW(DecodePicture(far), PictureError);
  EXPECT_THROW(DecodeGifAnimation(far, kObjectPictureLimits, 8), PictureError);
  const DecodedPicture near = DecodePicture(MakeGif(0, 0, kPalette, {Frame(3, 1, 2, 2, {0, 1, 2, 3})}));
  EXPECT_EQ(near.width, 5);
  EXPECT_EQ(near.height, 3);
}

// Eleven rows, so the four interlace passes (every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1) each end on a partial group. Row y holds index y % 4 in both columns,
// so any row landing in the wrong place shows the wrong colour.
TEST(PictureLoaderTest, GifInterlacedRowsComeBackInOrder) {
  test::GifFrameSpec frame = Frame(0, 0, 2, 11, {});
  frame.interlaced = true;
  for (int y = 0; y < 11; ++y) frame.indices.insert(frame.indices.end(), 2, static_cast<uint8_t>(y % 4));
  const DecodedPicture picture = DecodePicture(MakeGif(2, 11, kPalette, {frame}));
  for (int y = 0; y < 11; ++y) {
    EXPECT_EQ(picture.pixels[y * 2], kPalette[y % 4]) << "row " << y;
    EXPECT_EQ(picture.pixels[y * 2 + 1], kPalette[y % 4]) << "row " << y;
  }
}

// The first frame covers the 2 x 1 screen. The second is 1 x 1 at x = 1, and its only index is
// also its transparent index. Delays are in hundredths of a second.
TEST(PictureLoaderTest, GifAnimationKeepsEveryFrameWithItsControl) {
  test::GifFrameSpec first = Frame(0, 0, 2, 1, {0, 1});
  first.delayCs = 10;
  test::GifFrameSpec second = Frame(1, 0, 1, 1, {3});
  second.delayCs = 25;
  second.transparentIndex = 3;
  const std::string gif = MakeGif(2, 1, kPalette, {first, second});

  const GifAnimation animation = DecodeGifAnimation(gif);
  EXPECT_TRUE(animation.Complete());
  EXPECT_EQ(animation.globalPalette, kPalette);
  ASSERT_EQ(animation.frames.size(), 2u);
  EXPECT_EQ(animation.frames[0].delayCs, 10);
  EXPECT_EQ(animation.frames[0].transparentIndex, -1);
  EXPECT_EQ(animation.frames[1].delayCs, 25);
  EXPECT_EQ(animation.frames[1].transparentIndex, 3);
  EXPECT_EQ(animation.frames[1].left, 1);

  // The second frame's only pixel is transparent: painting it changes nothing.
  std::vector<uint32_t> canvas = {kBlack, kBlack};
  // Frames are painted in order onto one caller-owned canvas of width x height pixels.
  PaintGifFrame(animation.frames[0], 2, 1, canvas.data());
  PaintGifFrame(animation.frames[1], 2, 1, canvas.data());
  EXPECT_EQ(canvas, (std::vector<uint32_t>{kRed, kGreen}));

  // Damage in a later frame keeps the frames before it.
  const GifAnimation cut = DecodeGifAnimation(gif.substr(0, gif.size() - 4));
  EXPECT_FALSE(cut.Complete());
  EXPECT_EQ(cut.frames.size(), 1u);
  EXPECT_EQ(DecodePicture(gif.substr(0, gif.size() - 4)).pixels, (std::vector<uint32_t>{kRed, kGreen}));
}

// ---- BMP

TEST(PictureLoaderTest, Bmp8BitPaletteBottomUpWithPadding) {
  // Three colours; index 7 lies past the palette and shows black.
  const std::vector<uint32_t> palette = {0x112233, 0x445566, 0x778899};
  // Each 8-bit row of 3 pixels is padded to 4 bytes. Index 7 lies past the 3-colour palette and
  // decodes as opaque black, as the last expected pixel shows.
  const std::string rows = std::string("\x02\x01\x07\x00", 4)     // bottom row first
                           + std::string("\x00\x01\x02\x00", 4);  // top row
  // The arguments are width, height, bits per pixel, compression, palette, and pixel bytes. A
  // positive height stores rows bottom up, so the second row given here is the top row of the
  // result.
  const DecodedPicture picture = DecodePicture(MakeBmp(3, 2, 8, 0, palette, rows));
  EXPECT_FALSE(picture.hasAlpha);
  EXPECT_EQ(picture.pixels,
            (std::vector<uint32_t>{0xFF112233, 0xFF445566, 0xFF778899, 0xFF778899, 0xFF445566, kBlack}));
}

TEST(PictureLoaderTest, Bmp1And4BitPalettes) {
  // 0xB3 0x80 holds the bits 1011 0011 1000 0000, read most significant first. The first 10 bits
  // are the pixels and the rest are padding.
  const std::string oneBit = std::string("\xB3\x80\x00\x00", 4);  // 1011001110
  const DecodedPicture mono = DecodePicture(MakeBmp(10, 1, 1, 0, {0x000000, 0xFFFFFF}, oneBit));
  const std::vector<int> bits = {1, 0, 1, 1, 0, 0, 1, 1, 1, 0};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(mono.pixels[x], bits[x] ? kWhite : kBlack) << x;

  std::vector<uint32_t> sixteen(16, 0);
  sixteen[1] = 0xFF0000, sixteen[15] = 0x00FF00, sixteen[2] = 0x0000FF;
  // 4-bit pixels take the high nibble first: 0x1F 0x20 gives indices 1, 15, 2, which are red,
  // green and blue here. The last nibble and the two zero bytes are padding.
  const DecodedPicture four = DecodePicture(MakeBmp(3, 1, 4, 0, sixteen, std::string("\x1F\x20\x00\x00", 4)));
  EXPECT_EQ(four.pixels, (std::vector<uint32_t>{kRed, kGreen, kBlue}));
}

TEST(PictureLoaderTest, Bmp24BitBottomUpWithRowPadding) {
  // Three pixels of three bytes, padded to 12 bytes a row.
  const std::string bottom = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x00\x00\x00", 12);
  // 24-bit pixels are stored as blue, green, red: FF 00 00 is blue, and 01 02 03 becomes
  // 0xFF030201. The EE bytes fill the 9-byte row to 12 and are never read.
  const std::string top = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xEE\xEE\xEE", 12);
  const DecodedPicture picture = DecodePicture(MakeBmp(3, 2, 24, 0, {}, bottom + top));
  EXPECT_EQ(picture.pixels,
            (std::vector<uint32_t>{kBlue, kGreen, kRed, 0xFF030201, 0xFF060504, 0xFF090807}));
}

TEST(PictureLoaderTest, Bmp32BitTopDownKeepsAlpha) {
  const std::string rows = Le32(0x80FF0000) + Le32(0x00000000) + Le32(0xFF00FF00) + Le32(0x400000FF);
  // A negative height stores rows top down, so the file order is the result order. 32-bit pixels
  // keep their alpha byte as stored, including the all-zero second pixel.
  const DecodedPicture picture = DecodePicture(MakeBmp(2, -2, 32, 0, {}, rows));
  EXPECT_TRUE(picture.hasAlpha);
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{0x80FF0000, 0, kGreen, 0x400000FF}));

  // An alpha byte that is zero everywhere is unused, not transparent.
  const std::string unused = Le32(0x00FF0000) + Le32(0x0000FF00);
  // Every alpha byte here is 0, so alpha is treated as unused: the pixels come back opaque and
  // hasAlpha is false.
  const DecodedPicture opaque = DecodePicture(MakeBmp(2, 1, 32, 0, {}, unused));
  EXPECT_FALSE(opaque.hasAlpha);
  EXPECT_EQ(opaque.pixels, (std::vector<uint32_t>{kRed, kGreen}));
}

TEST(PictureLoaderTest, Bmp16BitPlainAndBitFields) {
  // Compression 0 at 16 bits reads 5 bits per channel: 0x7C00 is full red and 0x001F full blue.
  const DecodedPicture plain = DecodePicture(MakeBmp(2, 1, 16, 0, {}, Le16(0x7C00) + Le16(0x001F)));
  EXPECT_EQ(plain.pixels, (std::vector<uint32_t>{kRed, kBlue}));
  // Compression 3 takes the channel masks given last, here 5-6-5, so 0xF800 is red and 0x07E0
  // green.
  const DecodedPicture fields =
      DecodePicture(MakeBmp(2, 1, 16, 3, {}, Le16(0xF800) + Le16(0x07E0), {0xF800, 0x07E0, 0x001F}));
  EXPECT_EQ(fields.pixels, (std::vector<uint32_t>{kRed, kGreen}));
}

TEST(PictureLoaderTest, Bmp2BitPalette) {
  // 10 pixels of 2 bits: 00 01 10 11 | 11 10 01 00 | 01 10, padded to 4 bytes.
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // 0x1B, 0xE4 and 0x60 split into two-bit fields read from the high end: 0 1 2 3, 3 2 1 0, 1 2,
  // and then unused padding.
  const DecodedPicture picture = DecodePicture(MakeBmp(10, 1, 2, 0, palette, std::string("\x1B\xE4\x60\x00", 4)));
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{kBlack, kRed, kGreen, kBlue, kBlue, kGreen, kRed, kBlack, kRed,
                                                   kGreen}));
}

// The file `windowsBmp` (40-byte header) with an OS/2 header of `size`
// bytes instead: its first fields, cut short or followed by zeros.
std::string WithOs2Header(const std::string& windowsBmp, uint32_t size) {
  // Keeps the first `size` bytes of the 40-byte header, padding with zeros past 40, and writes
  // `size` as its length field. A 16-byte header thus holds only length, width, height, planes and
  // bit count.
  std::string info = windowsBmp.substr(14, 40);
  info.resize(size, '\0');
  info.replace(0, 4, Le32(size));
  const std::string rest = windowsBmp.substr(54);  // palette and pixels
  // The pixel offset moves by the change in header size. Only the offset's low byte at 10 is read,
  // so this holds only for offsets below 256. For the 4-bit file below, the offset is 54 + 64 =
  // 118, and with a 16-byte header it becomes 118 - 40 + 16 = 94.
  const uint32_t offset = static_cast<unsigned char>(windowsBmp[10]) - 40 + size;  // small files only
  // Rebuilds the 14-byte file header with the new total size, since the header length changes the
  // file length.
  return "BM" + Le32(static_cast<uint32_t>(14 + size + rest.size())) + Le32(0) + Le32(offset) + info + rest;
}

TEST(PictureLoaderTest, BmpWithOs2HeadersOfEveryLength) {
  std::vector<uint32_t> sixteen(16, 0x808080);
  sixteen[1] = 0xFF0000, sixteen[2] = 0x00FF00, sixteen[15] = 0x0000FF;
  // Two rows of three 4-bit pixels, bottom row first.
  const std::string bmp = MakeBmp(3, 2, 4, 0, sixteen, std::string("\x12\xF0\x00\x00\xF2\x10\x00\x00", 8));
  const std::vector<uint32_t> expected = {kBlue, kGreen, kRed, kRed, kGreen, kBlue};
  for (uint32_t size : {16u, 20u, 24u, 36u, 48u, 60u, 64u}) {
    SCOPED_TRACE(size);
    const DecodedPicture picture = DecodePicture(WithOs2Header(bmp, size));
    EXPECT_EQ(picture.pixels, expected);
  }
  // Past the first four fields, a 64-byte header counts its palette as the
  // Windows one does.
  const std::string three = MakeBmp(3, 1, 8, 0, {0xFF0000, 0x00FF00, 0x0000FF}, std::string("\x02\x01\x00\x00", 4));
  EXPECT_EQ(DecodePicture(WithOs2Header(three, 64)).pixels, (std::vector<uint32_t>{kBlue, kGreen, kRed}));
}

// The pixel data must follow the palette: a file whose pixels start inside
// it would show palette bytes as pixels.
TEST(PictureLoaderTest, BmpPixelsInsideThePaletteAreRefused) {
  const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const std::string bmp = MakeBmp(4, 1, 8, 0, palette, std::string("\x00\x01\x02\x03", 4));
  ASSERT_EQ(DecodePicture(bmp).pixels, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite}));
  // The 4-entry palette runs from byte 54 to 70. Offsets 58 and 69 both start the pixels inside
  // it, and each must be refused with the same message.
  for (uint32_t offset : {54u + 4, 54u + 15}) {
    try {
      DecodePicture(WithBytes(bmp, 10, Le32(offset)));
      ADD_FAILURE() << offset << ": decoded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find("the pixel data starts inside the palette"), std::string::npos) << e.what();
    }
  }
  // No count given: the depth's 256 colours are implied, but the palette
  // stored ends where the pixels start, and that is the palette.
  EXPECT_EQ(DecodePicture(WithBytes(bmp, 46, Le32(0))).pixels, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite}));
}

// ---- BMP run-length codes

constexpr uint32_t kZero = 0xFF101010;  // palette entry 0: what the codes leave alone shows

// Decodes to the pixels a reference decoder gives.
TEST(PictureLoaderTest, BmpRunLength8) {
  const std::vector<uint32_t> palette = {kZero & 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // The bottom row first.
  const std::string codes = std::string("\x03\x01", 2)                              // 3 x red
                            + std::string("\x00\x03\x02\x03\x04\x00", 6)            // green, blue, white, padding
                            + std::string("\x00\x00", 2)                            // end of row
                            + std::string("\x02\x02", 2)                            // 2 x green
                            + std::string("\x00\x00", 2)                            // end of row
                            + std::string("\x08\x03", 2)                            // 8 x blue, cut at the row's end
                            + std::string("\x00\x00", 2)                            // end of row
                            + std::string("\x00\x05\x01\x02\x03\x04\x01\x00", 8)    // red, green, blue, white, red
                            + std::string("\x01\x04", 2)                            // white
                            + std::string("\x00\x01", 2);                           // end of picture
  // Compression 1 is 8-bit run-length coding. Trace, bottom row first: row 3 is 3 red, then the
  // literal run green, blue, white with one pad byte to keep runs even. Row 2 is 2 green and 4
  // untouched. Row 1 is 8 blue cut to 6 at the row's end. Row 0 is the literal run red, green,
  // blue, white, red (one pad byte), then 1 white.
  const DecodedPicture picture = DecodePicture(MakeBmp(6, 4, 8, 1, palette, codes));
  // No damage: the codes reach their end-of-picture code.
  EXPECT_EQ(picture.damage, "");
  EXPECT_FALSE(picture.hasAlpha);
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{kRed,   kGreen, kBlue, kWhite, kRed,  kWhite,  //
                                                   kBlue,  kBlue,  kBlue, kBlue,  kBlue, kBlue,   //
                                                   kGreen, kGreen, kZero, kZero,  kZero, kZero,   //
                                                   kRed,   kRed,   kRed,  kGreen, kBlue, kWhite}));
}

TEST(PictureLoaderTest, BmpRunLength4) {
  std::vector<uint32_t> palette(16, 0x808080);
  palette[0] = kZero & 0xFFFFFF, palette[1] = 0xFF0000, palette[2] = 0x00FF00, palette[3] = 0x0000FF,
  palette[4] = 0xFFFFFF;
  // Compression 2 is 4-bit run-length coding. A run repeats its byte's two nibbles in turn, so
  // 0x05 0x12 gives 1 2 1 2 1 (red, green, red, green, red) on the bottom row. 0x03 0x40 gives 4 0
  // 4, where index 0 shows kZero.
  const std::string codes = std::string("\x05\x12", 2)                        // red, green, red, green, red
                            + std::string("\x00\x00", 2)                      // end of row
                            + std::string("\x00\x05\x34\x12\x30\x00", 6)      // blue, white, red, green, blue
                            + std::string("\x00\x00", 2)                      // end of row
                            + std::string("\x03\x40", 2)                      // white, nothing, white
                            + std::string("\x00\x01", 2);                     // end of picture
  const DecodedPicture picture = DecodePicture(MakeBmp(5, 3, 4, 2, palette, codes));
  EXPECT_EQ(picture.damage, "");
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{kWhite, kZero,  kWhite, kZero,  kZero,  //
                                                   kBlue,  kWhite, kRed,   kGreen, kBlue,  //
                                                   kRed,   kGreen, kRed,   kGreen, kRed}));
}

// Moves, and codes that run out, move past the picture or describe what
// cannot be: nothing is written outside the picture; codes cut short are
// damage.
TEST(PictureLoaderTest, BmpRunLengthMovesAndDamage) {
  // Each case decodes a 2-pixel-wide 8-bit picture with run-length codes. A null damage text means
  // none expected.
  const std::vector<uint32_t> palette = {kZero & 0xFFFFFF, 0xFF0000};
  struct Case {
    const char* name;
    int32_t height;
    std::string codes;
    const char* damage;  // empty: none
    std::vector<uint32_t> pixels;
  };
  const Case cases[] = {
      {"no end of picture after the last row", 2, std::string("\x02\x01\x00\x00\x01\x01\x00\x00", 8), "",
       {kRed, kZero, kRed, kRed}},
      {"codes end inside the picture", 2, std::string("\x01\x01", 2), "ends before the picture does",
       {kZero, kZero, kRed, kZero}},
      {"a literal run cut short", 2, std::string("\x00\x04\x01\x01", 4), "ends before the picture does",
       {kZero, kZero, kZero, kZero}},
      {"a move cut short", 2, std::string("\x00\x02\x01", 3), "ends before the picture does",
       {kZero, kZero, kZero, kZero}},
      {"a move right and up", 2, std::string("\x00\x02\x01\x01\x01\x01\x00\x01", 8), "", {kZero, kRed, kZero, kZero}},
      {"a move past the top", 2, std::string("\x00\x02\x00\xFF\xFF\x01", 6), "", {kZero, kZero, kZero, kZero}},
      {"a move past the right", 2, std::string("\x00\x02\xFF\x00\xFF\x01\x00\x00\x01\x01\x00\x01", 12), "",
       {kRed, kZero, kZero, kZero}},
      {"literal pixels past the row's end", 1, std::string("\x00\x05\x01\x01\x01\x01\x01\x00\x00\x01", 10), "",
       {kRed, kRed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPicture picture = DecodePicture(MakeBmp(2, c.height, 8, 1, palette, c.codes));
    // find("") returns 0, so this line passes trivially when no damage is expected. The next line
    // then requires the damage text to be empty.
    EXPECT_NE(picture.damage.find(c.damage), std::string::npos) << picture.damage;
    EXPECT_EQ(picture.damage.empty(), std::string(c.damage).empty()) << picture.damage;
    EXPECT_EQ(picture.pixels, c.pixels);
  }
  // Codes go up from the bottom row: a top-down file cannot hold them.
  try {
    DecodePicture(MakeBmp(2, -2, 8, 1, palette, std::string("\x00\x01", 2)));
    ADD_FAILURE() << "decoded";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("top-down"), std::string::npos) << e.what();
  }
}

// ---- JPEG

DecodedPicture Quadrants(int32_t side, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // Splits a square into quadrants: a top-left, b top-right, c bottom-left, d bottom-right. The
  // braces fill width, height, pixels and hasAlpha.
  DecodedPicture picture{side, side, {}, false};
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const bool right = x >= side / 2, low = y >= side / 2;
      picture.pixels.push_back(low ? (right ? d : c) : (right ? b : a));
    }
  }
  return picture;
}

// Lossy decoding may shift each of blue, green and red by up to `tolerance`, but alpha must be
// exactly 0xFF.
void ExpectClose(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int got = (actual >> shift) & 0xFF, want = (expected >> shift) & 0xFF;
    EXPECT_NEAR(got, want, tolerance) << std::hex << actual << " vs " << expected;
  }
  EXPECT_EQ(actual >> 24, 0xFFu);
}

TEST(PictureLoaderTest, JpegDecodesToCloseColours) {
  // Samples at (8, 8), (24, 8), (8, 24) and (24, 24) sit at the centres of the 16 x 16 quadrants,
  // away from the edges where colours bleed.
  const DecodedPicture source = Quadrants(32, kRed, kGreen, kBlue, 0xFF808080);
  const DecodedPicture picture = DecodeJpeg(EncodeJpeg(source, 95));
  ASSERT_EQ(picture.width, 32);
  ASSERT_EQ(picture.height, 32);
  EXPECT_FALSE(picture.hasAlpha);
  ExpectClose(picture.pixels[8 * 32 + 8], kRed, 12);
  ExpectClose(picture.pixels[8 * 32 + 24], kGreen, 12);
  ExpectClose(picture.pixels[24 * 32 + 8], kBlue, 12);
  ExpectClose(picture.pixels[24 * 32 + 24], 0xFF808080, 12);
}

TEST(PictureLoaderTest, JpegInvertedCmykBecomesRgb) {
  std::vector<uint8_t> cmyk;
  for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {0, 255, 255, 0});  // red ink
  // The fixture builder writes the inverted CMYK bytes, and the decoder must turn them into RGB
  // within 6 of red.
  const DecodedPicture picture = DecodePicture(test::MakeInvertedCmykJpeg(16, 16, cmyk));
  ASSERT_EQ(picture.pixels.size(), 256u);
  ExpectClose(picture.pixels[8 * 16 + 8], kRed, 6);
}

// ---- Files

TEST(PictureLoaderTest, DecodesFilesAndNamesTheFileInErrors) {
  test::TempFolder folder;
  // The content decides the format: a PNG named a.bin decodes.
  test::WriteFile(folder / "a.bin", MakePng(1, 1, {kBlue}, false));
  EXPECT_EQ(DecodePictureFile(folder / "a.bin").pixels, std::vector<uint32_t>{kBlue});

  test::WriteFile(folder / "bad.png", "not a picture");
  try {
    DecodePictureFile(folder / "bad.png");
    FAIL() << "no error";
  } catch (const PictureError& e) {
    // A PictureError from a file carries the file's name. A missing file also raises PictureError,
    // not another exception type.
    EXPECT_NE(std::string(e.what()).find("bad.png"), std::string::npos) << e.what();
  }
  EXPECT_THROW(DecodePictureFile(folder / "missing.png"), PictureError);
}

// ---- Damaged input

std::string BigEndian32(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// A PNG signature and header chunk with a correct checksum, and nothing else.
std::string PngHeader(uint32_t width, uint32_t height) {
  // IHDR data: width, height, 8 bits per sample, colour type 6, then compression, filter and
  // interlace all 0.
  const std::string chunk = "IHDR" + BigEndian32(width) + BigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : chunk) {
    crc ^= byte;
    // Bitwise CRC-32 over the chunk type and data, as PNG requires: reflected polynomial
    // 0xEDB88320, starting from all ones and inverted at the end. 0u - (crc & 1) is all ones when
    // the low bit is set and 0 otherwise.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  // 8 signature bytes, a 4-byte length of 13, 17 bytes of type and data, and a 4-byte CRC make the
  // 33 bytes named in the cases below.
  return std::string("\x89PNG\r\n\x1A\n", 8) + BigEndian32(13) + chunk + BigEndian32(~crc);
}

// The JPEG with the frame header's height and width replaced.
std::string JpegWithSize(std::string jpeg, uint16_t width, uint16_t height) {
  // Finds the baseline frame header marker FF C0. After the marker come a 2-byte length and a
  // 1-byte precision, so height sits at +5 and width at +7, each big-endian.
  const size_t sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos) throw std::runtime_error("no frame header");
  jpeg[sof + 5] = static_cast<char>(height >> 8), jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8), jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

TEST(PictureLoaderTest, DamagedInputRaisesPictureError) {
  const std::string png = MakePng(4, 4, std::vector<uint32_t>(16, kRed), true);
  const std::string jpeg = EncodeJpeg(Quadrants(16, kRed, kGreen, kBlue, kWhite), 90);
  // Screen descriptor at 6, global palette at 13, image descriptor at 25.
  const std::string gif = MakeGif(4, 4, kPalette, {Frame(0, 0, 4, 4, std::vector<uint8_t>(16, 1))});
  // 4 pixels of 3 bytes make 12 bytes a row, with no padding. In the header, byte 10 is the pixel
  // offset, 14 the header size, 18 width, 22 height, 28 bit count, 30 compression and 46 colour
  // count.
  const std::string bmp = MakeBmp(4, 4, 24, 0, {}, std::string(48, '\x7F'));

  struct Case {
    const char* name;
    std::string bytes;
    const char* message;  // a part of the expected message
  };
  const Case cases[] = {
      {"empty", "", "Unknown"},
      {"wrong magic", "GIF88a" + gif.substr(6), "Unknown"},
      {"png signature only", png.substr(0, 8), "PNG"},
      {"png inside header", png.substr(0, 20), "PNG"},
      {"png after header", png.substr(0, 33), "PNG"},
      {"png half", png.substr(0, png.size() / 2), "PNG"},
      {"png before end chunk", png.substr(0, png.size() - 13), "PNG"},
      {"png 100000 x 100000", PngHeader(100000, 100000), "limit"},
      {"png 8000 x 8000 in 33 bytes", PngHeader(8000, 8000), "truncated"},
      {"png zero width", PngHeader(0, 5), "PNG"},
      {"jpeg start only", jpeg.substr(0, 3), "JPEG"},
      {"jpeg inside tables", jpeg.substr(0, 100), "JPEG"},
      {"jpeg 60000 x 60000", JpegWithSize(jpeg, 60000, 60000), "too large"},
      {"jpeg 8000 x 8000", JpegWithSize(jpeg, 8000, 8000), "truncated"},
      {"jpeg zero height", JpegWithSize(jpeg, 16, 0), "JPEG"},
      {"gif signature only", gif.substr(0, 6), "GIF"},
      {"gif inside screen", gif.substr(0, 10), "GIF"},
      {"gif inside palette", gif.substr(0, 20), "GIF"},
      {"gif inside image descriptor", gif.substr(0, 30), "GIF"},
      {"gif inside image data", gif.substr(0, gif.size() - 4), "GIF"},
      {"gif without block end", gif.substr(0, gif.size() - 2), "GIF"},
      {"gif no image", gif.substr(0, 25) + ";", "no image"},
      {"gif screen 65535 x 65535", WithBytes(gif, 6, Le16(65535) + Le16(65535)), "too large"},
      {"gif screen 8000 x 8000", WithBytes(gif, 6, Le16(8000) + Le16(8000)), "truncated"},
      {"gif frame 8000 x 8000", WithBytes(gif, 30, Le16(8000) + Le16(8000)), "truncated"},
      {"gif frame 0 x 0", WithBytes(gif, 30, Le16(0) + Le16(0)), "zero size"},
      {"bmp magic only", bmp.substr(0, 2), "truncated"},
      {"bmp file header only", bmp.substr(0, 14), "truncated"},
      {"bmp inside info header", bmp.substr(0, 30), "truncated"},
      {"bmp without pixels", bmp.substr(0, 54), "truncated"},
      {"bmp last byte missing", bmp.substr(0, bmp.size() - 1), "truncated"},
      {"bmp 100000 x 100000", WithBytes(bmp, 18, Le32(100000) + Le32(100000)), "too large"},
      {"bmp 8000 x 8000", WithBytes(bmp, 18, Le32(8000) + Le32(8000)), "truncated"},
      {"bmp height -2^31", WithBytes(bmp, 22, Le32(0x80000000)), "too large"},
      {"bmp zero width", WithBytes(bmp, 18, Le32(0)), "no pixels"},
      {"bmp 24 bits run-length coded", WithBytes(bmp, 30, Le32(1)), "unsupported format (24 bits, compression 1)"},
      {"bmp 8 bits in 4-bit codes", WithBytes(WithBytes(bmp, 28, Le16(8)), 30, Le32(2)), "unsupported format"},
      {"bmp 7 bits", WithBytes(bmp, 28, Le16(7)), "unsupported"},
      {"bmp header of 99 bytes", WithBytes(bmp, 14, Le32(99)), "unsupported header"},
      {"bmp 1000 colours", WithBytes(WithBytes(bmp, 28, Le16(8)), 46, Le32(1000)), "palette"},
      {"bmp pixels past the end", WithBytes(bmp, 10, Le32(0x7FFFFFF0)), "truncated"},
      {"bmp pixels over the header", WithBytes(bmp, 10, Le32(0)), "the pixel data starts inside the header"},
      {"bmp header of 64 bytes, Huffman coded", WithBytes(WithBytes(bmp, 14, Le32(64)), 30, Le32(3)),
       "unsupported OS/2 compression 3"},
  };
  for (const Case& c : cases) {
    try {
      DecodePicture(c.bytes);
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // DecodeJpeg refuses non-JPEG and empty input with PictureError as well.
  EXPECT_THROW(DecodeJpeg(png), PictureError);
  EXPECT_THROW(DecodeJpeg(""), PictureError);
}

// A JPEG that libjpeg finds damaged is shown as far as it decoded, with its
// words for the damage; what it could not decode is grey.
TEST(PictureLoaderTest, DamagedJpegShowsWhatDecodedAndSaysWhy) {
  // Noise, so that the scan data is most of the file.
  DecodedPicture source{32, 64, {}, false};
  // A linear congruential sequence gives 24-bit pseudo-random colours that repeat on every run.
  // They compress poorly, so cuts and patches land in scan data.
  uint32_t noise = 12345;
  for (int i = 0; i < 32 * 64; ++i) {
    noise = noise * 1103515245u + 12345u;
    source.pixels.push_back(0xFF000000u | (noise >> 8));
  }
  const std::string jpeg = EncodeJpeg(source, 90);
  const DecodedPicture whole = DecodeJpeg(jpeg);
  EXPECT_EQ(whole.damage, "");
  ASSERT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
  // The whole file without its final FF D9 end marker.
  const std::string scan = jpeg.substr(0, jpeg.size() - 2);
  // The start-of-scan marker. The cases below cut or patch at offsets measured from it.
  const size_t scanStart = jpeg.find("\xFF\xDA");
  ASSERT_NE(scanStart, std::string::npos);

  struct Case {
    const char* name;
    std::string bytes;
    const char* damage;
    // Decoded rows up to wholeRows must equal the whole file's pixels exactly. For example, a
    // stray marker halfway through the scan leaves 8 rows intact.
    int32_t wholeRows;  // the rows that decode as in the whole file; the rest are grey
  };
  const Case cases[] = {
      {"without its end marker", scan, "Premature end of JPEG file", 64},
      {"with bytes before its end marker", scan + "\x12\x34\x56\xFF\xD9", "Corrupt JPEG data", 64},
      {"with a stray marker in its scan", WithBytes(jpeg, (scanStart + jpeg.size()) / 2, "\xFF\xD5"),
       "Corrupt JPEG data", 8},
      {"cut after its first scan bytes", jpeg.substr(0, scanStart + 20), "Premature end of JPEG file", 0},
      {"cut in the middle of its scan", jpeg.substr(0, (scanStart + jpeg.size()) / 2), "Premature end of JPEG file",
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPicture picture = DecodePicture(c.bytes);
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 64);
    EXPECT_NE(picture.damage.find(c.damage), std::string::npos) << picture.damage;
    for (int32_t y = 0; y < c.wholeRows; ++y)
      for (int32_t x = 0; x < 32; ++x) {
        const size_t i = static_cast<size_t>(y) * 32 + x;
        ASSERT_EQ(picture.pixels[i], whole.pixels[i]) << x << ", " << y;
      }
    // The last pixel is grey 0xFF808080 unless all 64 rows decoded.
    EXPECT_EQ(picture.pixels.back(), c.wholeRows == 64 ? whole.pixels.back() : 0xFF808080u);
  }
}

// Every single byte of each fixture spoiled in turn, and every length cut:
// each result is a picture or a PictureError, never a crash or another error.
// A picture's limit is its use's: a background may be larger than an object.
TEST(PictureLoaderTest, EachUseHasItsOwnSizeLimit) {
  auto monoBmp = [](int32_t width, int32_t height) {
    // A 1-bit row padded to 4 bytes: width 4097 gives (4097 + 31) / 32 = 129 words, so 516 bytes a
    // row.
    const size_t stride = static_cast<size_t>((width + 31) / 32 * 4);
    return MakeBmp(width, height, 1, 0, {0x000000, 0xFFFFFF}, std::string(stride * height, '\x55'));
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool background, object;
  };
  // Each case says whether the background limits and the object limits accept it. Rejections must
  // say "too large".
  const Case cases[] = {
      {"4096 x 4096", monoBmp(4096, 4096), true, true},
      {"4097 x 4096: more pixels than an object's", monoBmp(4097, 4096), true, false},
      {"8193 x 8: wider than an object", monoBmp(8193, 8), true, false},
      {"16384 x 8", monoBmp(16384, 8), true, false},
      {"16385 x 8: wider than a background", monoBmp(16385, 8), false, false},
      {"16384 x 4097: more pixels than a background", monoBmp(16384, 4097), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [limits, accepted] :
         {std::pair{kBackgroundPictureLimits, c.background}, std::pair{kObjectPictureLimits, c.object}}) {
      if (accepted) {
        EXPECT_NO_THROW(DecodePicture(c.bytes, limits));
      } else {
        try {
          DecodePicture(c.bytes, limits);
          ADD_FAILURE() << "decoded";
        } catch (const PictureError& e) {
          EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
        }
      }
    }
  }
}

TEST(PictureLoaderTest, AGifsFramesStopAtTheFramePixelBudget) {
  std::vector<test::GifFrameSpec> frames;
  // Four 20 x 20 frames of 400 pixels each, frame i using index i.
  for (int i = 0; i < 4; ++i) frames.push_back(Frame(0, 0, 20, 20, std::vector<uint8_t>(400, i)));
  const std::string gif = MakeGif(20, 20, kPalette, frames);
  EXPECT_EQ(DecodeGifAnimation(gif).frames.size(), 4u);
  // 1000 pixels of frames hold two of 400; the third would pass them.
  const GifAnimation cut = DecodeGifAnimation(gif, PictureLimits{100, 10000, 1000});
  EXPECT_EQ(cut.frames.size(), 2u);
  EXPECT_FALSE(cut.Complete());
}

TEST(PictureLoaderTest, SpoiledBytesDecodeOrRaisePictureError) {
  test::GifFrameSpec frame = Frame(0, 0, 5, 3, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2});
  frame.transparentIndex = 1;
  std::vector<uint32_t> pixels;
  // Multiplying by i wraps past 32 bits, which gives the 15 pixels varied alpha bytes and colours.
  for (uint32_t i = 0; i < 15; ++i) pixels.push_back(0x10203040u * i);
  const std::string fixtures[] = {
      MakePng(5, 3, pixels, true),
      EncodeJpeg(Quadrants(16, kRed, kGreen, kBlue, kWhite), 75),
      MakeGif(5, 3, kPalette, {frame, frame}),
      MakeBmp(5, 3, 8, 0, {0x112233, 0x445566}, std::string(24, '\x01')),
      MakeBmp(5, 3, 32, 3, {}, std::string(60, '\x11'), {0xFF0000, 0xFF00, 0xFF}),
  };
  size_t decoded = 0, refused = 0;
  for (const std::string& fixture : fixtures) {
    std::vector<std::string> variants;
    for (size_t i = 0; i < fixture.size(); ++i) {
      // Each byte is flipped in turn three ways (all bits, top bit, bottom bit), and each shorter
      // prefix of the file is added once.
      for (unsigned char mask : {0xFF, 0x80, 0x01}) {
        std::string spoiled = fixture;
        spoiled[i] = static_cast<char>(spoiled[i] ^ mask);
        variants.push_back(std::move(spoiled));
      }
      variants.push_back(fixture.substr(0, i));
    }
    for (const std::string& bytes : variants) {
      try {
        const DecodedPicture picture = DecodePicture(bytes);
        // Whatever decodes must hold exactly width x height pixels. Any exception other than
        // PictureError escapes the try and fails the test.
        ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height);
        ++decoded;
      } catch (const PictureError&) {
        ++refused;
      }
    }
  }
  // Both counts must be non-zero, so both the decoding path and the refusing path were exercised.
  EXPECT_GT(decoded, 0u);
  EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace lumevra
