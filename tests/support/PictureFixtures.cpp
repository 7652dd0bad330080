/*
 * Builds picture bytes for loader tests. PNGs use libpng's simplified in-memory writer. Full GIFs
 * are produced by giflib's encoder writing into a string. Hand-packed GIF headers, descriptors and
 * LZW code streams allow malformed images that an encoder would not produce. An inverted CMYK JPEG
 * comes from libjpeg, and BMPs are assembled field by field around caller-supplied pixel data.
 */
#include "support/PictureFixtures.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace lumevra::test {

// Little-endian: the low byte first, then the 32-bit form as its low and high halves.
std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

namespace {

// The first call, with no output buffer, only reports the needed size; the second call writes into
// a string of that size, which is then trimmed to the size actually written.
std::string WritePng(png_image& image, const void* buffer) {
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, buffer, 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  out.resize(size);
  return out;
}

// giflib's output callback: the string is the UserData given to EGifOpen, and returning the full
// length reports success.
int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

// Palette entries are 0xRRGGBB values. An empty palette gives a null map, which giflib takes to
// mean no colour table.
ColorMapObject* MapOf(const std::vector<uint32_t>& palette) {
  if (palette.empty()) return nullptr;
  std::vector<GifColorType> colors;
  for (uint32_t c : palette) {
    colors.push_back(GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                  static_cast<GifByteType>(c)});
  }
  return GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
}

void Check(int result, const char* what) {
  if (result == GIF_ERROR) throw std::runtime_error(what);
}

}  // namespace

// Pixels are 0xAARRGGBB. With alpha they are handed over as BGRA, which matches their byte layout
// on a little-endian host; without alpha each pixel is split into blue, green and red bytes.
std::string MakePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, bool withAlpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  if (withAlpha) {
    image.format = PNG_FORMAT_BGRA;
    return WritePng(image, pixels.data());
  }
  image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> bgr;
  for (uint32_t p : pixels) {
    bgr.push_back(p & 0xFF);
    bgr.push_back((p >> 8) & 0xFF);
    bgr.push_back((p >> 16) & 0xFF);
  }
  return WritePng(image, bgr.data());
}

// One byte per pixel in rows of `width`, with no padding.
std::string MakeGreyPng(int32_t width, int32_t height, const std::vector<uint8_t>& grey) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  return WritePng(image, grey.data());
}

std::string MakeGif(int32_t screenWidth, int32_t screenHeight, const std::vector<uint32_t>& globalPalette,
                    const std::vector<GifFrameSpec>& frames) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &error);
  if (!gif) throw std::runtime_error("EGifOpen");
  // Requests the GIF89a version, which the graphics control extensions below need.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MapOf(globalPalette);
  Check(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global), "screen");
  GifFreeMapObject(global);
  for (const GifFrameSpec& f : frames) {
    // A control block is written when one is asked for or when any of its fields differs from its
    // default.
    if (f.controlBlock || f.transparentIndex >= 0 || f.delayCs > 0 || f.disposal != 0) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = f.disposal;
      gcb.DelayTime = f.delayCs;
      gcb.TransparentColor = f.transparentIndex;
      GifByteType ext[4];
      // Packs the control block into the extension's 4 data bytes; n is the count actually filled.
      const size_t n = EGifGCBToExtension(&gcb, ext);
      Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), "gcb");
    }
    ColorMapObject* local = MapOf(f.localPalette);
    Check(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local), "image");
    GifFreeMapObject(local);
    std::vector<int32_t> order;
    // Rows are emitted in file order. For interlacing that is GIF's four passes: with height 8,
    // rows 0, 4, 2, 6, 1, 3, 5, 7. `indices` stays top-down and row-major.
    if (f.interlaced) {
      const int32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int32_t y = start[pass]; y < f.height; y += step[pass]) order.push_back(y);
      }
    } else {
      for (int32_t y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int32_t y : order) {
      std::vector<GifPixelType> row(f.indices.begin() + y * f.width, f.indices.begin() + (y + 1) * f.width);
      Check(EGifPutLine(gif, row.data(), f.width), "line");
    }
  }
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error("EGifCloseFile");
  return out;
}

std::string GifHeader(int32_t screenWidth, int32_t screenHeight) {
  // A GIF89a screen whose flags byte declares a 4-entry global colour table, followed by that
  // table's 12 bytes.
  return "GIF89a" + Le16(static_cast<uint16_t>(screenWidth)) + Le16(static_cast<uint16_t>(screenHeight)) +
         std::string("\x81\x00\x00", 3) + std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
}

std::string GifImageDescriptor(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Starts with the image separator ','; the zero flags byte means no local table and no
  // interlacing.
  return "," + Le16(static_cast<uint16_t>(left)) + Le16(static_cast<uint16_t>(top)) +
         Le16(static_cast<uint16_t>(width)) + Le16(static_cast<uint16_t>(height)) + std::string(1, '\0');
}

// Packs codes of any width least-significant bit first. For example, clear 4 then 0, both 3 bits,
// give the bits 000 100, so the byte 0x04. It then splits the bytes into sub-blocks of at most
// 255, each preceded by its length, and ends with a zero-length block after the minimum code size
// byte.
std::string GifImageData(int codeSize, const std::vector<LzwCode>& codes) {
  std::string packed;
  uint64_t pending = 0;
  int bits = 0;
  for (const LzwCode& c : codes) {
    pending |= uint64_t{c.code} << bits;
    bits += c.bits;
    for (; bits >= 8; bits -= 8, pending >>= 8) packed += static_cast<char>(pending & 0xFF);
  }
  if (bits > 0) packed += static_cast<char>(pending & 0xFF);
  std::string out(1, static_cast<char>(codeSize));
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    out += static_cast<char>(n);
    out += packed.substr(at, n);
  }
  return out + std::string(1, '\0');
}

