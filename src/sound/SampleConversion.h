// Samples of any layout the wave reader accepts, converted to 16-bit PCM:
// what every sound player takes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/WaveFormat.h"

namespace lumevra {

// Whether integer samples narrower than their slots sit in the slot's low
// bits. The usual place is the high bits (low bits zero); some writers put
// them low instead, sign-extended. Decided from the samples themselves:
// low only when some low bit is set and every sample fits the valid bits.
bool SamplesSitLow(const SampleLayout& layout, const uint8_t* frames, size_t frameCount);

// Converts `frameCount` whole frames to interleaved 16-bit samples in
// little-endian byte order, two bytes per sample at `out`. Integer samples
// keep their top 16 bits; float samples are scaled by 32768, rounded and
// clamped (a non-number is silence); A-law and mu-law are expanded.
void ConvertToPcm16(const SampleLayout& layout, bool samplesSitLow, const uint8_t* frames, size_t frameCount,
                    uint8_t* out);

}  // namespace lumevra
