// A picture object whose picture cannot be shown says so once, naming the
// object, its file and what failed, and the scene goes on without it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/AnsiText.h"
#include "base/Clock.h"
#include "engine/ScenePlayer.h"
#include "objects/ObjectList.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"

namespace lumevra {
namespace {

std::string Section(int index, const std::string& type, const std::string& file) {
  return "[Obj" + std::to_string(index) + "]\r\nObjType=" + type + "\r\nFilename=" + file + "\r\n";
}

// A small scene holding the given objects, prepared and stepped twice (as the
// dialog's preview does: the second time has nothing new to say), with the
// lines it reported.
struct ReportingScene {
  ManualClock clock{1000};
  ScopedClock scoped{clock};
  std::vector<std::string> lines;
  ScenePlayer scene;

  explicit ReportingScene(const std::string& objects) {
    scene.SetErrorSink([this](std::string_view line) { lines.emplace_back(line); });
    Project& project = scene.GetProject();
    project.Background.SetSize(40, 30);
    project.Mask.SetSize(40, 30);
    project.Width = 40;
    project.Height = 30;
    scene.Objects()->SetManualStepping(true);
    scene.Objects()->LoadObjects(objects);
    for (int i = 0; i < 2; ++i) {
      scene.Prepare(SceneOptions{});
      scene.Step();
    }
  }
};

TEST(PictureError, APictureThatCannotBeShownIsReportedOnceWithItsFileAndWhy) {
  test::TempFolder folder;
  test::WriteFile(folder / "broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "truncated");
  test::WriteFile(folder / "broken.gif", "GIF89a\x01");
  const std::string png = PathToAnsi(folder / "broken.png");
  const std::string gif = PathToAnsi(folder / "broken.gif");
  const std::string missing = PathToAnsi(folder / "gone.png");

  ReportingScene reporting(Section(0, "IMG", png) + Section(1, "GIF", gif) + Section(2, "IMG", missing));
  const std::vector<std::string>& lines = reporting.lines;

  ASSERT_EQ(lines.size(), 3u);
  const std::string prefixes[] = {
      "Obj0 (IMG): the picture \"" + png + "\" cannot be shown: ",
      "Obj1 (GIF): the picture \"" + gif + "\" cannot be shown: ",
  };
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << lines[i];
    EXPECT_GT(lines[i].size(), prefixes[i].size()) << "the decoder's message is missing: " << lines[i];
  }
  EXPECT_EQ(lines[2], "Obj2 (IMG): the picture \"" + missing + "\" cannot be shown: the file does not exist");
}

// A GIF damaged in its first frame shows nothing and names the fault; one
// damaged further on plays the frames before the damage and says why.
TEST(PictureError, AGifNamesItsFaultAndADamagedLaterFrameIsReported) {
  test::TempFolder folder;
  test::WriteFile(folder / "first.gif", test::GifHeader(4, 4) + test::GifImageWithCodeSize(9) + ";");
  test::WriteFile(folder / "later.gif",
                  test::GifHeader(4, 4) + test::GifWholeImage() + test::GifImageOverflowingTheCodeTable() + ";");
  const std::string first = PathToAnsi(folder / "first.gif");
  const std::string later = PathToAnsi(folder / "later.gif");

  ReportingScene reporting(Section(0, "GIF", first) + Section(1, "GIF", later));
  const std::vector<std::string>& lines = reporting.lines;
  ScenePlayer& scene = reporting.scene;

  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "Obj0 (GIF): the picture \"" + first + "\" cannot be shown: GIF: the LZW code size is 9, above 8");
  EXPECT_EQ(lines[1], "Obj1 (GIF): the picture \"" + later +
                          "\" plays only its first frame; frame 2 cannot be used: GIF: the image data is damaged "
                          "(LZW code table overflow)");
  EXPECT_EQ(scene.Objects()->Items(0).ImgWidth(), 0);
  EXPECT_EQ(scene.Objects()->Items(1).ImgWidth(), 4);
}

}  // namespace
}  // namespace lumevra
