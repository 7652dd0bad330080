// Small pictures made in memory with the format libraries' own writers (and
// BMP bytes by hand), for the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumevra::test {

// B,G,R,A pixels (Color32), rows top to bottom.
std::string MakePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, bool withAlpha);
std::string MakeGreyPng(int32_t width, int32_t height, const std::vector<uint8_t>& grey);

struct GifFrameSpec {
  int32_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // rows top to bottom
  int32_t transparentIndex = -1;
  int32_t delayCs = 0;
  bool interlaced = false;
  std::vector<uint32_t> localPalette = {};  // empty: use the global one
  int32_t disposal = 0;                     // the stored disposal method, 0..3
  // A graphic control extension is written when a transparent index, a
  // delay or a disposal needs one, or when this asks for it.
  bool controlBlock = false;
};
// Palettes are Color32 values; their size must be a power of two.
std::string MakeGif(int32_t screenWidth, int32_t screenHeight, const std::vector<uint32_t>& globalPalette,
                    const std::vector<GifFrameSpec>& frames);

// Raw GIF pieces, for files no writer would make. The header is GIF89a with
// a global colour map of red, green, blue and white.
std::string GifHeader(int32_t screenWidth, int32_t screenHeight);
// An image descriptor without a local colour map.
std::string GifImageDescriptor(int32_t left, int32_t top, int32_t width, int32_t height);
// Image data: the LZW minimum code size byte, then the codes (value, width
// in bits) packed low bit first into sub-blocks and the block terminator.
struct LzwCode {
  uint32_t code;
  int bits;
};
std::string GifImageData(int codeSize, const std::vector<LzwCode>& codes);

// 4 x 4 images (descriptor and data) of index 0, each damaged one way, to
// follow GifHeader(4, 4): whole; with an LZW code size of `codeSize`; with
// a code whose expansion loops past the code table; of zero width; whose
// data ends before its pixels do; with an end code after two pixels.
std::string GifWholeImage();
std::string GifImageWithCodeSize(int codeSize);
std::string GifImageOverflowingTheCodeTable();
std::string GifImageOfZeroWidth();
std::string GifImageEndingEarly();
std::string GifImageWithAnEarlyEndCode();
// A width x height image of index 0 whose codes fill all 4096 entries of
// the code table without a clear code, as the format allows.
std::string GifImageFillingTheCodeTable(int32_t width, int32_t height);

// A JPEG of ink values C, M, Y, K per pixel, stored inverted with the
// marker that says so, as most CMYK files are.
std::string MakeInvertedCmykJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& cmyk);

// File header + 40-byte info header + palette (4 bytes an entry) + pixels.
std::string MakeBmp(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                    const std::vector<uint32_t>& palette, const std::string& pixelData,
                    const std::vector<uint32_t>& masks = {});

// Little-endian integers as bytes.
std::string Le16(uint16_t v);
std::string Le32(uint32_t v);

}  // namespace lumevra::test
