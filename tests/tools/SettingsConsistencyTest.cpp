// The settings table against the readers: every key the runtime reads while
// it extracts a package, loads the project and loads each kind of object is
// one the table describes; and every key the table describes for a scene
// file comes back from scene file -> built package -> project as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <variant>

#include "authoring/Scene.h"
#include "base/AnsiText.h"
#include "base/Ini.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectList.h"
#include "package/PackageExtractor.h"
#include "package/Project.h"
#include "package/RecordFields.h"
#include "package/SettingsTable.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

// Example scene folder; its media are copied into each fixture's folder.
const fs::path kExample = fs::path(LUMEVRA_SOURCE_DIR) / "examples" / "lake";

// Records the INI keys read while it exists. Construction installs it as the observer and keeps
// the one it replaced, and destruction restores that one. Recorders therefore nest, and each block
// below sees only its own reads.
class ReadRecorder : public IniReadObserver {
public:
  ReadRecorder() : previous_(ObserveIniReads(this)) {}
  ~ReadRecorder() override { ObserveIniReads(previous_); }
  void KeyRead(std::string_view section, std::string_view key) override {
    // The set keeps each (section, key) pair once, however often it is read.
    reads.emplace(std::string(section), std::string(key));
  }
  std::set<std::pair<std::string, std::string>> reads;

private:
  IniReadObserver* previous_;
};

// A value of the setting that is not its default, inside its limits and
// its range: what a round trip must bring back.
std::string OtherValue(const SettingDescription& s) {
  // Integers fall out of the switch into the range code below; every other type returns directly.
  switch (s.type) {
    case SettingType::Boolean: return s.DefaultBool() ? "0" : "1";
    case SettingType::Choice:
      // Takes the first choice whose value differs from the default; if there is none the result
      // is empty, which callers take as 'write no line'.
      for (const SettingChoice& c : s.choices)
        if (std::to_string(c.value) != s.defaultValue) return std::to_string(c.value);
      return {};
    case SettingType::Color: return "0x123456";
    case SettingType::Edges: return "LR";
    case SettingType::Text: return "some " + std::string(s.key);
    case SettingType::File: return {};  // files: checked by what they bring, below
    case SettingType::Integer: break;
  }
  // The useful range is preferred over the hard limits, and min + 1 stays inside. For example,
  // range 0..100 with default 6 gives 1. Range 5..9 with default 6 also gives 6 at first, which is
  // bumped to 7. With neither, the result is 7, or 8 if the default is 7.
  const std::optional<SettingRange>& r = s.range ? s.range : s.limits;
  int32_t v = r ? r->min + 1 : 7;
  if (std::to_string(v) == s.defaultValue) ++v;
  return std::to_string(v);
}

// The group whose keys a section of the runtime's INI texts holds.
std::string GroupOfRead(const std::string& section, const std::string& objectKind) {
  // Section names compare regardless of case. Any section longer than Obj that starts with Obj
  // maps to the given object group, which is empty for header and project reads. Other sections
  // give an empty group.
  if (SameText(section, "Header")) return "Header";
  if (SameText(section, "BuildScr") || SameText(section, "BuildExe")) return "Build";
  if (section.size() > 3 && SameText(section.substr(0, 3), "Obj")) return objectKind;
  return {};
}

// Keys the header numbers ("Res0", "Res1", ...) are described once.
std::string DescribedKey(const std::string& group, const std::string& key) {
  // Res followed only by digits, as in Res12, counts as Res; a bare Res is too short and stays as
  // it is.
  if (group == "Header" && key.size() > 3 && SameText(key.substr(0, 3), "Res") &&
      key.find_first_not_of("0123456789", 3) == std::string::npos)
    return "Res";
  return key;
}

void ExpectDescribed(const std::set<std::pair<std::string, std::string>>& reads, const std::string& objectKind) {
  for (const auto& [section, key] : reads) {
    const std::string group = GroupOfRead(section, objectKind);
    const std::string k = DescribedKey(group, key);
    // The shared Object group is consulted only while objects are read.
    const bool described = FindSetting(group, k) || (!objectKind.empty() && FindSetting("Object", k));
    EXPECT_TRUE(described) << "the runtime reads [" << section << "] " << key
                           << ", which the settings table does not describe";
  }
}

