// What a wave's format record says about its samples, and which records the
// sound players take as they stand. Every sound player takes 8- and 16-bit
// integer PCM; the other sample kinds a wave file commonly holds are
// converted to 16-bit PCM when the wave is loaded (SampleConversion), and
// the compressed ones are refused with a message naming them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumevra {

enum class SampleEncoding : uint8_t { Pcm, Float, ALaw, MuLaw };

// One wave's sample layout, resolved from its format record (an extensible
// record by its sub-format).
struct SampleLayout {
  SampleEncoding encoding = SampleEncoding::Pcm;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;      // bytes of one frame (a sample of every channel)
  uint16_t containerBytes = 0;  // bytes each sample occupies in a frame
  uint16_t validBits = 0;       // bits of the sample that carry sound
  bool bigEndian = false;       // samples of a big-endian (RIFX) file
  uint32_t channelMask = 0;     // the speakers of an extensible record's channels
};

// Whether the record is plain 8- or 16-bit integer PCM in a little-endian
// file: the players take such a record and its bytes as they stand.
bool PlayersTakeAsStored(const std::vector<uint8_t>& record, bool bigEndian);

// The layout of a format record whose fields are big-endian when
// `bigEndian`. A WaveError names what is wrong: the format ("GSM 6.10 sound
// is not supported", "sound format 0x1234 is not supported", "48-bit PCM
// sound is not supported") or the damage ("the wave's format chunk is
// damaged: 0 channels").
SampleLayout DescribeWaveFormat(const std::vector<uint8_t>& record, bool bigEndian);

// A 16-bit PCM format record for the converted samples: plain (with a zero
// cbSize) for one or two channels; extensible, keeping the channels'
// speakers, for more, as the players take more channels only so.
std::vector<uint8_t> Pcm16FormatRecord(uint16_t channels, uint32_t sampleRate, uint32_t channelMask = 0);

// "MS ADPCM", "GSM 6.10", ...; "sound format 0x1234" for a tag without a
// common name.
std::string FormatTagName(uint16_t tag);

}  // namespace lumevra
