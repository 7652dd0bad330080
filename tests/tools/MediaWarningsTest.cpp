// Media the saver could not use: the build and `scrtool info` name the
// file and give the runtime decoder's message. A sound or music that cannot
// play is refused; a picture that does not decode is a warning (the saver
// runs on without its object).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "authoring/Scene.h"
#include "sound/WaveBytes.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"
#include "tools/ScrtoolRun.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

using test::Quote;

const fs::path kExample = fs::path(LUMEVRA_SOURCE_DIR) / "examples" / "lake";

std::string Wav(const std::string& format, const std::string& data) {
  return test::Riff(test::Chunk("fmt ", format) + test::Chunk("data", data));
}

// A scene folder with the example's pictures and sound, and sound files of
// every kind the cases below name.
struct MediaFolder {
  test::TempFolder tmp;
  MediaFolder() {
    for (const char* f : {"lake.jpg", "moon.png", "chime.wav"}) fs::copy_file(kExample / f, tmp / f);
    fs::create_directory(tmp / "Sounds");
    test::WriteFile(tmp / "Sounds" / "gsm.wav", Wav(test::FormatRecord(0x31, 1, 65, 0), test::Samples(650)));
    test::WriteFile(tmp / "pcm24.wav", Wav(test::FormatRecord(1, 1, 3, 24), test::Samples(300)));
    test::WriteFile(tmp / "pcm12.wav", Wav(test::FormatRecord(1, 1, 2, 12), test::Samples(300)));
    test::WriteFile(tmp / "float.wav", Wav(test::FormatRecord(3, 1, 4, 32), std::string(400, '\0')));
    test::WriteFile(tmp / "big.wav", "RIFX" + std::string(4, '\0') + "WAVE" + "fmt " + std::string("\0\0\0\x10", 4) +
                                         std::string("\0\x01\0\x01\0\0\x1F\x40\0\0\x3E\x80\0\x02\0\x10", 16) +
                                         "data" + std::string("\0\0\0\x04", 4) + "abcd");
    test::WriteFile(tmp / "tune.ogg", "OggS" + std::string(60, '\0'));
    test::WriteFile(tmp / "tune.mp3", "ID3\x03" + std::string(60, '\0'));
    test::WriteFile(tmp / "song.xm", "Extended Module: a song" + std::string(60, '\0'));
    test::WriteFile(tmp / "noise.wav", "this is no wave");
    test::WriteFile(tmp / "empty.mp3", "");
  }
  // A scene with the background and the given lines.
  fs::path Scene(const std::string& lines) const {
    test::WriteFile(tmp / "scene.ini", "[Scene]\nBackground=lake.jpg\n" + lines);
    return tmp / "scene.ini";
  }
};

TEST(MediaChecks, BuildRefusesASoundOrMusicThatCannotPlay) {
  MediaFolder folder;
  struct Case {
    const char* lines;
    const char* error;  // empty: it builds
  };
  const Case cases[] = {
      {"[Sound0]\nFile=chime.wav\n[Sound1]\nFile=Sounds/gsm.wav\n", "Sound 1 (Sounds/gsm.wav): GSM 6.10 sound is not supported"},
      {"[Sound0]\nFile=tune.ogg\n", "Sound 0 (tune.ogg): this is an Ogg file, not a WAV sound"},
      {"[Sound0]\nFile=noise.wav\n", "Sound 0 (noise.wav): Wave is invalid"},
      {"[Sound0]\nFile=pcm24.wav\n[Sound1]\nFile=pcm12.wav\n[Sound2]\nFile=float.wav\n[Sound3]\nFile=big.wav\n", ""},
      // Music goes to the system's player as a file: a wave must be one it takes.
      {"[Scene]\nMusic=Sounds/gsm.wav\n", "Music (Sounds/gsm.wav): GSM 6.10 sound is not supported"},
      {"[Scene]\nMusic=pcm12.wav\n", "Music (pcm12.wav): 12-bit PCM music is not supported"},
      {"[Scene]\nMusic=big.wav\n", "Music (big.wav): a big-endian (RIFX) wave cannot be played as music"},
      {"[Scene]\nMusic=noise.wav\n", "Music (noise.wav): Wave is invalid"},
      {"[Scene]\nMusic=moon.png\n", "Music (moon.png): this is a PNG picture, not music"},
      {"[Scene]\nMusic=empty.mp3\n", "Music (empty.mp3): the file is empty"},
      {"[Scene]\nMusic=pcm24.wav\n", ""},
      {"[Scene]\nMusic=float.wav\n", ""},
      {"[Scene]\nMusic=tune.ogg\n", ""},
      {"[Scene]\nMusic=tune.mp3\n", ""},
      {"[Scene]\nMusic=song.xm\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const fs::path scene = folder.Scene(c.lines);
    if (*c.error == '\0') {
      EXPECT_NO_THROW(LoadScene(scene));
      continue;
    }
    try {
      LoadScene(scene);
      ADD_FAILURE() << "built";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), scene.string() + ": " + c.error);
    }
  }

  // The command fails, writes nothing and says why.
  folder.Scene("[Sound0]\nFile=chime.wav\n[Sound1]\nFile=Sounds/gsm.wav\n");
  std::string out;
  EXPECT_NE(test::Scrtool("build " + Quote(folder.tmp / "scene.ini") + " -o " + Quote(folder.tmp / "Out.scr") +
                              " --runtime " + Quote(LUMEVRA_STANDALONESCR),
                          out),
            0);
  EXPECT_NE(out.find("build: " + (folder.tmp / "scene.ini").string() +
                     ": Sound 1 (Sounds/gsm.wav): GSM 6.10 sound is not supported"),
            std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(folder.tmp / "Out.scr"));
}

