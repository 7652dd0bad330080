// The fields of the stored records under their keys in the settings table,
// so that readers, writers and tools can go through a record key by key
// instead of naming every field again.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "package/ProjectRecords.h"

namespace lumevra {

// One integer or boolean field of a record (a boolean reads 0 or 1 and is
// set true by any non-zero value).
template <class Record>
struct RecordField {
  std::string_view key;  // the key in the settings table
  int32_t (*get)(const Record&);
  void (*set)(Record&, int32_t);
};

// In the settings table's order for the group ("Wave", "Weather", "Sound";
// the sound slot's "File" is a name, not listed here).
std::span<const RecordField<WaveParams>> WaveFields();
std::span<const RecordField<WeatherParams>> WeatherFields();
std::span<const RecordField<SoundSlot>> SoundFields();

}  // namespace lumevra