class SettingsConsistency : public ::testing::Test {
protected:
  SettingsConsistency() {
    // The media the scene texts name, copied beside them.
    for (const char* f : {"lake.jpg", "lake-mask.png", "moon.png", "chime.wav"}) fs::copy_file(kExample / f, tmp_ / f);
    test::GifFrameSpec frame;
    frame.width = frame.height = 2;
    frame.indices = {0, 1, 1, 0};
    fs::create_directories(tmp_ / "out");
    // A 2 x 2 two-colour GIF with one frame, for the GIF object.
    test::WriteFile(tmp_ / "flag.gif", test::MakeGif(2, 2, {0xFF000000u, 0xFFFFFFFFu}, {frame}));
  }

  test::TempFolder tmp_;
};

// Holds references into a loaded project's Build settings so both targets go through one loop; the
// project must outlive the view.
struct BuildTargetView {
  const char* name;
  const std::string& fileName;
  const std::string& musicFile;
  bool music;
  bool sound;
};

TEST_F(SettingsConsistency, EveryKeyTheRuntimeReadsIsDescribed) {
  test::WriteFile(tmp_ / "scene.ini",
                  "[Scene]\nBackground=lake.jpg\nMusic=chime.wav\n[BuildScr]\nFilename=a.scr\n"
                  "[Obj0]\nObjType=IMG\nFilename=moon.png\n");
  const BuiltScene scene = LoadScene(tmp_ / "scene.ini");
  WriteScreensaver(scene, tmp_ / "Saver.scr", fs::path(LUMEVRA_STANDALONESCR));
  ResourceSet resources;
  {
    // Only the reads made during extraction are recorded; the recorder ends with this block,
    // before the project load.
    ReadRecorder header;
    resources = ExtractResourcesInto(tmp_ / "Saver.scr", tmp_ / "out");
    ExpectDescribed(header.reads, "");
    // An empty set would pass the check without testing anything, so some reads are required.
    EXPECT_FALSE(header.reads.empty());
  }
  {
    ReadRecorder project;
    Project loaded;  // no object list: the objects are read below, kind by kind
    ASSERT_TRUE(loaded.LoadProject(resources.ProjectFile)) << loaded.LoadError;
    ExpectDescribed(project.reads, "");
    // The BuildScr section written in the scene is read back when the project loads.
    EXPECT_TRUE(project.reads.count({"BuildScr", "Filename"}));
  }
  for (const ObjectKind& kind : ObjectKinds()) {
    ReadRecorder objects;
    ObjectList list;
    // A section holding only its kind, with CRLF line ends, makes the reader fall back to its
    // defaults while still reading each key.
    list.LoadObjects("[Obj0]\r\nObjType=" + std::string(kind.storedType) + "\r\n");
    ASSERT_EQ(list.Count(), 1u) << kind.storedType;
    ExpectDescribed(objects.reads, std::string(kind.settingsGroup));
    // More than 20 reads per kind shows that the reader looked up its whole key set, not just
    // ObjType.
    EXPECT_GT(objects.reads.size(), 20u) << kind.storedType;
  }
}

