// The water effect: up to eight wave layers, each the region of the picture
// painted in one mask colour, whose pixels are displaced row by row every
// frame. Waves holds what preparation builds (layer map, row ranges, row
// spans, jitter, reflection rows) and runs the per-frame pass and the phase
// advance. The arithmetic is exact so that a frame can be checked pixel for
// pixel: doubles where values are real, 64 bits for the wave argument,
// halves to even, truncating remainders.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/Bitmap32.h"
#include "package/ProjectRecords.h"

namespace lumevra {

class SlantRowTables;
class WorkerPool;

// First value of LayerTop: above every row, so an absent layer's range is empty.
inline constexpr int32_t kNoLayerTop = 50000;

using WaveLayerParams = std::array<WaveParams, kWaveLayers>;

// cos(i degrees) for i = 0..360, computed in extended precision, kept as doubles.
const std::array<double, 361>& CosTable();
// cos(v degrees) for an integer v: CosTable[|v mod 360|].
inline double CosLookup(int64_t v) {
  const int64_t m = v % 360;
  return CosTable()[static_cast<size_t>(m < 0 ? -m : m)];
}
// cos(v degrees) computed directly in extended precision.
long double CosDegrees(int64_t v);

// Round (halves to even) into 64 bits; values beyond the 64-bit range, which
// only absurd wave fields produce, saturate instead of overflowing.
int64_t RoundWave(double v);
int64_t RoundWave(long double v);

// A layer whose Period is below 1 would divide by zero: it is held still
// (its pixels show the source picture in place) and the rest goes on.
inline bool LayerStill(const WaveParams& p) { return p.Period < 1; }

// A run of pixels of one layer within one row: columns X0 .. X1 - 1.
struct LayerSpan {
  int32_t X0 = 0;
  int32_t X1 = 0;
  int16_t Layer = 0;
};

// The working values of one frame: per layer the current amplitude and
// frequency (with their perspective steps) and the current row's offsets.
struct WaveValues {
  std::array<double, kWaveLayers> Amp{};
  std::array<double, kWaveLayers> Freq{};
  std::array<double, kWaveLayers> AmpStep{};
  std::array<double, kWaveLayers> FreqStep{};
  std::array<int64_t, kWaveLayers> VOff{};
  std::array<int64_t, kWaveLayers> HOff{};
  // Layers whose jitter is 0 in every column: their spans move as a whole.
  std::array<bool, kWaveLayers> JitterFree{};
};

// Target rows First .. End - 1 of one band of a frame.
struct RowBand {
  int32_t First = 0;
  int32_t End = INT32_MAX;
};

class Waves {
public:
  // --- Preparation, in the order the engine runs it ---

  // Binds the layers (read live every frame) and the picture size; phases
  // go back to 0 and every table is emptied.
  void Bind(const WaveLayerParams* params, int32_t width, int32_t height);
  // Row access: MaskRows from the mask (rows the mask lacks stay null),
  // SourceRows from the background and, when given, ReflectionRows.
  void BuildRowTables(const Bitmap32& background, const Bitmap32& mask, const Bitmap32* reflection);
  // Mirrors into `reflection` (already a copy of the background) the picture
  // above every reflecting layer about the line just above its first row;
  // then SourceRows refers to the reflection.
  void BuildReflection(const Bitmap32& background, const Bitmap32& mask, Bitmap32& reflection);
  // LayerMap, LayerTop / LayerBottom, the per-row spans of layer pixels and RowWork.
  // Mask pixels beyond the mask's own size count as no layer.
  void BuildLayerMap();
  // Jitters: per layer and column a random integer 0 .. Jitter - 1 drawn from
  // the shared generator, layer by layer (0 when Jitter is 0 or negative).
  void FillJitter();

  // --- Frame ---

