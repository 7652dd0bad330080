#include "ui/ConfigDialog.h"

#include <exception>
#include <string>
#include <utility>

#include "base/AnsiText.h"
#include "engine/ScenePlayer.h"
#include "graphics/FontRaster.h"
#include "package/Project.h"
#include "package/ProjectRecords.h"
#include "ui/DialogHost.h"
#include "ui/SaverSettings.h"
#include "ui/SharedFolders.h"
#include "ui/System.h"

namespace lumevra {

namespace control = dialog_control;

namespace {

int32_t SliderPositionOf(int32_t speed) {
  for (size_t p = 0; p < SpeedSteps.size(); ++p)
    if (SpeedSteps[p] == speed) return static_cast<int32_t>(p);
  return 0;  // the slider's initial position
}

int32_t SpeedAt(int32_t position) {
  if (position < 0) position = 0;
  if (position >= static_cast<int32_t>(SpeedSteps.size())) position = static_cast<int32_t>(SpeedSteps.size()) - 1;
  return SpeedSteps[static_cast<size_t>(position)];
}

}  // namespace

ConfigDialog::ConfigDialog(System& system, DialogHost& host, FontRaster* fonts, ErrorSink errors)
    : system_(system), host_(host), fonts_(fonts), errors_(std::move(errors)) {}

ConfigDialog::~ConfigDialog() = default;

void ConfigDialog::OnShow() {
  previewSurface_ = std::make_unique<Bitmap32>();
  previewContent_ = PreviewContent::Nothing;
  FitPreviewSurface();

  // The saved settings come first and never depend on the package: OK
  // writes what the widgets show, so they must start from what was saved.
  settingsFile_ = SettingsFileToRead(system_);
  const SaverSettings s = ReadDialogSettings(settingsFile_);
  host_.SetChecked(control::kStretch, s.Stretch);
  host_.SetChecked(control::kProportional, s.Proportional);
  host_.SetChecked(control::kSound, s.Sound);
  host_.SetChecked(control::kMusic, s.Music);
  host_.SetChecked(control::kShowClock, s.ShowClock);
  host_.SetChecked(control::kAllMonitors, s.AllMonitors);
  host_.SetPosition(control::kClockCorner, SaverSettings::ValidClockPos(s.ClockPos));
  host_.SetEnabled(control::kProportional, s.Stretch);
  host_.SetPosition(control::kSpeed, SliderPositionOf(s.Speed));

  const std::string failure = LoadScene();
  if (!failure.empty()) {
    // No scene to show: the reason stands where its title and description
    // would (the title's line is short), and the preview stays blank.
    host_.SetText(control::kTitle, u"This screensaver cannot be shown");
    host_.SetText(control::kDescription, Utf8ToUtf16(failure));
    return;
  }
  Project& project = scene_->GetProject();
  host_.SetText(control::kTitle, AnsiToUtf16(project.Title));
  host_.SetText(control::kDescription, AnsiToUtf16(project.Description));
  if (!project.Background.Empty()) {
    ShowPreviewOf(project.Background);
    previewContent_ = PreviewContent::Background;
  }
  scene_->SetSpeed(SpeedAt(host_.Position(control::kSpeed)));
}

std::string ConfigDialog::LoadScene() {
  sceneUsable_ = false;
  scene_ = std::make_unique<ScenePlayer>(fonts_, GetSharedImagesFolder(system_));
  scene_->SetErrorSink(errors_);
  try {
    scene_->Extract(system_.ProgramFile(), system_.CreateExtractionFolder());
  } catch (const std::exception& e) {
    return e.what();
  }
  const Project& project = scene_->GetProject();
  if (!project.LoadError.empty()) return project.LoadError;
  sceneUsable_ = true;
  return {};
}

void ConfigDialog::OnClick(std::string_view id) {
  if (id == control::kAutoPreview) OnAutoPreviewToggled();
  else if (id == control::kStretch || id == control::kProportional) OnStretchToggled();
  else if (id == control::kOk) OnOk();
  else if (id == control::kCancel) OnCancel();
  else if (id == control::kReset) OnReset();
  // Sound, Music, Show Clock and the clock corner are only stored by OK.
}

void ConfigDialog::OnChange(std::string_view id) {
  if (id == control::kSpeed) OnSpeedChanged();
}

void ConfigDialog::SetPreviewRunning(bool on) {
  if (!on) {
    host_.SetTimer(false, 1);
    return;
  }
  if (!sceneUsable_ || !scene_ || !scene_->Loaded()) return;
  try {
    // The preview shows the picture as it is, at the speed on the slider.
    SceneOptions options;
    options.speedPercent = SpeedAt(host_.Position(control::kSpeed));
    scene_->Prepare(options);
  } catch (const std::exception& e) {
    // A project the engine cannot prepare has nothing to preview.
    Report(errors_, std::string("The preview cannot start: ") + e.what());
    host_.SetTimer(false, 1);
    return;
  }
  // The host's timer paces the preview's frames, as the saver's loop does.
  host_.SetTimer(false, kFrameInterval);
  host_.SetTimer(true, kFrameInterval);
}

void ConfigDialog::OnPreviewTimer() {
  if (!scene_ || !scene_->Prepared() || !previewSurface_) return;
  try {
    scene_->Step();
    ShowPreviewOf(scene_->Frame());
    previewContent_ = PreviewContent::Frame;
  } catch (const std::exception& e) {
    // The dialog must outlive a bad frame; the next tick tries again.
    Report(errors_, std::string("A preview frame failed: ") + e.what());
  }
}

void ConfigDialog::FitPreviewSurface() {
  PixelSize size = host_.PreviewSize();
  if (size.cx <= 0 || size.cy <= 0) size = DialogHost::kPreviewSize96;
  if (previewSurface_->Width() != size.cx || previewSurface_->Height() != size.cy)
    previewSurface_->SetSize(size.cx, size.cy);
}

void ConfigDialog::ShowPreviewOf(const Bitmap32& source) {
  previewSurface_->DrawStretched(Rect{0, 0, previewSurface_->Width(), previewSurface_->Height()},
                                Rect{0, 0, source.Width(), source.Height()}, source);
  host_.ShowPreview(previewSurface_->View());
}

void ConfigDialog::OnPreviewResized() {
  if (!previewSurface_) return;
  FitPreviewSurface();
  // Made again from its source, so a larger preview gains detail instead of
  // enlarging the smaller picture.
  try {
    if (previewContent_ == PreviewContent::Frame && scene_ && scene_->Prepared())
      ShowPreviewOf(scene_->Frame());
    else if (previewContent_ != PreviewContent::Nothing && scene_ && scene_->Loaded() &&
             !scene_->GetProject().Background.Empty())
      ShowPreviewOf(scene_->GetProject().Background);
  } catch (const std::exception& e) {
    // As a bad preview frame: the next picture replaces it.
    Report(errors_, std::string("The preview cannot be drawn again: ") + e.what());
  }
}

void ConfigDialog::UntickAutoPreview() {
  if (!host_.Checked(control::kAutoPreview)) return;
  host_.SetChecked(control::kAutoPreview, false);
  OnAutoPreviewToggled();
}

void ConfigDialog::OnAutoPreviewToggled() { SetPreviewRunning(host_.Checked(control::kAutoPreview)); }

void ConfigDialog::OnSpeedChanged() {
  UntickAutoPreview();
  SetPreviewRunning(false);
  if (sceneUsable_ && scene_ && scene_->Loaded()) scene_->SetSpeed(SpeedAt(host_.Position(control::kSpeed)));
}

void ConfigDialog::OnReset() {
  if (host_.Position(control::kSpeed) == 10) return;
  host_.SetPosition(control::kSpeed, 10);
  OnSpeedChanged();
}

void ConfigDialog::OnStretchToggled() {
  host_.SetFocus(control::kPictureGroup);
  host_.SetEnabled(control::kProportional, host_.Checked(control::kStretch));
}

void ConfigDialog::OnOk() {
  UntickAutoPreview();
  SaverSettings s;
  s.Speed = SpeedAt(host_.Position(control::kSpeed));
  s.Stretch = host_.Checked(control::kStretch);
  s.Proportional = host_.Checked(control::kProportional);
  s.Sound = host_.Checked(control::kSound);
  s.Music = host_.Checked(control::kMusic);
  s.ClockPos = SaverSettings::ValidClockPos(host_.Position(control::kClockCorner));
  s.ShowClock = host_.Checked(control::kShowClock);
  s.AllMonitors = host_.Checked(control::kAllMonitors);
  try {
    WriteSettings(SettingsFileToWrite(system_), s, settingsFile_);
  } catch (const SettingsWriteError& e) {
    host_.ShowError(Utf8ToUtf16(e.what()));
    return;
  }
  host_.Close();
}

void ConfigDialog::OnCancel() {
  SetPreviewRunning(false);
  UntickAutoPreview();
  host_.Close();
}

void ConfigDialog::OnClose() {
  // Each step runs even when one before it failed.
  auto step = [this](const char* what, auto&& run) {
    try {
      run();
    } catch (const std::exception& e) {
      Report(errors_, std::string("Closing the dialog, ") + what + ": " + e.what());
    }
  };
  step("stopping the preview", [&] { UntickAutoPreview(); });
  step("ending the scene", [&] {
    if (scene_) scene_->Release();
  });
  previewSurface_.reset();
  step("removing the extracted files", [&] {
    if (scene_) scene_->RemoveExtractedFiles();
  });
}

}  // namespace lumevra