// An object whose section gives only its kind holds the table's defaults.
TEST(SettingsDefaults, AreTheObjectReadersDefaults) {
  for (const ObjectKind& kind : ObjectKinds()) {
    ObjectList list;
    list.LoadObjects("[Obj0]\r\nObjType=" + std::string(kind.storedType) + "\r\n");
    ASSERT_EQ(list.Count(), 1u);
    // DescribeKeys gives each key with its value as an integer, a flag or a text; each must equal
    // the table's default in the same form.
    for (const auto& [key, value] : list.Items(0).DescribeKeys()) {
      const SettingDescription* s = FindSetting("Object", key);
      if (!s) s = FindSetting(kind.settingsGroup, key);
      ASSERT_NE(s, nullptr) << kind.storedType << " " << key;
      // Keys without a default, or not read by the runtime, have nothing to compare.
      if (s->defaultValue.empty() || s->readBy == "not read by the runtime") continue;
      if (const auto* number = std::get_if<int64_t>(&value)) {
        EXPECT_EQ(*number, int64_t{s->DefaultInteger()}) << kind.storedType << " " << key;
      } else if (const auto* flag = std::get_if<bool>(&value)) {
        EXPECT_EQ(*flag, s->DefaultBool()) << kind.storedType << " " << key;
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        EXPECT_EQ(*text, s->defaultValue) << kind.storedType << " " << key;
      }
    }
  }
}

