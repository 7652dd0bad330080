// Reading one scene file's values, checked against the settings table: a
// value the build cannot store is an error naming the file, section and key;
// one outside what an author can meaningfully use is a warning quoting the
// table's range.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Ini.h"
#include "graphics/PictureLoader.h"
#include "package/SettingsTable.h"

namespace lumevra {

// An error in a scene; what() names the file, section and key at fault.
class SceneError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class SceneReader {
public:
  // SceneError when the file cannot be read.
  explicit SceneReader(const std::filesystem::path& file);

  [[noreturn]] void Fail(const std::string& section, const std::string& key, const std::string& what) const;
  void Warn(const std::string& section, const std::string& key, const std::string& what);
  const std::vector<std::string>& Warnings() const { return warnings_; }

  bool Has(const std::string& section, const std::string& key) const { return ini_.ValueExists(section, key); }
  bool HasSection(const std::string& section) const { return ini_.SectionExists(section); }
  std::string String(const std::string& section, const std::string& key) const;

  // The integer value of a described key: the table's default when missing,
  // else the stored number (or, for a choice, one of its names in any letter
  // case). Not a number, or outside the table's limits: SceneError. Outside
  // its range: a warning.
  int32_t Value(const std::string& section, const SettingDescription& setting);
  int32_t Value(const std::string& section, const SettingDescription& setting, int32_t def);

  // A file named by a key, relative to the scene; it must exist.
  std::filesystem::path File(const std::string& section, const std::string& key) const;
  // A picture file named by a key: one that cannot be decoded is a
  // SceneError; one decoded past damage is a warning saying so.
  DecodedPicture Picture(const std::string& section, const std::string& key, std::string* bytes = nullptr,
                         const PictureLimits& limits = kBackgroundPictureLimits);

  const Ini& ini() const { return ini_; }
  const std::filesystem::path& file() const { return file_; }
  const std::string& text() const { return text_; }

private:
  std::filesystem::path file_;
  std::filesystem::path dir_;
  std::string text_;
  Ini ini_;
  std::vector<std::string> warnings_;
};

// The warning for a picture file decoded past damage (the decoder's words):
// the saver shows what decoded.
std::string DamageWarning(const std::filesystem::path& file, const std::string& damage);

// The whole file's bytes; std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace lumevra
