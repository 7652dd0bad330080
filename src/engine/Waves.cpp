// Preparation of the wave state and the per-frame wave values.
#include "engine/Waves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/Random.h"
#include "base/Rounding.h"

namespace lumevra {

namespace {

// Pi in extended precision, so CosDegrees computes its argument in long double before taking the
// cosine.
constexpr long double kPiL = 3.141592653589793238462643383279502884L;
// 2 to the 63rd is the first double past the int64_t range. Values at or beyond it, either way,
// saturate in RoundWave.
constexpr double kTwo63 = 9223372036854775808.0;

std::array<double, 361> MakeCosTable() {
  std::array<double, 361> t{};
  // Each entry is the extended-precision cosine narrowed to double, so CosLookup and CosDegrees
  // agree up to that narrowing.
  for (int i = 0; i <= 360; ++i) t[static_cast<size_t>(i)] = static_cast<double>(CosDegrees(i));
  return t;
}

}  // namespace

const std::array<double, 361>& CosTable() {
  // A function-local static is built once, on the first call. The language makes this
  // initialisation thread-safe.
  static const std::array<double, 361> table = MakeCosTable();
  return table;
}

long double CosDegrees(int64_t v) { return std::cos(static_cast<long double>(v) * kPiL / 180.0L); }

int64_t RoundWave(double v) {
  // Every comparison with NaN is false, so NaN must be caught here, before the range checks. It
  // yields 0.
  if (std::isnan(v)) return 0;
  if (v >= kTwo63) return std::numeric_limits<int64_t>::max();
  if (v <= -kTwo63) return std::numeric_limits<int64_t>::min();
  return Round(v);
}

int64_t RoundWave(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<long double>(kTwo63)) return std::numeric_limits<int64_t>::max();
  if (v <= -static_cast<long double>(kTwo63)) return std::numeric_limits<int64_t>::min();
  // nearbyint rounds in the current rounding mode, which is halves to even by default.
  return static_cast<int64_t>(std::nearbyint(v));
}

// Negative sizes clamp to 0. The span and work tables get height + 1 zero entries, so every row's
// span range stays empty until BuildLayerMap runs.
void Waves::Bind(const WaveLayerParams* params, int32_t width, int32_t height) {
  params_ = params;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  phases_.fill(0);
  layerTop_.fill(kNoLayerTop);
  layerBottom_.fill(0);
  layerMap_.clear();
  for (auto& j : jitters_) j.clear();
  maskRows_.clear();
  sourceRows_.clear();
  reflectionRows_.clear();
  spans_.clear();
  rowSpans_.assign(static_cast<size_t>(height_) + 1, 0);
  rowWork_.assign(static_cast<size_t>(height_) + 1, 0);
  maskWidth_ = 0;
}

void Waves::BuildRowTables(const Bitmap32& background, const Bitmap32& mask, const Bitmap32* reflection) {
  const size_t h = static_cast<size_t>(height_);
  maskRows_.assign(h, nullptr);
  sourceRows_.assign(h, nullptr);
  reflectionRows_.clear();
  // Columns past the mask's own width are never read, so they count as no layer.
  maskWidth_ = std::min(mask.Width(), width_);
  for (int32_t r = 0; r < height_; ++r) {
    // Rows past the mask's height, or every row when the usable mask width is 0, keep a null mask
    // row.
    if (r < mask.Height() && maskWidth_ > 0) maskRows_[static_cast<size_t>(r)] = mask.ScanLine(r);
    sourceRows_[static_cast<size_t>(r)] = background.ScanLine(r);
  }
  if (reflection) {
    reflectionRows_.resize(h);
    for (int32_t r = 0; r < height_; ++r) reflectionRows_[static_cast<size_t>(r)] = reflection->ScanLine(r);
  }
}

void Waves::BuildReflection(const Bitmap32& background, const Bitmap32& mask, Bitmap32& reflection) {
  // The row tables are built only if they are missing, judged by the mask table's size against the
  // height.
  if (maskRows_.size() != static_cast<size_t>(height_)) BuildRowTables(background, mask, &reflection);
  // First row of each reflecting mask code, -1 until seen.
  std::array<int32_t, 7> first;
  first.fill(-1);
  for (int32_t r = 0; r < height_; ++r) {
    const Color32* m = maskRows_[static_cast<size_t>(r)];
    if (!m) continue;
    Color32* out = reflection.ScanLine(r);
    for (int32_t x = 0; x < maskWidth_; ++x) {
      const int32_t n = MaskCode(m[x]);
      if (n < 1 || !(*params_)[static_cast<size_t>(n - 1)].Reflection) continue;
      // The first row where a reflecting code appears fixes that layer's mirror line.
      if (first[static_cast<size_t>(n)] == -1) first[static_cast<size_t>(n)] = r;
      // Mirror about the line just above the layer's first row.
      const int32_t d = 2 * first[static_cast<size_t>(n)] - r - 1;
      // Mirrored pixels are read from the background, not from the reflection, so a mirror never
      // reads its own output.
      if (d >= 0) out[x] = background.ScanLine(d)[x];
    }
  }
  reflectionRows_.resize(static_cast<size_t>(height_));
  for (int32_t r = 0; r < height_; ++r) reflectionRows_[static_cast<size_t>(r)] = reflection.ScanLine(r);
  // From here on every frame samples the reflection instead of the background.
  sourceRows_ = reflectionRows_;
}