  // The displaced layers of one frame into `wave` (Width x Height); rows in
  // order, only the prepared spans of layer pixels. With a pool of more than
  // one thread the frame is cut into bands of rows (FrameInBands), a few
  // per thread where each gets enough layer pixels; the pixels are the same
  // either way.
  void Frame(Bitmap32& wave, WorkerPool* pool = nullptr) const;
  // Band edges balanced by RowWork: 0 = edges[0] <= ... <= edges[n] =
  // Height for n = clamp(bands, 1, Height) bands (one band when Height is 0).
  std::vector<int32_t> BandEdges(int32_t bands) const;
  // One frame over the pool, band k writing only target rows edges[k] ..
  // edges[k + 1] - 1. A band runs the source rows from its first row (less
  // the farthest any jitter moves a target row down) to its last (plus the
  // farthest any jitter lifts one), in order, from the row values the rows
  // above it leave; so every pixel gets its writes in the order the
  // single-thread frame gives them, and the same pixels come out. `edges`
  // must rise from 0 to Height.
  void FrameInBands(Bitmap32& wave, const std::vector<int32_t>& edges, WorkerPool& pool) const;
  // The same with the straightforward per-pixel sampling of every row.
  void FrameReference(Bitmap32& wave) const;
  // Per-frame start values: amplitude, frequency and perspective steps.
  void BeginFrame(WaveValues& v) const;
  // Row r's values of every layer whose range contains r (perspective step,
  // wave argument, VOff and HOff): StepRow, then RowOffsets.
  void RowValues(WaveValues& v, int32_t r) const;
  // Row r's perspective step of amplitude and frequency: the only values
  // carried from row to row.
  void StepRow(WaveValues& v, int32_t r) const;
  // Row r's wave argument, VOff and HOff from the stepped values.
  void RowOffsets(WaveValues& v, int32_t r) const;
  // Row r sampled column by column as the reference does it.
  void SampleRow(const WaveValues& v, int32_t r, Bitmap32& wave) const;
  // Row r through its spans; the same result as SampleRow. Only writes into
  // target rows of `band` are made (all rows by default).
  void SampleSpans(const WaveValues& v, int32_t r, Bitmap32& wave, RowBand band = {}) const;
  // The phase advance after a frame of `elapsed` ms at `speedPercent` %.
  void AdvancePhases(uint32_t elapsed, int32_t speedPercent, bool timeBased);

  // Jitters drawn afresh for one layer only, in the same way (the other
  // layers keep theirs).
  void FillJitter(size_t layer);
  // The bands' weights again, after a layer's keys changed.
  void UpdateRowWork() { FillRowWork(); }

  // --- What was prepared ---

  const WaveLayerParams* Params() const { return params_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const std::array<int32_t, kWaveLayers>& Phases() const { return phases_; }
  // Where one layer's wave stands (degrees, wrapping as 32 bits).
  void SetPhase(size_t layer, int32_t phase) { phases_.at(layer) = phase; }
  // First and last row of a layer's pixels (kNoLayerTop and 0 without any).
  int32_t LayerTop(size_t layer) const { return layerTop_.at(layer); }
  int32_t LayerBottom(size_t layer) const { return layerBottom_.at(layer); }
  // The layer number at (x, r), -1 where none.
  const int16_t* LayerRow(int32_t r) const { return layerMap_.data() + static_cast<size_t>(r) * width_; }
  // Per column of a layer the jitter drawn for it.
  const std::vector<int32_t>& Jitters(size_t layer) const { return jitters_.at(layer); }
  // Puts these jitters in place of a layer's drawn ones (any values, even
  // negative; one per column, missing columns 0).
  void SetJitters(size_t layer, std::vector<int32_t> jitters);
  // The runs of layer pixels in row r, left to right.
  std::span<const LayerSpan> RowSpans(int32_t r) const {
    const size_t at = static_cast<size_t>(r);
    return {spans_.data() + rowSpans_[at], spans_.data() + rowSpans_[at + 1]};
  }
  bool AnySpans() const { return !spans_.empty(); }
  // Where row r's source pixels are read: the picture, or the reflection.
  const Color32* SourceRow(int32_t r) const { return sourceRows_.at(static_cast<size_t>(r)); }
  bool ReadsReflection() const { return !reflectionRows_.empty(); }

private:
  void CheckSurface(const Bitmap32& wave) const;
  void FillRowWork();
  // How many bands a frame gets from `threads` threads: fewer where a band
  // would hold too little work to pay for handing it out.
  int32_t BandsFor(int32_t threads) const;
  void SlantSpan(const WaveValues& v, int32_t r, const LayerSpan& sp, int64_t hoff, Color32* dstRow,
                 SlantRowTables& tables) const;

  const WaveLayerParams* params_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::array<int32_t, kWaveLayers> phases_{};
  std::array<int32_t, kWaveLayers> layerTop_{};
  std::array<int32_t, kWaveLayers> layerBottom_{};
  std::vector<int16_t> layerMap_;  // height_ rows of width_ entries
  std::array<std::vector<int32_t>, kWaveLayers> jitters_;
  std::vector<const Color32*> maskRows_;
  std::vector<const Color32*> sourceRows_;
  std::vector<const Color32*> reflectionRows_;
  // Spans of row r: spans_[rowSpans_[r] .. rowSpans_[r + 1] - 1].
  std::vector<LayerSpan> spans_;
  std::vector<uint32_t> rowSpans_;
  // The work of rows 0 .. r - 1 at rowWork_[r] (height_ + 1 entries): their
  // layer pixels, slanted ones weighing more, and a share per row for its
  // values; bands are cut by it.
  std::vector<uint64_t> rowWork_;
  int32_t maskWidth_ = 0;
};

}  // namespace lumevra
