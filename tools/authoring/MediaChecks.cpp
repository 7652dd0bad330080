#include "authoring/MediaChecks.h"

#include <fstream>
#include <string_view>

#include "authoring/SceneReader.h"
#include "base/AnsiText.h"
#include "base/Ini.h"
#include "objects/ObjectKinds.h"
#include "package/PackageExtractor.h"
#include "sound/ForeignSoundFile.h"
#include "sound/Wave.h"
#include "sound/WaveFormat.h"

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

namespace {

// The music players take a wave file as it is, without the conversion a
// sound gets: little-endian RIFF with a data size that is filled in, and
// integer samples that fill 8, 16, 24 or 32 bits.
std::string MusicWaveProblem(const std::filesystem::path& file, std::string_view head) {
  if (head.substr(0, 4) == "RIFX") return "a big-endian (RIFX) wave cannot be played as music";
  if (head.substr(0, 4) == "RF64" || head.substr(0, 4) == "BW64") return "an RF64 wave cannot be played as music";
  std::ifstream in(file, std::ios::binary);
  WaveReader reader(in);
  try {
    reader.Open();
    const std::vector<uint8_t>& record = reader.Format();
    if (!PlayersTakeAsStored(record, false)) {
      const SampleLayout layout = DescribeWaveFormat(record, false);
      const int bits = record[14] | record[15] << 8;
      if (layout.encoding == SampleEncoding::Pcm && bits % 8 != 0)
        return std::to_string(bits) + "-bit PCM music is not supported";
    }
    if (reader.Size() == 0xFFFFFFFF) return "the wave's data size was never filled in: it cannot be played as music";
  } catch (const std::exception& e) {
    return e.what();
  }
  return SoundFileProblem(file);
}

}  // namespace

std::string MusicFileProblem(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "the file cannot be read";
  std::string head(64, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.empty()) return "the file is empty";
  const bool wave = head.size() >= 12 && head.substr(8, 4) == "WAVE" &&
                    (head.substr(0, 4) == "RIFF" || head.substr(0, 4) == "RIFX" || head.substr(0, 4) == "RF64" ||
                     head.substr(0, 4) == "BW64");
  if (wave) return MusicWaveProblem(file, head);
  const std::string kind = ForeignFileKind(reinterpret_cast<const uint8_t*>(head.data()), head.size());
  if (kind.find("picture") != std::string::npos) return "this is " + kind + ", not music";
  // Other kinds go to the system's media player as they are: only a file
  // named as a wave is known to need the wave reader.
  if (kind.empty() && SameText(FileExtension(PathToAnsi(file.filename())), ".wav")) return SoundFileProblem(file);
  return {};
}

PictureCheck CheckPictureFile(const ObjectKind& kind, const std::filesystem::path& file) {
  if (!kind.checkPicture) return {};
  try {
    const PictureUse use = kind.checkPicture(ReadWholeFile(file));
    return {{}, use.damage, use.leftOut};
  } catch (const std::exception& e) {
    return {e.what(), {}, {}};
  }
}

}  // namespace lumevra
