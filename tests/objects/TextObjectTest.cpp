/*
 * Tests the text object's layout and drawing: how font size and line step scale with the frame
 * height, where PlaceTextLines puts each line for positions 0 to 8, and what DrawTextObject draws
 * through a FontRaster. BlockRaster draws each character as a solid block so that pixel positions
 * can be checked, and it records the last font it was asked for. TextScene builds a two-line
 * object over a 200 by 150 black frame whose own font has to survive the drawing. A last test
 * checks that Prepare forces full opacity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/TextObjectDraw.h"
#include "objects/ObjectStateSupport.h"

namespace lumevra {
namespace {

// Every character is a solid block pixelHeight / 2 wide and pixelHeight high.
class BlockRaster final : public FontRaster {
public:
  // For example, three characters at pixel height 10 measure 15 by 10.
  TextExtent Extent(const FontSpec& font, std::u16string_view text) override {
    lastFont = font;
    return {static_cast<int32_t>(text.size()) * (font.pixelHeight / 2), font.pixelHeight};
  }
  TextCoverage Render(const FontSpec& font, std::u16string_view text) override {
    const TextExtent size = Extent(font, text);
    TextCoverage c{size.cx, size.cy, {}};
    // Coverage is row-major with one byte per pixel, cleared first so that every unpainted pixel
    // reads as zero.
    c.bits.assign(static_cast<size_t>(size.cx) * size.cy, 0);
    // The padding space stays empty.
    const int32_t inked = static_cast<int32_t>(text.size() - (text.ends_with(u' ') ? 1 : 0)) * (font.pixelHeight / 2);
    for (int32_t y = 0; y < size.cy; ++y)
      for (int32_t x = 0; x < inked; ++x) c.bits[static_cast<size_t>(y) * size.cx + x] = 1;
    return c;
  }
  FontSpec lastFont;
};

TEST(TextObjectTest, ThreeLinesBottomRightOnA1024By768Frame) {
  const int32_t size = ScaledTextSize(20, 768);
  const int32_t step = TextLineStep(size, 768);
  EXPECT_EQ(size, 20);
  EXPECT_EQ(step, 22);
  const std::vector<TextLinePlace> places = PlaceTextLines(8, 1024, 768, step, {100, 40, 7});
  // Each x is 1024 minus the line width minus a 15-pixel margin; three lines at step 22 are 66
  // high, so the first top is 768 - 66 - 15 = 687.
  const std::vector<TextLinePlace> expected = {{1024 - 100 - 15, 687}, {1024 - 40 - 15, 709}, {1024 - 7 - 15, 731}};
  EXPECT_EQ(places, expected);
}

TEST(TextObjectTest, BlockPlacesByPosition) {
  // Two lines of widths 100 and 51, step 20, on 400 x 300: the block is 40 high.
  struct Case {
    int32_t position;
    int32_t y0;
    int32_t x0, x1;
  };
  // From the numbers: top 15, bottom 300 - 40 - 15 = 245, middle Half(260) = 130; centred x is
  // Half(300) = 150 and Half(349) = 174, right is 400 - 100 - 15 = 285 and 400 - 51 - 15 = 334.
  const Case cases[] = {
      {0, 15, 150, 174},   {1, 245, 150, 174},  {2, 130, 150, 174}, {3, 130, 15, 15},   {4, 130, 285, 334},
      {5, 15, 15, 15},     {6, 15, 285, 334},   {7, 245, 15, 15},   {8, 245, 285, 334},
      {9, 15, 150, 174},   {-1, 15, 150, 174},  {INT32_MAX, 15, 150, 174},  // outside 0..8: top centre
  };
  for (const Case& c : cases) {
    const std::vector<TextLinePlace> places = PlaceTextLines(c.position, 400, 300, 20, {100, 51});
    const std::vector<TextLinePlace> expected = {{c.x0, c.y0}, {c.x1, c.y0 + 20}};
    EXPECT_EQ(places, expected) << "Position " << c.position;
  }
}

TEST(TextObjectTest, MiddleAndCentreHalveTowardZero) {
  // A block taller than the frame: Half(100 - 3 x 50) = -25; a line wider
  // than the frame: Half(100 - 151) = -25.
  const std::vector<TextLinePlace> places = PlaceTextLines(2, 100, 100, 50, {151, 0, 0});
  EXPECT_EQ(places[0], (TextLinePlace{-25, -25}));
  // The empty second line centres at Half(100 - 0) = 50 and sits one step of 50 below -25.
  EXPECT_EQ(places[1], (TextLinePlace{50, 25}));
}

TEST(TextObjectTest, SizesScaleWithTheFrameHeight) {
  // 20 x 600 / 768 = 15.625, rounded to 16.
  EXPECT_EQ(ScaledTextSize(20, 600), 16);   // 15.625
  EXPECT_EQ(TextLineStep(16, 600), 18);     // + Round(1.5625)
  EXPECT_EQ(ScaledTextSize(20, 96), 2);     // 2.5: halves to even
  EXPECT_EQ(ScaledTextSize(-20, 768), 0);
  EXPECT_EQ(ScaledTextSize(INT32_MAX, 4096), 1 << 20);
  EXPECT_EQ(TextLineStep(INT32_MAX, 768), INT32_MAX);
}

struct TextScene {
  TextObject text;
  BlockRaster raster;
  Bitmap32 frame;

  TextScene() {
    // 0x00FF0000 is blue in the Windows byte order, so the drawn pixel reads as Rgba(0, 0, 255).
    text.SetStoredKeys(TextKeys{{"ab", "c"}, "Tahoma", 5, 20, 0x00FF0000});  // blue as a Windows colour
    text.ApplyAlpha(255);
    frame.SetSize(200, 150);
    frame.Clear(0xFF000000u);
    // Here the frame gets a font of its own, so the last check shows that drawing leaves that font
    // unchanged.
    frame.Font = FontSpec{"Keep", 9, true, false};
  }
};

TEST(TextObjectTest, DrawsInTheScaledFontAndColour) {
  TextScene s;
  DrawTextObject(s.text, s.frame, s.raster);
  // Size Round(20 x 150 / 768) = 4 points, 5 pixels; characters 2 wide.
  EXPECT_EQ(s.raster.lastFont.face, "Tahoma");
  EXPECT_EQ(s.raster.lastFont.pixelHeight, PointsToPixels(4));
  EXPECT_EQ(s.frame.GetPixel(15, 15), Rgba(0, 0, 255));
  // The block sits at the 15-pixel margin, so the column just left of it stays black.
  EXPECT_EQ(s.frame.GetPixel(14, 15), 0xFF000000u);
  // Line step 4 + Round(0.39) = 4: the second line starts at y 19.
  EXPECT_EQ(s.frame.GetPixel(16, 19 + 4), Rgba(0, 0, 255));
  // The second line is the single character c, 2 pixels wide from x 15, so x 16 is inked and x 18
  // is background.
  EXPECT_EQ(s.frame.GetPixel(18, 19 + 4), 0xFF000000u);
  EXPECT_EQ(s.frame.Font.face, "Keep");
}

TEST(TextObjectTest, TextAlphaBlendsAndZeroDrawsNothing) {
  TextScene s;
  s.text.ApplyAlpha(0);
  DrawTextObject(s.text, s.frame, s.raster);
  EXPECT_EQ(s.frame.GetPixel(15, 15), 0xFF000000u);
  s.text.ApplyAlpha(128);
  DrawTextObject(s.text, s.frame, s.raster);
  // Full blue blended at alpha 128 over black leaves 128 in the blue channel.
  EXPECT_EQ(BlueOf(s.frame.GetPixel(15, 15)), 128);
}

TEST(TextObjectTest, PrepareForcesFullOpacity) {
  TextObject text;
  test::SetCommonKey(text, &ObjectKeys::Opacity, 3);
  text.ApplyAlpha(7);
  text.SetBackSize(100, 100);
  text.SetScreenRect(Rect{0, 0, 100, 100});
  // Prepare overrides both the stored opacity of 3 and the earlier alpha of 7.
  text.Prepare();
  EXPECT_EQ(text.CommonKeys().Opacity, 10);
  EXPECT_EQ(text.TextAlpha(), 255);
  // An alpha applied after Prepare still takes effect.
  text.ApplyAlpha(64);
  EXPECT_EQ(text.TextAlpha(), 64);
}

}  // namespace
}  // namespace lumevra
