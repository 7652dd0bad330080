// SoundSchedule: when each of the scene's sound slots plays. A looping slot
// starts once; the others play after their pause (fixed, or random between
// the slot's bounds), counted in whole seconds on the process's clock (the
// saver's scene clock, which stands still while the display sleeps).
#pragma once

#include <array>
#include <cstdint>

#include "base/ErrorSink.h"
#include "package/ProjectRecords.h"

namespace lumevra {

class Project;
class SoundEffects;

class SoundSchedule {
public:
  // Loads each slot's file into `sounds`. A slot whose file is missing is
  // silent; one that does not load is silent and reported to `errors`.
  void Start(const Project& project, SoundEffects& sounds, const ErrorSink& errors);
  // Plays the slots whose time has come.
  void Tick(const Project& project, SoundEffects& sounds);
  // The sounds were stopped (the display sleeps): looping slots start
  // again at the next Tick; pauses go on where they were.
  void RestartLoops();

  // Whether the slot's file loaded and the slot takes part.
  bool Active(int slot) const { return slots_.at(static_cast<size_t>(slot)).active; }
  // Seconds of pause before the slot's next play (pausing slots).
  int64_t NextDelay(int slot) const { return slots_.at(static_cast<size_t>(slot)).nextDelay; }

private:
  struct Slot {
    bool active = false;    // the slot's file exists and loaded
    bool started = false;   // a looping slot has been started
    uint32_t startTick = 0;  // tick count when the current pause began
    int64_t nextDelay = 0;   // seconds of pause before the next play
  };
  std::array<Slot, kSoundSlots> slots_{};
};

}  // namespace lumevra
