/*
 * Builds a screensaver from a scene file. LoadScene runs the line and name checks first. It then
 * fills ProjectData part by part: the upright background and thumbnail JPEGs, mask runs, waves,
 * weather, music, sound slots, objects and build targets. Every file to pack is appended to
 * scene.media as it is read, and the header INI lists the resource names in that same order, after
 * two fixed names for the header and the project. WriteScreensaver adds the header, the project
 * bytes and the media files in that order, so each ResN entry names the package entry at the same
 * position.
 */
#include "authoring/Scene.h"

#include <algorithm>

#include "authoring/MediaChecks.h"
#include "authoring/PackageWriter.h"
#include "authoring/SceneChecks.h"
#include "authoring/UprightPicture.h"
#include "base/AnsiText.h"
#include "base/Ini.h"
#include "graphics/Bitmap32.h"
#include "graphics/JpegWriter.h"
#include "graphics/PictureLoader.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectList.h"
#include "objects/ObjectText.h"
#include "package/PackageExtractor.h"
#include "package/ProjectFile.h"
#include "package/RecordFields.h"
#include "package/SettingsTable.h"

namespace lumevra {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kThumbWidth = 80;
constexpr int32_t kThumbHeight = 60;

// Stretches the whole background into 80 x 60 with the draft filter, whatever its aspect ratio,
// and copies those 4800 pixels out.
DecodedPicture MakeThumbnail(const DecodedPicture& background) {
  Bitmap32 source, thumb;
  source.Assign(background);
  source.Filter = StretchFilter::sfDraft;
  thumb.SetSize(kThumbWidth, kThumbHeight);
  thumb.DrawStretched(Rect{0, 0, kThumbWidth, kThumbHeight},
                      Rect{0, 0, background.width, background.height}, source);
  DecodedPicture out;
  out.width = kThumbWidth;
  out.height = kThumbHeight;
  out.pixels.assign(thumb.Bits(), thumb.Bits() + kThumbWidth * kThumbHeight);
  return out;
}

void ReadWaves(SceneReader& r, ProjectData& d) {
  for (int i = 0; i < kWaveLayers; ++i) {
    const std::string s = "Wave" + std::to_string(i);
    WaveParams& w = d.Waves[static_cast<size_t>(i)];
    // Each field of the wave record takes its value from section WaveN, under the key that the
    // settings table describes for the Wave group.
    for (const RecordField<WaveParams>& f : WaveFields()) f.set(w, r.Value(s, Setting("Wave", f.key)));
  }
}

void ReadWeather(SceneReader& r, ProjectData& d) {
  for (const RecordField<WeatherParams>& f : WeatherFields())
    f.set(d.Weather, r.Value("Weather", Setting("Weather", f.key)));
}

BuildTarget ReadBuildTarget(SceneReader& r, const std::string& section) {
  BuildTarget t;
  t.fileName = r.String(section, "Filename");
  t.musicFile = r.String(section, "MusicFile");
  t.music = r.Value(section, Setting("Build", "Music")) != 0;
  t.sound = r.Value(section, Setting("Build", "Sound")) != 0;
  return t;
}

std::string BareName(const fs::path& p) { return PathToAnsi(p.filename()); }

// count is the next slot number expected, so a present section with another number means an
// earlier slot is missing. With Sound0 and Sound2, Sound2 arrives while count is still 1.
void ReadSounds(SceneReader& r, ProjectData& d, BuiltScene& scene) {
  int32_t count = 0;
  for (int i = 0; i < kSoundSlots; ++i) {
    const std::string s = "Sound" + std::to_string(i);
    if (!r.HasSection(s)) continue;
    if (i != count) r.Fail(s, "", "sound slots must be numbered from Sound0 without gaps");
    const fs::path file = r.File(s, "File");
    SoundSlot& slot = d.Sounds[i];
    slot.SoundFile = BareName(file);
    if (slot.SoundFile.size() > SoundSlot::kMaxFileName) r.Fail(s, "File", "the file name is longer than 255 bytes");
    slot.PlayMode = r.Value(s, Setting("Sound", "PlayMode"));
    slot.PauseMin = r.Value(s, Setting("Sound", "PauseMin"));
    // A missing PauseMax is PauseMin: a fixed pause.
    slot.PauseMax = r.Value(s, Setting("Sound", "PauseMax"), slot.PauseMin);
    if (slot.PauseMax < slot.PauseMin)
      r.Fail(s, "PauseMax", std::to_string(slot.PauseMax) + " is outside " + std::to_string(slot.PauseMin) + "..");
    // A sound the saver cannot play would stay silent: refused here.
    if (const std::string problem = SoundFileProblem(file); !problem.empty())
      r.Fail("", "", "Sound " + std::to_string(i) + " (" + r.String(s, "File") + "): " + problem);
    // Packed as "sound" plus the slot number plus the file's extension, for example sound1.wav for
    // a wave in Sound1.
    scene.media.push_back({file, "sound" + std::to_string(i) + FileExtension(slot.SoundFile)});
    ++count;
  }
}

// The description of an object key: a common key or one of the kind's.
const SettingDescription& ObjectKey(const ObjectKind& kind, const std::string& key) {
  // A key of the common Object group wins over a key of the same name in the kind's group.
  if (const SettingDescription* s = FindSetting("Object", key)) return *s;
  return Setting(kind.settingsGroup, key);
}

// The setting types whose values are stored as integers.
bool IsNumber(SettingType type) {
  return type == SettingType::Integer || type == SettingType::Boolean || type == SettingType::Choice ||
         type == SettingType::Color;
}

// "\n" in a scene file's text is a line break.
std::string SceneText(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    // Only a backslash followed by n becomes CR LF, so "a\nb" becomes a, CR, LF, b. Any other
    // backslash, including a final one, is kept as it is.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      text += "\r\n";
      ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

// The objects text: sections renumbered Obj0.. in scene order, "Text"
// encoded, files reduced to the bare name of the packed file.
void ReadObjects(SceneReader& r, ProjectData& d, BuiltScene& scene) {
  // The Object group of the settings table decides which sections count as object sections.
  const SettingGroup& objects = *std::find_if(SettingGroups().begin(), SettingGroups().end(),
                                              [](const SettingGroup& g) { return g.name == "Object"; });
  Ini out;
  int32_t index = 0;
  // Sections are taken in file order and renumbered: [Obj3] followed by [Obj7] are written as Obj0
  // and Obj1, and their files are packed as obj0 and obj1.
  for (const std::string& section : r.ini().SectionNames()) {
    if (!objects.HoldsSection(section)) continue;
    const std::string type = r.String(section, "ObjType");
    const ObjectKind* kind = FindObjectKind(type);
    if (!kind) {
      std::string hint;
      // The hint only appears when a kind's stored type matches the given type except for letter
      // case.
      for (const ObjectKind& k : ObjectKinds())
        if (SameText(k.storedType, type)) hint = " (letter case counts: '" + std::string(k.storedType) + "')";
      r.Fail(section, "ObjType", "must be " + ObjectKindNames() + ", not '" + type + "'" + hint);
    }
    if (index > kLastObjectSection) r.Fail(section, "", "a project holds at most 101 objects");
    const std::string target = ObjectSection(index);
    for (const std::string& key : r.ini().SectionKeys(section)) {
      const SettingDescription& setting = ObjectKey(*kind, key);
      std::string value = r.String(section, key);
      if (IsNumber(setting.type)) {
        const int32_t number = r.Value(section, setting);
        // Number keys are resolved through the setting. When the text is not an integer, such as a
        // choice given by its name, the resolved number replaces it.
        if (!ParseInteger(value)) value = std::to_string(number);  // a choice given by its name
      } else if (setting.type == SettingType::Text && setting.group == kind->settingsGroup && SameText(key, "Text")) {
        value = EncodeObjectText(SceneText(value));
      } else if (setting.type == SettingType::File) {
        const fs::path file = r.File(section, key);
        // The saver shows nothing for a picture it cannot decode as an object
        // (the rest of the scene runs on), shows what decoded of a damaged
        // one, and leaves out what it cannot use of a GIF damaged further
        // on: say so now.
        const PictureCheck check = CheckPictureFile(*kind, file);
        // These findings only add warnings; the file is still packed.
        if (!check.problem.empty())
          r.Warn(section, key, file.string() + ": the saver cannot show it: " + check.problem);
        if (!check.damage.empty()) r.Warn(section, key, DamageWarning(file, check.damage));
        if (!check.leftOut.empty()) r.Warn(section, key, file.string() + ": the saver " + check.leftOut);
        value = BareName(file);
        scene.media.push_back({file, "obj" + std::to_string(index) + FileExtension(value)});
      }
      out.WriteString(target, key, value);
    }
    // A File setting of the kind that no key supplied means a picture object without a picture.
    for (const SettingDescription* s : SettingsOf(kind->settingsGroup))
      if (s->type == SettingType::File && !r.Has(section, std::string(s->key)))
        r.Fail(section, std::string(s->key), "a picture object needs a file");
    ++index;
  }
  // With no object section, the objects text stays empty instead of holding the text of an empty
  // INI.
  d.ObjectsText = index ? out.GetText() : std::string();
}

}  // namespace

BuiltScene LoadScene(const fs::path& sceneFile) {
  SceneReader r(sceneFile);
  CheckSceneLines(r);
  CheckSceneNames(r);
  BuiltScene scene;
  ProjectData& d = scene.project;
  d.Title = r.String("Scene", "Title");
  d.Description = r.String("Scene", "Description");

  // Pictures are taken as a viewer shows them: turned as their EXIF orientation says.
  const UprightPicture upright = ReadUprightPicture(r, "Scene", "Background");
  // The upright picture's size is the one that the mask check and the mask codes use below.
  const DecodedPicture& background = upright.picture;
  d.BackgroundJpeg = ProjectJpeg(upright, r, "Scene", "Background");
  if (r.Has("Scene", "Thumbnail")) {
    d.ThumbnailJpeg = ProjectJpeg(ReadUprightPicture(r, "Scene", "Thumbnail"), r, "Scene", "Thumbnail");
  } else {
    // With no Thumbnail key, a thumbnail is made from the upright background and encoded at
    // quality 90.
    d.ThumbnailJpeg = EncodeJpeg(MakeThumbnail(background), 90);
  }

  // One code per background pixel, all 0 (no layer) when there is no mask.
  std::vector<uint8_t> codes(static_cast<size_t>(background.width) * background.height, 0);
  if (r.Has("Scene", "Mask")) {
    const DecodedPicture mask = ReadUprightPicture(r, "Scene", "Mask").picture;
    // The size is checked before the loop reads mask.pixels up to the background's pixel count.
    CheckMaskSize(r, mask, upright);
    // Only the six layer colours count; every other colour is no layer.
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(MaskCode(mask.pixels[i] & 0x00FFFFFF));
    CheckMaskLayers(r, &mask);
  } else {
    // Without a mask the layer check still runs, so any described wave section is reported as
    // moving nothing.
    CheckMaskLayers(r, nullptr);
  }
  d.MaskCodes = EncodeMask(background.width, background.height, codes);

  ReadWaves(r, d);
  ReadWeather(r, d);

  // Resource names 0 and 1 belong to the header and the project, the first two entries that
  // WriteScreensaver adds.
  std::vector<std::string> names = {"KAHeader.dat", "KATemp.kap"};
  std::string musicFile;
  if (r.Has("Scene", "Music")) {
    const fs::path music = r.File("Scene", "Music");
    if (const std::string problem = MusicFileProblem(music); !problem.empty())
      r.Fail("", "", "Music (" + r.String("Scene", "Music") + "): " + problem);
    // Only the name: the author's folders are no business of the package.
    musicFile = BareName(music);
    scene.media.push_back({music, "music" + FileExtension(BareName(music))});
  }
  ReadSounds(r, d, scene);
  ReadObjects(r, d, scene);

  d.BuildInfoText = BuildInfoText(ReadBuildTarget(r, "BuildScr"), ReadBuildTarget(r, "BuildExe"));

  Ini header;
  for (const auto& m : scene.media) names.push_back(m.name);
  // ResCount covers the two fixed names plus every media entry: music, two sounds and one picture
  // object give 6.
  header.WriteInteger("Header", "ResCount", static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) header.WriteString("Header", "Res" + std::to_string(i), names[i]);
  // Music is on exactly when the scene names a music file.
  header.WriteBool("Header", "Music", !musicFile.empty());
  header.WriteString("Header", "MusicFile", musicFile);
  header.WriteInteger("Header", "MusicVolume", r.Value("Scene", Setting("Scene", "MusicVolume")));
  header.WriteInteger("Header", "SoundVolume", r.Value("Scene", Setting("Scene", "SoundVolume")));
  // Sound slots are numbered from 0 without gaps, so a file in slot 0 means at least one sound is
  // present.
  header.WriteBool("Header", "Sound", !d.Sounds[0].SoundFile.empty());
  scene.headerText = header.GetText();
  scene.warnings = r.Warnings();
  return scene;
}

void WriteScreensaver(const BuiltScene& scene, const fs::path& out, const fs::path& runtime) {
  PackageWriter w;
  w.AddBytes(scene.headerText);
  w.AddBytes(ProjectBytes(scene.project));
  // Media are added in the order of scene.media, which is the order the header's names follow.
  for (const auto& m : scene.media) w.AddFile(m.file);
  w.WriteFile(out, runtime);
}

}  // namespace lumevra
