/*
 * Turns a loaded Project into one JSON object and finds the project a file carries.
 * WriteProjectJson writes fixed sections in order: load state, header fields, mask tallies, wave
 * layers, weather, sounds, objects (through WriteObjectsJson) and build info. LoadCarriedProject
 * accepts either a package, whose project entry is extracted to a temporary file and loaded from
 * there, or a bare project file recognised by its magic bytes.
 */
#include "ProjectJson.h"

#include <fstream>
#include <ostream>
#include <random>

#include "Json.h"
#include "ObjectJson.h"
#include "base/AnsiText.h"
#include "package/PackageExtractor.h"
#include "package/Project.h"
#include "package/ProjectFile.h"
#include "package/RecordFields.h"
#include "package/SettingsTable.h"

namespace lumevra {

namespace fs = std::filesystem;

namespace {

// ANSI text from the project is converted to UTF-8 before it is quoted as a JSON string.
std::string Str(const std::string& ansi) { return JsonString(AnsiToUtf8(ansi)); }
const char* Bool(bool b) { return b ? "true" : "false"; }

// A record's described fields as JSON members: booleans as true / false.
template <class Record>
void WriteFields(const Record& record, std::string_view group, std::span<const RecordField<Record>> fields,
                 std::ostream& out) {
  bool first = true;
  for (const RecordField<Record>& f : fields) {
    out << (first ? "" : ", ") << JsonString(f.key) << ": ";
    const int32_t value = f.get(record);
    // Each field's type is looked up in the settings table by group and key. Boolean settings
    // print as true or false (any nonzero value is true), and everything else prints as the raw
    // integer.
    if (Setting(group, f.key).type == SettingType::Boolean) out << Bool(value != 0);
    else out << value;
    first = false;
  }
}

}  // namespace

void WriteProjectJson(const Project& p, const ObjectList* objects, bool loaded, std::ostream& out) {
  // When loaded is false, error holds the project's LoadError. Otherwise it is null, even if
  // LoadError has text.
  out << "{\"load_ok\": " << Bool(loaded) << ", \"error\": ";
  if (loaded) out << "null";
  else out << JsonString(p.LoadError);
  out << ", \"title\": " << Str(p.Title) << ", \"description\": " << Str(p.Description)
      << ", \"width\": " << p.Width << ", \"height\": " << p.Height << ", \"thumbnail\": ["
      << p.Thumbnail.Width() << ", " << p.Thumbnail.Height() << "]";

  // The mask is summarised as a pixel count per MaskCode, one tally per code in seven slots,
  // rather than as the pixels themselves.
  int64_t counts[7] = {};
  for (int32_t y = 0; y < p.Mask.Height(); ++y)
    for (int32_t x = 0; x < p.Mask.Width(); ++x) ++counts[MaskCode(p.Mask.GetPixel(x, y))];
  out << ", \"mask\": {\"width\": " << p.Mask.Width() << ", \"height\": " << p.Mask.Height() << ", \"counts\": [";
  for (int i = 0; i < 7; ++i) out << (i ? ", " : "") << counts[i];
  out << "]}, \"waves\": [";
  for (size_t i = 0; i < p.WaveLayers.size(); ++i) {
    out << (i ? ", {" : "{");
    WriteFields(p.WaveLayers[i], "Wave", WaveFields(), out);
    out << "}";
  }
  out << "], \"weather\": {";
  WriteFields(p.Weather, "Weather", WeatherFields(), out);
  out << "}, \"sounds\": [";
  // Only the first SoundCount() slots are written, each with its SoundFile followed by the
  // described sound fields.
  for (int32_t i = 0; i < p.SoundCount(); ++i) {
    const SoundSlot& s = p.SoundSlots[static_cast<size_t>(i)];
    out << (i ? ", " : "") << "{\"SoundFile\": " << Str(s.SoundFile) << ", ";
    WriteFields(s, "Sound", SoundFields(), out);
    out << "}";
  }
  out << "], \"objects\": ";
  WriteObjectsJson(objects, out);
  const BuildInfo& e = p.Build;
  out << ", \"build\": {\"ExeFileName\": " << Str(e.ExeFileName) << ", \"ExeSound\": " << Bool(e.ExeSound)
      << ", \"ExeMusicFile\": " << Str(e.ExeMusicFile) << ", \"ExeMusic\": " << Bool(e.ExeMusic)
      << ", \"ScrFileName\": " << Str(e.ScrFileName) << ", \"ScrMusicFile\": " << Str(e.ScrMusicFile)
      << ", \"ScrMusic\": " << Bool(e.ScrMusic) << ", \"ScrSound\": " << Bool(e.ScrSound) << "}}";
}

// Returns true when the file is a package or a project, with loaded telling whether LoadProject
// succeeded. Returns false when it is neither, and then project is not touched.
bool LoadCarriedProject(const fs::path& file, Project& project, bool& loaded) {
  if (FindPackage(file)) {
    // Entry 1 into a private scratch file, loaded, then removed.
    std::random_device rd;
    // The entry goes to a randomly named .kap file in the temp folder and is removed with an
    // error_code whatever the load result, so a failed removal does not throw.
    const fs::path scratch = fs::temp_directory_path() / ("scrtool-" + std::to_string(rd()) + ".kap");
    ExtractPackage(file, {fs::path(), scratch});
    loaded = project.LoadProject(scratch);
    std::error_code ec;
    fs::remove(scratch, ec);
    // Guarantees a message for callers that print LoadError, for the case where loading failed
    // without setting one.
    if (!loaded && project.LoadError.empty()) project.LoadError = "the package holds no project";
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  // At least 8 bytes must match kProjectMagic. A shorter or unreadable file leaves gcount below 8
  // and counts as not a project.
  char magic[8] = {};
  in.read(magic, sizeof magic);
  if (in.gcount() != 8 || std::string_view(magic, 8) != kProjectMagic) return false;
  loaded = project.LoadProject(file);
  return true;
}

}  // namespace lumevra
