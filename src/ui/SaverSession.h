// SaverSession: one run of the saver, from the window's first show to the
// clean-up, driven by the host. When shown it extracts the package, reads
// the settings, prepares the scene and starts music and sounds; then it
// shows a frame from every idle call (saying how long the host may wait
// before the next) until the user moves the mouse, clicks or presses a key;
// then it closes and removes what it extracted, so that only its log stays.
// The backend owns the real window (SaverHost) and delivers its events here.
// The single-instance guard is not the session's: it covers every mode (a
// dialog and a saver must not run side by side), so the start-up holds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/ErrorLog.h"
#include "base/ErrorSink.h"
#include "graphics/Bitmap32.h"
#include "graphics/FontRaster.h"
#include "package/ProjectRecords.h"
#include "ui/SaverHost.h"
#include "ui/SoundSchedule.h"
#include "ui/System.h"

namespace lumevra {

class ScenePlayer;
class SoundEffects;
class MusicLoop;

class SaverSession final : public SaverEvents {
public:
  static constexpr uint32_t kFrameInterval = 32;  // ms from one frame start to the next

  // Running: frames are shown. Closing: closing was allowed and the close
  // steps run. Closed: the scene is gone and idle calls do nothing.
  enum class State { Running, Closing, Closed };

  // Errors the saver goes on after (a bad frame, a sound that does not
  // load, a failed closing step) go to the saver's log in the user's private
  // folder (System::ErrorLogFile), one line each, and to `echo` when given.
  SaverSession(System& system, SaverHost& host, FontRaster* fonts, std::ostream* echo = nullptr);
  ~SaverSession() override;
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;

  // The whole run: chooses the window style, lets the host run the window
  // (it calls back on events and on idle) and cleans up after it, also when
  // the host fails (no display, no extraction folder): that error is passed
  // on after the clean-up.
  void Run();

  // Decides the windowed test run and tells the host the window style.
  void ChooseWindowStyle();
  // SaverEvents
  void OnShow() override;
  uint32_t OnIdle() override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnMouseDown() override;
  void OnKeyDown() override;
  // Asleep: no frames, objects and sounds paused, the loop waits for events,
  // and the scene's clock stands still, so on waking everything goes on
  // where it was.
  void OnDisplayPower(bool on) override;
  void OnResize() override;
  // Asks whether closing is allowed; if so closes and ends the host's loop.
  void Close() override;

  // At the end of the run: the extracted files and their folder.
  void RemoveExtractedFiles();

  // The file whose package is shown: the one named by parameter 1 when the
  // program file is exactly "StandAloneScr.exe", else the program itself.
  std::filesystem::path PackageFile() const;
  State CurrentState() const { return state_; }

  // What the tests and the hosts may read.
  bool Windowed() const { return windowed_; }
  int32_t MouseSkip() const { return mouseSkip_; }
  bool ShowClock() const { return showClock_; }
  int32_t Speed() const { return speed_; }
  // Null before OnShow.
  ScenePlayer* Scene() { return scene_.get(); }
  SoundEffects* Sounds() { return sounds_.get(); }
  const SoundSchedule& Schedule() const { return soundSchedule_; }

private:
  // The 95/98/ME password check; true allows closing.
  bool CanClose();
  // Stops music and sounds, ends the scene and restores the cursor.
  void OnClose();
  void PresentFrame();
  bool PlayMusic(const std::filesystem::path& file);
  bool IsWin9x() const;
  bool SceneRunning() const;
  // Loads the slots' sounds; plays those whose time has come.
  void InitSounds();
  void TickSounds();
  // Runs one step the saver goes on after; its failure is reported as
  // "<what>: <error>" and the steps after it still run.
  template <typename Step>
  void RunStep(const char* what, Step&& step);

  System& system_;
  SaverHost& host_;
  FontRaster* fonts_;
  // Declared before everything that reports to it, so that it outlives them.
  ErrorLog log_;
  ErrorSink errors_;
  State state_ = State::Running;

  // Window-level values.
  bool windowed_ = false;
  bool asleep_ = false;  // the display is off
  int32_t lastMouseX_ = -1;
  int32_t lastMouseY_ = -1;
  int32_t mouseSkip_ = 0;
  // The beat frames start on: when the next frame is due (the first frame
  // is due at once).
  uint32_t frameDue_ = 0;
  bool framesStarted_ = false;

  // Settings and header values.
  bool stretch_ = true;
  bool proportional_ = false;
  bool sound_ = true;
  bool music_ = false;
  bool showClock_ = false;
  uint8_t clockPos_ = 1;
  bool allMonitors_ = true;
  int32_t speed_ = 100;
  int32_t musicVolume_ = 100;
  int32_t soundVolume_ = 100;
  std::filesystem::path musicFile_;

  // The scene's time: installed as the process's tick source from OnShow to
  // the window's end, so that the display's sleep counts for nobody.
  // Declared before the scene, whose threads read it, so it outlives them.
  std::unique_ptr<PausableClock> sceneClock_;
  Clock* clockBefore_ = nullptr;
  std::unique_ptr<ScenePlayer> scene_;
  std::unique_ptr<SoundEffects> sounds_;
  std::unique_ptr<MusicLoop> musicPlayer_;
  std::unique_ptr<Bitmap32> windowSurface_;  // windowed test run only
  // Full screen: the monitors the window covers, and its top left on the
  // desktop (the corner of all monitors together).
  std::vector<Monitor> monitors_;
  std::vector<PixelRect> monitorPlaces_;  // where the last frame went, one per monitor showing it
  int32_t desktopLeft_ = 0;
  int32_t desktopTop_ = 0;
  SoundSchedule soundSchedule_;
};

}  // namespace lumevra
