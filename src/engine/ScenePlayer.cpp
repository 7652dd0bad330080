/*
 * Runs one scene from start to finish. The player owns a Project whose object-list factory also
 * records the typed ObjectList in objects_, and an Engine prepared from that project's setup
 * merged with the SceneOptions. Extract fills the project from a package. Prepare fits the
 * background when stretching and then prepares the engine, after which Step and Frame run per
 * frame. Release frees the engine before the project. Removing extracted files is a separate step,
 * which the destructor performs at the latest.
 */
#include "engine/ScenePlayer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "base/AnsiText.h"
#include "engine/FitBackground.h"
#include "objects/ObjectList.h"

namespace lumevra {

namespace fs = std::filesystem;

// For example, a 1600x900 picture on a 1920x1080 screen gives (160, 90), and a picture larger than
// the screen gives negative offsets. Stretching without proportions fills the screen, so the
// result is (0, 0).
FrameOffset PresentOffset(bool stretch, bool proportional, PixelSize screen, PixelSize picture) {
  if (stretch && !proportional) return {};
  return {(screen.cx - picture.cx) / 2, (screen.cy - picture.cy) / 2};
}

PixelRect PlaceFrameOn(bool stretch, bool proportional, PixelSize screen, PixelSize frame) {
  // If either size is empty in either axis, the result is an empty rectangle rather than a
  // placement.
  if (frame.cx <= 0 || frame.cy <= 0 || screen.cx <= 0 || screen.cy <= 0) return {};
  if (!stretch) {
    const FrameOffset at = PresentOffset(false, false, screen, frame);
    return {at.x, at.y, frame.cx, frame.cy};
  }
  if (!proportional) return {0, 0, screen.cx, screen.cy};
  const PixelSize fitted = FittedSize(true, frame, screen);  // the background's fitting rule
  const FrameOffset at = PresentOffset(true, true, screen, fitted);
  return {at.x, at.y, fitted.cx, fitted.cy};
}

ScenePlayer::ScenePlayer(FontRaster* fonts, fs::path sharedImagesFolder)
    : fonts_(fonts), sharedImages_(std::move(sharedImagesFolder)) {
  // The project makes a new list at every (re)allocation; keep the typed one.
  project_ = std::make_unique<Project>([this]() -> std::unique_ptr<ProjectObjects> {
    // Runs at every reallocation of the list, so objects_ always points at the current list, and
    // that list gets the current error sink.
    auto list = std::make_unique<ObjectList>(sharedImages_);
    list->SetErrorSink(errorSink_);
    objects_ = list.get();
    return list;
  });
  engine_ = std::make_unique<Engine>();
}

ScenePlayer::~ScenePlayer() {
  Release();
  try {
    RemoveExtractedFiles();
  } catch (const std::exception& e) {
    Report(errorSink_, std::string("the extracted files could not be removed: ") + e.what());
  }
}

void ScenePlayer::SetErrorSink(ErrorSink sink) {
  errorSink_ = std::move(sink);
  if (objects_) objects_->SetErrorSink(errorSink_);
}

void ScenePlayer::Extract(const fs::path& packageFile, const fs::path& folder) {
  // Known before extracting, so that a failed extraction still removes the
  // folder when it left nothing in it.
  resources_.TempDir = folder;
  // Set before extracting so that, if ExtractResources throws, the destructor still cleans up
  // using the TempDir stored above; on success resources_ is replaced by the returned set.
  extracted_ = true;
  resources_ = ExtractResources(packageFile, folder, *project_);
}

void ScenePlayer::Prepare(const SceneOptions& options) {
  if (!project_) throw std::logic_error("ScenePlayer::Prepare after Release");
  options_ = options;
  Project& project = *project_;
  if (options.stretch) {
    // A zero screen dimension falls back to the project's own size in that axis only.
    const int32_t w = options.screen.cx > 0 ? options.screen.cx : project.Width;
    const int32_t h = options.screen.cy > 0 ? options.screen.cy : project.Height;
    FitBackground(options.proportional, project, w, h);
  }
  // Cleared first so that a throwing engine Prepare leaves Prepared() false.
  prepared_ = false;
  EngineSetup setup = SetupOfProject(project, objects_);
  setup.speedPercent = options.speedPercent;
  setup.threads = options.threads;
  setup.fonts = fonts_;
  setup.clockOn = options.showClock;
  setup.clockCorner = options.clockCorner;
  setup.clockTime = options.clockTime;
  engine_->Prepare(setup);
  prepared_ = true;
}

void ScenePlayer::SetWaveLayer(size_t layer, const WaveParams& params) {
  if (!project_ || layer >= project_->WaveLayers.size()) return;
  // Kept in the project too, so a later Prepare rebuilds the setup with the new layer.
  project_->WaveLayers[layer] = params;
  if (engine_) engine_->SetWaveLayer(layer, params);
}

void ScenePlayer::SetSpeed(int32_t percent) {
  options_.speedPercent = percent;
  if (project_) project_->SetSpeedPercent(percent);
  if (engine_) engine_->SetSpeed(percent);
}

void ScenePlayer::Step() {
  if (!engine_) throw std::logic_error("ScenePlayer::Step after Release");
  engine_->Step();
}

FrameOffset ScenePlayer::PlaceOn(PixelSize screen) const {
  const Bitmap32* picture = engine_ ? engine_->Setup().background : nullptr;
  const PixelSize size = picture ? PixelSize{picture->Width(), picture->Height()} : PixelSize{};
  return PresentOffset(options_.stretch, options_.proportional, screen, size);
}

PixelRect ScenePlayer::PlaceOnOther(PixelSize screen) const {
  const Bitmap32* picture = engine_ ? engine_->Setup().background : nullptr;
  const PixelSize size = picture ? PixelSize{picture->Width(), picture->Height()} : PixelSize{};
  return PlaceFrameOn(options_.stretch, options_.proportional, screen, size);
}

void ScenePlayer::Release() {
  prepared_ = false;
  // The engine goes first because its setup points at the project's pictures and objects; objects_
  // is cleared because the project owns the list.
  engine_.reset();
  objects_ = nullptr;
  project_.reset();
}

void ScenePlayer::RemoveProjectAndSoundFiles() {
  if (!extracted_) return;
  const auto& created = resources_.Created;
  // Only paths the extraction recorded as created are removed, and an empty path never counts;
  // removal errors are ignored through ec.
  auto ours = [&](const fs::path& f) { return !f.empty() && std::find(created.begin(), created.end(), f) != created.end(); };
  std::error_code ec;
  if (project_)
    for (int32_t i = 0; i < project_->SoundCount() && i < kSoundSlots; ++i) {
      const fs::path f = AnsiToPath(project_->SoundSlots[static_cast<size_t>(i)].SoundFile);
      if (ours(f)) fs::remove(f, ec);
    }
  if (ours(resources_.ProjectFile)) fs::remove(resources_.ProjectFile, ec);
}

void ScenePlayer::RemoveExtractedFiles() {
  if (!extracted_) return;
  // Cleared before deleting, so a DeleteResources that throws is not attempted again by the
  // destructor.
  extracted_ = false;
  DeleteResources(resources_);
}

}  // namespace lumevra
