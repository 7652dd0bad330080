// scrtool settings [--json | --markdown]: the settings table, for editors
// (JSON) and for the scene key reference (Markdown).
#include <ostream>

#include "Commands.h"
#include "Json.h"
#include "authoring/SettingsReference.h"
#include "package/SettingsTable.h"

namespace lumevra {

namespace {

// A missing range becomes null, and a max of INT32_MAX becomes null to mean no upper bound. The
// min is always written as a number.
void WriteRange(const std::optional<SettingRange>& range, std::ostream& out) {
  if (!range) {
    out << "null";
    return;
  }
  out << "{\"min\": " << range->min << ", \"max\": ";
  if (range->max == INT32_MAX) out << "null";
  else out << range->max;
  out << "}";
}

// An empty default becomes null rather than "". Choices always form an array, which is empty when
// there are none.
void WriteSetting(const SettingDescription& s, std::ostream& out) {
  out << "{\"group\": " << JsonString(s.group) << ", \"key\": " << JsonString(s.key)
      << ", \"type\": " << JsonString(SettingTypeName(s.type)) << ", \"default\": ";
  if (s.defaultValue.empty()) out << "null";
  else out << JsonString(s.defaultValue);
  out << ", \"unit\": " << JsonString(s.unit) << ", \"meaning\": " << JsonString(s.meaning)
      << ", \"read_by\": " << JsonString(s.readBy) << ", \"limits\": ";
  WriteRange(s.limits, out);
  out << ", \"range\": ";
  WriteRange(s.range, out);
  out << ", \"choices\": [";
  for (size_t i = 0; i < s.choices.size(); ++i)
    out << (i ? ", " : "") << "{\"value\": " << s.choices[i].value << ", \"name\": " << JsonString(s.choices[i].name)
        << "}";
  out << "]}";
}

// The groups come first on one line, then each setting on its own line, in the order the settings
// table lists them.
void WriteJson(std::ostream& out) {
  out << "{\"groups\": [";
  bool first = true;
  for (const SettingGroup& g : SettingGroups()) {
    out << (first ? "" : ", ") << "{\"name\": " << JsonString(g.name) << ", \"sections\": " << JsonString(g.sections)
        << ", \"meaning\": " << JsonString(g.meaning) << "}";
    first = false;
  }
  out << "],\n \"settings\": [";
  first = true;
  for (const SettingDescription& s : AllSettings()) {
    out << (first ? "\n  " : ",\n  ");
    WriteSetting(s, out);
    first = false;
  }
  out << "]}\n";
}

// Writes one line per setting, leaving out the default, range and unit parts when they are empty,
// so a bare setting reads "group key (type): meaning".
void WriteText(std::ostream& out) {
  for (const SettingDescription& s : AllSettings()) {
    out << s.group << " " << s.key << " (" << SettingTypeName(s.type);
    if (!s.defaultValue.empty()) out << ", default " << s.defaultValue;
    const std::string range = s.RangeText();
    if (!range.empty()) out << ", " << range;
    if (!s.unit.empty()) out << ", " << s.unit;
    out << "): " << s.meaning << "\n";
  }
}

}  // namespace

int CmdSettings(const Args& args, std::ostream& out, std::ostream& err) {
  // Only the format flag is accepted. With no argument the plain text listing is written.
  if (args.size() > 1) {
    err << "settings: expected at most one of --json, --markdown\n";
    return 2;
  }
  const std::string format = args.empty() ? "" : args[0];
  if (format == "--json") WriteJson(out);
  else if (format == "--markdown") out << SceneKeysReference();
  else if (format.empty()) WriteText(out);
  else {
    err << "settings: unexpected argument " << format << "\n";
    return 2;
  }
  return 0;
}

}  // namespace lumevra
