/*
 * Tests that a scene INI file builds into a screensaver package whose stored settings, media and
 * project bytes match the source. The scrtool runs go build, then info --json, then extract. The
 * loader's errors are checked directly: LoadScene throws a SceneError whose text starts with the
 * scene path, section and key, and the softer cases instead return a BuiltScene with one warning.
 * The example's bird object is stepped on a manual clock with a fixed seed to check when it is
 * shown and hidden. A bare scene checks the loader's defaults and what info reports for a lone or
 * unreadable project file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "authoring/Scene.h"
#include "base/AnsiText.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "objects/PictureObjects.h"
#include "objects/PictureObjectSupport.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"
#include "tools/ScrtoolRun.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

// Folder of the example scene; its lake.ini and the media it names are what the built package is
// compared against.
const fs::path kExample = fs::path(LUMEVRA_SOURCE_DIR) / "examples" / "lake";

using test::Quote;

// Runs scrtool with the given arguments, leaves what it printed in out and returns its exit
// status, which the tests compare with 0 or 1.
int Tool(const std::string& args, std::string& out) { return test::Scrtool(args, out); }

void ExpectHas(const std::string& text, const std::string& part) {
  // A non-fatal check: a missing fragment is reported by its own text and the test goes on to the
  // next check.
  EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part;
}

TEST(SceneBuild, ExampleSceneRoundTrips) {
  test::TempFolder tmp;
  std::string out;
  // Builds the example into a package; on failure the tool's output is shown.
  ASSERT_EQ(Tool("build " + Quote(kExample / "lake.ini") + " -o " + Quote(tmp / "Lake.scr"), out), 0) << out;

  ASSERT_EQ(Tool("info --json " + Quote(tmp / "Lake.scr"), out), 0) << out;
  // The package holds five resources; the next line shows the three media files renamed by kind
  // and slot, keeping their extensions: the sound as sound0.wav and the two object pictures as
  // obj0.png and obj1.bmp.
  ExpectHas(out, "\"count\": 5");
  ExpectHas(out, "\"Res2\": \"sound0.wav\", \"Res3\": \"obj0.png\", \"Res4\": \"obj1.bmp\"");
  ExpectHas(out, "\"MusicVolume\": \"80\", \"SoundVolume\": \"70\"");
  ExpectHas(out, "\"project\": {\"load_ok\": true, \"error\": null, \"title\": \"Lake at Dusk\"");
  ExpectHas(out, "\"width\": 640, \"height\": 400, \"thumbnail\": [80, 60]");
  // The mask has the background's 640 x 400 size.
  ExpectHas(out, "\"mask\": {\"width\": 640, \"height\": 400, \"counts\": [");
  ExpectHas(out, "{\"Amplitude\": 5, \"WaveCount\": 14, \"Speed\": 18, \"Direction\": 1, \"HorzSway\": true, "
                 "\"VertWave\": true, \"Perspective\": true, \"Period\": 360, \"Jitter\": 2, "
                 "\"ReservedFlag\": false, \"Reflection\": true}");
  ExpectHas(out, "\"weather\": {\"Kind\": 0, \"Amount\": 0, \"SpeedIndex\": 10");
  ExpectHas(out, "\"sounds\": [{\"SoundFile\": \"chime.wav\", \"PlayMode\": 1, \"PauseMin\": 8, \"PauseMax\": 20}]");
  ExpectHas(out, "\"Lines\": [\"Lake at Dusk\", \"built from a scene file\"]");
  ExpectHas(out, "\"FileName\": \"moon.png\"");
  ExpectHas(out, "\"build\": {\"ExeFileName\": \"Lake.exe\", \"ExeSound\": true");

  // Extract writes each resource under its stored name, so the renamed files can be compared byte
  // for byte with the example's sources.
  ASSERT_EQ(Tool("extract " + Quote(tmp / "Lake.scr") + " " + Quote(tmp / "out"), out), 0) << out;
  EXPECT_EQ(test::ReadFile(tmp / "out" / "sound0.wav"), test::ReadFile(kExample / "chime.wav"));
  EXPECT_EQ(test::ReadFile(tmp / "out" / "obj0.png"), test::ReadFile(kExample / "moon.png"));
  EXPECT_EQ(test::ReadFile(tmp / "out" / "obj1.bmp"), test::ReadFile(kExample / "bird.bmp"));
  const BuiltScene scene = LoadScene(kExample / "lake.ini");
  // Loading the scene a second time must serialize to exactly the project bytes that were
  // packaged.
  EXPECT_EQ(test::ReadFile(tmp / "out" / "KATemp.kap"), ProjectBytes(scene.project));
  // The background JPEG is stored exactly as it was given.
  EXPECT_NE(test::ReadFile(tmp / "out" / "KATemp.kap").find(test::ReadFile(kExample / "lake.jpg")),
            std::string::npos);
}

TEST(SceneBuild, ErrorsNameTheFileSectionAndKey) {
  test::TempFolder tmp;
  // Scene files name media relative to their own folder, so the media are copied next to where the
  // test scenes are written.
  for (const char* f : {"lake.jpg", "lake-mask.png", "moon.png", "bird.bmp", "chime.wav"})
    fs::copy_file(kExample / f, tmp / f);
  // Each case pairs a scene text with the part of the error that must follow the scene path and a
  // space; several messages are cut short, so only their start is fixed.
  const std::pair<std::string, std::string> cases[] = {
      {"[Scene]\nBackground=missing.jpg\n", "[Scene] Background: no such file"},
      {"[Scene]\nBackground=chime.wav\n", "[Scene] Background: "},
      {"[Scene]\nBackground=lake.jpg\nMask=moon.png\n", "[Scene] Mask: the mask is 48 x 48"},
      {"[Scene]\nBackground=lake.jpg\n[Wave3]\nAmplitude=big\n", "[Wave3] Amplitude: not an integer: 'big'"},
      {"[Scene]\nBackground=lake.jpg\n[Wave0]\nDirection=6\n", "[Wave0] Direction: 6 is outside 0..5"},
      {"[Scene]\nBackground=lake.jpg\n[Weather]\nKind=hail\n",
       "[Weather] Kind: 'hail' is not one of 0 (none), 1 (snow), 2 (rain)"},
      {"[Scene]\nBackground=lake.jpg\n[Sound1]\nFile=chime.wav\n", "[Sound1]: sound slots must be numbered"},
      {"[Scene]\nBackground=lake.jpg\n[Obj0]\nObjType=gif\n", "[Obj0] ObjType: must be GIF, IMG or TXT"},
      {"[Scene]\nBackground=lake.jpg\n[Obj0]\nObjType=IMG\n", "[Obj0] Filename: a picture object needs a file"},
      // Larger than a background may be.
      {"[Scene]\nBackground=huge.bmp\n",
       "[Scene] Background: " + (tmp / "huge.bmp").string() + ": BMP picture is too large (20000 x 20000; at most 16384"},
  };
  // An object's picture the saver cannot show is built with a warning: the
  // saver runs on without that object.
  const std::pair<std::string, std::string> warned[] = {
      {"[Scene]\nBackground=lake.jpg\n[Obj0]\nObjType=GIF\nFilename=chime.wav\n",
       "[Obj0] Filename: " + (tmp / "chime.wav").string() + ": the saver cannot show it: "},
      {"[Scene]\nBackground=lake.jpg\n[Obj0]\nObjType=IMG\nFilename=large.bmp\n",
       "[Obj0] Filename: " + (tmp / "large.bmp").string() +
           ": the saver cannot show it: BMP picture is too large (5000 x 5000"},
  };
  // Headers alone: the sizes are refused before the pixels are looked for.
  test::WriteFile(tmp / "huge.bmp", test::MakeBmp(20000, 20000, 1, 0, {0, 0xFFFFFF}, ""));
  // At 5000 x 5000 this picture is under the 16384 limit named for backgrounds, but as an object
  // picture it meets the saver's own refusal, which only warns.
  test::WriteFile(tmp / "large.bmp", test::MakeBmp(5000, 5000, 1, 0, {0, 0xFFFFFF}, ""));
  for (const auto& [text, message] : cases) {
    test::WriteFile(tmp / "s.ini", text);
    try {
      LoadScene(tmp / "s.ini");
      // Reached only if LoadScene returned; records a failure and moves on to the next case.
      ADD_FAILURE() << "no error for " << text;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find((tmp / "s.ini").string() + " " + message), std::string::npos)
          << e.what();
    }
  }
  for (const auto& [text, message] : warned) {
    test::WriteFile(tmp / "w.ini", text);
    const BuiltScene scene = LoadScene(tmp / "w.ini");
    ASSERT_EQ(scene.warnings.size(), 1u) << text;
    // rfind from position 0 can only match at 0, so the warning must begin with the scene path, a
    // space and the message.
    EXPECT_EQ(scene.warnings[0].rfind((tmp / "w.ini").string() + " " + message, 0), 0u) << scene.warnings[0];
  }
  std::string out;
  // s.ini still holds the last error case, so the build fails with status 1; the missing none.ini
  // fails the same way.
  EXPECT_EQ(Tool("build " + Quote(tmp / "s.ini") + " -o " + Quote(tmp / "x.scr"), out), 1);
  EXPECT_EQ(Tool("build " + Quote(tmp / "none.ini") + " -o " + Quote(tmp / "x.scr"), out), 1);
  // Without -o the build is refused; only a non-zero status is required.
  EXPECT_NE(Tool("build " + Quote(tmp / "s.ini"), out), 0);
}

// The example's bird: it waits five seconds, flies in from beyond the left
// edge, leaves past the right edge, stays away for its twenty-second
// redisplay delay and comes back from the left. Stepped every 5 ms as its
// worker does, on a clock the test moves.
TEST(SceneBuild, TheExampleBirdLeavesTheScreenAndComesBack) {
  const BuiltScene scene = LoadScene(kExample / "lake.ini");
  // The clock starts at 1000 and moves only through Advance; ScopedClock makes the object read it
  // instead of real time, and the fixed seed keeps random choices repeatable until it is cleared
  // below.
  ManualClock clock(1000);
  ScopedClock scoped(clock);
  SetFixedSeed(5);
  ImageObject bird;
  // Index 1 is the object whose picture the package stores as obj1.bmp, the bird; its keys come
  // from the project's object text.
  bird.SetIndex(1);
  bird.LoadObjectFromText(scene.project.ObjectsText);
  // Points the picture at the example's own bird.bmp so Prepare can load it without extracting the
  // package.
  test::SetKey(bird, &PictureKeys::FileName, PathToAnsi(kExample / "bird.bmp"));
  bird.SetBackSize(640, 400);
  // Background and screen are both 640 x 400, so PosX is in screen pixels and the right edge is at
  // 640.
  bird.SetScreenRect(Rect{0, 0, 640, 400});
  bird.Prepare();
  ASSERT_EQ(bird.ImgWidth(), 40);
  // Each change of Displayed: when (ms after Prepare), where the bird was
  // shown first and how far right it came while shown.
  struct Change {
    uint32_t t;
    double firstX, furthestX;
  };
  std::vector<Change> changes;
  bool shown = bird.Displayed();
  // 90 s in 5 ms steps is 18000 ticks, enough for a shown, hidden, shown sequence.
  for (uint32_t t = 5; t <= 90000; t += 5) {
    clock.Advance(5);
    bird.Tick();
    if (bird.Displayed() != shown) {
      shown = bird.Displayed();
      // A change starts with its first and furthest X equal; the furthest grows only while the
      // bird stays shown.
      changes.push_back({t, bird.PosX(), bird.PosX()});
    } else if (shown && !changes.empty()) {
      changes.back().furthestX = std::max<double>(changes.back().furthestX, bird.PosX());
    }
  }
  SetFixedSeed(std::nullopt);
  ASSERT_GE(changes.size(), 3u);
  EXPECT_EQ(changes[0].t, 5000u);                 // shown after DisplaySec
  EXPECT_LT(changes[0].firstX, 0);                // entering from beyond the left edge
  EXPECT_GT(changes[0].furthestX, 640);           // out past the right edge
  // Going from left of 0 to past 640 at about 40 pixels a second takes over 16 s, so the bird
  // hides after about 21000 ms, well past 15000.
  EXPECT_GT(changes[1].t, 15000u);                // a crossing at about 40 pixels a second
  // The manual clock moves in whole 5 ms steps, so the hidden gap can be required to be exactly
  // 20000 ms.
  EXPECT_EQ(changes[2].t, changes[1].t + 20000);  // hidden for RedisplayDelay
  EXPECT_LT(changes[2].firstX, 0);                // back at the left
}

TEST(SceneBuild, MinimalSceneAndBareProjectInfo) {
  test::TempFolder tmp;
  fs::copy_file(kExample / "lake.jpg", tmp / "bg.jpg");
  test::WriteFile(tmp / "s.ini", "[Scene]\nTitle=Plain\nBackground=bg.jpg\n");
  const BuiltScene scene = LoadScene(tmp / "s.ini");
  // A scene with only a background yields no media files.
  EXPECT_TRUE(scene.media.empty());
  EXPECT_EQ(scene.project.Waves[0].Amplitude, 6);  // the loader defaults
  EXPECT_EQ(scene.project.MaskCodes.size(), 3u);    // size and one run: no layer anywhere
  // Writes the bare project file with no package around it, so info reports package null.
  WriteProjectFile(tmp / "p.kap", scene.project);
  std::string out;
  ASSERT_EQ(Tool("info --json " + Quote(tmp / "p.kap"), out), 0);
  ExpectHas(out, "{\"package\": null, \"project\": {\"load_ok\": true");
  // With no mask, all 640 x 400 = 256000 pixels fall in the first count.
  ExpectHas(out, "\"counts\": [256000, 0, 0, 0, 0, 0, 0]");
  ExpectHas(out, "\"objects\": []");
  // A file whose body cannot be loaded: info still exits 0 and reports load_ok false with an error
  // text.
  test::WriteFile(tmp / "bad.kap", "KA060697garbage");
  ASSERT_EQ(Tool("info --json " + Quote(tmp / "bad.kap"), out), 0);
  ExpectHas(out, "\"project\": {\"load_ok\": false, \"error\": \"");
}

}  // namespace
}  // namespace lumevra
