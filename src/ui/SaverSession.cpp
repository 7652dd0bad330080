#include "ui/SaverSession.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/AnsiText.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "engine/ScenePlayer.h"
#include "graphics/FontRaster.h"
#include "objects/ObjectList.h"
#include "package/Project.h"
#include "sound/MusicLoop.h"
#include "sound/SoundEffects.h"
#include "sound/SoundOutput.h"
#include "ui/SaverHost.h"
#include "ui/SaverSettings.h"
#include "ui/SharedFolders.h"
#include "ui/System.h"

namespace lumevra {

namespace {

// The smallest rectangle holding both.
PixelRect BoundingRect(const PixelRect& a, const PixelRect& b) {
  const int64_t left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  const int64_t right = std::max(int64_t{a.left} + a.width, int64_t{b.left} + b.width);
  const int64_t bottom = std::max(int64_t{a.top} + a.height, int64_t{b.top} + b.height);
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
          static_cast<int32_t>(bottom - top)};
}

}  // namespace

namespace fs = std::filesystem;

namespace {

std::u16string UpperExtension(const fs::path& file) {
  std::u16string ext = file.extension().u16string();
  for (char16_t& c : ext)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return ext;
}

}  // namespace

SaverSession::SaverSession(System& system, SaverHost& host, FontRaster* fonts, std::ostream* echo)
    : system_(system), host_(host), fonts_(fonts), log_(system.ErrorLogFile(), echo), errors_(log_.Sink()) {}

void SaverSession::Run() {
  ChooseWindowStyle();
  try {
    host_.Run(*this);
  } catch (...) {
    // Not dropped: the window failed (no display, no extraction folder);
    // what was opened is closed and what was extracted removed, then the
    // error goes on, whatever its type, to be reported by the program.
    try {
      OnClose();
      RemoveExtractedFiles();
    } catch (const std::exception& e) {
      log_.Write(std::string("Cleaning up after the saver failed: ") + e.what());
    }
    throw;
  }
  // A loop the system ended without asking the window still closes it.
  if (state_ != State::Closed) OnClose();
  RemoveExtractedFiles();
}

template <typename Step>
void SaverSession::RunStep(const char* what, Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Report(errors_, std::string(what) + ": " + e.what());
  }
}

SaverSession::~SaverSession() {
  // Threads of the objects and the devices must be gone before the host.
  if (scene_) scene_->Release();
  if (musicPlayer_) RunStep("Closing the saver, stopping the music", [&] { musicPlayer_->Close(); });
  sounds_.reset();
  if (sceneClock_) SetClock(clockBefore_);
}

bool SaverSession::SceneRunning() const { return state_ != State::Closed && scene_ && scene_->Loaded(); }

bool SaverSession::IsWin9x() const {
  const uint8_t code = VersionCodeOf(system_.OsVersion());
  return code == 1 || code == 2 || code == 3 || code == 5;
}

void SaverSession::ChooseWindowStyle() {
  const auto args = system_.Arguments();
  const fs::path param1 = args.empty() ? fs::path() : fs::u8path(args[0]);
  windowed_ = UpperExtension(param1) == u".SCR" && UpperExtension(system_.ProgramFile()) == u".EXE";
  host_.SetWindowed(windowed_);
}

fs::path SaverSession::PackageFile() const {
  // The authoring tool runs the bare runtime on a built screensaver.
  if (system_.ProgramFile().filename() == fs::path("StandAloneScr.exe")) {
    const auto args = system_.Arguments();
    return args.empty() ? fs::path() : fs::u8path(args[0]);
  }
  return system_.ProgramFile();
}

