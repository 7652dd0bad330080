// Media the saver could not use: the build and `scrtool info` name the
// file and give the runtime decoder's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "authoring/Scene.h"
#include "support/TestFiles.h"
#include "tools/ScrtoolRun.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

using test::Quote;

const fs::path kExample = fs::path(LUMEVRA_SOURCE_DIR) / "examples" / "lake";

TEST(MediaWarnings, BuildAndInfoNameTheFileAndTheDecodersMessage) {
  test::TempFolder tmp;
  for (const char* f : {"lake.jpg", "moon.png", "chime.wav"}) fs::copy_file(kExample / f, tmp / f);
  test::WriteFile(tmp / "noise.wav", "this is no wave");
  test::WriteFile(tmp / "broken.png", test::ReadFile(kExample / "moon.png").substr(0, 60));
  test::WriteFile(tmp / "scene.ini",
                  "[Scene]\nBackground=lake.jpg\nMusic=noise.wav\n[Sound0]\nFile=chime.wav\n[Sound1]\nFile=noise.wav\n"
                  "[Obj0]\nObjType=IMG\nFilename=moon.png\n");
  BuiltScene scene = LoadScene(tmp / "scene.ini");
  const std::string where = (tmp / "scene.ini").string();
  ASSERT_EQ(scene.warnings.size(), 2u);
  EXPECT_EQ(scene.warnings[0], where + " [Scene] Music: " + (tmp / "noise.wav").string() +
                                   ": the saver cannot play it: Wave is invalid");
  EXPECT_EQ(scene.warnings[1], where + " [Sound1] File: " + (tmp / "noise.wav").string() +
                                   ": the saver cannot play it: Wave is invalid");

  // A picture that does not decode, swapped in after the build looked: info names it too.
  for (auto& media : scene.media)
    if (media.name == "obj0.png") media.file = tmp / "broken.png";
  WriteScreensaver(scene, tmp / "Damaged.scr", LUMEVRA_STANDALONESCR);
  std::string out;
  ASSERT_EQ(test::Scrtool("info " + Quote(tmp / "Damaged.scr"), out), 0) << out;
  EXPECT_NE(out.find("info: warning: sound 1 noise.wav (sound1.wav): Wave is invalid"), std::string::npos) << out;
  EXPECT_NE(out.find("info: warning: the music (music.wav): Wave is invalid"), std::string::npos) << out;
  EXPECT_NE(out.find("info: warning: object 0 (IMG) moon.png (obj0.png): "), std::string::npos) << out;
  EXPECT_EQ(out.find("sound 0"), std::string::npos) << out;  // the good sound says nothing

  // A GIF object is decoded as the GIF player decodes it: a PNG is no GIF.
  // The scene still builds (the saver runs on without the object).
  test::WriteFile(tmp / "gif.ini", "[Scene]\nBackground=lake.jpg\n[Obj0]\nObjType=GIF\nFilename=moon.png\n");
  const BuiltScene gif = LoadScene(tmp / "gif.ini");
  ASSERT_EQ(gif.warnings.size(), 1u);
  EXPECT_EQ(gif.warnings[0].rfind((tmp / "gif.ini").string() + " [Obj0] Filename: " + (tmp / "moon.png").string() +
                                      ": the saver cannot show it: GIF",
                                  0),
            0u)
      << gif.warnings[0];
}

// A picture decoded past damage is built as it is, with a warning that
// names the file and gives the decoder's words; the saver shows what decoded.
TEST(MediaWarnings, DamagedPicturesAreBuiltWithAWarning) {
  test::TempFolder tmp;
  const std::string lake = test::ReadFile(kExample / "lake.jpg");
  test::WriteFile(tmp / "cut.jpg", lake.substr(0, lake.size() * 2 / 3));
  const std::string ending = lake.substr(0, lake.size() - 2);
  test::WriteFile(tmp / "stray.jpg", ending + std::string("\x01\x02\xFF\xD9", 4));
  test::WriteFile(tmp / "scene.ini",
                  "[Scene]\nTitle=Cut\nBackground=cut.jpg\n[Obj0]\nObjType=IMG\nFilename=stray.jpg\n");

  std::string out;
  ASSERT_EQ(test::Scrtool("build " + Quote(tmp / "scene.ini") + " -o " + Quote(tmp / "Cut.scr"), out), 0) << out;
  const std::string where = (tmp / "scene.ini").string();
  EXPECT_NE(out.find("build: warning: " + where + " [Scene] Background: " + (tmp / "cut.jpg").string() +
                     " is damaged: Premature end of JPEG file\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("build: warning: " + where + " [Obj0] Filename: " + (tmp / "stray.jpg").string() +
                     " is damaged: Corrupt JPEG data: 2 extraneous bytes before marker 0xd9\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(test::Scrtool("info --json " + Quote(tmp / "Cut.scr"), out), 0) << out;
  EXPECT_NE(out.find("\"project\": {\"load_ok\": true, \"error\": null, \"title\": \"Cut\""), std::string::npos)
      << out;
}

}  // namespace
}  // namespace lumevra