// Every described key of a scene file, each at a value other than its
// default, through the build and back from the loaded project.
TEST_F(SettingsConsistency, EveryDescribedKeyRoundTrips) {
  std::string text = "[Scene]\nBackground=lake.jpg\nMask=lake-mask.png\nThumbnail=moon.png\nMusic=chime.wav\n";
  // Appends a section header, an optional first line, and each key of the group at its other
  // value, skipping keys for which OtherValue is empty.
  const auto section = [&](const std::string& name, std::string_view group, const std::string& first = "") {
    text += "[" + name + "]\n" + first;
    for (const SettingDescription* s : SettingsOf(group)) {
      const std::string value = OtherValue(*s);
      if (!value.empty()) text += std::string(s->key) + "=" + value + "\n";
    }
  };
  // Scene keys go straight under the [Scene] section already opened; its file keys are the four
  // given at the start.
  for (const SettingDescription* s : SettingsOf("Scene"))
    if (s->type != SettingType::File) text += std::string(s->key) + "=" + OtherValue(*s) + "\n";
  section("Wave0", "Wave");
  section("Weather", "Weather");
  // File-type keys get no value from OtherValue, so the slot's sound file is given here.
  section("Sound0", "Sound", "File=chime.wav\n");
  section("BuildScr", "Build");
  section("BuildExe", "Build");
  // The n-th object kind gets the n-th file line; kinds past the third get none.
  const std::string files[] = {"Filename=flag.gif\n", "Filename=moon.png\n", ""};
  size_t n = 0;
  for (const ObjectKind& kind : ObjectKinds()) {
    text += "[Obj" + std::to_string(n) + "]\nObjType=" + std::string(kind.storedType) + "\n";
    text += n < std::size(files) ? files[n] : "";
    for (std::string_view group : {std::string_view("Object"), kind.settingsGroup})
      for (const SettingDescription* s : SettingsOf(group)) {
        const std::string value = OtherValue(*s);
        // ObjType is already written for the section and is not repeated.
        if (!value.empty() && s->key != "ObjType") text += std::string(s->key) + "=" + value + "\n";
      }
    ++n;
  }
  test::WriteFile(tmp_ / "scene.ini", text);
  const BuiltScene scene = LoadScene(tmp_ / "scene.ini");
  WriteScreensaver(scene, tmp_ / "Saver.scr", fs::path(LUMEVRA_STANDALONESCR));
  const ResourceSet resources = ExtractResourcesInto(tmp_ / "Saver.scr", tmp_ / "out");
  // This project gets an object factory so its objects are loaded, unlike the bare project in the
  // previous test.
  Project project(MakeAnimObjectsFactory({}));
  ASSERT_TRUE(project.LoadProject(resources.ProjectFile)) << project.LoadError;
  const auto wanted = [](std::string_view group, std::string_view key) {
    // Returns the integer the scene file was given for the key; value() throws if that text is not
    // an integer.
    return ParseInteger(OtherValue(Setting(group, key))).value();
  };

  EXPECT_EQ(project.Title, "some Title");
  EXPECT_EQ(project.Description, "some Description");
  // The width comes from lake.jpg, which is 640 pixels wide.
  EXPECT_EQ(project.Width, 640);
  EXPECT_EQ(project.Thumbnail.Width(), 48);  // the thumbnail given, not one made
  EXPECT_EQ(resources.MusicVolume, wanted("Scene", "MusicVolume"));
  EXPECT_EQ(resources.SoundVolume, wanted("Scene", "SoundVolume"));
  // The package stores the music as music.wav, whatever its source name.
  EXPECT_EQ(resources.MusicFile.filename(), "music.wav");
  // Each field accessor reads one key's value from the loaded layer, weather or slot, and compares
  // it with the value written for that key.
  for (const auto& f : WaveFields()) EXPECT_EQ(f.get(project.WaveLayers[0]), wanted("Wave", f.key)) << f.key;
  for (const auto& f : WeatherFields()) EXPECT_EQ(f.get(project.Weather), wanted("Weather", f.key)) << f.key;
  EXPECT_EQ(project.SoundSlots[0].SoundFile, "chime.wav");
  for (const auto& f : SoundFields()) EXPECT_EQ(f.get(project.SoundSlots[0]), wanted("Sound", f.key)) << f.key;
  for (const BuildTargetView& t : {BuildTargetView{"Scr", project.Build.ScrFileName, project.Build.ScrMusicFile,
                                                   project.Build.ScrMusic, project.Build.ScrSound},
                                   BuildTargetView{"Exe", project.Build.ExeFileName, project.Build.ExeMusicFile,
                                                   project.Build.ExeMusic, project.Build.ExeSound}}) {
    EXPECT_EQ(t.fileName, "some Filename") << t.name;
    EXPECT_EQ(t.musicFile, "some MusicFile") << t.name;
    // A flag compares as 0 or 1 against the integer that was written.
    EXPECT_EQ(int32_t{t.music}, wanted("Build", "Music")) << t.name;
    EXPECT_EQ(int32_t{t.sound}, wanted("Build", "Sound")) << t.name;
  }

  const auto& objects = static_cast<const ObjectList&>(*project.Objects);
  // There is one object per kind, in the order ObjectKinds lists them, which is also the order
  // they were written.
  ASSERT_EQ(objects.Count(), ObjectKinds().size());
  for (size_t i = 0; i < objects.Count(); ++i) {
    const AnimObject& o = objects.Items(i);
    EXPECT_EQ(o.ObjType(), ObjectKinds()[i].storedType);
    for (const auto& [key, value] : o.DescribeKeys()) {
      const SettingDescription* s = FindSetting("Object", key);
      if (!s) s = FindSetting(ObjectKinds()[i].settingsGroup, key);
      ASSERT_NE(s, nullptr) << o.ObjType() << " describes " << key << ", which the settings table does not";
      // Unread keys and file keys are not expected to round trip through the object.
      if (s->readBy == "not read by the runtime" || s->type == SettingType::File) continue;
      const std::string expected = OtherValue(*s);
      if (const auto* number = std::get_if<int64_t>(&value)) {
        EXPECT_EQ(*number, int64_t{ParseInteger(expected).value()}) << o.ObjType() << " " << key;
      } else if (const auto* flag = std::get_if<bool>(&value)) {
        EXPECT_EQ(int32_t{*flag}, ParseInteger(expected).value()) << o.ObjType() << " " << key;
      } else if (const auto* str = std::get_if<std::string>(&value)) {
        // A text comes back as its lines, each ended by a line break.
        EXPECT_EQ(*str, s->key == "Text" ? expected + "\r\n" : expected) << o.ObjType() << " " << key;
      }
    }
    // Keys the runtime never reads still reach the project for the authoring tool.
    for (const SettingDescription* s : SettingsOf("Object")) {
      // Keys the runtime does not read are checked in the raw objects text instead, with Left and
      // Top left out of this check.
      if (s->readBy == "not read by the runtime" && s->key != "Left" && s->key != "Top") {
        EXPECT_NE(project.ObjectsText.find(std::string(s->key) + "=" + OtherValue(*s)), std::string::npos)
            << s->key;
      }
    }
  }
}

}  // namespace
}  // namespace lumevra
