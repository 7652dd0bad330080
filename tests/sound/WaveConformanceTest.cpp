// Real sounds from public test suites (tests/data/sounds, sources and
// licences in tests/data/README.md), read as the players get them and
// compared with an independent reader's samples brought to 16 bits, or with
// its refusal. tests/data/make-expected-wav.py writes the expectations.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sound/Wave.h"

namespace lumevra {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(LUMEVRA_SOURCE_DIR) / "tests/data/sounds";

struct Expectation {
  std::string file;
  bool refused = false;
  int channels = 0;
  int rate = 0;
  int64_t frames = 0;
  uint32_t crc = 0;
};

std::vector<Expectation> ReadExpectations() {
  std::ifstream in(kSounds / "expected.txt");
  std::vector<Expectation> list;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Expectation e;
    std::string first;
    fields >> e.file >> first;
    if (first == "refused") {
      e.refused = true;
    } else {
      e.channels = std::stoi(first);
      fields >> e.rate >> e.frames >> std::hex >> e.crc;
    }
    list.push_back(e);
  }
  return list;
}

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(Le16(bytes, at)) | uint32_t(Le16(bytes, at + 2)) << 16;
}

TEST(WaveConformance, RealTestSoundsReadAsTheReferenceReaderDoes) {
  const std::vector<Expectation> expectations = ReadExpectations();
  ASSERT_GT(expectations.size(), 10u) << "expected.txt missing or cut short in " << kSounds;
  for (const Expectation& e : expectations) {
    SCOPED_TRACE(e.file);
    Wave wave;
    std::string error;
    try {
      wave.LoadFromFile(kSounds / e.file);
    } catch (const std::exception& fault) {
      error = fault.what();
    }
    if (e.refused) {
      // A wave with no data chunk loads empty, and the build refuses it as
      // holding no sound.
      EXPECT_TRUE(!error.empty() || wave.Size() == 0) << "read, but the reference refuses it";
      continue;
    }
    if (!error.empty()) {
      ADD_FAILURE() << "refused: " << error;
      continue;
    }
    // What the players take: PCM of 8 or 16 bits, plain or, past two
    // channels, in an extensible record whose sub-format is PCM.
    const std::vector<uint8_t>& format = wave.Format();
    const bool plain = format.size() >= 16 && Le16(format, 0) == 1;
    const bool extensible = format.size() >= 40 && Le16(format, 0) == 0xFFFE && Le16(format, 24) == 1;
    if (!plain && !extensible) {
      ADD_FAILURE() << "not plain PCM";
      continue;
    }
    const int channels = Le16(format, 2);
    const int bits = Le16(format, 14);
    EXPECT_EQ(channels, e.channels);
    EXPECT_EQ(static_cast<int>(Le32(format, 4)), e.rate);
    if (bits != 8 && bits != 16) {
      ADD_FAILURE() << bits << "-bit samples, not 8 or 16";
      continue;
    }
    std::vector<int16_t> samples;
    for (int32_t i = 0; i < wave.Size(); i += bits / 8) {
      const uint8_t* at = wave.Data() + i;
      samples.push_back(bits == 8 ? int16_t((at[0] - 128) * 256) : int16_t(at[0] | at[1] << 8));
    }
    EXPECT_EQ(static_cast<int64_t>(samples.size()), e.frames * channels);
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) bytes.insert(bytes.end(), {uint8_t(s), uint8_t(uint16_t(s) >> 8)});
    char crc[9], want[9];
    std::snprintf(crc, sizeof crc, "%08x", unsigned(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))));
    std::snprintf(want, sizeof want, "%08x", e.crc);
    EXPECT_STREQ(crc, want) << "samples differ from the reference reader's";
  }
}

}  // namespace
}  // namespace lumevra