TEST(MediaChecks, InfoRefusesPackedSoundsThatCannotPlayAndWarnsOfPictures) {
  MediaFolder folder;
  test::WriteFile(folder.tmp / "broken.png", test::ReadFile(kExample / "moon.png").substr(0, 60));
  BuiltScene scene = LoadScene(folder.Scene("[Scene]\nMusic=pcm24.wav\n[Sound0]\nFile=chime.wav\n[Sound1]\nFile=pcm24.wav\n"
                                            "[Obj0]\nObjType=IMG\nFilename=moon.png\n"));
  ASSERT_TRUE(scene.warnings.empty());
  std::string out;
  WriteScreensaver(scene, folder.tmp / "Good.scr", LUMEVRA_STANDALONESCR);
  EXPECT_EQ(test::Scrtool("info " + Quote(folder.tmp / "Good.scr"), out), 0) << out;
  EXPECT_EQ(out.find("info: "), std::string::npos) << out;

  // Files swapped in after the build looked, as a damaged or hand-made saver has them.
  for (auto& media : scene.media) {
    if (media.name == "obj0.png") media.file = folder.tmp / "broken.png";
    if (media.name == "sound1.wav") media.file = folder.tmp / "Sounds" / "gsm.wav";
    if (media.name == "music.wav") media.file = folder.tmp / "noise.wav";
  }
  WriteScreensaver(scene, folder.tmp / "Damaged.scr", LUMEVRA_STANDALONESCR);
  EXPECT_EQ(test::Scrtool("info " + Quote(folder.tmp / "Damaged.scr"), out), 1) << out;
  EXPECT_NE(out.find("package: at offset"), std::string::npos) << "the rest of the report is there: " << out;
  EXPECT_NE(out.find("info: Sound 1 pcm24.wav (sound1.wav): GSM 6.10 sound is not supported"), std::string::npos)
      << out;
  EXPECT_NE(out.find("info: Music (music.wav): Wave is invalid"), std::string::npos) << out;
  EXPECT_NE(out.find("info: warning: object 0 (IMG) moon.png (obj0.png): "), std::string::npos) << out;
  EXPECT_EQ(out.find("Sound 0"), std::string::npos) << out;  // the good sound says nothing
}

TEST(MediaChecks, APictureThatDoesNotDecodeIsAWarning) {
  // A GIF object is decoded as the GIF player decodes it: a PNG is no GIF.
  // The scene still builds (the saver runs on without the object).
  MediaFolder folder;
  test::WriteFile(folder.tmp / "gif.ini", "[Scene]\nBackground=lake.jpg\n[Obj0]\nObjType=GIF\nFilename=moon.png\n");
  const BuiltScene gif = LoadScene(folder.tmp / "gif.ini");
  ASSERT_EQ(gif.warnings.size(), 1u);
  EXPECT_EQ(gif.warnings[0].rfind((folder.tmp / "gif.ini").string() + " [Obj0] Filename: " +
                                      (folder.tmp / "moon.png").string() + ": the saver cannot show it: GIF",
                                  0),
            0u)
      << gif.warnings[0];
}

// A GIF damaged after its first frame plays the frames before the damage:
// the build goes on and says what is left out and why, and so does info.
TEST(MediaWarnings, AGifDamagedAfterItsFirstFrameIsAWarning) {
  test::TempFolder tmp;
  fs::copy_file(kExample / "lake.jpg", tmp / "lake.jpg");
  test::WriteFile(tmp / "late.gif",
                  test::GifHeader(4, 4) + test::GifWholeImage() + test::GifImageWithCodeSize(9) + ";");
  test::WriteFile(tmp / "scene.ini", "[Scene]\nBackground=lake.jpg\n[Obj0]\nObjType=GIF\nFilename=late.gif\n");
  std::string out;
  ASSERT_EQ(test::Scrtool("build " + Quote(tmp / "scene.ini") + " -o " + Quote(tmp / "Late.scr"), out), 0) << out;
  const std::string leftOut =
      "plays only its first frame; frame 2 cannot be used: GIF: the LZW code size is 9, above 8";
  EXPECT_NE(out.find("build: warning: " + (tmp / "scene.ini").string() + " [Obj0] Filename: " +
                     (tmp / "late.gif").string() + ": the saver " + leftOut),
            std::string::npos)
      << out;
  ASSERT_EQ(test::Scrtool("info " + Quote(tmp / "Late.scr"), out), 0) << out;
  EXPECT_NE(out.find("info: warning: object 0 (GIF) late.gif (obj0.gif): " + leftOut), std::string::npos) << out;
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