namespace {

// Codes of minimum code size 2 (clear 4, end 5) for `pixels` pixels of
// index 0, a clear code before every two so that the codes stay 3 bits.
std::vector<LzwCode> ClearedZeros(int pixels) {
  std::vector<LzwCode> codes;
  for (int i = 0; i < pixels; ++i) {
    if (i % 2 == 0) codes.push_back({4, 3});
    codes.push_back({0, 3});
  }
  return codes;
}

// Appends the end-of-information code 5 at the same 3-bit width.
std::vector<LzwCode> Ended(std::vector<LzwCode> codes) {
  codes.push_back({5, 3});
  return codes;
}

}  // namespace

// Sixteen codes of index 0 fill the 4x4 image exactly.
std::string GifWholeImage() { return GifImageDescriptor(0, 0, 4, 4) + GifImageData(2, Ended(ClearedZeros(16))); }

// The header names `codeSize` while the codes stay those of size 2, so a decoder reads them with
// different clear and end codes.
std::string GifImageWithCodeSize(int codeSize) {
  return GifImageDescriptor(0, 0, 4, 4) + GifImageData(codeSize, Ended(ClearedZeros(16)));
}

std::string GifImageOverflowingTheCodeTable() {
  // After the clear: 0; then 7, a code not in the table yet, becomes the
  // prefix of entry 7 itself (defined by the next 0), so that 7 expands
  // forever.
  return GifImageDescriptor(0, 0, 4, 4) + GifImageData(2, {{4, 3}, {0, 3}, {7, 3}, {0, 3}, {7, 4}, {5, 4}});
}

// A zero-width 4-row image, followed by codes for one pixel.
std::string GifImageOfZeroWidth() { return GifImageDescriptor(0, 0, 0, 4) + GifImageData(2, Ended(ClearedZeros(1))); }

// Only 5 of the 16 pixels, and no end code.
std::string GifImageEndingEarly() { return GifImageDescriptor(0, 0, 4, 4) + GifImageData(2, ClearedZeros(5)); }

// The end code arrives after 2 of the 16 pixels.
std::string GifImageWithAnEarlyEndCode() {
  return GifImageDescriptor(0, 0, 4, 4) + GifImageData(2, Ended(ClearedZeros(2)));
}

std::string GifImageFillingTheCodeTable(int32_t width, int32_t height) {
  // One clear code, then literal zeros: every code after the first adds an
  // entry, and the code width grows with the table up to 12 bits, where it
  // stays once all 4096 entries are taken.
  std::vector<LzwCode> codes = {{4, 3}};
  // Trace: the codes for pixels 0 and 1 use 3 bits, and next reaches 7. The code for pixel 2 makes
  // next 8 = 1 << 3, so codes from pixel 3 onward use 4 bits.
  int bits = 3;
  uint32_t next = 6;  // the entry the next code but the first defines
  for (int32_t i = 0; i < width * height; ++i) {
    codes.push_back({0, bits});
    if (i > 0 && next < 4096) ++next;
    if (next == (1u << bits) && bits < 12) ++bits;
  }
  codes.push_back({5, bits});
  return GifImageDescriptor(0, 0, width, height) + GifImageData(2, codes);
}

// Stores each CMYK byte as 255 minus its value. `cmyk` holds 4 bytes per pixel, row-major.
std::string MakeInvertedCmykJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& cmyk) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer; it is copied into the string and released with free
  // afterwards.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // Must follow the colour space setting, because the defaults depend on in_color_space.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> inverted(cmyk.size());
  for (size_t i = 0; i < cmyk.size(); ++i) inverted[i] = static_cast<uint8_t>(255 - cmyk[i]);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Each scanline points into the inverted buffer at row next_scanline, 4 bytes per pixel.
    JSAMPROW row = inverted.data() + size_t{cinfo.next_scanline} * width * 4;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// Writes a 40-byte info header, then the given masks, then palette entries with their top byte
// cleared. The pixel offset adds the 14-byte file header: with an 8-bit, 2-colour palette and no
// masks, that is 14 + 40 + 8 = 62.
std::string MakeBmp(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                    const std::vector<uint32_t>& palette, const std::string& pixelData,
                    const std::vector<uint32_t>& masks) {
  std::string info = Le32(40) + Le32(static_cast<uint32_t>(width)) + Le32(static_cast<uint32_t>(height)) + Le16(1) +
                     Le16(bitCount) + Le32(compression) + Le32(static_cast<uint32_t>(pixelData.size())) + Le32(2835) +
                     Le32(2835) + Le32(static_cast<uint32_t>(palette.size())) + Le32(0);
  for (uint32_t m : masks) info += Le32(m);
  for (uint32_t c : palette) info += Le32(c & 0x00FFFFFF);
  const uint32_t offset = static_cast<uint32_t>(14 + info.size());
  return "BM" + Le32(static_cast<uint32_t>(offset + pixelData.size())) + Le32(0) + Le32(offset) + info + pixelData;
}

}  // namespace lumevra::test