void Waves::BuildLayerMap() {
  layerTop_.fill(kNoLayerTop);
  layerBottom_.fill(0);
  layerMap_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), -1);
  spans_.clear();
  rowSpans_.assign(static_cast<size_t>(height_) + 1, 0);
  for (int32_t r = 0; r < height_; ++r) {
    // The row's first span index is recorded before the row is scanned, so a row with no mask row
    // gets an empty range.
    rowSpans_[static_cast<size_t>(r)] = static_cast<uint32_t>(spans_.size());
    const Color32* m = maskRows_.empty() ? nullptr : maskRows_[static_cast<size_t>(r)];
    if (!m) continue;
    int16_t* row = layerMap_.data() + static_cast<size_t>(r) * width_;
    for (int32_t x = 0; x < maskWidth_; ++x) {
      const int32_t n = MaskCode(m[x]);
      if (n < 1) continue;
      const size_t L = static_cast<size_t>(n - 1);
      layerTop_[L] = std::min(layerTop_[L], r);
      layerBottom_[L] = std::max(layerBottom_[L], r);
      row[x] = static_cast<int16_t>(n - 1);
    }
    // Runs of equal entries become spans, and runs of -1 are dropped. For the row -1, 0, 0, 2 this
    // gives spans 1..2 of layer 0 and 3..3 of layer 2.
    for (int32_t x = 0; x < maskWidth_;) {
      const int16_t L = row[x];
      int32_t end = x + 1;
      while (end < maskWidth_ && row[end] == L) ++end;
      if (L >= 0) spans_.push_back(LayerSpan{x, end, L});
      x = end;
    }
  }
  // The closing entry bounds the spans of the last row.
  rowSpans_[static_cast<size_t>(height_)] = static_cast<uint32_t>(spans_.size());
  FillRowWork();
}

void Waves::FillRowWork() {
  // A row's values (up to eight wave arguments and cosines) cost about as
  // much as this many pixels; a row without layer pixels costs next to nothing.
  constexpr uint64_t kRowValuesWork = 64;
  // A slanted pixel computes its own wave value: about four times the
  // cost of a pixel moved with its row.
  constexpr uint64_t kSlantedPixelWork = 4;
  std::array<uint64_t, kWaveLayers> pixelWork{};
  pixelWork.fill(1);
  // Without bound params every pixel weighs 1.
  for (size_t L = 0; params_ && L < pixelWork.size(); ++L) {
    const WaveParams& p = (*params_)[L];
    // A pixel weighs more only in a moving layer whose vertical wave runs in a slanted direction.
    pixelWork[L] = !LayerStill(p) && p.VertWave && TraitsOfDirection(p.Direction).slanted ? kSlantedPixelWork : 1;
  }
  rowWork_.assign(static_cast<size_t>(height_) + 1, 0);
  for (size_t r = 0; r < static_cast<size_t>(height_); ++r) {
    uint64_t work = 0;
    for (uint32_t k = rowSpans_[r]; k < rowSpans_[r + 1]; ++k) {
      const LayerSpan& sp = spans_[k];
      work += static_cast<uint64_t>(sp.X1 - sp.X0) * pixelWork[static_cast<size_t>(sp.Layer)];
    }
    // This is a running total. A row holding 10 slanted pixels adds 10 × 4 + 64 = 104, and a row
    // with no spans adds 0.
    rowWork_[r + 1] = rowWork_[r] + (work > 0 ? work + kRowValuesWork : 0);
  }
}

void Waves::FillJitter() {
  // Layers draw in order from the shared generator, so the order fixes which numbers each layer
  // gets.
  for (size_t L = 0; L < size_t{kWaveLayers}; ++L) FillJitter(L);
}

