/*
 * Builds the key-by-key field lists for the three record types with two macros. Each entry pairs a
 * member's own name, used as its key, with captureless getter and setter lambdas that pass the
 * value as int32_t.
 */
#include "package/RecordFields.h"

namespace lumevra {

namespace {

// #name turns the member name into the key text, so the key always equals the member's name.
// Captureless lambdas convert to the plain function pointers RecordField holds.
#define LUMEVRA_INT_FIELD(Record, name) \
  RecordField<Record> { #name, [](const Record& r) { return r.name; }, [](Record& r, int32_t v) { r.name = v; } }
// The getter yields 0 or 1; the setter makes any non-zero value true, so setting 5 reads back as
// 1.
#define LUMEVRA_BOOL_FIELD(Record, name)                                            \
  RecordField<Record> {                                                             \
    #name, [](const Record& r) { return int32_t{r.name}; },                         \
        [](Record& r, int32_t v) { r.name = v != 0; }                               \
  }

// Entries follow the Wave group's order in the settings table, which is also the order of the
// fields in the byte record.
const RecordField<WaveParams> kWaveFields[] = {
    LUMEVRA_INT_FIELD(WaveParams, Amplitude),     LUMEVRA_INT_FIELD(WaveParams, WaveCount),
    LUMEVRA_INT_FIELD(WaveParams, Speed),         LUMEVRA_INT_FIELD(WaveParams, Direction),
    LUMEVRA_BOOL_FIELD(WaveParams, HorzSway),     LUMEVRA_BOOL_FIELD(WaveParams, VertWave),
    LUMEVRA_BOOL_FIELD(WaveParams, Perspective),  LUMEVRA_INT_FIELD(WaveParams, Period),
    LUMEVRA_INT_FIELD(WaveParams, Jitter),        LUMEVRA_BOOL_FIELD(WaveParams, ReservedFlag),
    LUMEVRA_BOOL_FIELD(WaveParams, Reflection),
};

const RecordField<WeatherParams> kWeatherFields[] = {
    LUMEVRA_INT_FIELD(WeatherParams, Kind),        LUMEVRA_INT_FIELD(WeatherParams, Amount),
    LUMEVRA_INT_FIELD(WeatherParams, SpeedIndex),  LUMEVRA_INT_FIELD(WeatherParams, SizeOrSlant),
    LUMEVRA_INT_FIELD(WeatherParams, DropLength),  LUMEVRA_INT_FIELD(WeatherParams, Opacity),
};

// The slot's file name is a string, so it has no integer entry here.
const RecordField<SoundSlot> kSoundFields[] = {
    LUMEVRA_INT_FIELD(SoundSlot, PlayMode),
    LUMEVRA_INT_FIELD(SoundSlot, PauseMin),
    LUMEVRA_INT_FIELD(SoundSlot, PauseMax),
};

#undef LUMEVRA_INT_FIELD
#undef LUMEVRA_BOOL_FIELD

}  // namespace

// Each span views a static array, so it stays valid for the whole program.
std::span<const RecordField<WaveParams>> WaveFields() { return kWaveFields; }
std::span<const RecordField<WeatherParams>> WeatherFields() { return kWeatherFields; }
std::span<const RecordField<SoundSlot>> SoundFields() { return kSoundFields; }

}  // namespace lumevra
