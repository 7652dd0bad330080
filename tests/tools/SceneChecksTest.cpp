// What a scene file gets wrong, and where: a table of small bad scene files,
// each with the error or warning the build gives for it; the tool's own
// refusals; the README's key reference kept true to the settings table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "authoring/Scene.h"
#include "authoring/SettingsReference.h"
#include "package/SettingsTable.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"
#include "tools/ScrtoolRun.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

using test::Quote;

// Example scene folder; only its lake.jpg, moon.png and lake.ini are used here.
const fs::path kExample = fs::path(LUMEVRA_SOURCE_DIR) / "examples" / "lake";

// Color32 values: layer 0 is blue (0,0,255); 254 is what a JPEG makes of it.
constexpr uint32_t kLayer0 = 0xFF0000FFu;
// Blue one step below 255: within the 3-step tolerance of layer 0's colour but not equal to it.
constexpr uint32_t kNearLayer0 = 0xFF0000FEu;
// Opaque black, the colour of no layer.
constexpr uint32_t kBlack = 0xFF000000u;

// Each test gets its own temporary folder holding a 4 x 4 black background, three 4 x 4 masks and
// moon.png, which the scene texts name by relative path.
class SceneChecks : public ::testing::Test {
protected:
  SceneChecks() {
    test::WriteFile(tmp_ / "bg.png", test::MakePng(4, 4, std::vector<uint32_t>(16, kBlack), false));
    // Twelve layer-0 pixels; in the second mask four more one step off.
    std::vector<uint32_t> mask(16, kLayer0);
    // The first four pixels, the top row, become black, leaving 16 - 4 = 12 in layer 0's exact
    // colour.
    for (size_t i = 0; i < 4; ++i) mask[i] = kBlack;
    test::WriteFile(tmp_ / "mask.png", test::MakePng(4, 4, mask, false));
    // The same vector is reused: the top row becomes near-blue, so near.png has 12 exact pixels
    // and 4 near ones.
    for (size_t i = 0; i < 4; ++i) mask[i] = kNearLayer0;
    test::WriteFile(tmp_ / "near.png", test::MakePng(4, 4, mask, false));
    // All 16 pixels are near and none exact, as in a mask re-saved as JPEG; this mask gives both
    // the near-colour and the empty-layer warnings.
    test::WriteFile(tmp_ / "saved-as-jpeg.png", test::MakePng(4, 4, std::vector<uint32_t>(16, kNearLayer0), false));
    fs::copy_file(kExample / "moon.png", tmp_ / "moon.png");
  }

  // Returns the SceneError text, or a marker that no expected message contains, so a scene that
  // loads cleanly fails the find instead of escaping the loop.
  std::string Error(const std::string& text) {
    test::WriteFile(tmp_ / "s.ini", text);
    try {
      LoadScene(tmp_ / "s.ini");
    } catch (const SceneError& e) {
      return e.what();
    }
    return "(no error)";
  }

  // Joins every warning, one per line; an empty string means none. An error thrown here is not
  // caught and fails the test.
  std::string Warnings(const std::string& text) {
    test::WriteFile(tmp_ / "s.ini", text);
    std::string all;
    for (const std::string& w : LoadScene(tmp_ / "s.ini").warnings) all += w + "\n";
    return all;
  }

  test::TempFolder tmp_;
};

const std::string kScene = "[Scene]\nBackground=bg.png\n";
const std::string kWater = "[Scene]\nBackground=bg.png\nMask=mask.png\n[Wave0]\n";

TEST_F(SceneChecks, ErrorsNameTheNearestKnownName) {
  // Unknown names get the closest known one: [Wav2] maps to [Wave2], while [Wave9], outside
  // Wave0..Wave7, maps to [Wave0].
  const std::pair<std::string, std::string> cases[] = {
      {kWater + "Amplitud=3\n", "[Wave0] Amplitud: unknown key; the nearest known one is Amplitude"},
      {kScene + "[Wav2]\nSpeed=3\n", "[Wav2]: unknown section; the nearest known one is [Wave2] (Wave0..Wave7)"},
      {kScene + "[Wave9]\n", "[Wave9]: unknown section; the nearest known one is [Wave0] (Wave0..Wave7)"},
      {kScene + "[Wave2\nSpeed=3\n", ": line 3: '[Wave2' has no closing bracket"},
      {kWater + "Amplitude=3\nSpeed=2\namplitude=9\n", "[Wave0] amplitude: line 7: repeats the key of line 5"},
      {kScene + "Title=a\nTitle=b\n", "[Scene] Title: line 4: repeats the key of line 3"},
      {"Title=x\n" + kScene, " Title: line 1: a key before any [section]"},
      {kScene + "Amplitude 3\n", "[Scene]: line 3: 'Amplitude 3' is neither a [section] nor a key=value line"},
      {kScene + "[Weather]\nKind=hail\n", "[Weather] Kind: 'hail' is not one of 0 (none), 1 (snow), 2 (rain)"},
      {kScene + "[Weather]\nSpeedIndex=21\n", "[Weather] SpeedIndex: 21 is outside 0..20"},
      {kWater + "Amplitude=2e9\n", "[Wave0] Amplitude: not an integer: '2e9'"},
      {kScene + "[Obj0]\nObjType=gif\nFilename=moon.png\n",
       "[Obj0] ObjType: must be GIF, IMG or TXT, not 'gif' (letter case counts: 'GIF')"},
      {kScene + "[Obj0]\nObjType=IMG\nFilename=moon.png\nFont=Arial\n",
       "[Obj0] Font: a key of TXT objects, not of IMG ones"},
      {kScene + "[Obj0]\nObjType=TXT\nMoton=1\n", "[Obj0] Moton: unknown key; the nearest known one is Motion"},
  };
  // Error runs a second time only to print what it gave when the check fails.
  for (const auto& [text, message] : cases)
    EXPECT_NE(Error(text).find(message), std::string::npos) << text << "\ngave: " << Error(text);
}

