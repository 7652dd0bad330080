// The sample formats a wave may hold: what loads (as 16-bit PCM unless it is
// 8- or 16-bit PCM already) and what is refused, with the format named.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sound/Wave.h"
#include "sound/WaveBytes.h"

namespace lumevra {
namespace {

using namespace test;

// The three low bytes of v, little-endian, for 24-bit samples.
std::string U24(uint32_t v) { return U32(v).substr(0, 3); }
// The float's raw bits written little-endian, as a float wave stores them.
std::string F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
std::string F64(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  // The low 32 bits come first, so the eight bytes are little-endian.
  return U32(static_cast<uint32_t>(bits)) + U32(static_cast<uint32_t>(bits >> 32));
}
std::string Reversed(std::string s) { return {s.rbegin(), s.rend()}; }
// Big-endian forms for RIFX files, made by reversing the little-endian bytes.
std::string Be16(uint16_t v) { return Reversed(U16(v)); }
std::string Be32(uint32_t v) { return Reversed(U32(v)); }

// 16-bit samples as the bytes a converted wave holds.
std::string Pcm16(std::initializer_list<int> samples) {
  std::string s;
  // The cast through int16_t wraps negative values, so −1 becomes the bytes FF FF and −32768
  // becomes 00 80.
  for (int v : samples) s += U16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  return s;
}

// A minimal wave: a format chunk followed by a data chunk, both with true sizes.
std::string Wav(const std::string& format, const std::string& data) {
  return Riff(Chunk("fmt ", format) + Chunk("data", data));
}

// The loaded format record and sample bytes as strings, so tests can compare them with what the
// builders make; error stays empty on success.
struct Loaded {
  std::string format;
  std::string data;
  std::string error;
};

// Loads from memory. On a WaveError it returns the message and checks that the wave holds neither
// samples nor a format, so a refused file leaves nothing half-loaded. Other exception types are
// not caught and fail the test.
Loaded Load(const std::string& bytes) {
  std::istringstream in(bytes, std::ios::binary);
  Wave wave;
  Loaded out;
  try {
    wave.LoadFromStream(in);
  } catch (const WaveError& e) {
    out.error = e.what();
    EXPECT_EQ(wave.Size(), 0);
    EXPECT_EQ(wave.FormatSize(), 0);
    return out;
  }
  out.format.assign(wave.Format().begin(), wave.Format().end());
  // Data is read only when there are samples.
  if (wave.Size() > 0) out.data.assign(reinterpret_cast<const char*>(wave.Data()), static_cast<size_t>(wave.Size()));
  return out;
}

TEST(WaveFormats, PlainPcmOf8And16BitsStaysAsStored) {
  // The record without cbSize and an odd byte count show that nothing is
  // rewritten.
  for (const std::string& format : {FormatRecord(1, 1, 1, 8, 11025, false), FormatRecord(1, 2, 4, 16, 44100, false),
                                    FormatRecord(1, 1, 2, 16)}) {
    // 101 bytes is not a whole number of 16-bit frames, yet all of them come back.
    const Loaded w = Load(Wav(format, Samples(101)));
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.format, format);
    EXPECT_EQ(w.data, Samples(101));
  }
}

TEST(WaveFormats, OtherSampleKindsBecome16BitPcm) {
  // A quiet NaN written as float bits, expected to load as silence.
  const std::string nan = F32(std::nanf(""));
  struct Case {
    const char* name;
    std::string file;
    uint16_t channels;
    std::string samples;  // 16-bit, little-endian
  };
  // Worked numbers: 24-bit 0x123456 keeps 0x1234; 0xEDCBB0 keeps 0xEDCB, which is −0x1235; float
  // 0.25/1024 × 32768 is exactly 8; 0.999 × 32768 is 32735.2, giving 32735; and 1/65536 × 32768 is
  // 0.5, which rounds half to even to 0.
  const Case cases[] = {
      // Integers keep their top 16 bits.
      {"24-bit", Wav(FormatRecord(1, 2, 6, 24), U24(0x123456) + U24(0xFFFFFF) + U24(0x800000) + U24(0x7FFFFF)), 2,
       Pcm16({0x1234, -1, -32768, 32767})},
      {"32-bit", Wav(FormatRecord(1, 1, 4, 32), U32(0x12345678) + U32(0x80000000) + U32(0xFFFF0000)), 1,
       Pcm16({0x1234, -32768, -1})},
      // 12 bits in 2 bytes, 20 in 3, 24 in 4: the samples sit high in their slots...
      {"12-bit in 2 bytes", Wav(FormatRecord(1, 1, 2, 12), U16(0x1230) + U16(0xEDD0)), 1, Pcm16({0x1230, -0x1230})},
      {"20-bit in 3 bytes", Wav(FormatRecord(1, 1, 3, 20), U24(0x123450) + U24(0xEDCBB0)), 1,
       Pcm16({0x1234, -0x1235})},
      {"24 of 32 bits, extensible", Wav(ExtensibleRecord(1, 1, 4, 32, 24), U32(0x12345600) + U32(0xFFFFFF00)), 1,
       Pcm16({0x1234, -1})},
      // ... or low, sign-extended, from writers that put them there.
      {"12-bit sitting low", Wav(FormatRecord(1, 1, 2, 12), U16(0x0123) + U16(0xFEDD) + U16(0x07FF)), 1,
       Pcm16({0x1230, -0x1230, 0x7FF0})},
      {"24-bit in 4-byte slots, low", Wav(FormatRecord(1, 2, 8, 24), U32(0x00123456) + U32(0xFFEDCBAA)), 2,
       Pcm16({0x1234, -0x1235})},
      // Float: x 32768, rounded half to even, clamped; a non-number is silence.
      {"32-bit float",
       Wav(FormatRecord(3, 1, 4, 32), F32(0.5f) + F32(-1.0f) + F32(1.0f) + F32(2.0f) + nan + F32(0.25f / 1024)), 1,
       Pcm16({16384, -32768, 32767, 32767, 0, 8})},
      {"64-bit float", Wav(FormatRecord(3, 2, 16, 64), F64(-0.5) + F64(0.999) + F64(-3.0) + F64(1.0 / 65536)), 2,
       Pcm16({-16384, 32735, -32768, 0})},
      {"float, extensible", Wav(ExtensibleRecord(3, 1, 4, 32, 32), F32(0.75f)), 1, Pcm16({24576})},
      // G.711: the ends and the smallest steps of both laws.
      {"A-law", Wav(FormatRecord(6, 1, 1, 8), "\xD5\x55\xAA\x2A"), 1, Pcm16({8, -8, 32256, -32256})},
      {"mu-law", Wav(FormatRecord(7, 1, 1, 8), std::string("\xFF\x7F\x80\x00\xFE", 5)), 1,
       Pcm16({0, 0, 32124, -32124, 8})},
      // An extensible 16-bit wave keeps its samples under a plain record.
      {"16-bit, extensible", Wav(ExtensibleRecord(1, 2, 4, 16, 16), U16(0x1234) + U16(0xFEDC)), 2,
       Pcm16({0x1234, -0x124})},
      {"8-bit, extensible", Wav(ExtensibleRecord(1, 1, 1, 8, 8), std::string("\x80\xFF\x00", 3)), 1, Pcm16({0, 0x7F00, -0x8000})},
      // Big-endian RIFX: sizes, record and samples.
      {"RIFX 16-bit",
       "RIFX" + Be32(36 + 4) + "WAVE" + "fmt " + Be32(16) + Be16(1) + Be16(1) + Be32(8000) + Be32(16000) + Be16(2) +
           Be16(16) + "data" + Be32(4) + Be16(0x1234) + Be16(0xFEDC),
       1, Pcm16({0x1234, -0x124})},
      {"RIFX 24-bit stereo",
       "RIFX" + Be32(36 + 6) + "WAVE" + "fmt " + Be32(16) + Be16(1) + Be16(2) + Be32(8000) + Be32(48000) + Be16(6) +
           Be16(24) + "data" + Be32(6) + std::string("\x12\x34\x56\xFF\xFF\xFF", 6),
       2, Pcm16({0x1234, -1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded w = Load(c.file);
    ASSERT_EQ(w.error, "");
    // Every converted wave must carry a plain 16-bit PCM record with cbSize 0 at the default 8000
    // Hz, with frames of two bytes per channel; every source here uses that rate.
    const uint16_t block = static_cast<uint16_t>(2 * c.channels);
    EXPECT_EQ(w.format, FormatRecord(1, c.channels, block, 16));
    EXPECT_EQ(w.data, c.samples);
  }
}

TEST(WaveFormats, MoreThanTwoChannelsKeepAnExtensibleRecordWithTheirSpeakers) {
  // Three channels of 24 bits, speakers front left, right and centre (mask 7).
  std::string record = ExtensibleRecord(1, 3, 9, 24, 24);
  // Offset 20 is the channel mask in the extensible record: 18 bytes of base record, then two
  // bytes of valid bits.
  record.replace(20, 4, U32(7));
  const Loaded w = Load(Wav(record, U24(0x123456) + U24(0x654321) + U24(0xFFFFFF)));
  ASSERT_EQ(w.error, "");
  // The result keeps the extensible layout and mask but becomes 16-bit, with frames of 3 × 2 = 6
  // bytes and 16 valid bits.
  std::string expected = ExtensibleRecord(1, 3, 6, 16, 16);
  expected.replace(20, 4, U32(7));
  EXPECT_EQ(w.format, expected);
  EXPECT_EQ(w.data, Pcm16({0x1234, 0x6543, -1}));
  // Plain 24-bit samples in three channels: no speakers named.
  const Loaded plain = Load(Wav(FormatRecord(1, 3, 9, 24), U24(0x123456) + U24(0x654321) + U24(0xFFFFFF)));
  // From a plain three-channel record, the same extensible record comes out with a mask of 0.
  expected.replace(20, 4, U32(0));
  EXPECT_EQ(plain.format, expected);
}

TEST(WaveFormats, DataSizesTheRecorderNeverWroteOrThatRunPastTheEnd) {
  const std::string stereo16 = FormatRecord(1, 2, 4, 16);
  const std::string mono24 = FormatRecord(1, 1, 3, 24);
  // ds64: RIFF size, data size, sample count (8 bytes each), table length.
  const auto ds64 = [](uint64_t dataSize) {
    // The ds64 payload is 28 bytes: the 64-bit RIFF size, the 64-bit data size split into low and
    // high words, a zero sample count and a zero table length.
    return Chunk("ds64", U32(0xFFFFFFFF) + U32(0) + U32(static_cast<uint32_t>(dataSize)) +
                             U32(static_cast<uint32_t>(dataSize >> 32)) + U32(0) + U32(0) + U32(0));
  };
  struct Case {
    const char* name;
    std::string file;
    std::string format;
    std::string data;
  };
  // Stated sizes that overrun are cut to whole frames of what is present: 11 bytes of 4-byte
  // stereo frames keep 8, 100 bytes of 2-byte mono keep all 100, and 8 bytes of 3-byte frames keep
  // 6, giving two converted samples. The first RF64 case puts data before fmt and takes its size
  // of 6 from ds64.
  const Case cases[] = {
      {"unknown size, 16-bit stereo: whole frames", Riff(Chunk("fmt ", stereo16) + ChunkSized("data", 0xFFFFFFFF, Samples(11))),
       stereo16, Samples(8)},
      {"one byte past the end, 16-bit mono", Riff(Chunk("fmt ", PcmFormat()) + ChunkSized("data", 101, Samples(100))),
       PcmFormat(), Samples(100)},
      {"past the end, 24-bit", Riff(Chunk("fmt ", mono24) + ChunkSized("data", 900, U24(0x123456) + U24(0x654321) + "\x01\x02")),
       FormatRecord(1, 1, 2, 16), Pcm16({0x1234, 0x6543})},
      {"RF64 takes its data size from ds64",
       "RF64" + U32(0xFFFFFFFF) + "WAVE" + ds64(6) + ChunkSized("data", 0xFFFFFFFF, Samples(6)) +
           Chunk("fmt ", stereo16),
       stereo16, Samples(6)},
      {"RF64 without ds64 plays to the end",
       "RF64" + U32(0xFFFFFFFF) + "WAVE" + Chunk("fmt ", stereo16) + ChunkSized("data", 0xFFFFFFFF, Samples(9)),
       stereo16, Samples(8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded w = Load(c.file);
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.format, c.format);
    EXPECT_EQ(w.data, c.data);
  }
}

TEST(WaveFormats, RefusedWithTheFormatNamed) {
  const std::string data = Samples(64);
  // An extensible record whose sub-format GUID carries the GSM tag, so the format is also named
  // from the GUID.
  const std::string gsmGuid = ExtensibleRecord(0x31, 1, 65, 0, 0);
  struct Case {
    std::string file;
    const char* error;
  };
  // Damaged records are told apart by their messages: a frame size that does not fit the channel
  // count, a sample width wider than its slot, a zero rate, an extensible record under 40 bytes
  // and a record under 16 bytes. Files of other kinds are named from their first bytes, and
  // anything else gives the generic message.
  const Case cases[] = {
      {Wav(FormatRecord(0x31, 1, 65, 0), data), "GSM 6.10 sound is not supported"},
      {Wav(FormatRecord(0x02, 1, 256, 4), data), "MS ADPCM sound is not supported"},
      {Wav(FormatRecord(0x11, 1, 256, 4), data), "IMA ADPCM sound is not supported"},
      {Wav(FormatRecord(0x55, 2, 1, 0), data), "MPEG Layer 3 sound is not supported"},
      {Wav(FormatRecord(0x1234, 1, 2, 16), data), "sound format 0x1234 is not supported"},
      {Wav(FormatRecord(0xABCD, 1, 2, 16), data), "sound format 0xABCD is not supported"},
      {Wav(gsmGuid, data), "GSM 6.10 sound is not supported"},
      {Wav(ExtensibleRecord(1, 1, 2, 16, 16, std::string(8, '\x11')), data),
       "an extensible sound of an unknown sub-format is not supported"},
      {Wav(FormatRecord(1, 1, 8, 64), data), "64-bit PCM sound is not supported"},
      {Wav(FormatRecord(3, 1, 2, 16), data), "16-bit float sound is not supported"},
      {Wav(FormatRecord(6, 1, 2, 16), data), "16-bit A-law sound is not supported"},
      {Wav(FormatRecord(1, 0, 2, 24), data), "the wave's format chunk is damaged: 0 channels"},
      {Wav(FormatRecord(1, 2, 3, 24), data), "the wave's format chunk is damaged: frames of 3 bytes for 2 channels"},
      {Wav(FormatRecord(1, 1, 2, 24), data), "the wave's format chunk is damaged: 24-bit samples in 2 bytes"},
      {Wav(FormatRecord(1, 1, 3, 24, 0), data), "the wave's format chunk is damaged: a sample rate of 0"},
      {Wav(gsmGuid.substr(0, 30), data), "the wave's format chunk is damaged: an extensible format of 30 bytes"},
      {Wav(std::string("\x01\x00\x01\x00", 4), data), "the wave's format chunk is damaged: 4 bytes"},
      {Riff(Chunk("data", data)), "the wave has no format chunk"},
      // Files of other kinds, told by their first bytes.
      {"OggS" + std::string(40, '\0'), "this is an Ogg file, not a WAV sound"},
      {"ID3\x04" + std::string(40, '\0'), "this is an MP3 file, not a WAV sound"},
      {"\xFF\xFB\x90\x00" + data, "this is an MP3 file, not a WAV sound"},
      {"fLaC" + data, "this is a FLAC file, not a WAV sound"},
      {"MThd" + U32(6) + data, "this is a MIDI file, not a WAV sound"},
      {"FORM" + U32(100) + "AIFF" + data, "this is an AIFF file, not a WAV sound"},
      {"some text", "Wave is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Each message must match exactly, including the upper-case hexadecimal tag for unknown
    // formats.
    EXPECT_EQ(Load(c.file).error, c.error);
  }
}

}  // namespace
}  // namespace lumevra
