// Whole runs from the command line on the headless backend: the start-up
// picks the mode, the mode runs its form on the host and cleans up.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "base/Clock.h"
#include "platform/headless/HeadlessDialogHost.h"
#include "platform/headless/HeadlessPreviewTarget.h"
#include "platform/headless/HeadlessSaverHost.h"
#include "support/SaverFixture.h"
#include "ui/Platform.h"
#include "ui/RunModes.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

// Builds a saver whose scene has music and one sound, a headless system started with the given
// arguments, and a Platform wired to the headless saver and dialog hosts; the platform keeps
// pointers to these members, and openPreview captures this, so a Backend must stay where it was
// built.
struct Backend {
  // The members are built in declaration order, so the clock exists before the ScopedClock binds
  // it, and the temporary folder exists before the constructor body builds the saver in it.
  explicit Backend(const std::vector<std::string>& args) : clock(1000), use(clock) {
    test::SceneSpec scene;
    scene.music = true;
    scene.sounds = {{0, 0, 0}};
    saver = test::BuildSaver(dir.path(), scene);
    system = test::SaverSystem(saver, args, dir.path());
    platform.system = &system;
    platform.saver = &saverHost;
    platform.dialog = &dialogHost;
    platform.openPreview = [this](intptr_t handle) {
      previewHandle = handle;
      // Records the window handle the startup passed on and returns a small 40 x 30 preview
      // target.
      return std::make_unique<HeadlessPreviewTarget>(40, 30);
    };
  }
  int Run() {
    std::ostringstream out;
    // Goes through the same startup path as the program, which picks the mode from the arguments;
    // anything it prints is kept in report.
    const int code = RunStartup(system, MakeStartupHandlers(platform), out);
    report = out.str();
    return code;
  }

  test::TempFolder dir;
  ManualClock clock;
  ScopedClock use;
  fs::path saver;
  HeadlessSystem system;
  HeadlessSaverHost saverHost;
  HeadlessDialogHost dialogHost;
  Platform platform;
  intptr_t previewHandle = 0;
  std::string report;
};

TEST(RunModes, SaverRunsUntilClosedAndLeavesNothingBehind) {
  Backend b({"/s"});
  // The key at frame 12 ends the run, so maxFrames is never reached; one present per idle call
  // gives 12 and 12.
  b.saverHost.maxFrames = 20;
  b.saverHost.script = {{12, HeadlessInput::KeyDown}};
  EXPECT_EQ(b.Run(), 0);
  EXPECT_EQ(b.report, "");
  EXPECT_EQ(b.saverHost.idleCalls, 12);
  EXPECT_EQ(b.saverHost.presentCount, 12);
  EXPECT_FALSE(b.saverHost.music.IsOpen());
  EXPECT_FALSE(b.saverHost.sound.Lines(SoundCall::Play).empty());
  EXPECT_TRUE(fs::is_empty(b.system.tempFolder));
}

// What the saver goes on after lands in its log beside the extraction
// folders, which outlives the run: once, naming the file, while the rest of
// the scene runs on.
TEST(RunModes, TheSaverLogsWhatCannotPlayOrShowAndRunsOn) {
  struct Case {
    const char* what;
    std::vector<test::SceneSound> sounds;
    std::string objects;  // with broken.png beside the scene
    // Log parts that must all appear on the single line the run writes.
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {"a sound that is no wave", {{0, 0, 0, false}}, "", {"sound0"}},
      {"a picture object that does not decode", {}, "[Obj0]\nObjType=IMG\nFilename=broken.png\n",
       {"Obj0 (IMG): the picture", "obj0.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder dir;
    ManualClock clock(1000);
    ScopedClock use(clock);
    fs::create_directories(dir.path() / "media");
    // A file that begins like a picture but is cut short, so the IMG object fails to decode while
    // the rest of the scene plays.
    test::WriteFile(dir.path() / "media" / "broken.png", "\x89PNG\r\n\x1a\n cut short");
    test::SceneSpec scene;
    scene.sounds = c.sounds;
    scene.extra = c.objects;
    HeadlessSystem system = test::SaverSystem(test::BuildSaver(dir.path(), scene), {"/s"}, dir.path());
    HeadlessSaverHost saverHost;
    saverHost.maxFrames = 5;
    Platform platform;
    platform.system = &system;
    platform.saver = &saverHost;
    // Calls the saver mode directly; this platform has no dialog host or preview opener.
    RunSaverMode(platform);
    EXPECT_EQ(saverHost.presentCount, 5);
    const fs::path log = system.ErrorLogFile();
    EXPECT_EQ(log, system.tempFolder / "Harbour.scr.log");
    const std::string text = test::ReadFile(log);
    // Exactly one line: the failure is logged once, not again on every frame.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    for (const std::string& part : c.logged) EXPECT_NE(text.find(part), std::string::npos) << text;
    // The log is all that stays.
    EXPECT_EQ(test::FilesBelow(system.tempFolder), std::vector<fs::path>{log});
  }
}

TEST(RunModes, ConfigurationPreviewsAndSaves) {
  Backend b({"/c"});
  // The host runs one step per turn of its loop; reaching the last step means OK did not close the
  // dialog.
  b.dialogHost.script = {
      [](HeadlessDialogHost& d) { d.UserClick("autoPreview"); },
      [](HeadlessDialogHost& d) { d.Tick(5); },
      [](HeadlessDialogHost& d) { d.UserClick("music"); },
      [](HeadlessDialogHost& d) { d.UserClick("ok"); },
      [](HeadlessDialogHost&) { ADD_FAILURE() << "the dialog should have closed"; },
  };
  EXPECT_EQ(b.Run(), 0);
  // One still picture at show time plus one frame for each of the five timer ticks.
  EXPECT_EQ(b.dialogHost.previewCount, 1 + 5);
  EXPECT_EQ(b.dialogHost.formCloseCount, 1);
  const std::string ini = test::ReadFile(fs::path(b.saver).replace_extension(".ini"));
  EXPECT_NE(ini.find("Music=0"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(b.system.tempFolder));
  EXPECT_EQ(b.saverHost.presentCount, 0);
}

TEST(RunModes, PreviewDrawsIntoTheDesktopsWindow) {
  // The second argument is the desktop window's handle, which reaches openPreview unchanged.
  Backend b({"/p", "4711"});
  EXPECT_EQ(b.Run(), 0);
  EXPECT_EQ(b.previewHandle, 4711);
  EXPECT_EQ(b.saverHost.presentCount, 0);
}

TEST(RunModes, ASecondStartIsBlockedByTheGuard) {
  Backend b({"/s"});
  // The test holds the guard first, so the run sees it taken and returns 0 without showing the
  // saver or extracting its package.
  const auto first = b.system.CreateInstanceGuard(kInstanceGuardName);
  ASSERT_FALSE(first->AlreadyExists());
  EXPECT_EQ(b.Run(), 0);
  EXPECT_FALSE(b.saverHost.running);
  EXPECT_EQ(b.saverHost.presentCount, 0);
  EXPECT_FALSE(fs::exists(b.system.tempFolder / b.saver.filename()));
}

}  // namespace
}  // namespace lumevra
