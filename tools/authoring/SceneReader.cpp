/*
 * Reads a scene file once into memory when constructed and hands that text to an Ini, through
 * which every value is read. Value turns a key into an integer by trying a number first and then a
 * choice name. It then checks the result against the table's limits, where a failure goes through
 * Fail, which throws a SceneError prefixed with file, section and key, and against its useful
 * range, where a failure is a warning kept in warnings_. File resolves a key's path against the
 * scene's folder and Picture builds on File, so one bad key stops the read while warnings pile up
 * for the caller.
 */
#include "authoring/SceneReader.h"

#include <fstream>
#include <iterator>

#include "base/AnsiText.h"

namespace lumevra {

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read");
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read");
  return data;
}

// dir_ keeps the scene's folder so that File can resolve relative names against it rather than
// against the working directory.
SceneReader::SceneReader(const fs::path& file) : file_(file), dir_(file.parent_path()) {
  try {
    text_ = ReadWholeFile(file);
  } catch (const std::exception&) {
    // Any read failure, whatever its own message, becomes a SceneError that names only the scene
    // file.
    throw SceneError(file.string() + ": cannot read the scene file");
  }
  // The Ini gets its text only after text_ holds the whole file, so a file that cannot be read
  // never reaches the Ini.
  ini_.SetText(text_);
}

namespace {

// Builds the location prefix of every message, e.g. file "scene.ini", section "Rain" and key
// "speed" give "scene.ini [Rain] speed"; empty parts are left out, down to the bare file name.
std::string Where(const fs::path& file, const std::string& section, const std::string& key) {
  std::string where = file.string();
  if (!section.empty()) where += " [" + section + "]";
  if (!key.empty()) where += " " + key;
  return where;
}

}  // namespace

// Always throws, so callers such as Value can use Fail to end a branch without returning.
void SceneReader::Fail(const std::string& section, const std::string& key, const std::string& what) const {
  throw SceneError(Where(file_, section, key) + ": " + what);
}

// A warning never stops the read; warnings are kept in the order they arise for Warnings().
void SceneReader::Warn(const std::string& section, const std::string& key, const std::string& what) {
  warnings_.push_back(Where(file_, section, key) + ": " + what);
}

std::string SceneReader::String(const std::string& section, const std::string& key) const {
  return ini_.ReadString(section, key);
}

// The setting's own default from the table (DefaultInteger) is the fallback when the key is
// missing.
int32_t SceneReader::Value(const std::string& section, const SettingDescription& setting) {
  return Value(section, setting, setting.DefaultInteger());
}

int32_t SceneReader::Value(const std::string& section, const SettingDescription& s, int32_t def) {
  const std::string key(s.key);
  const auto text = ini_.Find(section, key);
  // A key Find does not report returns def as it is, with no limits or range check.
  if (!text) return def;
  // A number is taken as it stands; choice names are tried only when the text is not a number, in
  // any letter case, and the first matching choice wins.
  std::optional<int32_t> v = ParseInteger(*text);
  for (const SettingChoice& c : s.choices)
    if (!v && SameText(c.name, *text)) v = c.value;
  if (!v) {
    // Fail throws, so a key without choices never reaches the second message.
    if (s.choices.empty()) Fail(section, key, "not an integer: '" + *text + "'");
    Fail(section, key, "'" + *text + "' is not one of " + s.RangeText());
  }
  // An open top (INT32_MAX) is printed blank, e.g. limits 0..INT32_MAX and value -1 give "-1 is
  // outside 0..".
  if (s.limits && (*v < s.limits->min || *v > s.limits->max)) {
    const std::string max = s.limits->max == INT32_MAX ? std::string() : std::to_string(s.limits->max);
    Fail(section, key, std::to_string(*v) + " is outside " + std::to_string(s.limits->min) + ".." + max +
                           (s.choices.empty() ? "" : " (" + s.RangeText() + ")"));
  }
  // Leaving the useful range only warns and the value is still returned; e.g. range 1..10 with
  // unit "px" and value 12 warns "12 is outside the useful range 1..10 px", while a setting with
  // choices quotes its choice list instead.
  if (s.range && (*v < s.range->min || *v > s.range->max)) {
    std::string range = std::to_string(s.range->min) + ".." + std::to_string(s.range->max);
    if (!s.unit.empty()) range += " " + std::string(s.unit);
    if (!s.choices.empty()) range = s.RangeText();
    Warn(section, key, std::to_string(*v) + " is outside the useful range " + range);
  }
  return *v;
}

fs::path SceneReader::File(const std::string& section, const std::string& key) const {
  const std::string value = String(section, key);
  // An empty value fails here, before any path is built.
  if (value.empty()) Fail(section, key, "no file given");
  fs::path p = AnsiToPath(value);
  if (p.is_relative()) p = dir_ / p;
  std::error_code ec;
  // The error_code form makes a path that cannot be inspected fail like a missing one instead of
  // throwing a filesystem error; a folder fails too.
  if (!fs::is_regular_file(p, ec)) Fail(section, key, "no such file: " + p.string());
  return p;
}

DecodedPicture SceneReader::Picture(const std::string& section, const std::string& key, std::string* bytes,
                                    const PictureLimits& limits) {
  const fs::path p = File(section, key);
  DecodedPicture pic;
  try {
    std::string data = ReadWholeFile(p);
    pic = DecodePicture(data, limits);
    // The bytes are handed back only after decoding succeeds, so *bytes is left untouched when
    // this key fails.
    if (bytes) *bytes = std::move(data);
  } catch (const std::exception& e) {
    // Read and decode errors alike become a SceneError carrying the picture's path and the error's
    // own message.
    Fail(section, key, p.string() + ": " + e.what());
  }
  // A picture decoded past damage is still returned, with a warning only.
  if (!pic.damage.empty()) Warn(section, key, DamageWarning(p, pic.damage));
  return pic;
}

std::string DamageWarning(const fs::path& file, const std::string& damage) {
  return file.string() + " is damaged: " + damage;
}

}  // namespace lumevra
