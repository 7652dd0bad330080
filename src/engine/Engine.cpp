/*
 * Turns a prepared setup into animated frames. Prepare copies the setup, resizes the worker pool
 * when the wanted thread count differs, sizes the surfaces, builds the water tables and
 * reflection, starts the objects and makes the weather; Step throws until Prepare has finished.
 * Each Step renders the waves into waveSurface_ and advances their phases by the ticks elapsed.
 * When weather, objects or the clock are on, it then copies the waves onto frameSurface_ and draws
 * those on top. OutputSurface follows the same test, so callers always read the surface that holds
 * the finished frame.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "base/Clock.h"
#include "base/Random.h"
#include "base/Rounding.h"
#include "objects/ObjectList.h"
#include "package/Project.h"
#include "weather/Rain.h"
#include "weather/Snow.h"

namespace lumevra {

namespace {

constexpr uint32_t kClockColor = 0xFFFFFF;
constexpr int32_t kClockAlpha = 180;
constexpr int32_t kLargestFlake = 8;
// Fewer pixels than this per band are copied faster than a band is handed
// out; a few bands per thread let a thread that is through early take more.
constexpr int64_t kMinCopyBandPixels = int64_t{1} << 16;
constexpr int64_t kCopyBandsPerThread = 4;

// Zero or a negative count asks for the hardware's thread count.
int32_t ThreadsWanted(int32_t threads) { return threads > 0 ? threads : WorkerPool::HardwareThreads(); }

bool AnyReflectingLayer(const WaveLayerParams& layers) {
  return std::any_of(layers.begin(), layers.end(), [](const WaveParams& p) { return p.Reflection; });
}

}  // namespace

// The setup points into the project's Background and Mask, and Prepare keeps those pointers;
// BuildReflection, run again from SetWaveLayer, reads them, so the project must outlive that use.
EngineSetup SetupOfProject(const Project& project, ObjectList* objects) {
  EngineSetup setup;
  setup.background = &project.Background;
  setup.mask = &project.Mask;
  setup.waveLayers = project.WaveLayers;
  setup.authoredWidth = project.Width;
  setup.authoredHeight = project.Height;
  setup.objects = objects;
  setup.speedPercent = project.SpeedPercent;
  setup.weather = project.Weather;
  setup.weatherOn = project.Weather.SwitchedOn();
  return setup;
}

Engine::Engine() : pool_(std::make_unique<WorkerPool>(1)) { CosTable(); }

Engine::~Engine() = default;

bool Engine::HasObjects() const { return setup_.objects && setup_.objects->Count() > 0; }

bool Engine::UsesFrameSurface() const { return setup_.weatherOn || HasObjects() || setup_.clockOn; }

const Bitmap32& Engine::OutputSurface() const { return UsesFrameSurface() ? frameSurface_ : waveSurface_; }

void Engine::Prepare(const EngineSetup& setup) {
  if (!setup.background || !setup.mask) throw std::invalid_argument("Engine::Prepare without a picture or mask");
  // Cleared first so that a throw later in Prepare leaves the engine unprepared, and Step then
  // refuses to run.
  prepared_ = false;
  setup_ = setup;
  if (pool_->Threads() != ThreadsWanted(setup_.threads)) pool_ = std::make_unique<WorkerPool>(ThreadsWanted(setup_.threads));
  lastTick_ = TickCount();

  const Bitmap32& background = *setup_.background;
  width_ = background.Width();
  height_ = background.Height();
  waveSurface_.SetSize(width_, height_);

  clock_.SetColor(kClockColor, kClockAlpha);
  clock_.SetCorner(setup_.clockCorner);
  clock_.SetTimeSource(setup_.clockTime);
  if (setup_.clockOn) {
    // The clock face is an eighth of the picture width, rounded, and square: an 800-wide picture
    // gives a 100 x 100 clock. Its size is only set while the clock is on.
    const auto side = static_cast<int32_t>(Round(width_ / 8.0));
    clock_.SetSize(side, side);
  }

  Randomize();
  // The water is bound to the setup's own copy of the layers, which SetWaveLayer edits in place,
  // before its tables are built.
  water_.Bind(&setup_.waveLayers, width_, height_);
  BuildReflection();
  water_.BuildLayerMap();
  water_.FillJitter();

  if (setup_.objects) {
    for (size_t i = 0; i < setup_.objects->Count(); ++i) {
      AnimObject& object = setup_.objects->Items(i);
      object.SetScreenRect(Rect{0, 0, width_, height_});
      object.SetBackSize(setup_.authoredWidth, setup_.authoredHeight);
      object.Start();
    }
  }

  waveSurface_.Assign(background);
  // Until the first Step the frame shows the undisturbed picture too.
  frameSurface_.SetSize(UsesFrameSurface() ? width_ : 0, UsesFrameSurface() ? height_ : 0);
  for (int32_t y = 0; y < frameSurface_.Height(); ++y)
    std::copy_n(background.ScanLine(y), width_, frameSurface_.ScanLine(y));
  MakeWeather();
  prepared_ = true;
}

void Engine::BuildReflection() {
  const Bitmap32& background = *setup_.background;
  const Bitmap32& mask = *setup_.mask;
  anyReflection_ = AnyReflectingLayer(setup_.waveLayers);
  if (anyReflection_) {
    reflection_.SetSize(width_, height_);
    reflection_.Draw(0, 0, background);
  } else {
    reflection_.SetSize(0, 0);
  }
  water_.BuildRowTables(background, mask, anyReflection_ ? &reflection_ : nullptr);
  if (anyReflection_) water_.BuildReflection(background, mask, reflection_);
}

void Engine::MakeWeather() {
  snow_.reset();
  rain_.reset();
  if (!setup_.weatherOn) return;
  const WeatherParams& w = setup_.weather;
  if (w.KindOf() == WeatherKind::Snow) {
    snow_ = std::make_unique<Snow>();
    snow_->Surface = &frameSurface_;
    snow_->SetAmount(w.Amount);
    snow_->Populate();
  } else if (w.KindOf() == WeatherKind::Rain) {
    rain_ = std::make_unique<Rain>();
    rain_->DropLength = 10;
    rain_->SetAmount(100);
    rain_->Surface = &frameSurface_;
    rain_->SetAmount(w.Amount);
    rain_->Populate();
  }
}

void Engine::SetWaveLayer(size_t layer, const WaveParams& params) {
  if (layer >= setup_.waveLayers.size()) return;
  WaveParams& current = setup_.waveLayers[layer];
  const bool jitterChanged = current.Jitter != params.Jitter;
  const bool reflectionChanged = current.Reflection != params.Reflection;
  current = params;
  if (!prepared_) return;
  // The row tables point into the reflection, so they are made again with it.
  if (reflectionChanged) BuildReflection();
  if (jitterChanged) water_.FillJitter(layer);
  water_.UpdateRowWork();
}

void Engine::SetSpeed(int32_t percent) { setup_.speedPercent = percent; }

void Engine::Step() {
  if (!prepared_) throw std::logic_error("Engine::Step before Prepare");
  // Ticks since the previous Step, or since Prepare for the first one.
  const uint32_t elapsed = TicksBetween(lastTick_, TickCount());
  lastTick_ = TickCount();

  water_.Frame(waveSurface_, pool_.get());
  water_.AdvancePhases(elapsed, setup_.speedPercent, setup_.timeBased);

  if (UsesFrameSurface()) CopyWavesToFrame();
  DrawObjects();
  DrawWeather(elapsed);
  if (setup_.clockOn) DrawClock();
}

void Engine::DrawWeather(uint32_t elapsed) {
  if (!setup_.weatherOn) return;
  const WeatherParams& w = setup_.weather;
  if (snow_) {
    snow_->Elapsed = static_cast<int32_t>(elapsed);
    snow_->SpeedPercent = setup_.speedPercent;
    snow_->SpeedIndex = w.SpeedIndex;
    snow_->Opacity = w.Opacity;
    // Flakes are capped at kLargestFlake pixels, whatever size the settings give.
    snow_->MaxSize = w.SizeOrSlant < kLargestFlake ? w.SizeOrSlant : kLargestFlake;
    snow_->TimeBased = setup_.timeBased;
    snow_->Advance();
  } else if (rain_) {
    rain_->Elapsed = static_cast<int32_t>(elapsed);
    rain_->SpeedPercent = setup_.speedPercent;
    rain_->SpeedIndex = w.SpeedIndex;
    rain_->DropLength = w.DropLength;
    rain_->Opacity = w.Opacity;
    // The rain angle is 180 minus the stored slant, so a slant of 30 gives 150.
    rain_->Angle = static_cast<int32_t>(180u - static_cast<uint32_t>(w.SizeOrSlant));
    rain_->TimeBased = setup_.timeBased;
    rain_->Advance();
  }
}

void Engine::CopyWavesToFrame() {
  const int64_t pixels = int64_t{width_} * height_;
  // At most four bands per thread, and no band under 65536 pixels: 1920 x 1080 is 2073600 pixels,
  // 31 by size, so 4 threads give 16 bands.
  const auto bands =
      static_cast<int32_t>(std::min<int64_t>(pool_->Threads() * kCopyBandsPerThread, pixels / kMinCopyBandPixels));
  // An opaque surface draws as row copies, each band's rows on their own;
  // any other mode keeps the single draw.
  if (pool_->Threads() == 1 || bands <= 1 || waveSurface_.Mode != DrawMode::dmOpaque) {
    frameSurface_.Draw(0, 0, waveSurface_);
    return;
  }
  // Run returns only after every band has run, so the lambda may capture by reference. Band k
  // covers rows height*k/bands up to height*(k+1)/bands; with 1080 rows and 16 bands, band 0 is
  // rows 0 to 67. The bands meet without gap or overlap.
  pool_->Run(bands, [&](int32_t k) {
    const Rect rows{0, static_cast<int32_t>(int64_t{height_} * k / bands), width_,
                    static_cast<int32_t>(int64_t{height_} * (k + 1) / bands)};
    frameSurface_.DrawStretched(rows, rows, waveSurface_);
  });
}

void Engine::DrawClock() {
  // The clock grabs its background from the surface it then draws onto, so its marks blend over
  // this frame's waves, objects and weather.
  Bitmap32& out = UsesFrameSurface() ? frameSurface_ : waveSurface_;
  const ClockPoint at = clock_.CornerPosition(width_, height_);
  clock_.GrabBackground(out, at.x, at.y);
  clock_.Render().DrawTo(out, at.x, at.y);
}

}  // namespace lumevra
