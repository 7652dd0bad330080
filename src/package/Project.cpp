/*
 * Project holds one loaded scene. That means its background, mask and thumbnail pictures, the wave
 * layers, the weather, the sound slots, the build settings and an optional objects collection made
 * by a stored factory. LoadProject first clears the pictures and layers with Release then
 * Allocate. It then has a ProjectFileReader parse the file and copies each part out. Next it turns
 * zero weather values into their defaults and folds a single legacy sound into the first free
 * slot. Last, it passes the object text to the objects collection and parses the build info. Any
 * std::exception ends the load, its message goes to LoadError, and LoadProject returns false.
 */
#include "package/Project.h"

#include "base/Ini.h"
#include "package/ProjectFile.h"
#include "package/SettingsTable.h"

namespace lumevra {

// The factory is kept so that every Allocate can make a fresh objects collection; an empty factory
// leaves Objects null.
Project::Project(ProjectObjectsFactory objects) : objectsFactory_(std::move(objects)) {
  Allocate();
}

Project::~Project() { Release(); }

// Sound slots, title, description and build settings are not reset here; Ready stays false until
// LoadProject reaches its end.
void Project::Allocate() {
  Ready = false;
  Thumbnail.SetSize(0, 0);
  Background.SetSize(0, 0);
  Mask.SetSize(0, 0);
  WaveLayers.fill(WaveParams{});
  Weather = WeatherParams{};
  Objects = objectsFactory_ ? objectsFactory_() : nullptr;
}

// Objects is dropped first, before the pictures and records it may have been built alongside are
// emptied.
void Project::Release() {
  Objects.reset();
  Weather = WeatherParams{};
  Background.SetSize(0, 0);
  Thumbnail.SetSize(0, 0);
  Mask.SetSize(0, 0);
  WaveLayers.fill(WaveParams{});
}

// Slots are filled from 0 without gaps, so the first empty file name is the count: names in slots
// 0 and 1 only give 2, all slots named give kSoundSlots.
int32_t Project::SoundCount() const {
  for (int32_t i = 0; i < kSoundSlots; ++i)
    if (SoundSlots[i].SoundFile.empty()) return i;
  return kSoundSlots;
}

bool Project::LoadProject(const std::filesystem::path& file) {
  LoadError.clear();
  try {
    ProjectFileReader loader;
    // Clearing before reading means a file that fails to parse leaves empty pictures and layers,
    // not the previous project's.
    Release();
    Allocate();
    ObjectsText.clear();
    loader.ReadProjectFile(file);
    // FileRead marks that the raw file parsed; it stays set even if a later step throws.
    FileRead = true;
    loader.GetBackground(Background);
    // The mask is fitted to the background's size, so the background must be taken out of the
    // reader first.
    loader.GetMask(Mask, {Background.Width(), Background.Height()});
    loader.GetThumbnail(Thumbnail);
    loader.GetWaveParams(WaveLayers);
    loader.GetWeather(Weather);
    loader.GetSoundSlots(SoundSlots);
    FileName = file;
    Title = loader.Title;
    Description = loader.Description;
    LegacySound = loader.LegacySound;
    Width = Background.Width();
    Height = Background.Height();

    // A zero in these fields stands for the default: snow opacity 9, rain opacity 6, largest
    // snowflake 4, as the settings table describes.
    const WeatherKind kind = Weather.KindOf();
    if (Weather.Opacity == 0 && kind == WeatherKind::Snow) Weather.Opacity = 9;
    if (Weather.Opacity == 0 && kind == WeatherKind::Rain) Weather.Opacity = 6;
    if (Weather.SizeOrSlant == 0 && kind == WeatherKind::Snow) Weather.SizeOrSlant = 4;

    // Older files name one sound outside the slots: it joins them, looping.
    if (!LegacySound.empty() && !SameText(LegacySound, "<NO SOUND>")) {
      const int32_t i = SoundCount();
      if (i < 8) {  // all eight slots in use: there is no room for it
        SoundSlots[i].SetSoundFile(LegacySound);
        SoundSlots[i].PlayMode = 0;
      }
    }
    // The legacy name is cleared once merged, so the sound lives only in its slot.
    LegacySound.clear();

    Ready = true;
    // BaseSpeeds remembers each layer's Speed as loaded, one entry per index.
    for (size_t i = 0; i < BaseSpeeds.size(); ++i) BaseSpeeds[i] = WaveLayers[i].Speed;
    ObjectsText = loader.ObjectsText;
    // ObjectsText keeps the text whether or not a collection exists; only a collection made by the
    // factory parses it.
    if (Objects) Objects->LoadObjects(loader.ObjectsText);
    ReadBuildInfo(loader.BuildInfoText);
    return true;
  } catch (const std::exception& e) {
    LoadError = e.what();
    return false;
  }
}

// Each comma-separated item becomes one line of the text handed to Ini. The key names come from
// the table's Build group, so a key missing there throws std::logic_error, which LoadProject's
// handler turns into a failed load.
void Project::ReadBuildInfo(const std::string& text) {
  std::string lines;
  for (const std::string& item : SplitCommaText(text)) {
    lines += item;
    lines += '\n';
  }
  const Ini ini(lines);
  const auto name = [&](const char* section, std::string_view key) {
    return ini.ReadString(section, Setting("Build", key).key);
  };
  // A missing flag falls back to the table default: Music 0, Sound 1.
  const auto flag = [&](const char* section, std::string_view key) {
    const SettingDescription& s = Setting("Build", key);
    return ini.ReadBool(section, s.key, s.DefaultBool());
  };
  Build.ScrFileName = name("BuildScr", "Filename");
  Build.ScrMusicFile = name("BuildScr", "MusicFile");
  Build.ScrMusic = flag("BuildScr", "Music");
  Build.ScrSound = flag("BuildScr", "Sound");
  Build.ExeFileName = name("BuildExe", "Filename");
  Build.ExeMusicFile = name("BuildExe", "MusicFile");
  Build.ExeMusic = flag("BuildExe", "Music");
  Build.ExeSound = flag("BuildExe", "Sound");
}

}  // namespace lumevra
