/*
 * Checks SoundEffects against a HeadlessSoundOutput that logs every call it receives, so each test
 * compares the log lines with the calls the class should have made. Construction requests eight
 * players in turn. A failed or throwing request makes the object drop the players already made,
 * last to first, and switch to a fallback mode where only slot 0 plays, through the output's
 * simple call. In direct mode AddSound loads a wave into the slot's player, Play sends the buffer
 * volume just before starting it, and StopAll and destruction stop only loaded slots. Clearing
 * output.log between steps keeps construction and load lines out of later checks.
 */
#include "sound/SoundEffects.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "platform/headless/HeadlessSound.h"
#include "sound/Wave.h"
#include "sound/WaveBytes.h"
#include "support/TestFiles.h"

namespace lumevra {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

class SoundEffectTest : public ::testing::Test {
protected:
  // Each test gets a fresh folder holding two valid waves: a.wav with 100 data bytes and b.wav
  // with 40 bytes of a different sample pattern, so log lines can tell the slots' sounds apart.
  SoundEffectTest() {
    WriteFile(folder / "a.wav", PcmWave(100));
    WriteFile(folder / "b.wav", PcmWave(40, 1));
  }
  std::string A() const { return (folder / "a.wav").string(); }
  std::string B() const { return (folder / "b.wav").string(); }

  TempFolder folder;
  HeadlessSoundOutput output;
};

// With every player made, the mode is direct, the volume starts at 80, and exactly eight creations
// are logged with no failures.
TEST_F(SoundEffectTest, AllEightPlayersGiveDirectMode) {
  SoundEffects sound(&output);
  EXPECT_EQ(sound.Mode(), SoundEffects::ModeDirect);
  EXPECT_EQ(sound.Volume(), 80);
  EXPECT_EQ(output.Lines(SoundCall::CreatePlayer).size(), 8u);
  EXPECT_EQ(output.Lines(SoundCall::CreateFailed), Lines{});
}

TEST_F(SoundEffectTest, AnyMissingPlayerGivesFallbackAndDropsThoseMade) {
  // Fails the first, a middle and the last request. For failAt 5 the log is create 0 to 4,
  // create-failed 5, then destroy 4 down to 0; all of it happens inside the constructor, since the
  // check runs while sound still lives.
  for (int failAt : {0, 5, 7}) {
    SCOPED_TRACE(failAt);
    HeadlessSoundOutput out;
    out.failPlayerAt = failAt;
    {
      SoundEffects sound(&out);
      EXPECT_EQ(sound.Mode(), SoundEffects::ModeFallback);
      EXPECT_EQ(out.PlayersRequested(), failAt + 1) << "no attempt after the failure";
      // Made, failed, then dropped from the last to the first.
      std::vector<std::string> expected;
      for (int i = 0; i < failAt; ++i) expected.push_back("create " + std::to_string(i));
      expected.push_back("create-failed " + std::to_string(failAt));
      for (int i = failAt - 1; i >= 0; --i) expected.push_back("destroy " + std::to_string(i));
      EXPECT_EQ(out.Lines(), expected);
    }
  }
  // A missing device fails the very first request, and no further attempt follows.
  HeadlessSoundOutput none;
  none.noDevice = true;
  SoundEffects sound(&none);
  EXPECT_EQ(sound.Mode(), SoundEffects::ModeFallback);
  EXPECT_EQ(none.PlayersRequested(), 1);
}

TEST_F(SoundEffectTest, PlayerThatThrowsOnCreationGivesFallback) {
  // Wraps a headless output and throws on the fourth request, after three players exist. The
  // thrown request never reaches inner, so inner logs three creations and then their three
  // destructions in reverse.
  struct ThrowingOutput : SoundOutput {
    HeadlessSoundOutput inner;
    std::unique_ptr<SoundPlayer> CreatePlayer() override {
      if (inner.PlayersRequested() == 3) throw std::runtime_error("No DXSound");
      return inner.CreatePlayer();
    }
    void PlaySimple(const std::filesystem::path& file, uint32_t flags) override { inner.PlaySimple(file, flags); }
  } out;
  std::vector<std::string> reported;
  // The second argument receives one report line naming the failed player's index and the
  // exception text.
  SoundEffects sound(&out, [&](std::string_view line) { reported.emplace_back(line); });
  EXPECT_EQ(sound.Mode(), SoundEffects::ModeFallback);
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "Sound player 3 cannot be made (No DXSound): only the first sound will play"}));
  EXPECT_EQ(out.inner.Lines(SoundCall::DestroyPlayer), (std::vector<std::string>{"destroy 2", "destroy 1", "destroy 0"}));
}

