/*
 * Plays numbered sound slots through one player each when the output can make a player for every
 * slot; otherwise it uses the output's simple call, which plays only slot 0. The constructor fixes
 * the mode. AddSound loads a slot's wave only in direct mode, and Play and StopAll follow
 * whichever path the mode chose.
 */
#include "sound/SoundEffects.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "sound/Wave.h"

namespace lumevra {

namespace {

constexpr uint32_t kSimpleFlags = kSndAsync | kSndNoDefault;

}  // namespace

int32_t SoundEffects::BufferVolume(int32_t volume) {
  // Maps 0..100 to -4000..0 in steps of 40, so 80 gives -800 and 100 gives 0. Values outside that
  // range land in -10000..0: 150 gives 0 and -200 gives -10000.
  const int64_t level = static_cast<int64_t>(volume) * 40 - 4000;
  return static_cast<int32_t>(std::clamp<int64_t>(level, -10000, 0));
}

SoundEffects::SoundEffects(SoundOutput* output, ErrorSink errors) : output_(output), errors_(std::move(errors)) {
  // Stays ModeSettingUp only when there is no output or a player could not be made, and turns into
  // ModeFallback below.
  mode_ = ModeSettingUp;
  volume_ = 80;
  if (output_ != nullptr) {
    for (int i = 0; i < kSlots; ++i) {
      std::unique_ptr<SoundPlayer> player;
      try {
        player = output_->CreatePlayer();
      } catch (const std::exception& e) {
        Report(errors_, "Sound player " + std::to_string(i) + " cannot be made (" + e.what() +
                            "): only the first sound will play");
        player.reset();
      }
      if (!player) {
        // Every sound needs its own player: with one missing, none of them
        // is used and the simple call takes over.
        for (int j = i - 1; j >= 0; --j) players_[static_cast<size_t>(j)].reset();
        mode_ = ModeSettingUp;
        break;
      }
      players_[static_cast<size_t>(i)] = std::move(player);
      mode_ = ModeDirect;
    }
  }
  if (mode_ == ModeSettingUp) mode_ = ModeFallback;
}

SoundEffects::~SoundEffects() {
  try {
    StopAll();
  } catch (const std::exception& e) {
    Report(errors_, std::string("The sounds cannot be stopped: ") + e.what());
  }
  // Players are released in reverse slot order, after StopAll has stopped them.
  for (int i = kSlots - 1; i >= 0; --i) players_[static_cast<size_t>(i)].reset();
}

void SoundEffects::AddSound(int slot, const std::filesystem::path& file) {
  if (slot < 0 || slot >= kSlots) return;
  const auto i = static_cast<size_t>(slot);
  // The file is recorded in every mode, so that Play in fallback mode can hand slot 0's file to
  // the simple call.
  files_[i] = file;
  if (mode_ != ModeDirect) return;
  // Until the new sound is in place the slot is silent, so a failure never
  // leaves the previous sound playing under the new name.
  loaded_[i] = false;
  Wave wave;
  wave.LoadFromFile(file);
  // A failed load throws and leaves loaded_ false, so Play skips this slot.
  if (!players_[i]->Load(wave.Format(), wave.Data(), static_cast<size_t>(wave.Size())))
    throw SoundError("Unable to create the sound buffer");
  loaded_[i] = true;
}

void SoundEffects::Play(int slot, bool loop) {
  if (slot < 0 || slot >= kSlots) return;
  const auto i = static_cast<size_t>(slot);
  if (files_[i].empty()) return;
  if (mode_ == ModeDirect) {
    if (!loaded_[i]) return;
    // The volume is applied on every play, so a change to volume_ takes effect the next time the
    // slot plays.
    players_[i]->SetVolume(BufferVolume(volume_));
    players_[i]->Play(loop);
  } else if (slot == 0 && output_ != nullptr) {
    output_->PlaySimple(files_[0], loop ? kSimpleFlags | kSndLoop : kSimpleFlags);
  }
}

void SoundEffects::StopAll() {
  if (mode_ == ModeDirect) {
    for (size_t i = 0; i < players_.size(); ++i)
      if (loaded_[i]) players_[i]->Stop();
  } else if (output_ != nullptr) {
    // In fallback mode the stop is an empty file handed to the simple call.
    output_->PlaySimple({}, kSimpleFlags);
  }
}

}  // namespace lumevra
