#include "authoring/MediaChecks.h"

#include "authoring/SceneReader.h"
#include "base/AnsiText.h"
#include "base/Ini.h"
#include "objects/ObjectKinds.h"
#include "package/PackageExtractor.h"
#include "sound/Wave.h"

namespace lumevra {

std::string SoundFileProblem(const std::filesystem::path& file) {
  try {
    Wave wave;
    wave.LoadFromFile(file);
    if (wave.Size() <= 0) return "the wave holds no sound";
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

std::string MusicFileProblem(const std::filesystem::path& file) {
  if (!SameText(FileExtension(PathToAnsi(file.filename())), ".wav")) return {};
  return SoundFileProblem(file);
}

std::string PictureFileProblem(const ObjectKind& kind, const std::filesystem::path& file, std::string* damage) {
  if (!kind.checkPicture) return {};
  try {
    const std::string note = kind.checkPicture(ReadWholeFile(file));
    if (damage) *damage = note;
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace lumevra
