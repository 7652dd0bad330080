/*
 * Turns raw sample frames into little-endian 16-bit PCM. Each slot is first read as an unsigned
 * number whatever its byte order; it is then sign-extended for integer PCM, bit-cast for floats or
 * expanded for the G.711 codes, and cut to 16 bits. SamplesSitLow scans the whole buffer first, so
 * that ConvertToPcm16 is told once whether narrow samples must be moved up before the cut.
 */
#include "sound/SampleConversion.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace lumevra {

namespace {

// The slot's bytes as an unsigned number, most significant byte first
// whatever the file's order.
uint64_t SlotBits(const uint8_t* p, int bytes, bool bigEndian) {
  uint64_t v = 0;
  // For 2 little-endian bytes 0x34 0x12 the loop reads index 1 and then index 0, giving 0x1234.
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[bigEndian ? i : bytes - 1 - i];
  return v;
}

// A signed slot of 2..4 bytes as a sign-extended value.
int64_t SignedSlot(const uint8_t* p, int bytes, bool bigEndian) {
  // Shifting the slot to the top of 64 bits and arithmetically back copies its sign bit: 3 bytes
  // 0xFFFFFF give a shift of 40 and the value -1.
  const int shift = 64 - 8 * bytes;
  return static_cast<int64_t>(SlotBits(p, bytes, bigEndian) << shift) >> shift;
}

// G.711 expansions to 16-bit linear samples.
int16_t ALawSample(uint8_t code) {
  code ^= 0x55;
  int magnitude = (code & 0x0F) << 4;
  const int segment = (code & 0x70) >> 4;
  magnitude += segment == 0 ? 8 : 0x108;
  if (segment > 1) magnitude <<= segment - 1;
  return static_cast<int16_t>((code & 0x80) ? magnitude : -magnitude);
}

int16_t MuLawSample(uint8_t code) {
  code = static_cast<uint8_t>(~code);
  const int magnitude = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
  return static_cast<int16_t>((code & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

int16_t FloatSample(double v) {
  // NaN is the only value that is not equal to itself.
  if (!(v == v)) return 0;
  const double scaled = std::nearbyint(v * 32768.0);
  // 1.0 scales to 32768, one past the largest sample, and is clamped to 32767; -1.0 gives exactly
  // -32768.
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return static_cast<int16_t>(scaled);
}

int16_t ConvertOne(const SampleLayout& layout, bool low, const uint8_t* p) {
  const int bytes = layout.containerBytes;
  switch (layout.encoding) {
    case SampleEncoding::ALaw: return ALawSample(*p);
    case SampleEncoding::MuLaw: return MuLawSample(*p);
    case SampleEncoding::Float:
      // Any float slot that is not 4 bytes is read as an 8-byte double.
      if (bytes == 4) return FloatSample(std::bit_cast<float>(static_cast<uint32_t>(SlotBits(p, 4, layout.bigEndian))));
      return FloatSample(std::bit_cast<double>(SlotBits(p, 8, layout.bigEndian)));
    case SampleEncoding::Pcm: break;
  }
  // 8-bit samples are unsigned around 128; wider ones are signed.
  if (bytes == 1) return static_cast<int16_t>((static_cast<int>(*p) - 128) * 256);
  int64_t v = SignedSlot(p, bytes, layout.bigEndian);
  // Move a low-sitting sample to the top of its slot, then keep 16 bits.
  if (low) v *= int64_t{1} << (8 * bytes - layout.validBits);
  // A 24-bit sample sitting low in a 4-byte slot, 0x7FFFFF, is multiplied by 256 to 0x7FFFFF00 and
  // then shifted right by 16 to 0x7FFF; a high-sitting sample skips the multiply.
  return static_cast<int16_t>(v >> (8 * bytes - 16));
}

}  // namespace

bool SamplesSitLow(const SampleLayout& layout, const uint8_t* frames, size_t frameCount) {
  const int slotBits = 8 * layout.containerBytes;
  // Only integer PCM of 2 or more bytes, with fewer valid bits than its slot, can sit low.
  if (layout.encoding != SampleEncoding::Pcm || layout.validBits >= slotBits || layout.containerBytes < 2)
    return false;
  // For 20 valid bits in a 32-bit slot, lowMask covers the 12 low bits and top is 2^19 - 1, the
  // largest 20-bit value.
  const int64_t lowMask = (int64_t{1} << (slotBits - layout.validBits)) - 1;
  const int64_t top = (int64_t{1} << (layout.validBits - 1)) - 1;
  bool lowBitsUsed = false;
  const size_t samples = frameCount * layout.channels;
  for (size_t i = 0; i < samples; ++i) {
    // Sample i lives in frame i / channels, in the slot for channel i % channels.
    const uint8_t* p = frames + (i / layout.channels) * layout.blockAlign + (i % layout.channels) * layout.containerBytes;
    const int64_t v = SignedSlot(p, layout.containerBytes, layout.bigEndian);
    // One value beyond the valid range shows that the samples sit high and ends the scan. A buffer
    // whose low bits are all zero also counts as high.
    if (v > top || v < -top - 1) return false;
    lowBitsUsed = lowBitsUsed || (v & lowMask) != 0;
  }
  return lowBitsUsed;
}

void ConvertToPcm16(const SampleLayout& layout, bool samplesSitLow, const uint8_t* frames, size_t frameCount,
                    uint8_t* out) {
  for (size_t f = 0; f < frameCount; ++f) {
    const uint8_t* frame = frames + f * layout.blockAlign;
    for (size_t c = 0; c < layout.channels; ++c) {
      // Written low byte first, so the output is little-endian on any host.
      const auto s = static_cast<uint16_t>(ConvertOne(layout, samplesSitLow, frame + c * layout.containerBytes));
      *out++ = static_cast<uint8_t>(s & 0xFF);
      *out++ = static_cast<uint8_t>(s >> 8);
    }
  }
}

}  // namespace lumevra