TEST_F(SoundEffectTest, WithoutOutputNothingSounds) {
  // With no output every call is accepted and does nothing, yet the slot still remembers its file.
  SoundEffects sound(nullptr);
  EXPECT_EQ(sound.Mode(), SoundEffects::ModeFallback);
  sound.AddSound(0, A());
  sound.Play(0, true);
  sound.StopAll();
  EXPECT_EQ(sound.File(0), A());
}

TEST(SoundEffectVolume, BufferVolumeInHundredthsOfDecibel) {
  struct Case {
    int32_t volume;
    int32_t buffer;
  };
  // The expected values fit (volume − 100) × 40, held to −10000..0: 55 gives −45 × 40 = −1800, 0
  // gives −4000, −150 gives exactly −10000, and anything above 100 stays at 0.
  for (const Case c : {Case{100, 0}, Case{80, -800}, Case{55, -1800}, Case{1, -3960}, Case{0, -4000},
                       // A damaged package: kept within the buffer's range.
                       Case{101, 0}, Case{INT32_MAX, 0}, Case{-150, -10000}, Case{INT32_MIN, -10000}}) {
    EXPECT_EQ(SoundEffects::BufferVolume(c.volume), c.buffer) << c.volume;
  }
}

TEST_F(SoundEffectTest, SlotsKeepTheirPlayersAcrossAnEmptySlot) {
  SoundEffects sound(&output);
  sound.AddSound(0, A());
  sound.AddSound(2, B());
  // Clearing here drops the construction and load lines, leaving only what volume and play
  // produce.
  output.log.clear();
  // SetVolume logs nothing by itself; the value goes to each player just before it plays, hence
  // "volume 2 -1800" ahead of "play 2".
  sound.SetVolume(55);
  sound.Play(2, false);
  sound.Play(1, true);   // no file
  sound.Play(3, false);  // no file
  sound.Play(0, true);
  sound.Play(8, true);  // no such slot
  EXPECT_EQ(output.Lines(), (Lines{"volume 2 -1800", "play 2", "volume 0 -1800", "play 0 loop"}));

  output.log.clear();
  // Only the loaded slots 0 and 2 are stopped, in ascending order.
  sound.StopAll();
  EXPECT_EQ(output.Lines(), (Lines{"stop 0", "stop 2"}));
}

TEST_F(SoundEffectTest, AddSoundLoadsTheWaveIntoItsPlayer) {
  SoundEffects sound(&output);
  output.log.clear();
  sound.AddSound(0, A());
  sound.AddSound(2, B());
  // Slots outside 0..7 are ignored without a log line, and each load line gives the slot and the
  // byte count, 100 for a.wav and 40 for b.wav.
  sound.AddSound(-1, A());
  sound.AddSound(8, A());
  EXPECT_EQ(output.Lines(), (Lines{"load 0 16 100", "load 2 16 40"}));
  EXPECT_EQ(sound.File(2).string(), B());
  EXPECT_TRUE(sound.File(1).empty());
}

