// The settings table itself: each key once per group, defaults and choices
// inside the ranges they state, and the record fields and the table naming
// the same keys.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/Ini.h"
#include "package/RecordFields.h"
#include "package/SettingsTable.h"

namespace lumevra {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool Inside(int32_t v, const std::optional<SettingRange>& r) { return !r || (v >= r->min && v <= r->max); }

TEST(SettingsTable, EveryRowIsWellFormed) {
  std::set<std::string> groups;
  for (const SettingGroup& g : SettingGroups()) EXPECT_TRUE(groups.insert(std::string(g.name)).second) << g.name;
  std::set<std::string> seen;
  for (const SettingDescription& s : AllSettings()) {
    const std::string where = std::string(s.group) + " " + std::string(s.key);
    EXPECT_TRUE(groups.count(std::string(s.group))) << where << ": no such group";
    EXPECT_TRUE(seen.insert(std::string(s.group) + "/" + std::string(Lower(s.key))).second) << where << " twice";
    EXPECT_FALSE(s.meaning.empty()) << where;
    EXPECT_FALSE(s.readBy.empty()) << where;
    const bool numeric = s.type == SettingType::Integer || s.type == SettingType::Choice ||
                         s.type == SettingType::Boolean || s.type == SettingType::Color;
    if (numeric && !s.defaultValue.empty()) {
      ASSERT_TRUE(ParseInteger(s.defaultValue)) << where << ": default " << s.defaultValue;
      EXPECT_TRUE(Inside(s.DefaultInteger(), s.limits)) << where;
    }
    if (s.limits && s.range) {
      EXPECT_GE(s.range->min, s.limits->min) << where << ": the useful range lies inside the limits";
      EXPECT_LE(s.range->max, s.limits->max) << where;
    }
    EXPECT_EQ(s.type == SettingType::Choice, !s.choices.empty()) << where;
    for (const SettingChoice& c : s.choices) {
      EXPECT_TRUE(Inside(c.value, s.limits) && Inside(c.value, s.range)) << where << " choice " << c.value;
      EXPECT_EQ(s.ChoiceName(c.value), c.name) << where;
    }
  }
}

template <class Record>
void ExpectSameKeys(std::string_view group, std::span<const RecordField<Record>> fields,
                    std::set<std::string> notFields = {}) {
  std::set<std::string> fromFields, fromTable;
  for (const auto& f : fields) fromFields.insert(std::string(f.key));
  for (const SettingDescription* s : SettingsOf(group))
    if (!notFields.count(std::string(s->key))) fromTable.insert(std::string(s->key));
  EXPECT_EQ(fromFields, fromTable) << group;
}

TEST(SettingsTable, RecordFieldsAreTheTablesKeys) {
  ExpectSameKeys<WaveParams>("Wave", WaveFields());
  ExpectSameKeys<WeatherParams>("Weather", WeatherFields());
  ExpectSameKeys<SoundSlot>("Sound", SoundFields(), {"File"});
}

TEST(SettingsTable, LoaderDefaultsAreTheTablesDefaults) {
  WaveParams w;
  w.ReservedFlag = true;
  w.Reflection = true;
  w.SetLoaderDefaults();
  for (const auto& f : WaveFields()) {
    if (f.key == "ReservedFlag" || f.key == "Reflection") {
      EXPECT_EQ(f.get(w), 1) << f.key << " is left as it was";
      continue;
    }
    EXPECT_EQ(f.get(w), Setting("Wave", f.key).DefaultInteger()) << f.key;
  }
}

TEST(SettingsTable, LookupAndRangeText) {
  ASSERT_NE(FindSetting("Wave", "amplitude"), nullptr);  // keys match in any letter case
  EXPECT_EQ(FindSetting("Wave", "Amplitud"), nullptr);
  EXPECT_THROW(Setting("Wave", "Amplitud"), std::logic_error);
  EXPECT_EQ(Setting("Weather", "Kind").RangeText(), "0 (none), 1 (snow), 2 (rain)");
  EXPECT_EQ(Setting("Wave", "Amplitude").RangeText(), "0..100");
  EXPECT_EQ(Setting("Weather", "SpeedIndex").RangeText(), "0..20");
  EXPECT_EQ(Setting("Sound", "PauseMin").limits->max, INT32_MAX);
}

}  // namespace
}  // namespace lumevra
