// Codes come in byte pairs. A count above zero repeats the next byte's
// index (in 4-bit files its two nibbles in turn). A zero count is an escape:
// 0 ends the row, 1 ends the picture, 2 moves right and up by the next two
// bytes, and 3..255 are that many literal indices, padded to an even number
// of bytes.
#include "graphics/BmpRunLength.h"

#include <algorithm>

namespace lumevra {

namespace {

class RunLengthCanvas {
public:
  RunLengthCanvas(int32_t width, int32_t height, const std::vector<uint32_t>& palette, uint32_t* out)
      : width_(width), height_(height), palette_(palette), out_(out) {}

  bool Done() const { return y_ >= height_; }

  // `count` pixels from the current one on; index(i) gives the i-th.
  template <class Index>
  void Put(int64_t count, Index index) {
    const int64_t shown = std::clamp<int64_t>(width_ - x_, 0, count);
    uint32_t* row = out_ + static_cast<size_t>(height_ - 1 - y_) * static_cast<size_t>(width_);
    for (int64_t i = 0; i < shown; ++i) row[x_ + i] = Colour(index(i));
    x_ += count;
  }
  void EndRow() {
    x_ = 0;
    ++y_;
  }
  void Move(int64_t right, int64_t up) {
    x_ += right;
    y_ += up;
  }

private:
  uint32_t Colour(uint32_t index) const { return index < palette_.size() ? palette_[index] : 0xFF000000u; }

  int64_t width_, height_;
  const std::vector<uint32_t>& palette_;
  uint32_t* out_;
  int64_t x_ = 0, y_ = 0;  // y counts rows from the bottom
};

}  // namespace

std::string ExpandBmpRunLength(const uint8_t* data, size_t size, bool fourBit, int32_t width, int32_t height,
                               const std::vector<uint32_t>& palette, uint32_t* out) {
  RunLengthCanvas canvas(width, height, palette, out);
  const std::string cut = "the run-length data ends before the picture does";
  size_t at = 0;
  while (!canvas.Done()) {
    if (size - at < 2) return cut;
    const uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      if (fourBit) {
        canvas.Put(count, [value](int64_t i) { return uint32_t(i % 2 ? value & 0x0F : value >> 4); });
      } else {
        canvas.Put(count, [value](int64_t) { return uint32_t{value}; });
      }
      continue;
    }
    switch (value) {
      case 0: canvas.EndRow(); break;
      case 1: return {};
      case 2:
        if (size - at < 2) return cut;
        canvas.Move(data[at], data[at + 1]);
        at += 2;
        break;
      default: {
        const size_t bytes = fourBit ? (value + 1u) / 2 : value;
        if (size - at < bytes) return cut;
        const uint8_t* literal = data + at;
        if (fourBit) {
          canvas.Put(value, [literal](int64_t i) {
            return uint32_t(i % 2 ? literal[i / 2] & 0x0F : literal[i / 2] >> 4);
          });
        } else {
          canvas.Put(value, [literal](int64_t i) { return uint32_t{literal[i]}; });
        }
        at += std::min(size - at, (bytes + 1) & ~size_t{1});
        break;
      }
    }
  }
  return {};
}

}  // namespace lumevra
