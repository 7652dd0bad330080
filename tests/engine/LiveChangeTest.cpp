// Changes to a running scene: a wave layer's keys and the speed change the
// frames from the next one on exactly as a scene prepared with those values
// from the start would show them, and leave the rest of the scene alone.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "base/Clock.h"
#include "base/Random.h"
#include "engine/ScenePlayer.h"
#include "objects/ObjectList.h"

namespace lumevra {
namespace {

// A scene built in code on a fixed seed and a manual clock: water on the
// lower half in three layers side by side, snow over it.
struct LiveScene {
  ManualClock clock{1000};
  ScopedClock scoped{clock};
  ScenePlayer scene;

  explicit LiveScene(const std::function<void(Project&)>& adjust = {}, const SceneOptions& options = {}) {
    SetFixedSeed(11);
    Project& project = scene.GetProject();
    project.Background.SetSize(192, 64);
    project.Mask.SetSize(192, 64);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 192; ++x) {
        project.Background.SetPixel(x, y, Rgba(uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t(x ^ y)));
        project.Mask.SetPixel(x, y, y >= 24 ? LayerColors[1 + size_t(x / 64)] : 0x00FFFFFFu);
      }
    project.Width = 192;
    project.Height = 64;
    for (size_t i = 0; i < project.WaveLayers.size(); ++i) {
      WaveParams& p = project.WaveLayers[i];
      p.SetLoaderDefaults();
      p.Amplitude = 3 + int32_t(i);
      p.Jitter = 3;
      p.Speed = 20 + int32_t(i) * 5;
    }
    project.Weather = WeatherParams{1, 60, 3, 6, 0, 8};
    if (adjust) adjust(project);
    scene.Prepare(options);
  }
  ~LiveScene() { SetFixedSeed(std::nullopt); }

  std::vector<Color32> Frame() {
    clock.Advance(40);
    scene.Step();
    const Bitmap32& f = scene.Frame();
    return {f.Bits(), f.Bits() + size_t(f.Width()) * size_t(f.Height())};
  }
};

using FrameList = std::vector<std::vector<Color32>>;
using PhaseList = std::vector<std::array<int32_t, kWaveLayers>>;

// `count` frames of a scene made with `adjust` and `options`; before frame
// `changeAt` the running scene gets `change`. One scene at a time, as the
// clock and the weather's generator are shared. `phases` gets the wave
// phases after every frame.
FrameList Frames(int count, const std::function<void(Project&)>& adjust, const SceneOptions& options = {},
                 int changeAt = -1, const std::function<void(ScenePlayer&)>& change = {}, PhaseList* phases = nullptr) {
  LiveScene live(adjust, options);
  FrameList frames;
  for (int frame = 0; frame < count; ++frame) {
    if (frame == changeAt) change(live.scene);
    frames.push_back(live.Frame());
    if (phases) phases->push_back(live.scene.GetEngine().Water().Phases());
  }
  return frames;
}

// Layer 1's new keys: everything but the speed, the direction (which move
// the phase) and the jitter (drawn from the shared generator).
WaveParams ChangedLayer(WaveParams p) {
  p.Amplitude = 9;
  p.WaveCount = 5;
  p.Period = 180;
  p.Perspective = !p.Perspective;
  p.HorzSway = !p.HorzSway;
  p.Reflection = true;
  return p;
}

// A change before the first frame gives the very frames of a scene prepared
// with it. Later on the surface still holds what earlier frames left where
// no layer pixel lands, so the frames are compared from a change at frame 0.
void ChangeLayer1(ScenePlayer& scene) { scene.SetWaveLayer(1, ChangedLayer(scene.GetProject().WaveLayers[1])); }

TEST(LiveChange, AWaveLayerChangedWhileRunningGivesTheFramesOfASceneStartedWithIt) {
  const FrameList fresh = Frames(5, [](Project& p) { p.WaveLayers[1] = ChangedLayer(p.WaveLayers[1]); });
  EXPECT_NE(Frames(5, {}), fresh);  // the change shows
  EXPECT_EQ(Frames(5, {}, {}, 0, ChangeLayer1), fresh);
}

TEST(LiveChange, AWaveLayerChangedWhileRunningLeavesTheOtherLayersAsTheyWere) {
  bool othersKept = false;
  PhaseList phases, unchangedPhases;
  const FrameList live = Frames(6, {}, {}, 3, [&](ScenePlayer& scene) {
    const Waves& water = scene.GetEngine().Water();
    std::vector<const int32_t*> jitterAt;
    std::vector<std::vector<int32_t>> jitters;
    for (size_t L = 0; L < kWaveLayers; ++L) {
      jitterAt.push_back(water.Jitters(L).data());
      jitters.push_back(water.Jitters(L));
    }
    const int16_t* layerMap = water.LayerRow(0);
    ChangeLayer1(scene);
    // Nothing of any layer was made again: jitters and layer map stay where they were.
    othersKept = water.LayerRow(0) == layerMap;
    for (size_t L = 0; L < kWaveLayers; ++L)
      othersKept = othersKept && water.Jitters(L).data() == jitterAt[L] && water.Jitters(L) == jitters[L];
    EXPECT_EQ(scene.GetProject().WaveLayers[1].Amplitude, 9);  // the model keeps the change
  }, &phases);
  const FrameList unchanged = Frames(6, {}, {}, -1, {}, &unchangedPhases);
  EXPECT_TRUE(othersKept);
  EXPECT_EQ(phases, unchangedPhases);  // the waves run on from where they were
  EXPECT_EQ(live[2], unchanged[2]);
  EXPECT_NE(live[3], unchanged[3]);
}

TEST(LiveChange, ANewJitterIsDrawnForThatLayerAlone) {
  LiveScene live;
  live.Frame();
  const Waves& water = live.scene.GetEngine().Water();
  const std::vector<int32_t> other = water.Jitters(0);
  WaveParams p = live.scene.GetProject().WaveLayers[2];
  p.Jitter = 1;  // Random(1) is always 0
  live.scene.SetWaveLayer(2, p);
  EXPECT_EQ(water.Jitters(2), std::vector<int32_t>(192, 0));
  EXPECT_EQ(water.Jitters(0), other);
  live.scene.SetWaveLayer(8, p);  // past the last layer: ignored
  live.Frame();
}

TEST(LiveChange, TheSpeedChangedWhileRunningGivesTheFramesOfASceneStartedWithIt) {
  SceneOptions faster;
  faster.speedPercent = 250;
  const auto toFaster = [](ScenePlayer& scene) { scene.SetSpeed(250); };
  PhaseList fasterPhases, livePhases;
  const FrameList fresh = Frames(5, {}, faster, -1, {}, &fasterPhases);
  EXPECT_NE(Frames(5, {}), fresh);
  EXPECT_EQ(Frames(5, {}, {}, 0, toFaster), fresh);
  // Changed later, the phases stand elsewhere, but from the change on they
  // move as the faster scene's do.
  Frames(5, {}, {}, 2, [&](ScenePlayer& scene) {
    toFaster(scene);
    EXPECT_EQ(scene.GetEngine().SpeedPercent(), 250);
  }, &livePhases);
  for (size_t frame = 2; frame < 5; ++frame)
    for (size_t L = 0; L < kWaveLayers; ++L)
      EXPECT_EQ(livePhases[frame][L] - livePhases[frame - 1][L], fasterPhases[frame][L] - fasterPhases[frame - 1][L])
          << "frame " << frame << " layer " << L;
}

}  // namespace
}  // namespace lumevra
