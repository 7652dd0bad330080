/*
 * Checks MusicLoop against HeadlessMusicDevice, which logs each call as a text line and derives
 * its playback position from the ManualClock that ScopedClock installs. PlayMusic opens the file,
 * sets the volume, asks the device to loop and plays. When the device cannot loop,
 * DeliverNotifications runs the end notification, and MusicLoop closes and reopens its MusicFile
 * and plays it again. Tests move the clock by hand, deliver notifications, and compare the logged
 * lines; MusicErrors uses a device that throws to check the reported error texts.
 */
#include "sound/MusicLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/Clock.h"
#include "platform/headless/HeadlessSound.h"
#include "support/TestFiles.h"

namespace lumevra {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

class MusicTest : public ::testing::Test {
protected:
  MusicTest() {
    // The file must exist for opening to succeed; the headless device never reads its contents.
    WriteFile(music, "not decoded by the headless device");
    // MusicFile is the path a restart reopens, and volume 50 shows up as "volume 500".
    player.MusicFile = music;
    player.MusicVolume = 50;
  }
  std::string Open() const { return "open " + music.string(); }

  // The clock starts at 5000. The player is declared last so it is destroyed first, while the
  // device it closes still exists.
  ManualClock clock{5000};
  ScopedClock scoped{clock};
  TempFolder folder;
  std::filesystem::path music = folder / "music.mp3";
  HeadlessMusicDevice device;
  MusicLoop player{&device};
};

TEST_F(MusicTest, PlayMusicOpensSetsTheVolumeAndPlays) {
  EXPECT_TRUE(player.PlayMusic(music));
  EXPECT_TRUE(player.IsOpen());
  EXPECT_EQ(device.Lines(), (Lines{Open(), "volume 500", "loop", "play"}));
}

// A device that loops by itself plays on from the start with no gap: no
// notification, no close, no second open, however many times it goes round.
TEST_F(MusicTest, LoopsOnTheDeviceWithoutReopeningWhereItCan) {
  device.lengthMs = 300;
  ASSERT_TRUE(player.PlayMusic(music));
  device.log.clear();
  // 40 frames of 32 ms make 1280 ms, four rounds of 300 plus 80, so the position should be 80.
  for (int frame = 0; frame < 40; ++frame) {  // four times round
    clock.Advance(32);
    EXPECT_FALSE(device.DeliverNotifications());
  }
  EXPECT_EQ(device.Lines(), Lines{});
  EXPECT_TRUE(device.IsPlaying());
  EXPECT_EQ(device.Position(), 40u * 32 % 300) << "round again from the start";
}

TEST_F(MusicTest, VolumeIsTenTimesTheMusicVolume) {
  struct Case {
    int32_t musicVolume;
    int32_t deviceVolume;
  };
  // The device volume is ten times the music volume, clamped to 0..1000: 250 and INT32_MAX give
  // 1000, and -3 gives 0. Even at 0 the music keeps playing.
  for (const Case c : {Case{0, 0}, Case{1, 10}, Case{50, 500}, Case{100, 1000}, Case{250, 1000}, Case{-3, 0},
                       Case{INT32_MAX, 1000}}) {
    SCOPED_TRACE(c.musicVolume);
    player.MusicVolume = c.musicVolume;
    EXPECT_TRUE(player.PlayMusic(music));
    EXPECT_EQ(device.Volume(), c.deviceVolume);
    EXPECT_TRUE(device.IsPlaying()) << "silent but playing";
  }
}

TEST_F(MusicTest, RestartsAtTheEndThroughTheNotification) {
  device.canLoop = false;
  device.lengthMs = 3000;
  ASSERT_TRUE(player.PlayMusic(music));
  device.log.clear();

  // At 2999 ms the 3000 ms track has not ended; one more millisecond delivers the end, which
  // restarts the file, and the device logs "loop failed" again.
  clock.Advance(2999);
  EXPECT_FALSE(device.DeliverNotifications());
  EXPECT_EQ(device.Position(), 2999u);
  clock.Advance(1);
  EXPECT_TRUE(device.DeliverNotifications());
  EXPECT_EQ(device.Lines(), (Lines{"close", Open(), "volume 500", "loop failed", "play"}));
  EXPECT_EQ(device.Position(), 0u) << "from the beginning";

  // And again, one loop per end.
  device.log.clear();
  // 1500 plus 1600 is 3100 ms past the restart, beyond the length, so exactly one further end is
  // delivered.
  clock.Advance(1500);
  EXPECT_FALSE(device.DeliverNotifications());
  clock.Advance(1600);
  EXPECT_TRUE(device.DeliverNotifications());
  EXPECT_FALSE(device.DeliverNotifications()) << "delivered once";
  EXPECT_EQ(device.Lines(), (Lines{"close", Open(), "volume 500", "loop failed", "play"}));
}

TEST_F(MusicTest, RestartPlaysMusicFileAndSurvivesItsLoss) {
  device.canLoop = false;
  device.lengthMs = 100;
  ASSERT_TRUE(player.PlayMusic(music));
  // The removed file makes the reopen fail; the player ends closed and no later notification
  // comes.
  std::filesystem::remove(music);
  device.log.clear();
  clock.Advance(100);
  EXPECT_TRUE(device.DeliverNotifications());
  EXPECT_EQ(device.Lines(), (Lines{"close", Open() + " failed"}));
  EXPECT_FALSE(player.IsOpen());
  clock.Advance(1000);
  EXPECT_FALSE(device.DeliverNotifications()) << "the music stays stopped";
}

TEST_F(MusicTest, MusicShorterThanAFrameLoopsOncePerNotification) {
  device.canLoop = false;
  device.lengthMs = 10;
  ASSERT_TRUE(player.PlayMusic(music));
  // Each 40 ms frame passes the 10 ms end several times, yet each delivery restarts only once:
  // three closes, and four plays counting the first.
  for (int frame = 0; frame < 3; ++frame) {
    clock.Advance(40);
    EXPECT_TRUE(device.DeliverNotifications());
  }
  std::vector<std::string> lines = device.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "play"), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "close"), 3);
}