void SaverSession::OnShow() {
  if (!sceneClock_) {
    clockBefore_ = &CurrentClock();
    sceneClock_ = std::make_unique<PausableClock>(*clockBefore_);
    SetClock(sceneClock_.get());
  }
  Randomize();
  sounds_ = std::make_unique<SoundEffects>(host_.Sound(), errors_);
  musicPlayer_ = std::make_unique<MusicLoop>(host_.Music(), errors_);
  scene_ = std::make_unique<ScenePlayer>(fonts_, GetSharedImagesFolder(system_));
  scene_->SetErrorSink(errors_);
  scene_->Extract(PackageFile(), system_.CreateExtractionFolder());
  // A scene that does not load still runs, as an empty picture; the log says why.
  if (!scene_->GetProject().LoadError.empty())
    Report(errors_, PackageFile().string() + ": the scene cannot be loaded: " + scene_->GetProject().LoadError);
  const ResourceSet& resources = scene_->Resources();
  music_ = resources.Music;
  musicFile_ = resources.MusicFile;
  musicVolume_ = resources.MusicVolume;
  soundVolume_ = resources.SoundVolume;
  musicPlayer_->MusicFile = musicFile_;
  musicPlayer_->MusicVolume = musicVolume_;

  sounds_->SetVolume(soundVolume_);

  const SaverSettings settings = ReadSaverSettings(SettingsFileToRead(system_), music_);
  speed_ = settings.Speed;
  stretch_ = settings.Stretch;
  proportional_ = settings.Proportional;
  sound_ = settings.Sound;
  music_ = settings.Music;
  showClock_ = settings.ShowClock && !windowed_;
  clockPos_ = static_cast<uint8_t>(settings.ClockPos);
  allMonitors_ = settings.AllMonitors;

  Project& project = scene_->GetProject();
  const PixelSize screen = host_.ScreenSize();
  if (windowed_) {
    const PixelSize client = host_.ClientSize();
    windowSurface_ = std::make_unique<Bitmap32>();
    windowSurface_->SetSize(client.cx, client.cy);
    const int32_t w = project.Background.Width();
    const int32_t h = project.Background.Height();
    host_.SetPlacement((screen.cx - w) / 2, (screen.cy - h) / 2, w, h);
  } else {
    // One window over every monitor: input anywhere reaches it, and the
    // monitors the scene does not go to stay black.
    monitors_ = host_.Monitors();
    PixelRect desktop = monitors_.empty() ? PixelRect{0, 0, screen.cx, screen.cy} : monitors_.front().bounds;
    for (const Monitor& m : monitors_) desktop = BoundingRect(desktop, m.bounds);
    desktopLeft_ = desktop.left;
    desktopTop_ = desktop.top;
    host_.SetPlacement(desktop.left, desktop.top, desktop.width, desktop.height);
  }

  if (music_) PlayMusic(musicFile_);
  SceneOptions options;
  options.speedPercent = speed_;
  options.stretch = stretch_;
  options.proportional = proportional_;
  options.showClock = showClock_;
  options.clockCorner = clockPos_;
  // The scene is made for the primary monitor (the window, when windowed).
  options.screen = windowed_ ? host_.ClientSize() : screen;
  scene_->Prepare(options);

  lastMouseX_ = -1;
  lastMouseY_ = -1;
  host_.SetIdleHandler(true);

  if (!windowed_) {
    host_.HideApplicationWindow();
    host_.SetTopmost();
    if (IsWin9x()) host_.SetScreenSaverRunning(true);
    host_.ShowCursor(false);
  }
  if (sound_) {
    InitSounds();
    TickSounds();
  }
  host_.SetCaption(AnsiToUtf16(project.Title));
}

uint32_t SaverSession::OnIdle() {
  if (state_ == State::Closed || asleep_) return kNoFrames;
  const uint32_t now = TickCount();
  // An idle call before the frame is due (input woke the loop early) only
  // says how long is left.
  if (framesStarted_ && static_cast<int32_t>(TicksBetween(now, frameDue_)) > 0) return TicksBetween(now, frameDue_);
  framesStarted_ = true;
  try {
    scene_->Step();
    TickSounds();
    PresentFrame();
  } catch (const std::exception& e) {
    // A bad frame must not end the saver: the last good frame stays on the
    // screen and the next frame is tried on the next beat.
    Report(errors_, std::string("A frame failed: ") + e.what());
  }
  if (state_ == State::Closed) return kNoFrames;
  // Frames start on a 32 ms beat counted from the previous start, not from
  // the end of the wait, so that waking late does not add up frame after
  // frame; a slow frame is followed at once and the beat starts again from
  // there.
  const uint32_t after = TickCount();
  if (TicksBetween(frameDue_, after) < kFrameInterval) {
    frameDue_ += kFrameInterval;
    return TicksBetween(after, frameDue_);
  }
  frameDue_ = after;
  return 0;
}

void SaverSession::PresentFrame() {
  // Input handled inside the frame may have closed the window already.
  if (!SceneRunning()) return;
  const Bitmap32& output = scene_->Frame();
  if (windowed_) {
    if (!windowSurface_) return;
    windowSurface_->DrawStretched(Rect{0, 0, windowSurface_->Width(), windowSurface_->Height()},
                                 Rect{0, 0, output.Width(), output.Height()}, output);
    host_.Present(windowSurface_->View(), 0, 0);
    return;
  }
  const PixelSize primary = host_.ScreenSize();
  const FrameOffset at = scene_->PlaceOn(primary);
  if (monitors_.size() <= 1) {
    host_.Present(output.View(), at.x - desktopLeft_, at.y - desktopTop_);
    return;
  }
  // The primary monitor first, exactly as made; the others by the same
  // rules at their own sizes.
  std::vector<PixelRect>& places = monitorPlaces_;
  places.clear();  // keeps its storage: no allocation per frame
  for (const Monitor& m : monitors_)
    if (m.primary)
      places.push_back({m.bounds.left - desktopLeft_ + at.x, m.bounds.top - desktopTop_ + at.y, output.Width(),
                        output.Height()});
  if (allMonitors_)
    for (const Monitor& m : monitors_) {
      if (m.primary) continue;
      PixelRect place = scene_->PlaceOnOther({m.bounds.width, m.bounds.height});
      place.left += m.bounds.left - desktopLeft_;
      place.top += m.bounds.top - desktopTop_;
      places.push_back(place);
    }
  host_.PresentPlaced(output.View(), places);
}

