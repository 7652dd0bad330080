/*
 * Tests for ImageObject that load small BMP and PNG pictures written to a temporary folder, then
 * check which pixels are keyed out, how Opacity blends, how a fade-in rises, how PixelAlpha maps
 * frame pixels back to picture pixels, and what a second Prepare resets. ImgScene writes the
 * bytes, sets the picture keys and placement, and prepares once. Its Drawn call paints the object
 * over a grey frame. A key changed after construction only takes effect after Prepare is called
 * again, so several tests call Prepare a second time.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Clock.h"

#include "support/PictureFixtures.h"
#include "objects/PictureObjectSupport.h"
#include "objects/ObjectStateSupport.h"

namespace lumevra {
namespace {

using test::kFrameGrey;

constexpr Color32 kRed = Rgba(255, 0, 0);
constexpr Color32 kGreen = Rgba(0, 255, 0);
constexpr Color32 kBlue = Rgba(0, 0, 255);
constexpr Color32 kWhite = Rgba(255, 255, 255);

// 2 x 2, 24 bits: red green / blue white, rows stored bottom up.
std::string FourColourBmp() {
  // A 24-bit BMP stores each pixel as blue, green, red bytes, so the lambda builds that three-byte
  // order from a Color32.
  auto bgr = [](Color32 c) { return std::string{char(BlueOf(c)), char(GreenOf(c)), char(RedOf(c))}; };
  // Two 3-byte pixels make a 6-byte row, and BMP rows are padded to a multiple of 4 bytes, so each
  // row needs 2 zero bytes.
  const std::string pad(2, '\0');
  // The bottom row (blue, white) comes first because BMP rows run bottom up.
  return test::MakeBmp(2, 2, 24, 0, {}, bgr(kBlue) + bgr(kWhite) + pad + bgr(kRed) + bgr(kGreen) + pad);
}

// 2 x 2 with alpha: red 0, green 255 / blue 128, white 255.
std::string FourColourPng(bool withAlpha = true) {
  // Masking off the top byte gives red alpha 0, and OR-ing 0x80000000 into blue gives it alpha
  // 128; green and white keep the full alpha that the comment above states.
  const std::vector<uint32_t> pixels = {kRed & 0x00FFFFFFu, kGreen, (kBlue & 0x00FFFFFFu) | 0x80000000u, kWhite};
  return test::MakePng(2, 2, pixels, withAlpha);
}

// The scene owns its TempFolder, so the picture file lasts as long as the object that loads it.
struct ImgScene {
  test::TempFolder folder;
  ImageObject img;
  Bitmap32 frame;

  // An opacity of 10 is the full alpha; tests pass 5 to get alpha 128.
  ImgScene(const std::string& bytes, const std::string& name, bool transparent, uint8_t type, int32_t opacity = 10) {
    test::SetKey(img, &PictureKeys::FileName, test::WritePicture(folder, name, bytes));
    test::SetKey(img, &PictureKeys::Transparent, transparent);
    test::SetKey(img, &PictureKeys::TransparentType, type);
    test::PlainPlacement(img, opacity);
    img.Prepare();
  }
  // Each call redraws into the same member frame, so the reference returned stays valid only until
  // the next call.
  const Bitmap32& Drawn() {
    test::DrawOverGrey(img, frame);
    return frame;
  }
};

// F over the grey frame at alpha m, as CombinePixel blends: the result
// takes alpha m, so alpha 0 keeps the frame's colour only.
Color32 Over(Color32 f, uint32_t m) {
  // The integer division truncates: red 255 at m 128 over 0x40 gives (32640 + 8128) / 255 = 159.
  auto mix = [&](uint32_t a, uint32_t b) { return (a * m + b * (255 - m)) / 255; };
  return (m << 24) | (mix(RedOf(f), 0x40) << 16) | (mix(GreenOf(f), 0x40) << 8) | mix(BlueOf(f), 0x40);
}

// Types 0 and 1 both key the BMP by its bottom-left pixel (blue). For the PNG, type 0 uses the
// alpha channel instead, and types 1 and 2 key a single colour.
TEST(ImageObjectTest, TransparencyByKindAndKeys) {
  struct Case {
    const char* name;
    bool png;
    bool transparent;
    uint8_t type;
    uint32_t transparentColor;
    std::vector<Color32> drawn;  // red, green, blue, white pixels as drawn over grey
  };
  const Color32 g = kFrameGrey;
  const Case cases[] = {
      {"bmp keyed by bottom-left (type 0)", false, true, 0, 0, {kRed, kGreen, g, kWhite}},
      {"bmp keyed by bottom-left (type 1)", false, true, 1, 0, {kRed, kGreen, g, kWhite}},
      {"bmp keyed by TransparentColor", false, true, 2, 0x0000FF, {g, kGreen, kBlue, kWhite}},
      {"bmp not transparent", false, false, 0, 0, {kRed, kGreen, kBlue, kWhite}},
      {"png alpha", true, true, 0, 0, {Over(kRed, 0), kGreen, Over(kBlue, 128), kWhite}},
      {"png keyed by bottom-left", true, true, 1, 0, {kRed, kGreen, g, kWhite}},
      {"png keyed by TransparentColor", true, true, 2, 0x00FF00, {kRed, g, kBlue, kWhite}},
      {"png not transparent", true, false, 0, 0, {kRed, kGreen, kBlue, kWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgScene scene(c.png ? FourColourPng() : FourColourBmp(), c.png ? "a.png" : "a.bmp", c.transparent, c.type);
    test::SetKey(scene.img, &PictureKeys::TransparentColor, c.transparentColor);
    // TransparentColor is set after the scene's own Prepare, so the picture must be prepared again
    // before the key is used.
    scene.img.Prepare();
    ASSERT_EQ(scene.img.ImgWidth(), 2);
    const Bitmap32& frame = scene.Drawn();
    // Index i is pixel (i % 2, i / 2): 0 red, 1 green, 2 blue, 3 white.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.GetPixel(i % 2, i / 2), c.drawn[i]) << "pixel " << i;
  }
}

// Opacity 5 is alpha 128 for every picture; a PNG whose alpha is in use
// scales its own alpha by it instead.
TEST(ImageObjectTest, OpacityAppliesToEveryPicture) {
  {
    ImgScene bmp(FourColourBmp(), "a.bmp", false, 0, 5);
    EXPECT_EQ(bmp.Drawn().GetPixel(0, 0), Over(kRed, 128));
  }
  {
    ImgScene png(FourColourPng(), "a.png", true, 0, 5);
    EXPECT_EQ(png.Drawn().GetPixel(1, 0), Over(kGreen, 128));         // 255 x 128 / 255
    // The blue pixel's own alpha 128 is scaled by the opacity alpha 128: 128 x 128 / 255 truncates
    // to 64.
    EXPECT_EQ(png.Drawn().GetPixel(0, 1), Over(kBlue, 128 * 128 / 255));
  }
  // Keyed PNGs drop their alpha channel, so white takes the opacity alpha alone.
  for (uint8_t type : {1, 2}) {
    ImgScene png(FourColourPng(), "a.png", true, type, 5);
    EXPECT_EQ(png.Drawn().GetPixel(1, 1), Over(kWhite, 128)) << int{type};
  }
  {
    ImgScene png(FourColourPng(), "a.png", false, 0, 5);
    EXPECT_EQ(png.Drawn().GetPixel(0, 0), Over(kRed, 128));
  }
  // This PNG is written without an alpha channel, so HasAlpha is false even with Transparent on,
  // and the opacity still applies.
  ImgScene opaquePng(FourColourPng(false), "b.png", true, 0, 5);
  EXPECT_FALSE(opaquePng.img.HasAlpha());
  EXPECT_TRUE(opaquePng.img.IsPng());
  EXPECT_EQ(opaquePng.Drawn().GetPixel(0, 0), Over(kRed, 128));
}

// A PNG without an alpha channel fades in over its two seconds like any
// other picture: 0 at the start, 64 after a quarter, 128 half-way, then 255.
TEST(ImageObjectTest, RgbPngFadesIn) {
  ManualClock clock(1000);
  ScopedClock scoped(clock);
  test::TempFolder folder;
  ImageObject img;
  img.LoadObjectFromText("[Obj0]\nAppearEffect=1\nAppearEffectDur=2\n");
  test::SetKey(img, &PictureKeys::FileName, test::WritePicture(folder, "rgb.png", FourColourPng(false)));
  test::SetKey(img, &PictureKeys::Transparent, true);
  test::SetKey(img, &PictureKeys::TransparentType, 0);
  test::PlainPlacement(img);
  img.Prepare();
  ASSERT_FALSE(img.HasAlpha());
  Bitmap32 frame;
  for (auto [ms, alpha] : {std::pair{0u, 0u}, {500u, 64u}, {1000u, 128u}, {2000u, 255u}}) {
    SCOPED_TRACE(ms);
    // The step moves the clock to 1000 + ms. For example, at 500 after the 0 sample, TickCount is
    // 1000, so the clock advances by 500.
    clock.Advance(ms - (TickCount() - 1000));
    img.Tick();
    test::DrawOverGrey(img, frame);
    EXPECT_EQ(frame.GetPixel(0, 0), Over(kRed, alpha));
    EXPECT_EQ(frame.GetPixel(1, 1), Over(kWhite, alpha));
  }
}

TEST(ImageObjectTest, KeyColorIsTheWholeBottomLeftPixel) {
  ImgScene png(FourColourPng(), "a.png", true, 1);
  // The key colour keeps the bottom-left pixel's alpha byte, 0x80, not just its RGB.
  EXPECT_EQ(png.img.KeyColor(), (kBlue & 0x00FFFFFFu) | 0x80000000u);
  ImgScene bmp(FourColourBmp(), "a.bmp", true, 2);
  test::SetKey(bmp.img, &PictureKeys::TransparentColor, 0x00FF00);
  // Prepare again so that the new TransparentColor becomes the key colour.
  bmp.img.Prepare();
  EXPECT_EQ(bmp.img.KeyColor(), kGreen);
}

TEST(ImageObjectTest, CombinePixelTruncates) {
  ImageObject img;
  test::SetKey(img, &PictureKeys::Transparent, false);
  Color32 b = Rgba(0, 255, 10, 0);
  // Each channel is (F x 128 + B x 127) / 255, truncated: red 128, green 32385 / 255 = 127, blue
  // 3830 / 255 = 15. The alpha becomes m, 128.
  img.CombinePixel(Rgba(255, 0, 20, 255), b, 128);
  EXPECT_EQ(b, Rgba(128, 127, 15, 128));
}

// Alphas 10 20 / 30 40 on a 2 x 2 PNG.
std::string AlphaRampPng() {
  return test::MakePng(2, 2, {0x0A000000u, 0x14000000u, 0x1E000000u, 0x28000000u}, true);
}

TEST(ImageObjectTest, PixelAlphaFollowsCutOffAndMirroring) {
  struct Case {
    int32_t x, y;
    bool flipped;
    int32_t cachedLeft, cachedTop;
    int32_t widthSize;
    double scaleX;
    uint32_t alpha;
  };
  // For example, a cut of -1 at the left maps frame x 0 to picture x 1 (alpha 20). A cut of -2 at
  // 200 % is one picture pixel, also 20. With WidthSize 0 the cut is ignored and the result is 10.
  // Points outside the 2 x 2 picture give 0.
  const Case cases[] = {
      {0, 0, false, 0, 0, 100, 1, 10},   {1, 0, false, 0, 0, 100, 1, 20},  {0, 1, false, 0, 0, 100, 1, 30},
      {0, 0, true, 0, 0, 100, 1, 20},    {1, 1, true, 0, 0, 100, 1, 30},   // mirrored
      {0, 0, false, -1, 0, 100, 1, 20},  {0, 0, false, 0, -1, 100, 1, 30}, // cut off at the left, the top
      {0, 0, true, -1, 0, 100, 1, 10},                                     // cut off and mirrored
      {0, 0, false, -2, 0, 200, 1, 20},                                    // drawn at 200 %
      {0, 0, false, -1, 0, 0, 1, 10},                                      // WidthSize 0: no correction
      {0, 0, false, -2, 0, 100, 2, 20},                                    // frame twice the background
      {2, 0, false, 0, 0, 100, 1, 0},    {-1, 0, false, 0, 0, 100, 1, 0},  {0, 2, false, 0, 0, 100, 1, 0},
  };
  ImgScene scene(AlphaRampPng(), "ramp.png", true, 0);
  ASSERT_TRUE(scene.img.HasAlpha());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " flipped " << c.flipped << " cut " << c.cachedLeft
                                    << "," << c.cachedTop << " size " << c.widthSize << " scale " << c.scaleX);
    scene.img.SetFlipped(c.flipped);
    test::SetCommonKey(scene.img, &ObjectKeys::WidthSize, c.widthSize);
    scene.img.SetScale(c.scaleX, 1.0);
    // Centres that put the drawn left and top edges where the case cuts the picture.
    ASSERT_FALSE(scene.img.CommonKeys().Scaled);
    // The centre is chosen so that the drawn left edge lands on cachedLeft. With cut -2 and scale
    // 2: (-2 + 1) / 2 = -0.5.
    scene.img.SetPosX((c.cachedLeft + scene.img.ImgWidth() / 2.0) / c.scaleX);
    scene.img.SetPosY(c.cachedTop + scene.img.ImgHeight() / 2.0);
    ASSERT_EQ(scene.img.CachedLeft(), c.cachedLeft);
    ASSERT_EQ(scene.img.CachedTop(), c.cachedTop);
    uint32_t alpha = 255;
    // PixelAlpha overwrites the value passed in, so starting from 255 shows that each case writes
    // a value.
    scene.img.PixelAlpha(c.x, c.y, alpha);
    EXPECT_EQ(alpha, c.alpha);
  }
}

TEST(ImageObjectTest, PixelAlphaTakesOpacityWithOrWithoutThePngAlpha) {
  ImgScene scene(AlphaRampPng(), "ramp.png", true, 0, 5);
  uint32_t alpha = 0;
  scene.img.PixelAlpha(1, 1, alpha);
  // The ramp's 40 scaled by the opacity alpha 128 gives 5120 / 255, which truncates to 20.
  EXPECT_EQ(alpha, 40u * 128 / 255);
  test::SetKey(scene.img, &PictureKeys::Transparent, false);  // the PNG's alpha out of use: Opacity alone
  scene.img.PixelAlpha(1, 1, alpha);
  EXPECT_EQ(alpha, 128u);
}

// Shrunk with the draft filter, the alpha still comes per pixel: the
// transparent left column leaves the frame's colour as it was (its alpha
// becomes the pixel's, 0).
TEST(ImageObjectTest, ShrunkPngKeepsItsAlpha) {
  // The left two columns are red with alpha 0 and the right two are opaque red.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(x < 2 ? 0x00FF0000u : kRed);
  ImgScene scene(test::MakePng(4, 4, pixels, true), "half.png", true, 0);
  Bitmap32 frame;
  frame.SetSize(2, 2);
  frame.Clear(kFrameGrey);
  // The 4 x 4 picture is halved, so frame pixel (0, 0) comes from the transparent columns and
  // frame pixel (1, 1) from the opaque ones.
  frame.DrawStretched(Rect{0, 0, 2, 2}, Rect{0, 0, 4, 4}, scene.img.CurrentImage());
  EXPECT_EQ(frame.GetPixel(0, 0), kFrameGrey & 0x00FFFFFFu);
  EXPECT_EQ(frame.GetPixel(1, 1), kRed);
}

TEST(ImageObjectTest, UnusablePicturesShowNothing) {
  test::TempFolder folder;
  // The cases are a PNG signature followed by junk, a BMP cut off after its "BM" tag, an empty
  // file and a path that does not exist.
  const std::string cases[] = {
      test::WritePicture(folder, "broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage"),
      test::WritePicture(folder, "broken.bmp", "BM"),
      test::WritePicture(folder, "empty.jpg", ""),
      PathToAnsi(folder / "missing.png"),
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    ImageObject img;
    test::SetKey(img, &PictureKeys::FileName, file);
    test::SetKey(img, &PictureKeys::Transparent, true);
    test::PlainPlacement(img);
    img.Prepare();
    EXPECT_EQ(img.ImgWidth(), 0);
    EXPECT_FALSE(img.HasAlpha());
    EXPECT_TRUE(img.CurrentImage().Empty());
    uint32_t alpha = 255;
    // With no picture loaded, PixelAlpha leaves the value passed in, 255, unchanged.
    img.PixelAlpha(0, 0, alpha);
    EXPECT_EQ(alpha, 255u);
  }
}

TEST(ImageObjectTest, PrepareAgainReloadsAndResetsTheOpacity) {
  ImgScene scene(FourColourBmp(), "a.bmp", false, 0, 5);
  // Alpha and Opacity are both changed before the second Prepare; Prepare must rebuild the master
  // alpha from Opacity 10 (255), restore the draft filter and remake the 2-pixel mirrored copy.
  scene.img.ApplyAlpha(3);
  test::SetCommonKey(scene.img, &ObjectKeys::Opacity, 10);
  scene.img.Prepare();
  EXPECT_EQ(scene.img.Image().MasterAlpha(), 255);
  EXPECT_EQ(scene.img.Image().Filter, StretchFilter::sfDraft);
  EXPECT_EQ(scene.img.FlippedImage().Width(), 2);
}

}  // namespace
}  // namespace lumevra
