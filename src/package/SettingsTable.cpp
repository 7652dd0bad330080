/*
 * Holds the table of setting groups and the table of every setting, both constant arrays, and
 * answers lookups on them. A group tells which scene-file section names belong to it. A
 * description carries a key, type, default text, unit, meaning, reader label, limits, range and
 * choices. Lookups scan the table in order; group names must match exactly, while keys match in
 * any letter case. Setting throws std::logic_error for a key the table lacks, so it suits only
 * keys the code itself names.
 */
#include "package/SettingsTable.h"

#include <stdexcept>

#include "base/Ini.h"

namespace lumevra {

namespace {

using T = SettingType;
// This marks an entry with no limits or no range; RangeText then falls back to the other one, or
// prints nothing.
constexpr std::optional<SettingRange> kNone = std::nullopt;
// Builds a min/max pair; RangeText prints it as "min..max".
constexpr SettingRange Between(int32_t min, int32_t max) { return SettingRange{min, max}; }
constexpr int32_t kMax = INT32_MAX;

// Each choice pairs the stored integer with its shown name; RangeText lists them in array order
// and ChoiceName looks them up by value, not by position.
constexpr SettingChoice kDirections[] = {
    {0, "straight backward"},        {1, "straight forward"},        {2, "slant from right, forward"},
    {3, "slant from left, forward"}, {4, "slant from left, backward"}, {5, "slant from right, backward"}};
// These values are what Project::LoadProject compares through WeatherKind when it fills in zero
// opacity and flake size.
constexpr SettingChoice kWeatherKinds[] = {{0, "none"}, {1, "snow"}, {2, "rain"}};
// These values are the slot's PlayMode; LoadProject gives a merged legacy sound 0, loop.
constexpr SettingChoice kPlayModes[] = {{0, "loop"}, {1, "random pause"}, {2, "fixed pause"}};
// Both 0 and 8 are named "none", so ChoiceName returns "none" for either, and RangeText lists
// both.
constexpr SettingChoice kMotions[] = {{0, "none"},          {1, "wander"},          {2, "bounce"},
                                      {3, "bounce horizontally"}, {4, "bounce vertically"},
                                      {5, "wrap horizontally"},   {6, "wrap vertically"},
                                      {7, "ellipse"},             {8, "none"},   {9, "jitter"}};
// Value 0 picks a random direction; the meaning text adds that values outside the list do too.
constexpr SettingChoice kStartDirections[] = {{0, "random"}, {1, "left"},    {2, "right"},
                                              {3, "up"},     {4, "down"},    {5, "up-left"},
                                              {6, "up-right"}, {7, "down-left"}, {8, "down-right"}};
// Value 0 means the PosLeft or PosTop key is used as the start place.
constexpr SettingChoice kStartPlaces[] = {{0, "key value"}, {1, "near edge"},     {2, "far edge"},
                                          {3, "middle"},    {4, "random inside"}, {5, "random outside"}};
constexpr SettingChoice kFacings[] = {{0, "left"}, {1, "right"}};
// The name of value 1 refers to the DisplayDurationSec key, which holds the length in seconds.
constexpr SettingChoice kDurations[] = {{0, "until the end"}, {1, "DisplayDurationSec seconds"},
                                        {2, "until off-screen"}};
// Value 1 uses the object's MoveAreaRect keys as the area.
constexpr SettingChoice kAreas[] = {{0, "whole picture"}, {1, "movement rectangle"}};
// Both AppearEffect and DisappearEffect share this list.
constexpr SettingChoice kFades[] = {{0, "none"}, {1, "fade"}};
// These choices differ from the still-picture list only in what value 0 means.
constexpr SettingChoice kGifTransparency[] = {{0, "the GIF's own"}, {1, "bottom-left pixel"},
                                              {2, "TransparentColor"}};
constexpr SettingChoice kImageTransparency[] = {{0, "PNG alpha"}, {1, "bottom-left pixel"},
                                                {2, "TransparentColor"}};
// Used by the text object's Position key, these choices place the text block on the frame.
constexpr SettingChoice kTextPlaces[] = {{0, "top centre"},   {1, "bottom centre"}, {2, "centre"},
                                         {3, "middle left"},  {4, "middle right"},  {5, "top left"},
                                         {6, "top right"},    {7, "bottom left"},   {8, "bottom right"}};

// A group's section names are bare; HoldsSection adds any number suffix, as the group's numbered
// field sets it.
constexpr std::string_view kSceneSection[] = {"Scene"};
constexpr std::string_view kWaveSection[] = {"Wave"};
constexpr std::string_view kWeatherSection[] = {"Weather"};
constexpr std::string_view kSoundSection[] = {"Sound"};
// Two names, so the Build group holds both the BuildScr and BuildExe sections, the two that
// ReadBuildInfo reads.
constexpr std::string_view kBuildSections[] = {"BuildScr", "BuildExe"};
// With numbered -1 in its group, this name matches Obj followed by any number of up to three
// digits.
constexpr std::string_view kObjectSection[] = {"Obj"};

// The scene file numbers its objects freely; the build renumbers them Obj0.. in file order.
constexpr SettingGroup kGroups[] = {
    {"Scene", "Scene", "the scene as a whole: its pictures, texts and volumes", kSceneSection, 0},
    {"Header", "", "the package header the build writes (from [Scene] and the media)", {}, 0},
    {"Wave", "Wave0..Wave7", "one water-wave layer; layer i moves the mask's pixels of colour i", kWaveSection, 8},
    {"Weather", "Weather", "snow or rain over the scene", kWeatherSection, 0},
    {"Sound", "Sound0..Sound7", "one sound effect slot, numbered from 0 without gaps", kSoundSection, 8},
    {"Build", "BuildScr, BuildExe", "the authoring tool's two build targets, kept in the project", kBuildSections,
     0},
    {"Object", "Obj0, Obj1, ...", "keys every animated object has", kObjectSection, -1},
    {"GIF", "Obj... with ObjType=GIF", "an animated GIF picture", {}, 0},
    {"IMG", "Obj... with ObjType=IMG", "a still picture", {}, 0},
    {"TXT", "Obj... with ObjType=TXT", "lines of text", {}, 0},
};

// The readBy labels are plain text shown to readers of the table; nothing looks them up.
constexpr std::string_view kProjectFile = "package/ProjectFile (project file)";
constexpr std::string_view kHeaderRead = "package/PackageExtractor (package header)";
constexpr std::string_view kBuildRead = "package/Project ReadBuildInfo";
constexpr std::string_view kCommonKeys = "objects/AnimObjectKeys";
constexpr std::string_view kPictureKeys = "objects/PictureObjects";
constexpr std::string_view kTextKeys = "objects/TextObject";
// This marks keys that are stored and written back, but that the runtime does not use.
constexpr std::string_view kNotRead = "not read by the runtime";

// group, key, type, default, unit, meaning, read by, limits, range, choices
const SettingDescription kSettings[] = {
    {"Scene", "Title", T::Text, "", "", "shown as the window caption and in the dialog", kProjectFile, kNone, kNone,
     {}},
    {"Scene", "Description", T::Text, "", "", "shown in the dialog", kProjectFile, kNone, kNone, {}},
    {"Scene", "Background", T::File, "", "", "the picture the waves move (JPEG, PNG, GIF or BMP)", kProjectFile,
     kNone, kNone, {}},
    {"Scene", "Thumbnail", T::File, "", "", "the dialog's picture; made 80 x 60 from the background when absent",
     kProjectFile, kNone, kNone, {}},
    {"Scene", "Mask", T::File, "", "",
     "the background's size, painted in the layer colours: layer 0 (0,0,255), 1 (255,0,255), 2 (255,0,0), "
     "3 (255,255,0), 4 (0,255,0), 5 (0,255,255); any other colour is no layer",
     kProjectFile, kNone, kNone, {}},
    {"Scene", "Music", T::File, "", "", "music played in a loop while the saver runs", kHeaderRead, kNone, kNone, {}},
    {"Scene", "MusicVolume", T::Integer, "100", "percent", "music volume", kHeaderRead, Between(0, 100), kNone, {}},
    {"Scene", "SoundVolume", T::Integer, "100", "percent", "sound effect volume", kHeaderRead, Between(0, 100), kNone,
     {}},

    {"Header", "ResCount", T::Integer, "0", "entries", "entries named by the header, itself included", kHeaderRead,
     kNone, kNone, {}},
    {"Header", "Res", T::Text, "", "", "Res0, Res1, ...: the bare name each entry is extracted under", kHeaderRead,
     kNone, kNone, {}},
    {"Header", "Music", T::Boolean, "0", "", "the scene has music (the settings' default for playing it)",
     kHeaderRead, kNone, kNone, {}},
    {"Header", "MusicFile", T::Text, "", "", "the music file's name; only its extension is used", kHeaderRead, kNone,
     kNone, {}},
    {"Header", "MusicVolume", T::Integer, "100", "percent", "music volume", kHeaderRead, kNone, kNone, {}},
    {"Header", "SoundVolume", T::Integer, "100", "percent", "sound effect volume", kHeaderRead, kNone, kNone, {}},
    {"Header", "Sound", T::Boolean, "0", "", "the scene has sounds", kNotRead, kNone, kNone, {}},

    {"Wave", "Amplitude", T::Integer, "6", "pixels", "peak displacement", kProjectFile, kNone, Between(0, 100), {}},
    {"Wave", "WaveCount", T::Integer, "17", "cycles", "wave cycles over the picture height (for Period 360)",
     kProjectFile, kNone, Between(1, 200), {}},
    {"Wave", "Speed", T::Integer, "15", "degrees per 50 ms", "phase advance at 100 % speed", kProjectFile, kNone,
     Between(0, 90), {}},
    {"Wave", "Direction", T::Choice, "1", "", "which way the waves run", kProjectFile, Between(0, 5), kNone,
     kDirections},
    {"Wave", "HorzSway", T::Boolean, "0", "", "rows sway sideways", kProjectFile, kNone, kNone, {}},
    {"Wave", "VertWave", T::Boolean, "1", "", "rows move up and down", kProjectFile, kNone, kNone, {}},
    {"Wave", "Perspective", T::Boolean, "1", "",
     "the amplitude grows and the frequency falls from the layer's top to its bottom", kProjectFile, kNone, kNone,
     {}},
    {"Wave", "Period", T::Integer, "360", "degrees", "after how many degrees the wave argument wraps",
     kProjectFile, kNone, Between(1, 360), {}},
    {"Wave", "Jitter", T::Integer, "0", "pixels", "range of the fixed random row offset per column", kProjectFile,
     kNone, Between(0, 50), {}},
    {"Wave", "ReservedFlag", T::Boolean, "0", "", "kept in the file, no effect", kNotRead, kNone, kNone, {}},
    {"Wave", "Reflection", T::Boolean, "0", "", "the layer mirrors the picture above its top row", kProjectFile,
     kNone, kNone, {}},

    {"Weather", "Kind", T::Choice, "0", "", "what falls", kProjectFile, Between(0, 2), kNone, kWeatherKinds},
    {"Weather", "Amount", T::Integer, "0", "flakes or drops", "how many fall at once", kProjectFile,
     Between(0, kMax), Between(0, 1000), {}},
    {"Weather", "SpeedIndex", T::Integer, "10", "step", "falling speed: index into the speed steps (10 = 100 %)",
     kProjectFile, Between(0, 20), kNone, {}},
    {"Weather", "SizeOrSlant", T::Integer, "0", "pixels or degrees",
     "snow: largest flake (at most 8 used; 0 gives 4); rain: slant, 90 = straight down", kProjectFile, kNone,
     Between(0, 180), {}},
    {"Weather", "DropLength", T::Integer, "10", "tenths", "rain: drop length in tenths of the base length",
     kProjectFile, kNone, Between(1, 100), {}},
    {"Weather", "Opacity", T::Integer, "0", "tenths", "opacity, 10 = full; 0 gives snow 9, rain 6", kProjectFile,
     Between(0, 10), kNone, {}},

    {"Sound", "File", T::File, "", "", "the sound (a WAV file)", kProjectFile, kNone, kNone, {}},
    {"Sound", "PlayMode", T::Choice, "0", "", "when it plays", kProjectFile, Between(0, 2), kNone, kPlayModes},
    {"Sound", "PauseMin", T::Integer, "0", "seconds", "the fixed pause, or the shortest random pause",
     kProjectFile, Between(0, kMax), Between(0, 3600), {}},
    {"Sound", "PauseMax", T::Integer, "0", "seconds",
     "the longest random pause (at least PauseMin; missing: PauseMin)", kProjectFile, Between(0, kMax),
     Between(0, 3600), {}},

    {"Build", "Filename", T::Text, "", "", "the file the authoring tool builds", kBuildRead, kNone, kNone, {}},
    {"Build", "MusicFile", T::Text, "", "", "the music the authoring tool packs", kBuildRead, kNone, kNone, {}},
    {"Build", "Music", T::Boolean, "0", "", "the build packs music", kBuildRead, kNone, kNone, {}},
    {"Build", "Sound", T::Boolean, "1", "", "the build packs sounds", kBuildRead, kNone, kNone, {}},

    {"Object", "ObjType", T::Text, "", "", "the kind: GIF, IMG or TXT (letter case counts)",
     "objects/ObjectKinds", kNone, kNone, {}},
    {"Object", "Left", T::Integer, "", "pixels", "left edge when saved; written for the authoring tool", kNotRead,
     kNone, kNone, {}},
    {"Object", "Top", T::Integer, "", "pixels", "top edge when saved; written for the authoring tool", kNotRead,
     kNone, kNone, {}},
    {"Object", "Width", T::Integer, "", "pixels", "picture width in the authoring tool", kCommonKeys, kNone, kNone,
     {}},
    {"Object", "Height", T::Integer, "", "pixels", "picture height in the authoring tool", kCommonKeys, kNone,
     kNone, {}},
    {"Object", "Scaled", T::Boolean, "1", "", "stored; objects always scale with the frame, whatever it says",
     kNotRead, kNone, kNone, {}},
    {"Object", "MoveAreaRectleft", T::Integer, "", "background pixels", "movement area left (MotionAreaType 1)",
     kCommonKeys, kNone, kNone, {}},
    {"Object", "MoveAreaRecttop", T::Integer, "", "background pixels", "movement area top", kCommonKeys, kNone,
     kNone, {}},
    {"Object", "MoveAreaRectright", T::Integer, "", "background pixels", "movement area right", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "MoveAreaRectbottom", T::Integer, "", "background pixels", "movement area bottom", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "WidthSize", T::Integer, "100", "percent", "drawn width of the scaled picture", kCommonKeys, kNone,
     Between(1, 1000), {}},
    {"Object", "HeightSize", T::Integer, "100", "percent", "drawn height of the scaled picture", kCommonKeys, kNone,
     Between(1, 1000), {}},
    {"Object", "Speed", T::Integer, "10", "", "stored; replaced by MotionSpeed x 10 whenever the position resets",
     kCommonKeys, kNone, kNone, {}},
    {"Object", "InitialPos", T::Integer, "", "", "written for the authoring tool", kNotRead, kNone, kNone, {}},
    {"Object", "InitialDir", T::Choice, "", "", "start direction (other values: random)", kCommonKeys, kNone,
     Between(0, 8), kStartDirections},
    {"Object", "PosLeftType", T::Choice, "0", "", "how the start x is chosen (other values: key value)",
     kCommonKeys, kNone, Between(0, 5), kStartPlaces},
    {"Object", "PosTopType", T::Choice, "0", "", "how the start y is chosen (other values: key value)",
     kCommonKeys, kNone, Between(0, 5), kStartPlaces},
    {"Object", "PosLeft", T::Integer, "100", "background pixels", "start centre x (PosLeftType 0)", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "PosTop", T::Integer, "100", "background pixels", "start centre y (PosTopType 0)", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "ObjFacing", T::Choice, "1", "", "which way the picture faces (other values: never mirrored)",
     kCommonKeys, kNone, Between(0, 1), kFacings},
    {"Object", "Opacity", T::Integer, "10", "tenths", "opacity, 10 = full", kCommonKeys, kNone, Between(0, 10), {}},
    {"Object", "DisplaySec", T::Integer, "0", "seconds", "wait before the first display; 0 = at once",
     kCommonKeys, kNone, Between(0, 86400), {}},
    {"Object", "DisplayDurationType", T::Choice, "0", "", "how long a display lasts (other values: until the end)",
     kCommonKeys, kNone, Between(0, 2), kDurations},
    {"Object", "DisplayDurationSec", T::Integer, "60", "seconds", "display length with DisplayDurationType 1",
     kCommonKeys, kNone, Between(0, 86400), {}},
    {"Object", "DIsplayDurationCycle", T::Integer, "10", "", "stored and written back; no effect", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "Motion", T::Choice, "0", "", "how the object moves (other values: none)", kCommonKeys, kNone,
     Between(0, 9), kMotions},
    {"Object", "MotionSpeed", T::Integer, "10", "", "movement speed", kCommonKeys, kNone, Between(0, 100), {}},
    {"Object", "MotionAreaType", T::Choice, "0", "",
     "where the object moves (any value but 0: the movement rectangle)", kCommonKeys, kNone, Between(0, 1),
     kAreas},
    {"Object", "DirFlip", T::Boolean, "0", "", "mirror the picture to face the way it travels", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "Redisplay", T::Boolean, "1", "", "show the object again after a display ends", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "RedisplayDelay", T::Integer, "30", "seconds", "pause between displays", kCommonKeys, kNone,
     Between(0, 86400), {}},
    {"Object", "RedisplayTimes", T::Integer, "0", "", "stored and written back; no effect", kCommonKeys, kNone,
     kNone, {}},
    {"Object", "ResetPos", T::Boolean, "1", "", "a new start place and direction on each display", kCommonKeys,
     kNone, kNone, {}},
    {"Object", "RestrictArea", T::Boolean, "1", "",
     "keep the whole picture inside the movement area (else half may leave it)", kCommonKeys, kNone, kNone, {}},
    {"Object", "OffScreenOpt", T::Edges, "TBLR", "",
     "edges past which the object counts as gone (DisplayDurationType 2)", kCommonKeys, kNone, kNone, {}},
    {"Object", "AppearEffect", T::Choice, "0", "", "fade in on each display (other values: none)", kCommonKeys,
     kNone, Between(0, 1), kFades},
    {"Object", "AppearEffectDur", T::Integer, "2", "seconds", "length of the fade in", kCommonKeys, kNone,
     Between(0, 3600), {}},
    {"Object", "DisappearEffect", T::Choice, "0", "", "fade out before a timed display ends (other values: none)",
     kCommonKeys, kNone, Between(0, 1), kFades},
    {"Object", "DisappearEffectDur", T::Integer, "2", "seconds", "length of the fade out", kCommonKeys, kNone,
     Between(0, 3600), {}},

    {"GIF", "Filename", T::File, "", "", "the GIF file", kPictureKeys, kNone, kNone, {}},
    {"GIF", "AnimSpeed", T::Integer, "10", "",
     "frame rate: 1..10 = 10..100 % of the GIF's own timing, above 10: AnimSpeed x 50 - 400 %", kPictureKeys,
     kNone, Between(1, 28), {}},
    {"GIF", "Transparent", T::Boolean, "1", "", "transparency on", kPictureKeys, kNone, kNone, {}},
    {"GIF", "TransparentType", T::Choice, "0", "", "what is transparent", kPictureKeys, kNone, Between(0, 2),
     kGifTransparency},
    {"GIF", "TransparentColor", T::Color, "0", "", "the transparent colour (TransparentType 2)", kPictureKeys,
     kNone, kNone, {}},
    {"GIF", "RefreshFrame", T::Boolean, "0", "", "each frame restores the background first", kPictureKeys, kNone,
     kNone, {}},

    {"IMG", "Filename", T::File, "", "", "the picture file (JPEG, PNG, GIF or BMP)", kPictureKeys, kNone, kNone,
     {}},
    {"IMG", "Transparent", T::Boolean, "1", "", "transparency on", kPictureKeys, kNone, kNone, {}},
    {"IMG", "TransparentType", T::Choice, "", "",
     "what is transparent (missing: 0 for a .png file, else 1)", kPictureKeys, kNone, Between(0, 2),
     kImageTransparency},
    {"IMG", "TransparentColor", T::Color, "0", "", "the transparent colour (TransparentType 2)", kPictureKeys,
     kNone, kNone, {}},

    {"TXT", "Text", T::Text, "", "", "the text; \\n in a scene file breaks the line", kTextKeys, kNone, kNone, {}},
    {"TXT", "TextColor", T::Color, "0xFFFFFF", "", "text colour", kTextKeys, kNone, kNone, {}},
    {"TXT", "FontSize", T::Integer, "20", "pixels at a 768-pixel frame height", "font size", kTextKeys, kNone,
     Between(1, 400), {}},
    {"TXT", "Position", T::Choice, "0", "", "where the text block sits on the frame", kTextKeys, kNone,
     Between(0, 8), kTextPlaces},
    {"TXT", "Font", T::Text, "Arial", "", "font face name", kTextKeys, kNone, kNone, {}},
};

}  // namespace

// Every enumerator returns inside the switch; the final return only covers a value outside the
// enumerators, such as one made by a cast.
std::string_view SettingTypeName(SettingType type) {
  switch (type) {
    case T::Integer: return "integer";
    case T::Boolean: return "boolean";
    case T::Choice: return "choice";
    case T::Color: return "color";
    case T::Text: return "text";
    case T::File: return "file";
    case T::Edges: return "edges";
  }
  return "text";
}

// An empty or non-numeric default becomes 0: Amplitude's "6" gives 6, and Left's empty default
// gives 0.
int32_t SettingDescription::DefaultInteger() const { return ParseInteger(defaultValue).value_or(0); }

// Choices take precedence over numbers, so Weather Kind gives "0 (none), 1 (snow), 2 (rain)" even
// though it also has limits.
std::string SettingDescription::RangeText() const {
  if (!choices.empty()) {
    std::string text;
    for (const SettingChoice& c : choices)
      text += (text.empty() ? "" : ", ") + std::to_string(c.value) + " (" + std::string(c.name) + ")";
    return text;
  }
  // The authoring range is preferred over the limits. Amount has limits 0..kMax and range 0..1000,
  // so it prints "0..1000". SpeedIndex has only limits and prints "0..20". A setting with neither
  // gives empty text.
  const std::optional<SettingRange>& r = range ? range : limits;
  if (!r) return {};
  // An upper bound of kMax prints nothing after the dots, showing the value is open-ended.
  return std::to_string(r->min) + ".." + (r->max == kMax ? std::string() : std::to_string(r->max));
}

// The first choice with the value wins, and a value that is not listed gives an empty name.
std::string_view SettingDescription::ChoiceName(int32_t value) const {
  for (const SettingChoice& c : choices)
    if (c.value == value) return c.name;
  return {};
}

// For the Wave group (numbered 8), "Wave3" and "wave7" belong, while "Wave8", "Wave03" and bare
// "Wave" do not. For Scene (numbered 0), only "Scene" itself belongs, in any case.
bool SettingGroup::HoldsSection(std::string_view section) const {
  for (std::string_view name : sectionNames) {
    // The name is compared as a prefix in any letter case, and a section shorter than the name
    // cannot match it.
    if (section.size() < name.size() || !SameText(section.substr(0, name.size()), name)) continue;
    const std::string_view number = section.substr(name.size());
    // Unnumbered groups accept only the bare name, so "Scene1" is rejected.
    if (numbered == 0) {
      if (number.empty()) return true;
      continue;
    }
    // The suffix must be one to three decimal digits, which keeps std::stoi in range; "Obj999"
    // passes this step and "Obj1000" does not.
    if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    // Leading zeros are refused except for "0" itself, so each section has one spelling.
    if (number.size() > 1 && number[0] == '0') continue;
    // A negative count accepts any number that got this far; a positive count needs the number
    // below it, for example Sound0 to Sound7 for 8.
    if (numbered < 0 || std::stoi(std::string(number)) < numbered) return true;
  }
  // Groups without section names (Header, GIF, IMG, TXT) never hold a section.
  return false;
}

// Views the static group array, so the span never dangles.
std::span<const SettingGroup> SettingGroups() { return kGroups; }

std::span<const SettingDescription> AllSettings() { return kSettings; }

// Group names compare exactly with ==, so "wave" finds nothing; the pointers refer to the static
// table and stay valid.
std::vector<const SettingDescription*> SettingsOf(std::string_view group) {
  std::vector<const SettingDescription*> out;
  for (const SettingDescription& s : kSettings)
    if (s.group == group) out.push_back(&s);
  return out;
}

// The group must match exactly and the key may be in any case: ("Build", "filename") finds the
// Build Filename entry, but ("build", "Filename") gives null. The same key in different groups,
// such as Filename, is kept apart by the group.
const SettingDescription* FindSetting(std::string_view group, std::string_view key) {
  for (const SettingDescription& s : kSettings)
    if (s.group == group && SameText(s.key, key)) return &s;
  return nullptr;
}

// This is meant for keys the code itself names, so a missing one is a programming error. The
// message names both the group and the key.
const SettingDescription& Setting(std::string_view group, std::string_view key) {
  if (const SettingDescription* s = FindSetting(group, key)) return *s;
  throw std::logic_error("no setting " + std::string(group) + " " + std::string(key) + " in the settings table");
}

}  // namespace lumevra