TEST_F(SoundEffectTest, BadSoundRaisesKeepsTheNameAndLeavesTheSlotSilent) {
  WriteFile(folder / "bad.wav", Riff(Chunk("fmt ", PcmFormat()), "AVI "));
  // The 30 bytes are the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16 format
  // bytes.
  WriteFile(folder / "short.wav", PcmWave(100).substr(0, 30));  // cut inside the "fmt " chunk
  WriteFile(folder / "nofmt.wav", Riff(Chunk("data", Samples(10))));
  WriteFile(folder / "nodata.wav", Riff(Chunk("fmt ", PcmFormat())));
  struct Case {
    const char* file;
    bool loadFails;
    std::string message;
  };
  const std::string missing = "Cannot open file " + (folder / "missing.wav").string();
  for (const Case& c : {Case{"bad.wav", false, "this is an AVI video, not a WAV sound"}, Case{"short.wav", false, "Stream read error"},
                       Case{"missing.wav", false, missing}, Case{"a.wav", true, "Unable to create the sound buffer"},
                       Case{"nofmt.wav", false, "the wave has no format chunk"},
                       Case{"nodata.wav", false, "Unable to create the sound buffer"}}) {
    SCOPED_TRACE(c.file);
    HeadlessSoundOutput out;
    SoundEffects sound(&out);
    // Loading b.wav first gives the slot an earlier sound, and loadFails is set only afterwards so
    // that this first load still succeeds.
    sound.AddSound(1, B());
    out.loadFails = c.loadFails;
    const auto file = folder / c.file;
    try {
      sound.AddSound(1, file);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // Even a failed load keeps the new path in the slot, while Play and StopAll afterwards log
    // nothing.
    EXPECT_EQ(sound.File(1), file);
    out.log.clear();
    sound.Play(1, false);
    sound.StopAll();
    EXPECT_EQ(out.Lines(), Lines{}) << "the earlier sound of the slot is gone too";
  }
}

TEST_F(SoundEffectTest, FallbackPlaysOnlySlotZeroThroughTheSimpleCall) {
  // Failing the sixth request puts the object in fallback, with the players requested and dropped
  // during construction.
  output.failPlayerAt = 5;
  SoundEffects sound(&output);
  ASSERT_EQ(sound.Mode(), SoundEffects::ModeFallback);
  output.log.clear();
  sound.AddSound(0, A());
  sound.AddSound(1, B());
  EXPECT_EQ(output.Lines(), Lines{}) << "nothing is loaded in fallback mode";

  sound.Play(1, true);
  sound.Play(0, true);
  sound.Play(0, false);
  sound.StopAll();
  // Play(1) is ignored. Slot 0 goes to the simple call with flags 11 when looping and 3 otherwise,
  // and StopAll sends the simple call with flags 3 and an empty path.
  EXPECT_EQ(output.Lines(), (Lines{"simple " + A() + " 11", "simple " + A() + " 3", "simple 3"}));
  EXPECT_TRUE(output.log.back().file.empty());
}

TEST_F(SoundEffectTest, FallbackWithoutSlotZeroPlaysNothing) {
  output.noDevice = true;
  SoundEffects sound(&output);
  sound.AddSound(1, B());
  output.log.clear();
  // In fallback only slot 0 can play, and with slot 0 empty neither call reaches the output.
  sound.Play(0, true);
  sound.Play(1, true);
  EXPECT_EQ(output.Lines(), Lines{});
}

TEST_F(SoundEffectTest, DestroyStopsThenFreesPlayersLastToFirst) {
  {
    SoundEffects sound(&output);
    sound.AddSound(3, A());
    output.log.clear();
  }
  // Destruction stops only slot 3, the one loaded, before freeing all eight players from 7 down to
  // 0.
  EXPECT_EQ(output.Lines(), (Lines{"stop 3", "destroy 7", "destroy 6", "destroy 5", "destroy 4", "destroy 3",
                                          "destroy 2", "destroy 1", "destroy 0"}));

  HeadlessSoundOutput fallback;
  fallback.failPlayerAt = 0;
  { SoundEffects sound(&fallback); }
  // A fallback object has no players to free, and its destruction ends with the same simple call
  // that StopAll makes.
  EXPECT_EQ(fallback.Lines().back(), "simple 3");
}

}  // namespace
}  // namespace lumevra
