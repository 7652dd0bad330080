/*
 * Renders the settings table as Markdown: for each group that names sections, a heading, a lead
 * sentence and a table with one row per setting. Every text cell is escaped so a "|" stays inside
 * its cell.
 */
#include "authoring/SettingsReference.h"

#include <cstdint>
#include <optional>

#include "package/SettingsTable.h"

namespace lumevra {

namespace {

// A table cell: a "|" would end the cell early.
std::string Cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A backslash before "|" keeps Markdown from starting a new column; every other character
    // passes as it is.
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

}  // namespace

std::string SceneKeysReference() {
  // A missing range gives an empty cell; an open top (INT32_MAX) prints e.g. "0.." with nothing
  // after the dots.
  const auto span = [](const std::optional<SettingRange>& r) {
    if (!r) return std::string();
    return std::to_string(r->min) + ".." + (r->max == INT32_MAX ? std::string() : std::to_string(r->max));
  };
  std::string out;
  for (const SettingGroup& g : SettingGroups()) {
    // Groups naming no sections get no heading or table.
    if (g.sections.empty()) continue;
    std::string meaning = Cell(g.meaning);
    // Subtracting 32 turns an ASCII lowercase first letter into its capital, e.g. "speed of the
    // fall" becomes "Speed of the fall", and a period is added after it.
    if (!meaning.empty() && meaning[0] >= 'a' && meaning[0] <= 'z') meaning[0] = static_cast<char>(meaning[0] - 32);
    out += "#### [" + std::string(g.sections) + "]\n\n" + meaning + ".\n\n";
    out += "| Key | Type | Default | Limits | Useful range or choices | Unit | Meaning |\n";
    out += "|---|---|---|---|---|---|---|\n";
    for (const SettingDescription* s : SettingsOf(g.name)) {
      // For a setting with choices, the choice list replaces the numeric range in the useful-range
      // column.
      const std::string useful = s->choices.empty() ? span(s->range) : s->RangeText();
      out += "| " + Cell(s->key) + " | " + Cell(SettingTypeName(s->type)) + " | " + Cell(s->defaultValue) + " | " +
             span(s->limits) + " | " + Cell(useful) + " | " + Cell(s->unit) + " | " + Cell(s->meaning) + " |\n";
    }
    out += "\n";
  }
  return out;
}

}  // namespace lumevra