TEST_F(SceneChecks, ValuesOutsideTheUsefulRangeWarnWithTheRange) {
  // 2000000000 fits in an int32, so it only warns, while 2e9 in the previous test is not an
  // integer and is an error.
  const std::pair<std::string, std::string> cases[] = {
      {kWater + "Amplitude=300\n", "[Wave0] Amplitude: 300 is outside the useful range 0..100 pixels"},
      {kWater + "Amplitude=-5\n", "[Wave0] Amplitude: -5 is outside the useful range 0..100 pixels"},
      {kWater + "Amplitude=2000000000\n", "2000000000 is outside the useful range 0..100 pixels"},
      {kWater + "WaveCount=0\n", "[Wave0] WaveCount: 0 is outside the useful range 1..200 cycles"},
      {kWater + "Speed=-50\n", "[Wave0] Speed: -50 is outside the useful range 0..90 degrees per 50 ms"},
      {kWater + "Jitter=1000\n", "[Wave0] Jitter: 1000 is outside the useful range 0..50 pixels"},
      {kScene + "[Obj0]\nObjType=TXT\nMotion=42\n",
       "[Obj0] Motion: 42 is outside the useful range 0 (none), 1 (wander)"},
      {kScene + "[Obj0]\nObjType=TXT\nOpacity=99\n", "[Obj0] Opacity: 99 is outside the useful range 0..10 tenths"},
      {kScene + "[Obj0]\nObjType=IMG\nFilename=moon.png\nWidthSize=-50\n",
       "[Obj0] WidthSize: -50 is outside the useful range 1..1000 percent"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_NE(Warnings(text).find(message), std::string::npos) << text << "\ngave: " << Warnings(text);
  // A choice may be given by its name; in range, nothing to say.
  EXPECT_EQ(Warnings(kWater + "Direction=straight backward\n[Weather]\nKind=Snow\nAmount=50\n"), "");
}

TEST_F(SceneChecks, MaskAndWaveSectionsAgree) {
  // The messages fix the layer colours: layer 0 is (0,0,255), 1 is (255,0,255) and 4 is (0,255,0).
  // [Wave1] with no mask at all still warns, and layers above 5 cannot be painted.
  const std::pair<std::string, std::string> cases[] = {
      {kScene + "Mask=mask.png\n",
       "[Scene] Mask: 12 pixels are painted in layer 0's colour (0,0,255) but there is no [Wave0]"},
      {"[Scene]\nBackground=bg.png\nMask=near.png\n[Wave0]\n",
       "[Scene] Mask: 4 pixels are within 3 of layer 0's colour (0,0,255) but not exactly it: was the mask saved as "
       "JPEG?"},
      {kWater + "[Wave4]\n",
       "[Wave4]: no pixel of the mask has layer 4's colour (0,255,0): this layer moves nothing"},
      {kWater + "[Wave6]\n", "[Wave6]: a mask can paint layers 0..5 only"},
      {kScene + "[Wave1]\n", "[Wave1]: no pixel of the mask has layer 1's colour (255,0,255)"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_NE(Warnings(text).find(message), std::string::npos) << text << "\ngave: " << Warnings(text);
  const std::string jpeg = Warnings("[Scene]\nBackground=bg.png\nMask=saved-as-jpeg.png\n[Wave0]\n");
  // The all-near mask gives both warnings at once: 16 near pixels, and no exact layer-0 pixel for
  // [Wave0].
  EXPECT_NE(jpeg.find("16 pixels are within 3 of layer 0's colour"), std::string::npos) << jpeg;
  EXPECT_NE(jpeg.find("[Wave0]: no pixel of the mask has layer 0's colour"), std::string::npos) << jpeg;
  // The example scene is clean.
  const BuiltScene lake = LoadScene(kExample / "lake.ini");
  // The message is streamed only on failure, when the list is not empty.
  EXPECT_TRUE(lake.warnings.empty()) << lake.warnings.front();
}

TEST_F(SceneChecks, TheToolRefusesWhatCannotWork) {
  test::WriteFile(tmp_ / "Saver.ini", kScene);
  test::WriteFile(tmp_ / "picture.jpg", test::ReadFile(kExample / "lake.jpg"));
  std::string out;
  // A JPEG passed as --runtime is refused with status 1, because the runtime must be a program.
  EXPECT_EQ(test::Scrtool("build " + Quote(tmp_ / "Saver.ini") + " -o " + Quote(tmp_ / "x.scr") + " --runtime " +
                              Quote(tmp_ / "picture.jpg"),
                          out),
            1);
  EXPECT_NE(out.find("picture.jpg is not a runtime: it is not a program"), std::string::npos) << out;
  // The saver keeps its settings beside it as Saver.ini: the scene itself.
  EXPECT_EQ(test::Scrtool("build " + Quote(tmp_ / "Saver.ini") + " -o " + Quote(tmp_ / "Saver.scr") + " --runtime " +
                              Quote(LUMEVRA_STANDALONESCR),
                          out),
            1);
  EXPECT_NE(out.find("would keep its settings in"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(tmp_ / "Saver.scr"));
  // render takes a built saver, not a scene file.
  EXPECT_EQ(test::Scrtool("render " + Quote(tmp_ / "Saver.ini") + " -o " + Quote(tmp_ / "f.png"), out), 1);
  EXPECT_NE(out.find("it is a scene file: build it first"), std::string::npos) << out;
  // Warnings do not stop a build.
  test::WriteFile(tmp_ / "water.ini", kWater + "Amplitude=300\n");
  EXPECT_EQ(test::Scrtool("build " + Quote(tmp_ / "water.ini") + " -o " + Quote(tmp_ / "w.scr") + " --runtime " +
                              Quote(LUMEVRA_STANDALONESCR),
                          out),
            0)
      << out;
  // A warning is printed with a build: warning: prefix and the scene path, while the exit status
  // stays 0.
  EXPECT_NE(out.find("build: warning: " + (tmp_ / "water.ini").string() + " [Wave0] Amplitude: 300 is outside"),
            std::string::npos)
      << out;
}

TEST(ScrtoolHelp, EveryCommandPrintsItsUsage) {
  for (const char* command : {"info", "build", "render", "extract", "settings"}) {
    std::string out;
    // Each command's --help exits 0, and its output starts with the usage line naming that
    // command.
    EXPECT_EQ(test::Scrtool(std::string(command) + " --help", out), 0) << command;
    EXPECT_EQ(out.rfind(std::string("usage: scrtool ") + command, 0), 0u) << out;
  }
}

TEST(ScrtoolSettings, JsonHoldsTheWholeTable) {
  std::string out;
  ASSERT_EQ(test::Scrtool("settings --json", out, false), 0);
  size_t rows = 0;
  // Counts rows by each occurrence of the row prefix; searching again from at + 1 moves past the
  // match just found.
  for (size_t at = out.find("{\"group\": "); at != std::string::npos; at = out.find("{\"group\": ", at + 1)) ++rows;
  // There must be one JSON row for each setting in the table.
  EXPECT_EQ(rows, AllSettings().size());
  EXPECT_NE(out.find("{\"group\": \"Wave\", \"key\": \"Amplitude\", \"type\": \"integer\", \"default\": \"6\", "
                     "\"unit\": \"pixels\""),
            std::string::npos);
  EXPECT_NE(out.find("\"choices\": [{\"value\": 0, \"name\": \"none\"}, {\"value\": 1, \"name\": \"snow\"}"),
            std::string::npos);
}

// README.md carries the reference as `scrtool settings --markdown` prints it.
TEST(ScrtoolSettings, ReadmeReferenceIsTheTables) {
  const std::string readme = test::ReadFile(fs::path(LUMEVRA_SOURCE_DIR) / "README.md");
  const size_t begin = readme.find(kReferenceBegin);
  const size_t end = readme.find(kReferenceEnd);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Skips the two line breaks after the marker, which assumes a single \n at each line end.
  const size_t from = begin + kReferenceBegin.size() + 2;  // the marker line and a blank line
  // The text between the markers must equal the generated reference exactly; the failure message
  // says how to regenerate it.
  EXPECT_EQ(readme.substr(from, end - from), SceneKeysReference())
      << "regenerate it: scrtool settings --markdown";
}

}  // namespace
}  // namespace lumevra
