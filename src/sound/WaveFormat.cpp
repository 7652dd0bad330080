/*
 * Reads a wave's format record into a SampleLayout, decides which records the players take
 * unchanged, and builds the 16-bit PCM record that converted samples are stored under. Fields
 * reads 16- and 32-bit fields in the record's byte order. DescribeWaveFormat resolves an
 * extensible record to its sub-format tag through SubFormatTag, then checks channels, rate, frame
 * size and sample width, raising a WaveError through Damaged or Unsupported, whose message takes
 * its name from FormatTagName. Pcm16FormatRecord writes a little-endian record that is extensible
 * only above two channels.
 */
#include "sound/WaveFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "sound/Wave.h"

namespace lumevra {

namespace {

constexpr uint16_t kTagPcm = 0x0001;
constexpr uint16_t kTagFloat = 0x0003;
constexpr uint16_t kTagALaw = 0x0006;
constexpr uint16_t kTagMuLaw = 0x0007;
constexpr uint16_t kTagExtensible = 0xFFFE;

// The last eight bytes of every sub-format GUID that stands for a format
// tag (the tag is the GUID's first field, then 0x0000 and 0x0010).
constexpr std::array<uint8_t, 8> kSubFormatTail = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Fields {
  const std::vector<uint8_t>& bytes;
  bool bigEndian;

  // Indexes without a bounds check, so callers check the record's size first: 16 bytes for the
  // base fields, 40 for an extensible record.
  uint16_t U16(size_t at) const {
    const uint16_t a = bytes[at], b = bytes[at + 1];
    return bigEndian ? static_cast<uint16_t>(a << 8 | b) : static_cast<uint16_t>(b << 8 | a);
  }
  uint32_t U32(size_t at) const {
    // In a big-endian record the low half sits at at+2. For example, little-endian bytes 44 AC 00
    // 00 give lo 0xAC44 and hi 0, so 44100.
    const uint32_t lo = U16(bigEndian ? at + 2 : at), hi = U16(bigEndian ? at : at + 2);
    return hi << 16 | lo;
  }
};

[[noreturn]] void Damaged(const std::string& what) { throw WaveError("the wave's format chunk is damaged: " + what); }

[[noreturn]] void Unsupported(uint16_t tag) {
  const std::string name = FormatTagName(tag);
  // A name starting with "sound format" means the tag has no common name. The message then reads
  // "sound format 0x1234 is not supported" rather than "GSM 6.10 sound is not supported".
  const bool named = name.rfind("sound format", 0) != 0;
  throw WaveError(name + (named ? " sound" : "") + " is not supported");
}

// The sub-format's tag; a GUID outside the family of tags names no format
// the players know.
uint16_t SubFormatTag(const Fields& f) {
  // GUID fields: Data1 (4 bytes), Data2, Data3 (2 each) in the file's byte
  // order, then 8 single bytes.
  const uint32_t data1 = f.U32(24);
  const uint16_t data2 = f.U16(28), data3 = f.U16(30);
  // Data1 must fit 16 bits because the format tag it carries is 16 bits wide.
  bool family = data1 <= 0xFFFF && data2 == 0x0000 && data3 == 0x0010;
  for (size_t i = 0; i < kSubFormatTail.size() && family; ++i) family = f.bytes[32 + i] == kSubFormatTail[i];
  if (!family) throw WaveError("an extensible sound of an unknown sub-format is not supported");
  return static_cast<uint16_t>(data1);
}

}  // namespace

std::string FormatTagName(uint16_t tag) {
  switch (tag) {
    case 0x0002: return "MS ADPCM";
    case 0x0011: return "IMA ADPCM";
    case 0x0014: return "G.723 ADPCM";
    case 0x0031: return "GSM 6.10";
    case 0x0040: return "G.721 ADPCM";
    case 0x0050: return "MPEG";
    case 0x0055: return "MPEG Layer 3";
    case 0x0064: return "G.726 ADPCM";
    case 0x0065: return "G.722 ADPCM";
    case 0x00FF: return "AAC";
    case 0xF1AC: return "FLAC";
    default: break;
  }
  char text[32];
  std::snprintf(text, sizeof text, "sound format 0x%04X", static_cast<unsigned>(tag));
  return text;
}

bool PlayersTakeAsStored(const std::vector<uint8_t>& record, bool bigEndian) {
  // A big-endian record is always converted because its samples are big-endian too. Bits per
  // sample sits at byte 14, within the 16-byte base record.
  if (bigEndian || record.size() < 16) return false;
  const Fields f{record, false};
  return f.U16(0) == kTagPcm && (f.U16(14) == 8 || f.U16(14) == 16);
}

SampleLayout DescribeWaveFormat(const std::vector<uint8_t>& record, bool bigEndian) {
  if (record.empty()) throw WaveError("the wave has no format chunk");
  if (record.size() < 16) Damaged(std::to_string(record.size()) + " bytes");
  const Fields f{record, bigEndian};
  uint16_t tag = f.U16(0);
  SampleLayout layout;
  layout.channels = f.U16(2);
  layout.sampleRate = f.U32(4);
  layout.blockAlign = f.U16(12);
  layout.bigEndian = bigEndian;
  const uint16_t bits = f.U16(14);
  uint16_t validBits = bits;
  if (tag == kTagExtensible) {
    // 40 bytes is the 18-byte base record, including cbSize, plus the 22 extension bytes, and
    // cbSize at byte 16 must announce at least those 22.
    if (record.size() < 40 || f.U16(16) < 22) Damaged("an extensible format of " + std::to_string(record.size()) + " bytes");
    tag = SubFormatTag(f);
    // A valid-bits field of 0 keeps the bits per sample.
    if (f.U16(18) != 0) validBits = f.U16(18);
    layout.channelMask = f.U32(20);
  }
  switch (tag) {
    case kTagPcm: layout.encoding = SampleEncoding::Pcm; break;
    case kTagFloat: layout.encoding = SampleEncoding::Float; break;
    case kTagALaw: layout.encoding = SampleEncoding::ALaw; break;
    case kTagMuLaw: layout.encoding = SampleEncoding::MuLaw; break;
    // Unsupported never returns, so past this switch the encoding is always one of the four known
    // ones.
    default: Unsupported(tag);
  }
  if (layout.channels == 0) Damaged("0 channels");
  if (layout.sampleRate == 0) Damaged("a sample rate of 0");
  // Channels are checked for zero first, so this modulo never divides by zero. For example, 6
  // bytes for 2 channels gives 3-byte slots; 5 bytes for 2 channels is damaged.
  if (layout.blockAlign == 0 || layout.blockAlign % layout.channels != 0)
    Damaged("frames of " + std::to_string(layout.blockAlign) + " bytes for " + std::to_string(layout.channels) +
            " channels");
  // Samples sit in equal slots of the frame; a slot can be wider than the
  // bits the samples use (24 bits in 4 bytes, 12 bits in 2).
  layout.containerBytes = static_cast<uint16_t>(layout.blockAlign / layout.channels);
  layout.validBits = validBits;
  const int slotBits = layout.containerBytes * 8;
  switch (layout.encoding) {
    case SampleEncoding::Pcm:
      if (validBits == 0) Damaged("0-bit samples");
      if (validBits > 32) throw WaveError(std::to_string(validBits) + "-bit PCM sound is not supported");
      // For example, 24 valid bits in a 4-byte slot pass (32 slot bits); 24 in 2 bytes is damaged.
      if (validBits > slotBits)
        Damaged(std::to_string(validBits) + "-bit samples in " + std::to_string(layout.containerBytes) + " bytes");
      // Slots wider than 4 bytes are refused even when the valid bits fit.
      if (layout.containerBytes > 4)
        throw WaveError(std::to_string(validBits) + "-bit PCM sound in " + std::to_string(layout.containerBytes) +
                        "-byte slots is not supported");
      break;
    case SampleEncoding::Float:
      if (bits != 32 && bits != 64) throw WaveError(std::to_string(bits) + "-bit float sound is not supported");
      if (slotBits != bits) Damaged(std::to_string(bits) + "-bit samples in " + std::to_string(layout.containerBytes) + " bytes");
      break;
    case SampleEncoding::ALaw:
    case SampleEncoding::MuLaw:
      // Each A-law or mu-law sample must fill exactly one byte.
      if (bits != 8 || layout.containerBytes != 1)
        throw WaveError(std::to_string(bits) + "-bit " +
                        (layout.encoding == SampleEncoding::ALaw ? "A-law" : "mu-law") + " sound is not supported");
      break;
  }
  return layout;
}

std::vector<uint8_t> Pcm16FormatRecord(uint16_t channels, uint32_t sampleRate, uint32_t channelMask) {
  std::vector<uint8_t> record;
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) record.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const uint32_t blockAlign = uint32_t{channels} * 2;
  const bool extensible = channels > 2;
  put(extensible ? kTagExtensible : kTagPcm, 2);
  put(channels, 2);
  put(sampleRate, 4);
  // Average bytes per second: 2 channels at 44100 Hz give 4 × 44100 = 176400. The product is
  // computed in 64 bits and capped at UINT32_MAX.
  put(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{sampleRate} * blockAlign, UINT32_MAX)), 4);
  put(blockAlign, 2);
  put(16, 2);
  if (!extensible) {
    put(0, 2);  // cbSize: nothing follows
    return record;
  }
  // 22 bytes follow, making the record 40 bytes, the size DescribeWaveFormat requires of an
  // extensible record.
  put(22, 2);  // cbSize
  put(16, 2);  // valid bits
  put(channelMask, 4);
  // Data1 is written as four bytes, then Data2 0x0000, Data3 0x0010 and the shared tail, the same
  // pattern SubFormatTag accepts.
  put(kTagPcm, 4);  // the sub-format GUID of PCM
  put(0x0000, 2);
  put(0x0010, 2);
  record.insert(record.end(), kSubFormatTail.begin(), kSubFormatTail.end());
  return record;
}

}  // namespace lumevra