TEST_F(MusicTest, NotificationBeforeTheEndOnlyRearms) {
  ASSERT_TRUE(player.PlayMusic(music));
  device.log.clear();
  clock.Advance(1000);
  // Called before the track's end, it changes nothing on the device.
  player.OnMusicEnded();
  EXPECT_EQ(device.Lines(), Lines{});
  EXPECT_TRUE(device.IsPlaying());
}

TEST_F(MusicTest, FailuresReturnFalse) {
  EXPECT_FALSE(player.PlayMusic(folder / "missing.mp3"));
  EXPECT_FALSE(player.IsOpen());

  // A missing file and an open failure both leave the player closed.
  device.openFails = true;
  EXPECT_FALSE(player.PlayMusic(music));
  EXPECT_FALSE(player.IsOpen());

  device.openFails = false;
  // A play failure leaves the file open, so Close still sends "close".
  device.playFails = true;
  EXPECT_FALSE(player.PlayMusic(music));
  EXPECT_TRUE(player.IsOpen()) << "open, so closing releases it";
  device.log.clear();
  player.Close();
  EXPECT_EQ(device.Lines(), (Lines{"close"}));

  // With no device, PlayMusic returns false and the other calls do nothing the test can see.
  MusicLoop silent(nullptr);
  EXPECT_FALSE(silent.PlayMusic(music));
  silent.OnMusicEnded();
  silent.Close();
}

