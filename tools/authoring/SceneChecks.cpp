/*
 * Validates a scene before it is built. CheckSceneLines reads the raw text for syntax errors and
 * repeated keys, which a parsed INI no longer shows. CheckSceneNames matches section and key names
 * against the settings table and suggests the nearest known name by a case-insensitive edit
 * distance. CheckMaskSize and CheckMaskLayers compare the mask with the background and with the
 * wave sections. Problems go to the reader's Fail, and doubtful but storable cases go to its Warn.
 */
#include "authoring/SceneChecks.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "objects/ObjectKinds.h"
#include "package/ProjectRecords.h"
#include "package/SettingsTable.h"

namespace lumevra {

namespace {

// Lowers ASCII letters only; every other byte passes unchanged.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerChar);
  return out;
}

// Only spaces and tabs are trimmed; an all-blank string gives an empty view.
std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Levenshtein distance kept in a single row, with letters compared without case, so "wav0" and
// "Wave0" are 1 apart. diagonal holds the previous row's value at j - 1 from before row[j - 1] was
// overwritten.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const size_t change = diagonal + (LowerChar(a[i - 1]) == LowerChar(b[j - 1]) ? 0 : 1);
      row[j] = std::min({change, row[j - 1] + 1, up + 1});
      diagonal = up;
    }
  }
  return row[b.size()];
}

const SettingGroup* GroupOfSection(std::string_view section) {
  for (const SettingGroup& g : SettingGroups())
    if (g.HoldsSection(section)) return &g;
  return nullptr;
}

// Every section name a scene may hold, numbered groups by their first
// numbers (the object sections by Obj0 alone).
std::vector<std::string> KnownSections() {
  // A group numbered n gives name0..name(n-1); an unnumbered group gives its name alone.
  std::vector<std::string> names;
  for (const SettingGroup& g : SettingGroups())
    for (std::string_view name : g.sectionNames) {
      if (g.numbered == 0) names.emplace_back(name);
      for (int32_t i = 0; i < std::max(g.numbered, int32_t{1}) && g.numbered != 0; ++i)
        names.push_back(std::string(name) + std::to_string(i));
    }
  return names;
}

std::vector<std::string> KeysOf(std::string_view group) {
  std::vector<std::string> keys;
  for (const SettingDescription* s : SettingsOf(group)) keys.emplace_back(s->key);
  return keys;
}

}  // namespace

// The first candidate at the smallest distance wins, because only a strictly smaller distance
// replaces it. An empty candidate list gives an empty string.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  std::string best;
  size_t bestDistance = SIZE_MAX;
  for (const std::string& c : candidates) {
    const size_t d = EditDistance(name, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// Groups the digits in threes from the right: 1234567 gives "1,234,567" and -4500 gives "-4,500".
std::string WithThousands(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return (n < 0 ? "-" : "") + digits;
}

void CheckSceneLines(const SceneReader& r) {
  const std::string& text = r.text();
  std::string section;
  bool inSection = false;
  std::map<std::string, std::map<std::string, size_t>> keyLines;  // section -> key -> first line
  size_t lineNumber = 0;
  // Lines end at CR, LF or CR LF, and a CR LF pair counts as one line. Blank and comment lines are
  // counted too, so the numbers match the lines an editor shows.
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(std::string_view(text).substr(begin, end - begin));
    ++lineNumber;
    begin = end;
    if (begin < text.size() && text[begin] == '\r') ++begin;
    if (begin < text.size() && text[begin] == '\n') ++begin;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      if (close == std::string_view::npos)
        r.Fail("", "", where + "'" + std::string(line) + "' has no closing bracket");
      // The name between the brackets is trimmed; anything after the closing bracket is not looked
      // at.
      section = std::string(Trim(line.substr(1, close - 1)));
      inSection = true;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      r.Fail(inSection ? section : "", "",
             where + "'" + std::string(line) + "' is neither a [section] nor a key=value line");
    const std::string key(Trim(line.substr(0, equals)));
    if (!inSection) r.Fail("", key, where + "a key before any [section]");
    if (key.empty()) r.Fail(section, "", where + "a value without a key");
    // Keys are matched per section without letter case, and a section given twice shares one set.
    // So a key in a second [Scene] that the first [Scene] already had counts as a repeat.
    auto [it, added] = keyLines[Lower(section)].emplace(Lower(key), lineNumber);
    if (!added)
      r.Fail(section, key, where + "repeats the key of line " + std::to_string(it->second) +
                               " (only the first would count)");
  }
}

void CheckSceneNames(const SceneReader& r) {
  for (const std::string& section : r.ini().SectionNames()) {
    const SettingGroup* group = GroupOfSection(section);
    if (!group) {
      const std::string nearest = NearestName(section, KnownSections());
      const SettingGroup* near = GroupOfSection(nearest);
      r.Fail(section, "", "unknown section; the nearest known one is [" + nearest + "]" +
                              (near ? " (" + std::string(near->sections) + ")" : ""));
    }
    // For an object section, the known keys are the common Object keys plus those of its kind.
    std::vector<std::string> known = KeysOf(group->name);
    const ObjectKind* kind = nullptr;
    if (group->name == "Object") {
      kind = FindObjectKind(r.String(section, "ObjType"));
      if (!kind) continue;  // the kind itself is at fault: the object reader says so
      for (std::string& key : KeysOf(kind->settingsGroup)) known.push_back(std::move(key));
    }
    for (const std::string& key : r.ini().SectionKeys(section)) {
      if (std::any_of(known.begin(), known.end(), [&](const std::string& k) { return SameText(k, key); })) continue;
      // A key that belongs to another kind gets a message naming both kinds instead of a spelling
      // suggestion.
      if (kind)
        for (const ObjectKind& other : ObjectKinds())
          if (FindSetting(other.settingsGroup, key))
            r.Fail(section, key, "a key of " + std::string(other.storedType) + " objects, not of " +
                                     std::string(kind->storedType) + " ones");
      r.Fail(section, key, "unknown key; the nearest known one is " + NearestName(key, known));
    }
  }
}

void CheckMaskSize(const SceneReader& r, const DecodedPicture& mask, const UprightPicture& background) {
  const DecodedPicture& upright = background.picture;
  if (mask.width == upright.width && mask.height == upright.height) return;
  const auto size = [](int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); };
  std::string what = "the mask is " + size(mask.width, mask.height) + ", the background " +
                     size(upright.width, upright.height);
  // A mask can only fit the photo as stored when the turn swaps width and height. In that case the
  // message adds the stored size and, on a match, says how to repaint the mask.
  if (SwapsSides(background.orientation)) {
    what += " upright" + StoredSizeNote(background);
    if (mask.width == background.storedWidth && mask.height == background.storedHeight)
      what += ": the mask fits the photo as stored, but the saver shows it upright; paint the mask on the upright "
              "photo, as a viewer shows it";
  }
  r.Fail("Scene", "Mask", what);
}

