// Running the saver session on the headless host: a scene built by scrtool,
// a manual clock, and helpers to read what the host recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Random.h"
#include "platform/headless/HeadlessSaverHost.h"
#include "support/SaverFixture.h"
#include "ui/SaverSession.h"

namespace lumevra::test {

struct SaverRig {
  explicit SaverRig(const SceneSpec& scene, std::vector<std::string> args = {"/s"},
                    const std::string& settings = "", const std::string& programName = "Harbour.scr")
      : clock(100000), use(clock) {
    SetFixedSeed(7);
    saver = BuildSaver(dir.path(), scene, programName);
    if (!settings.empty()) {
      std::filesystem::path ini = saver;
      WriteFile(ini.replace_extension(".ini"), "[Config]\n" + settings);
    }
    system = SaverSystem(saver, std::move(args), dir.path());
  }
  ~SaverRig() { SetFixedSeed(std::nullopt); }

  // The plays of one player (DirectSound mode) as the sound log recorded them.
  std::vector<SoundCall> Plays(int player) const {
    std::vector<SoundCall> plays;
    for (const SoundCall& c : host.sound.log)
      if (c.kind == SoundCall::Play && c.player == player) plays.push_back(c);
    return plays;
  }
  std::filesystem::path ExtractionFolder() const { return system.tempFolder / saver.filename(); }

  TempFolder dir;
  ManualClock clock;
  ScopedClock use;
  std::filesystem::path saver;
  HeadlessSystem system;
  HeadlessSaverHost host{1024, 768};
};

// One idle call and the wait it asks for, as the host's loop does them
// (the wait moves the test's manual clock on). Returns what OnIdle said.
inline uint32_t IdleAsTheHostDoes(SaverSession& form) {
  const uint32_t wait = form.OnIdle();
  if (wait != SaverEvents::kNoFrames && wait > 0) SleepMs(wait);
  return wait;
}

// Shows the window and runs `frames` idle calls, as the host's loop would.
inline void ShowAndRun(SaverSession& form, SaverRig& rig, int frames) {
  rig.host.Attach(&form);
  form.ChooseWindowStyle();
  form.OnShow();
  for (int i = 0; i < frames; ++i) IdleAsTheHostDoes(form);
}

}  // namespace lumevra::test