void Waves::FillJitter(size_t layer) {
  // at throws for a layer number past the layer array.
  const int32_t range = (*params_).at(layer).Jitter;
  auto& jit = jitters_[layer];
  jit.assign(static_cast<size_t>(width_), 0);
  for (int32_t& j : jit) j = Random(range);
}

void Waves::SetJitters(size_t layer, std::vector<int32_t> jitters) {
  // The vector is padded with 0 or cut to exactly one entry per column.
  jitters.resize(static_cast<size_t>(width_), 0);
  jitters_.at(layer) = std::move(jitters);
}

void Waves::BeginFrame(WaveValues& v) const {
  v = WaveValues{};
  for (size_t i = 0; i < size_t{kWaveLayers}; ++i) {
    const auto& jit = jitters_[i];
    // all_of is true on an empty vector, so a layer with no jitters drawn also counts as
    // jitter-free.
    v.JitterFree[i] = std::all_of(jit.begin(), jit.end(), [](int32_t j) { return j == 0; });
    const WaveParams& p = (*params_)[i];
    if (LayerStill(p)) continue;
    v.Amp[i] = p.Amplitude;
    // This equals WaveCount × Period / 360. With WaveCount 2 and Period 180, Freq is 1.
    v.Freq[i] = p.WaveCount / (360.0 / p.Period);
    if (!p.Perspective) continue;
    // A perspective layer starts flat, and StepRow adds AmpStep on each row of its range.
    v.Amp[i] = 0;
    const int32_t span = layerBottom_[i] - layerTop_[i];
    // A one-row layer has span 0, so it takes its whole amplitude and frequency in its single
    // step.
    if (span != 0) {
      v.AmpStep[i] = static_cast<double>(p.Amplitude) / span;
      v.FreqStep[i] = v.Freq[i] / span;
    } else {
      v.AmpStep[i] = p.Amplitude;
      v.FreqStep[i] = v.Freq[i];
    }
  }
}

void Waves::RowValues(WaveValues& v, int32_t r) const {
  StepRow(v, r);
  RowOffsets(v, r);
}

void Waves::StepRow(WaveValues& v, int32_t r) const {
  for (size_t i = 0; i < size_t{kWaveLayers}; ++i) {
    // An absent layer keeps top kNoLayerTop and bottom 0, so no row falls in its range.
    if (r < layerTop_[i] || r > layerBottom_[i]) continue;
    const WaveParams& p = (*params_)[i];
    if (LayerStill(p) || !p.Perspective) continue;
    v.Amp[i] += v.AmpStep[i];
    // Frequency shrinks by only 0.8 of its step per row, so it stays positive across the layer.
    v.Freq[i] -= 0.8 * v.FreqStep[i];
  }
}

void Waves::RowOffsets(WaveValues& v, int32_t r) const {
  for (size_t i = 0; i < size_t{kWaveLayers}; ++i) {
    if (r < layerTop_[i] || r > layerBottom_[i]) continue;
    const WaveParams& p = (*params_)[i];
    if (LayerStill(p)) continue;
    // The wave argument in degrees: the row's share of the layer's cycles plus the phase.
    const int64_t A = RoundWave(static_cast<double>(height_ - r) * v.Freq[i] * 360 / height_ + phases_[i]);
    // The truncating remainder can be negative. CosLookup folds it through its absolute value.
    v.VOff[i] = RoundWave(CosLookup(A % p.Period) * v.Amp[i]);
    v.HOff[i] = RoundWave(CosDegrees(A % 360) * static_cast<long double>(v.Amp[i]));
  }
}

void Waves::AdvancePhases(uint32_t elapsed, int32_t speedPercent, bool timeBased) {
  for (size_t i = 0; i < size_t{kWaveLayers}; ++i) {
    const WaveParams& p = (*params_)[i];
    int64_t step;
    if (timeBased) {
      // Speed is degrees per nominal 50 ms frame; the product wraps as 32 bits.
      const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(p.Speed) * elapsed);
      // With Speed 10, 100 ms elapsed and 100 %, the product is 1000 and the step is 1000 / 50 =
      // 20 degrees.
      step = RoundWave(product / 50.0 * (speedPercent / 100.0));
    } else {
      step = RoundWave(p.Speed * (speedPercent / 100.0));
    }
    const uint32_t phase = static_cast<uint32_t>(phases_[i]);
    // The step is narrowed to 32 bits modulo 2 to the 32nd, and the phase is added or subtracted
    // in unsigned arithmetic. This keeps the wrap well defined.
    const uint32_t delta = static_cast<uint32_t>(static_cast<uint64_t>(step));
    phases_[i] = static_cast<int32_t>(TraitsOfDirection(p.Direction).backward ? phase - delta : phase + delta);
  }
}

}  // namespace lumevra