void CheckMaskLayers(SceneReader& r, const DecodedPicture* mask) {
  constexpr int32_t kNear = 3;  // a lossy save moves a colour by a few steps
  // LayerColors[0] stands for code 0, no layer, so layer L is painted in LayerColors[L + 1] and
  // its count sits at index L.
  const size_t layers = LayerColors.size() - 1;  // layers painted in a mask
  std::vector<int64_t> exact(layers, 0), near(layers, 0);
  if (mask) {
    for (uint32_t pixel : mask->pixels) {
      const uint32_t rgb = pixel & 0x00FFFFFF;
      const int32_t code = MaskCode(rgb);
      if (code > 0) {
        ++exact[static_cast<size_t>(code - 1)];
        continue;
      }
      // A pixel that matches no layer colour exactly counts as near the first layer whose every
      // channel is within kNear. Channel differences of 1, 3 and 0 count; a difference of 4 does
      // not.
      for (size_t layer = 0; layer < layers; ++layer) {
        const uint32_t c = LayerColors[layer + 1];
        int32_t far = 0;
        for (int shift = 0; shift <= 16; shift += 8)
          far = std::max(far, std::abs(static_cast<int32_t>((rgb >> shift) & 0xFF) -
                                       static_cast<int32_t>((c >> shift) & 0xFF)));
        if (far <= kNear) {
          ++near[layer];
          break;
        }
      }
    }
  }
  const auto colour = [](size_t layer) {
    const uint32_t c = LayerColors[layer + 1];
    return "(" + std::to_string((c >> 16) & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
           std::to_string(c & 0xFF) + ")";
  };
  // Runs over every wave section, including those past the layers a mask can paint, which always
  // count 0 pixels.
  for (size_t layer = 0; layer < static_cast<size_t>(kWaveLayers); ++layer) {
    const std::string section = "Wave" + std::to_string(layer);
    const bool described = r.HasSection(section);
    const int64_t pixels = layer < layers ? exact[layer] : 0;
    // Painted but not described: those pixels still move, with the default waves.
    if (pixels > 0 && !described)
      r.Warn("Scene", "Mask", WithThousands(pixels) + " pixels are painted in layer " + std::to_string(layer) +
                                  "'s colour " + colour(layer) + " but there is no [" + section +
                                  "]: they move with the default waves");
    if (described && pixels == 0)
      r.Warn(section, "", layer < layers ? "no pixel of the mask has layer " + std::to_string(layer) +
                                               "'s colour " + colour(layer) + ": this layer moves nothing"
                                         : "a mask can paint layers 0.." + std::to_string(layers - 1) +
                                               " only: this layer moves nothing");
    // Near misses are reported separately, because in the built mask codes they are no layer at
    // all.
    if (layer < layers && near[layer] > 0)
      r.Warn("Scene", "Mask", WithThousands(near[layer]) + " pixels are within " + std::to_string(kNear) +
                                  " of layer " + std::to_string(layer) + "'s colour " + colour(layer) +
                                  " but not exactly it: was the mask saved as JPEG?");
  }
}

}  // namespace lumevra