// Each failure names the file and what failed; the music stays silent and
// nothing is thrown.
TEST(MusicErrors, EachFailureIsReportedNamingTheFile) {
  ManualClock clock{5000};
  ScopedClock scoped{clock};
  TempFolder folder;
  const std::filesystem::path music = folder / "music.mp3";
  WriteFile(music, "not decoded by the headless device");
  // Forwards every call to a headless device, except Pause and Close, which throw.
  struct ThrowingDevice : MusicDevice {
    HeadlessMusicDevice inner;
    bool Open(const std::filesystem::path& file) override { return inner.Open(file); }
    void SetVolume(int32_t volume) override { inner.SetVolume(volume); }
    bool SetLooping(bool on) override { return inner.SetLooping(on); }
    bool Play(std::function<void()> onEnd) override { return inner.Play(std::move(onEnd)); }
    void Pause() override { throw std::runtime_error("device lost"); }
    uint32_t Position() override { return inner.Position(); }
    uint32_t Length() override { return inner.Length(); }
    void Close() override { throw std::runtime_error("device lost"); }
  };
  // Each report line is the path, then a colon and what failed, then any exception text; the lines
  // are joined with '|'.
  const struct {
    const char* name;
    std::function<void(HeadlessMusicDevice&)> arrange;
    bool pauseAndClose;
    std::string expected;
  } cases[] = {
      {"open fails", [](HeadlessMusicDevice& d) { d.openFails = true; }, false,
       music.string() + ": the music cannot be opened"},
      {"play fails", [](HeadlessMusicDevice& d) { d.playFails = true; }, false,
       music.string() + ": the music cannot be played"},
      {"pause and close throw", [](HeadlessMusicDevice&) {}, true,
       music.string() + ": the music cannot be paused: device lost|" + music.string() +
           ": the music cannot be closed: device lost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThrowingDevice device;
    c.arrange(device.inner);
    std::string lines;
    MusicLoop player(&device, [&](std::string_view line) {
      if (!lines.empty()) lines += "|";
      lines += line;
    });
    // The return value is not checked; only the report lines matter here.
    player.PlayMusic(music);
    if (c.pauseAndClose) {
      EXPECT_NO_THROW(player.Pause());
      EXPECT_NO_THROW(player.Close());
    }
    EXPECT_EQ(lines, c.expected);
  }
}

TEST_F(MusicTest, CloseWhenNeverOpenedDoesNothing) {
  {
    // A player that never opened anything logs nothing on Close or on destruction.
    MusicLoop unused(&device);
    unused.Close();
  }
  EXPECT_EQ(device.Lines(), Lines{});
}

TEST_F(MusicTest, CloseStopsTheLoop) {
  device.lengthMs = 100;
  ASSERT_TRUE(player.PlayMusic(music));
  player.Close();
  // A second Close adds no line, and no notification follows.
  player.Close();
  clock.Advance(500);
  EXPECT_FALSE(device.DeliverNotifications());
  EXPECT_EQ(device.Lines(), (Lines{Open(), "volume 500", "loop", "play", "close"}));
}

TEST_F(MusicTest, DestroyingThePlayerClosesTheDevice) {
  {
    MusicLoop scopedPlayer(&device);
    ASSERT_TRUE(scopedPlayer.PlayMusic(music));
  }
  // The destructor closes the open device.
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.Lines().back(), "close");
}

TEST_F(MusicTest, HeadlessPositionStopsAtTheLengthAndRestsAtZeroWhenClosed) {
  device.lengthMs = 1000;
  // Play fails with nothing open. The position stops at the 1000 ms length, returns to 0 on Close,
  // and no notification comes after the close.
  EXPECT_FALSE(device.Play([] {})) << "nothing open";
  ASSERT_TRUE(device.Open(music));
  EXPECT_EQ(device.Position(), 0u);
  ASSERT_TRUE(device.Play([] {}));
  clock.Advance(400);
  EXPECT_EQ(device.Position(), 400u);
  clock.Advance(5000);
  EXPECT_EQ(device.Position(), 1000u);
  device.Close();
  EXPECT_EQ(device.Position(), 0u);
  EXPECT_FALSE(device.DeliverNotifications());
}

TEST_F(MusicTest, HeadlessPositionAcrossTheTickWrap) {
  // The clock starts 0x100 ms before the 32-bit tick count wraps; 0x100 + 200 ms later the
  // position is 456, and the end is delivered once after a further 1000 ms.
  clock.Set(0xFFFFFF00u);
  device.lengthMs = 1000;
  ASSERT_TRUE(device.Open(music));
  int calls = 0;
  ASSERT_TRUE(device.Play([&] { ++calls; }));
  clock.Advance(0x100 + 200);
  EXPECT_EQ(device.Position(), 0x100u + 200u);
  EXPECT_FALSE(device.DeliverNotifications());
  clock.Advance(1000);
  EXPECT_TRUE(device.DeliverNotifications());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lumevra