void SaverSession::OnMouseMove(int32_t x, int32_t y) {
  if (windowed_) return;
  if (mouseSkip_ > 0) {
    --mouseSkip_;
    return;
  }
  if (lastMouseX_ == -1) lastMouseX_ = x;
  if (lastMouseY_ == -1) lastMouseY_ = y;
  if (std::llabs(int64_t{x} - lastMouseX_) > 2 || std::llabs(int64_t{y} - lastMouseY_) > 2) Close();
  lastMouseX_ = x;
  lastMouseY_ = y;
}

void SaverSession::OnDisplayPower(bool on) {
  if (windowed_ || !SceneRunning() || asleep_ == !on) return;
  asleep_ = !on;
  ObjectList* objects = scene_->Objects();
  if (asleep_) {
    sceneClock_->Pause();
    if (objects) objects->PauseWorkers(true);
    if (sounds_) RunStep("Stopping the sounds as the display sleeps", [&] { sounds_->StopAll(); });
    // Looping sounds start again on waking; pauses between sounds wait on
    // the scene's clock, which stands still meanwhile.
    soundSchedule_.RestartLoops();
    if (musicPlayer_) musicPlayer_->Pause();
    host_.SetIdleHandler(false);
  } else {
    sceneClock_->Resume();
    if (objects) objects->PauseWorkers(false);
    if (musicPlayer_) musicPlayer_->Resume();
    host_.SetIdleHandler(true);
  }
}

void SaverSession::OnMouseDown() {
  if (!windowed_) Close();
}

void SaverSession::OnKeyDown() {
  if (!windowed_) Close();
}

void SaverSession::OnResize() {
  if (!windowed_ || !windowSurface_) return;
  const PixelSize client = host_.ClientSize();
  windowSurface_->SetSize(client.cx, client.cy);
}

void SaverSession::Close() {
  if (state_ != State::Running) return;
  if (!CanClose()) return;
  state_ = State::Closing;
  OnClose();
  host_.Close();
}

bool SaverSession::CanClose() {
  // Newer systems check the password themselves.
  if (!IsWin9x()) return true;
  mouseSkip_ = 5;
  try {
    return host_.VerifyPassword();
  } catch (const std::exception& e) {
    // A check that cannot run must not lock the user out.
    Report(errors_, std::string("The password check failed, closing is allowed: ") + e.what());
    return true;
  }
}

void SaverSession::OnClose() {
  if (musicPlayer_) RunStep("Closing the saver, stopping the music", [&] { musicPlayer_->Close(); });
  RunStep("Closing the saver, ending the frames", [&] { host_.SetIdleHandler(false); });
  RunStep("Closing the saver, removing the scene's files", [&] {
    if (scene_) scene_->RemoveProjectAndSoundFiles();
  });
  state_ = State::Closed;
  // Ends the object threads; the extracted files go at RemoveExtractedFiles.
  RunStep("Closing the saver, ending the scene", [&] {
    if (scene_) scene_->Release();
  });
  if (!windowed_) {
    RunStep("Closing the saver, telling the system the saver ended", [&] {
      if (IsWin9x()) host_.SetScreenSaverRunning(false);
    });
    RunStep("Closing the saver, showing the cursor", [&] { host_.ShowCursor(true); });
  }
  RunStep("Closing the saver, stopping the sounds", [&] {
    if (sounds_) sounds_->StopAll();
  });
  sounds_.reset();
}

void SaverSession::RemoveExtractedFiles() {
  windowSurface_.reset();
  if (scene_) scene_->RemoveExtractedFiles();
}

void SaverSession::InitSounds() {
  if (SceneRunning() && sounds_) soundSchedule_.Start(scene_->GetProject(), *sounds_, errors_);
}

void SaverSession::TickSounds() {
  if (SceneRunning() && sounds_) soundSchedule_.Tick(scene_->GetProject(), *sounds_);
}

bool SaverSession::PlayMusic(const fs::path& file) { return musicPlayer_ && musicPlayer_->PlayMusic(file); }

}  // namespace lumevra
