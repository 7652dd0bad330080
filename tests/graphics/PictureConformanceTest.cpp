// Real pictures from public decoder test suites (tests/data/pictures, sources
// and licences in tests/data/README.md), decoded here and compared with what
// an independent decoder made of them: the CRC32 of every pixel, or that the
// file is refused. tests/data/make-expected.py writes the expectations.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/PictureLoader.h"

namespace lumevra {
namespace {

const std::filesystem::path kPictures = std::filesystem::path(LUMEVRA_SOURCE_DIR) / "tests/data/pictures";

struct Expectation {
  std::string file;
  // "refused"; "decodes" (the size only); "rgb" (colours, alpha aside) or
  // "pixels" (colours and alpha).
  std::string verdict;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t crc = 0;
};

std::vector<Expectation> ReadExpectations() {
  std::ifstream in(kPictures / "expected.txt");
  std::vector<Expectation> list;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Expectation e;
    std::string first;
    fields >> e.file >> first;
    if (first == "refused") {
      e.verdict = first;
    } else if (first == "decodes") {
      e.verdict = first;
      fields >> e.width >> e.height;
    } else if (first == "rgb") {
      e.verdict = first;
      fields >> e.width >> e.height >> std::hex >> e.crc;
    } else {
      e.verdict = "pixels";
      e.width = std::stoi(first);
      fields >> e.height >> std::hex >> e.crc;
    }
    list.push_back(e);
  }
  return list;
}

// R, G, B, A bytes, rows top down; a fully transparent pixel counts as
// 0, 0, 0, 0, since what shows through it is not the picture's. Colours
// alone: every alpha taken as 255.
uint32_t PixelCrc(const DecodedPicture& picture, bool coloursOnly) {
  std::vector<uint8_t> bytes;
  bytes.reserve(picture.pixels.size() * 4);
  for (uint32_t p : picture.pixels) {
    if (coloursOnly) p |= 0xFF000000u;
    if ((p >> 24) == 0) p = 0;
    bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
  }
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PictureConformance, RealTestPicturesDecodeAsTheReferenceDecoderDoes) {
  const std::vector<Expectation> expectations = ReadExpectations();
  ASSERT_GT(expectations.size(), 100u) << "expected.txt missing or cut short in " << kPictures;
  for (const Expectation& e : expectations) {
    SCOPED_TRACE(e.file);
    const std::string bytes = ReadFile(kPictures / e.file);
    ASSERT_FALSE(bytes.empty()) << "missing test picture";
    DecodedPicture picture;
    std::string error;
    try {
      picture = DecodePicture(bytes, kObjectPictureLimits);
    } catch (const PictureError& fault) {
      error = fault.what();
    }
    if (e.verdict == "refused") {
      EXPECT_FALSE(error.empty()) << "decoded, but the reference refuses it";
      continue;
    }
    if (!error.empty()) {
      ADD_FAILURE() << "refused: " << error;
      continue;
    }
    EXPECT_EQ(picture.width, e.width);
    EXPECT_EQ(picture.height, e.height);
    if (e.verdict == "pixels" || e.verdict == "rgb") {
      char crc[9];
      std::snprintf(crc, sizeof crc, "%08x", PixelCrc(picture, e.verdict == "rgb"));
      char want[9];
      std::snprintf(want, sizeof want, "%08x", e.crc);
      EXPECT_STREQ(crc, want) << "pixels differ from the reference decoder's";
    }
  }
}

}  // namespace
}  // namespace lumevra
