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

PictureCheck CheckPictureFile(const ObjectKind& kind, const std::filesystem::path& file) {
  if (!kind.checkPicture) return {};
  try {
    return {{}, kind.checkPicture(ReadWholeFile(file))};
  } catch (const std::exception& e) {
    return {e.what(), {}};
  }
}

}  // namespace lumevra
