/*
 * Places and draws a text object's lines on a frame. The font size and line step scale with the
 * frame height. PlaceTextLines positions the lines as one block from their measured widths. The
 * frame's font is set to the object's font while drawing and restored afterwards.
 */
#include "objects/TextObjectDraw.h"

#include <algorithm>
#include <string>

#include "base/AnsiText.h"
#include "base/Rounding.h"

namespace lumevra {

namespace {

// Font sizes beyond this draw nothing sensible on any frame; capping them
// keeps every later sum inside 32 bits.
constexpr int64_t kLargestTextSize = int64_t{1} << 20;

// Positions are worked out in 64 bits, and each result is saturated into int32 here.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Integer halving toward zero, as Half does, over 64 bits.
int64_t Half64(int64_t n) { return n / 2; }

}  // namespace

int32_t ScaledTextSize(int32_t fontSize, int32_t frameHeight) {
  // On a frame 1080 high, size 20 gives Round(28.125) = 28; a negative FontSize gives 0.
  const int64_t size = Round(static_cast<double>(fontSize) * frameHeight / 768.0);
  return static_cast<int32_t>(std::clamp<int64_t>(size, 0, kLargestTextSize));
}

int32_t TextLineStep(int32_t scaledSize, int32_t frameHeight) {
  // On a frame 1080 high, Round(2.8125) = 3, so size 28 gives a step of 31.
  return Clamp32(int64_t{scaledSize} + Round(2.0 * frameHeight / 768.0));
}

std::vector<TextLinePlace> PlaceTextLines(int32_t position, int32_t frameWidth, int32_t frameHeight,
                                          int32_t lineStep, const std::vector<int32_t>& lineWidths) {
  enum Vertical { Top, Middle, Bottom };
  enum Horizontal { Left, Centre, Right };
  // Both tables are indexed by Position. Position 8, for example, is Bottom and Right.
  static constexpr Vertical kVertical[] = {Top, Bottom, Middle, Middle, Middle, Top, Top, Bottom, Bottom};
  static constexpr Horizontal kHorizontal[] = {Centre, Centre, Centre, Left, Right, Left, Right, Left, Right};
  if (position < 0 || position > 8) position = 0;

  const int64_t n = static_cast<int64_t>(lineWidths.size());
  const int64_t block = n * lineStep;
  int64_t y0 = kTextMargin;
  // The block is centred by halving toward zero. A block taller than the frame gives a negative
  // top.
  if (kVertical[position] == Middle) y0 = Half64(frameHeight - block);
  // Position 8 on a frame 1080 high with three lines of step 31: the block is 93 high, so the
  // lines start at y 972, 1003 and 1034.
  if (kVertical[position] == Bottom) y0 = frameHeight - block - kTextMargin;

  std::vector<TextLinePlace> places;
  places.reserve(lineWidths.size());
  for (size_t i = 0; i < lineWidths.size(); ++i) {
    int64_t x = kTextMargin;
    if (kHorizontal[position] == Centre) x = Half64(int64_t{frameWidth} - lineWidths[i]);
    if (kHorizontal[position] == Right) x = int64_t{frameWidth} - lineWidths[i] - kTextMargin;
    places.push_back({Clamp32(x), Clamp32(y0 + static_cast<int64_t>(i) * lineStep)});
  }
  return places;
}

void DrawTextObject(const TextObject& text, Bitmap32& frame, FontRaster& fonts) {
  // Only the low byte of TextAlpha is used, so 256 would draw nothing.
  DrawTextObject(text, static_cast<uint8_t>(text.TextAlpha() & 0xFF), frame, fonts);
}

void DrawTextObject(const TextObject& text, uint8_t alpha, Bitmap32& frame, FontRaster& fonts) {
  // No lines, an empty frame or alpha 0 draws nothing, and the frame's font is not touched.
  if (text.StoredKeys().Lines.empty() || frame.Empty() || alpha == 0) return;
  const int32_t size = ScaledTextSize(text.StoredKeys().FontSize, frame.Height());
  const int32_t step = TextLineStep(size, frame.Height());

  const FontSpec saved = frame.Font;
  // TextWidth and RenderText both use frame.Font, so the object's font must be set before the
  // widths are measured.
  frame.Font = FontSpec{text.StoredKeys().FontName, PointsToPixels(size), false, false};
  std::vector<std::u16string> lines;
  std::vector<int32_t> widths;
  lines.reserve(text.StoredKeys().Lines.size());
  widths.reserve(text.StoredKeys().Lines.size());
  for (const std::string& line : text.StoredKeys().Lines) {
    lines.push_back(AnsiToUtf16(line));
    // Each line is converted to UTF-16 once, and the same string is used for both measuring and
    // rendering.
    widths.push_back(frame.TextWidth(fonts, lines.back()));
  }
  const std::vector<TextLinePlace> places =
      PlaceTextLines(text.StoredKeys().Position, frame.Width(), frame.Height(), step, widths);
  const Color32 color = WinColor32(text.StoredKeys().TextColor, static_cast<uint8_t>(alpha));
  for (size_t i = 0; i < lines.size(); ++i) frame.RenderText(fonts, places[i].x, places[i].y, lines[i], 0, color);
  frame.Font = saved;
}

void TextObject::DrawOnto(Bitmap32& frame, const ObjectFrame& shown, FontRaster* fonts) {
  // Without a font raster nothing is drawn. The published alpha is used, not TextAlpha.
  if (fonts) DrawTextObject(*this, shown.Alpha, frame, *fonts);
}

}  // namespace lumevra
