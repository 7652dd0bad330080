// Every stored setting of a scene, described once: the scene file's keys,
// the package header, the eight wave layers, the weather, the sound slots,
// the build settings and each object kind's keys. Readers, writers, the
// scene-file checks and the tools take names, defaults and ranges from here.
//
// A setting's "limits" are what the build refuses (the runtime would index
// a table with it, or the format cannot hold it); its "range" is what an
// author can meaningfully use: outside it the build warns, and the runtime
// still reads whatever is stored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumevra {

enum class SettingType {
  Integer,
  Boolean,  // stored as an integer, non-zero is true
  Choice,   // an integer naming one of `choices`
  Color,    // a Windows colour value, 0x00BBGGRR
  Text,
  File,     // a file name
  Edges,    // letters T, B, L, R
};

std::string_view SettingTypeName(SettingType type);

struct SettingChoice {
  int32_t value;
  std::string_view name;
};

struct SettingRange {
  int32_t min;
  int32_t max;
};

// Where a group of settings is stored: in the scene file under `sections`,
// and in what the build writes.
struct SettingGroup {
  std::string_view name;      // "Scene", "Header", "Wave", "Weather", "Sound", "Build", "Object", "GIF", "IMG", "TXT"
  std::string_view sections;  // the scene file's sections, e.g. "Wave0..Wave7"; empty: not in the scene file
  std::string_view meaning;
  // The scene file's section names: each of `sectionNames` as it is when
  // `numbered` is 0, else followed by 0 .. numbered - 1, or by any number
  // when `numbered` is negative. None: the group is not a section of its own.
  std::span<const std::string_view> sectionNames;
  int32_t numbered = 0;

  // Whether a scene file's section belongs to the group (any letter case).
  bool HoldsSection(std::string_view section) const;
};

struct SettingDescription {
  std::string_view group;
  std::string_view key;  // as stored
  SettingType type;
  std::string_view defaultValue;  // as stored text; empty when there is none
  std::string_view unit;
  std::string_view meaning;
  std::string_view readBy;  // where the runtime reads it
  std::optional<SettingRange> limits;
  std::optional<SettingRange> range;
  std::span<const SettingChoice> choices;

  // The default as an integer (0 when it is none or not a number).
  int32_t DefaultInteger() const;
  bool DefaultBool() const { return DefaultInteger() != 0; }
  // "0..100", or the choices as "0 (none), 1 (snow), 2 (rain)".
  std::string RangeText() const;
  // The name of a choice value, empty when it names none.
  std::string_view ChoiceName(int32_t value) const;
};

std::span<const SettingGroup> SettingGroups();
std::span<const SettingDescription> AllSettings();
// The settings of one group, in table order.
std::vector<const SettingDescription*> SettingsOf(std::string_view group);
// The description of a key of a group (key names match in any letter
// case); null when the table has none.
const SettingDescription* FindSetting(std::string_view group, std::string_view key);
// As FindSetting, for the readers' own keys: std::logic_error when missing.
const SettingDescription& Setting(std::string_view group, std::string_view key);

}  // namespace lumevra
