// ClockOverlay: the small analog clock drawn in one corner of every frame. It has
// no background of its own: each frame the engine copies the piece of the
// frame under it into Face, the clock draws marks and hands onto that copy,
// and the engine puts the copy back, so marks and hands look semi-transparent
// over the moving picture.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "graphics/Bitmap32.h"
#include "graphics/FontRaster.h"

namespace lumevra {

// The corner of the frame the clock sits in, as the settings store it
// ("ClockPos"). Any other stored value puts the clock at (0, 0).
enum class ClockCorner : uint8_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

struct ClockTime {
  int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};
// Where Render reads the time from; the default is the local time of day.
using ClockTimeSource = std::function<ClockTime()>;
// The local time of day (hour 0..23).
ClockTime LocalClockTime();

struct ClockPoint {
  int32_t x = 0, y = 0;
};

class ClockOverlay {
public:
  ClockOverlay();  // a face of 100 x 100 with tick marks

  // Sizes Face and computes the tick geometry.
  void SetSize(int32_t width, int32_t height);
  // Where Face goes on a frame of W x H: 10 pixels in from the chosen
  // corner. A Corner outside 0..3 gives (0, 0).
  ClockPoint CornerPosition(int32_t W, int32_t H) const;
  // 1:1 copy of the frame rectangle (x, y, x + ClockWidth, y + ClockHeight)
  // into the face; what lies outside the frame leaves Face as it was.
  void GrabBackground(const Bitmap32& frame, int32_t x, int32_t y);
  // Tick marks, then the hands at the time source's time, onto the face.
  Bitmap32& Render();
  // The thick line of hands and hour marks: two anti-aliased quadrilaterals
  // of half-width w, one widened across x and one across y.
  void DrawBar(Bitmap32& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t w,
               Color32 color);
  void SetTimeSource(ClockTimeSource source);

  // The corner it sits in, a ClockCorner as stored in the settings.
  uint8_t Corner() const { return corner_; }
  void SetCorner(uint8_t corner) { corner_ = corner; }
  // Marks and hands: `color` as 0x00RRGGBB, `alpha` 0..255 (beyond: clamped).
  void SetColor(uint32_t color, int32_t alpha) {
    color_ = color;
    alpha_ = alpha;
  }
  uint32_t Color() const { return color_; }
  int32_t Alpha() const { return alpha_; }
  uint8_t FaceStyle() const { return faceStyle_; }  // 1: tick marks
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The face as last grabbed and rendered.
  const Bitmap32& Face() const { return face_; }
  // Paints the whole face one colour (what lies under it when no frame was grabbed).
  void ClearFace(Color32 color) { face_.Clear(color); }
  // Outer and inner end of tick mark i (1..60); entry 0 stays (0, 0).
  ClockPoint OuterPoint(size_t i) const { return outerPoints_.at(i); }
  ClockPoint InnerPoint(size_t i) const { return innerPoints_.at(i); }

private:
  Color32 MarkColor() const;
  void DrawFace();
  void DrawHands(const ClockTime& t);

  ClockTimeSource timeSource_;
  Bitmap32 face_;
  std::array<ClockPoint, 61> outerPoints_{};
  std::array<ClockPoint, 61> innerPoints_{};
  int32_t alpha_ = 255;
  uint32_t color_ = 0xFFFFFF;  // 0x00RRGGBB
  uint8_t faceStyle_ = 1;      // 1: tick marks
  uint8_t corner_ = 1;         // a ClockCorner as stored in the settings
  int32_t height_ = 100;
  int32_t width_ = 100;
  // Given to the face before drawing; only a numeral face would use it, and
  // tick marks draw no text.
  FontSpec font_{"Tahoma", PointsToPixels(10), true, false};
};

}  // namespace lumevra
