// Engine: turns one scene into frames. Prepare takes the whole description
// of the scene at once (EngineSetup); from then on the owner calls Step once
// per frame and shows OutputSurface. It owns the wave and frame surfaces, the
// water state, snow or rain and the clock; it draws the scene's objects but
// does not own them, nor the picture and mask it was given. Within a step
// the water pass and the copy onto the frame surface are shared out in bands
// of rows over the engine's worker pool; with one thread they run on the
// caller alone.
#pragma once

#include <cstdint>
#include <memory>

#include "base/WorkerPool.h"
#include "engine/ClockOverlay.h"
#include "engine/Waves.h"
#include "graphics/Bitmap32.h"
#include "package/ProjectRecords.h"

namespace lumevra {

class Project;
class ObjectList;
class FontRaster;
class Snow;
class Rain;

// Everything the engine needs for one scene, handed to Prepare once. The
// pictures, the objects and the fonts are not owned: they must outlive the
// engine's use of them and keep their size while it runs.
struct EngineSetup {
  const Bitmap32* background = nullptr;  // required
  const Bitmap32* mask = nullptr;        // required (may be empty: no water)
  WaveLayerParams waveLayers{};
  // The picture size the scene was authored at: objects place themselves in it.
  int32_t authoredWidth = 0;
  int32_t authoredHeight = 0;
  ObjectList* objects = nullptr;  // may be null
  bool objectsOn = true;
  int32_t speedPercent = 100;
  // Threads sharing each frame's passes; 0 or less: all hardware threads.
  int32_t threads = 0;
  FontRaster* fonts = nullptr;  // text objects are skipped without one
  bool clockOn = false;
  uint8_t clockCorner = static_cast<uint8_t>(ClockCorner::TopRight);  // a ClockCorner as stored
  ClockTimeSource clockTime;  // empty: the local time of day
  WeatherParams weather{};
  bool weatherOn = false;
  // Phases advance by the elapsed time (true) or by one step per frame.
  bool timeBased = true;
};

// The set-up of a project's scene: its picture, mask, layers, speed and
// weather (on when its kind asks for any), with these objects.
EngineSetup SetupOfProject(const Project& project, ObjectList* objects);

class Engine {
public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Sets up the scene: surfaces, water tables, jitter, reflection, the
  // clock, the weather, and starts the objects. The wave surface starts as
  // the undisturbed picture, and so does the frame surface when one is
  // used; the first Step draws the first frame. May be called again for a
  // new scene. Throws std::invalid_argument without a background or mask.
  void Prepare(const EngineSetup& setup);
  bool Prepared() const { return prepared_; }

  // One frame: water, the copy onto the frame surface when anything is drawn
  // over the waves, objects, weather, clock. Failures propagate.
  void Step();
  // The surface to present after Step.
  const Bitmap32& OutputSurface() const;
  // True when anything is drawn over the waves (weather, objects or clock).
  bool UsesFrameSurface() const;

  // --- Changes to a running scene, without preparing it again ---

  // New keys for one wave layer (0 .. kWaveLayers - 1; others are ignored).
  // Only what depends on that layer is made again: its jitter (drawn afresh
  // when its Jitter changed), the reflection when a layer's Reflection
  // changed, the bands' weights; the other layers keep their state and the
  // phases run on.
  void SetWaveLayer(size_t layer, const WaveParams& params);
  // The speed in percent of the waves and the weather from the next frame on.
  void SetSpeed(int32_t percent);

  // --- What the hosts, tools and tests read ---

  const EngineSetup& Setup() const { return setup_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Threads() const { return pool_->Threads(); }
  int32_t SpeedPercent() const { return setup_.speedPercent; }
  bool ClockOn() const { return setup_.clockOn; }
  bool WeatherOn() const { return setup_.weatherOn; }
  // The tick count of the last frame (or of Prepare).
  uint32_t LastTick() const { return lastTick_; }
  const Waves& Water() const { return water_; }
  const Bitmap32& WaveSurface() const { return waveSurface_; }
  const Bitmap32& FrameSurface() const { return frameSurface_; }
  // The picture with every reflecting layer's mirror image; empty without one.
  const Bitmap32& ReflectionImage() const { return reflection_; }
  bool AnyReflection() const { return anyReflection_; }
  const ClockOverlay& Clock() const { return clock_; }
  // The weather made for the scene; null when none of that kind.
  const Snow* SnowFall() const { return snow_.get(); }
  const Rain* RainFall() const { return rain_.get(); }

private:
  bool HasObjects() const;
  void MakeWeather();
  void DrawObjects();
  void DrawWeather(uint32_t elapsed);
  void DrawClock();
  // Mirror image and row tables from the current layers.
  void BuildReflection();
  // FrameSurface.Draw(0, 0, WaveSurface), in bands of rows over the pool.
  void CopyWavesToFrame();

  EngineSetup setup_;
  bool prepared_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  Waves water_;
  Bitmap32 reflection_;
  bool anyReflection_ = false;
  Bitmap32 waveSurface_;
  Bitmap32 frameSurface_;
  std::unique_ptr<Snow> snow_;
  std::unique_ptr<Rain> rain_;
  uint32_t lastTick_ = 0;
  ClockOverlay clock_;
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace lumevra
