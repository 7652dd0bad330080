#include "authoring/SettingsReference.h"

#include "package/SettingsTable.h"

namespace lumevra {

namespace {

// A table cell: a "|" would end the cell early.
std::string Cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

}  // namespace

std::string SceneKeysReference() {
  std::string out;
  for (const SettingGroup& g : SettingGroups()) {
    if (g.sections.empty()) continue;
    out += "#### [" + std::string(g.sections) + "]\n\n" + Cell(g.meaning) + ".\n\n";
    out += "| Key | Type | Default | Values | Unit | Meaning |\n|---|---|---|---|---|---|\n";
    for (const SettingDescription* s : SettingsOf(g.name)) {
      out += "| " + Cell(s->key) + " | " + Cell(SettingTypeName(s->type)) + " | " + Cell(s->defaultValue) + " | " +
             Cell(s->RangeText()) + " | " + Cell(s->unit) + " | " + Cell(s->meaning) + " |\n";
    }
    out += "\n";
  }
  return out;
}

}  // namespace lumevra
