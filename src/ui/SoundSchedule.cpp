/*
 * Keeps the play timing of a project's sound slots. Start loads each slot's file into the
 * SoundEffects player and starts its pause from the current tick count. After that, Tick is called
 * over and over with the same project and player: it works out whole seconds since each slot's
 * pause began and plays the slots that are due. RestartLoops clears only the loop flags, so
 * looping slots play again at the next Tick while pauses keep their start ticks.
 */
#include "ui/SoundSchedule.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/AnsiText.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "package/Project.h"
#include "sound/SoundEffects.h"

namespace lumevra {

namespace fs = std::filesystem;

void SoundSchedule::Start(const Project& project, SoundEffects& sounds, const ErrorSink& errors) {
  // Slots beyond kSoundSlots are ignored, so slots_ is never indexed past its end.
  const int32_t count = std::min<int32_t>(project.SoundCount(), kSoundSlots);
  for (int32_t i = 0; i < count; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    const SoundSlot& slot = project.SoundSlots[static_cast<size_t>(i)];
    s.active = false;
    s.started = false;
    // A pausing slot's first play comes one pause after Start, not at once.
    s.startTick = TickCount();
    // The error_code overload makes an unreadable path count as "no file" instead of throwing.
    std::error_code ec;
    const fs::path file = AnsiToPath(slot.SoundFile);
    if (!slot.SoundFile.empty() && fs::is_regular_file(file, ec)) {
      s.active = true;
      try {
        sounds.AddSound(i, file);
      } catch (const std::exception& e) {
        // The slot stays silent; the others play.
        Report(errors, file.string() + ": the sound cannot be played: " + e.what());
        s.active = false;
      }
    }
    // Loop and Never slots keep whatever nextDelay they had; Tick does not read it for them.
    if (slot.ModeOf() == SoundPlayMode::RandomPause) s.nextDelay = RandomRange(slot.PauseMin, slot.PauseMax);
    else if (slot.ModeOf() == SoundPlayMode::FixedPause) s.nextDelay = slot.PauseMin;
  }
}

void SoundSchedule::Tick(const Project& project, SoundEffects& sounds) {
  const int32_t count = std::min<int32_t>(project.SoundCount(), kSoundSlots);
  for (int32_t i = 0; i < count; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (!s.active) continue;
    const SoundSlot& slot = project.SoundSlots[static_cast<size_t>(i)];
    const uint32_t now = TickCount();
    // Whole seconds since the pause began, correct across the tick wrap.
    const int64_t elapsed = TicksBetween(s.startTick, now) / 1000;
    bool play = false;
    const SoundPlayMode mode = slot.ModeOf();
    switch (mode) {
      case SoundPlayMode::Loop:
        if (!s.started) {
          s.started = true;
          play = true;
        }
        break;
      case SoundPlayMode::RandomPause:
        // A fresh random delay is drawn each time the slot plays, so the gaps vary.
        if (elapsed >= s.nextDelay) {
          s.startTick = now;
          s.nextDelay = RandomRange(slot.PauseMin, slot.PauseMax);
          play = true;
        }
        break;
      case SoundPlayMode::FixedPause:
        // Fixed pauses compare with the project's PauseMin directly, not with nextDelay.
        if (elapsed >= slot.PauseMin) {
          s.startTick = now;
          play = true;
        }
        break;
      case SoundPlayMode::Never: break;
    }
    if (play) sounds.Play(i, mode == SoundPlayMode::Loop);
  }
}

void SoundSchedule::RestartLoops() {
  for (Slot& s : slots_) s.started = false;
}

}  // namespace lumevra
