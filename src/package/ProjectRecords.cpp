/*
 * Converts wave, weather and sound-slot records between fixed byte layouts and their structs,
 * using 32-bit little-endian integers and one-byte booleans, and maps mask pixel colours to layer
 * codes and back.
 */
#include "package/ProjectRecords.h"

#include <algorithm>
#include <cstring>

#include "package/SettingsTable.h"

namespace lumevra {

namespace {

// The top byte is widened to unsigned before the shift so bit 31 is set without signed overflow;
// bytes FF FF FF FF give -1.
int32_t GetInt(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The two's-complement bits are split low byte first, so -1 becomes four 0xFF bytes and GetInt
// reads it back as -1.
void PutInt(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}

}  // namespace

// Ints sit at 0, 4, 8 and 12, flags at 16 to 18, ints at 20 and 24 and flags at 28 and 29; byte 19
// is not read, and any non-zero flag byte reads true.
void WaveParams::FromRecord(const uint8_t* r) {
  Amplitude = GetInt(r + 0);
  WaveCount = GetInt(r + 4);
  Speed = GetInt(r + 8);
  Direction = GetInt(r + 12);
  HorzSway = r[16] != 0;
  VertWave = r[17] != 0;
  Perspective = r[18] != 0;
  Period = GetInt(r + 20);
  Jitter = GetInt(r + 24);
  ReservedFlag = r[28] != 0;
  Reflection = r[29] != 0;
}

void WaveParams::ToRecord(uint8_t* r) const {
  // Zeroing first leaves every byte not written below, such as 19, at 0.
  std::memset(r, 0, kRecordSize);
  PutInt(r + 0, Amplitude);
  PutInt(r + 4, WaveCount);
  PutInt(r + 8, Speed);
  PutInt(r + 12, Direction);
  r[16] = HorzSway;
  r[17] = VertWave;
  r[18] = Perspective;
  PutInt(r + 20, Period);
  PutInt(r + 24, Jitter);
  r[28] = ReservedFlag;
  r[29] = Reflection;
}

// Values come from the settings table's Wave defaults; ReservedFlag and Reflection are not set and
// keep their values.
void WaveParams::SetLoaderDefaults() {
  const auto loaderDefault = [](std::string_view key) { return Setting("Wave", key).DefaultInteger(); };
  Amplitude = loaderDefault("Amplitude");
  WaveCount = loaderDefault("WaveCount");
  Speed = loaderDefault("Speed");
  Direction = loaderDefault("Direction");
  HorzSway = loaderDefault("HorzSway") != 0;
  VertWave = loaderDefault("VertWave") != 0;
  Perspective = loaderDefault("Perspective") != 0;
  Period = loaderDefault("Period");
  Jitter = loaderDefault("Jitter");
}

void WeatherParams::FromRecord(const uint8_t* r) {
  Kind = GetInt(r + 0);
  Amount = GetInt(r + 4);
  SpeedIndex = GetInt(r + 8);
  SizeOrSlant = GetInt(r + 12);
  DropLength = GetInt(r + 16);
  Opacity = GetInt(r + 20);
}

// Only the first 24 bytes are written; the buffer is not cleared first.
void WeatherParams::ToRecord(uint8_t* r) const {
  PutInt(r + 0, Kind);
  PutInt(r + 4, Amount);
  PutInt(r + 8, SpeedIndex);
  PutInt(r + 12, SizeOrSlant);
  PutInt(r + 16, DropLength);
  PutInt(r + 20, Opacity);
}

void SoundSlot::FromRecord(const uint8_t* r) {
  // Byte 0 holds the name's length (0 to 255) and the name follows it, with no terminator read.
  SoundFile.assign(reinterpret_cast<const char*>(r + 1), r[0]);
  PlayMode = GetInt(r + 256);
  PauseMin = GetInt(r + 260);
  PauseMax = GetInt(r + 264);
}

void SoundSlot::ToRecord(uint8_t* r) const {
  std::memset(r, 0, kRecordSize);
  // The name is cut to kMaxFileName bytes so its length fits the length byte that FromRecord
  // reads.
  const size_t n = std::min(SoundFile.size(), kMaxFileName);
  r[0] = static_cast<uint8_t>(n);
  std::memcpy(r + 1, SoundFile.data(), n);
  PutInt(r + 256, PlayMode);
  PutInt(r + 260, PauseMin);
  PutInt(r + 264, PauseMax);
}

// The same cut as ToRecord, so a name set here is stored and read back unchanged.
void SoundSlot::SetSoundFile(const std::string& name) { SoundFile = name.substr(0, kMaxFileName); }

// Only codes 1 to 6 have a colour; any other code, 0 included, gives 0.
uint32_t MaskColor(int32_t code) { return (code >= 1 && code <= 6) ? LayerColors[code] : 0; }

// This is the reverse of MaskColor: the first code whose colour equals the pixel wins, and a pixel
// matching none is 0, no layer.
int32_t MaskCode(uint32_t pixel) {
  for (int32_t c = 1; c <= 6; ++c)
    if (LayerColors[c] == pixel) return c;
  return 0;
}

}  // namespace lumevra
