// ImageObject: loading the still picture, its key colour and PNG alpha, and
// the per-pixel alpha the surfaces ask for while drawing.
#include <cmath>
#include <cstdlib>
#include <exception>

#include "graphics/PictureLoader.h"
#include "objects/PictureObjects.h"

namespace lumevra {

namespace {

// Picture pixels of the part cut off at a frame edge: `cut` frame pixels of
// a picture drawn at `scale` x `sizePercent` %. No correction without a
// usable drawn size.
int64_t CutOffPixels(int32_t cachedEdge, int32_t sizePercent, double scale) {
  if (cachedEdge >= 0 || sizePercent <= 0 || !(scale > 0) || !std::isfinite(scale)) return 0;
  const double cut = std::floor(std::abs(static_cast<double>(cachedEdge)) * 100.0 / (sizePercent * scale));
  return cut < 1e15 ? static_cast<int64_t>(cut) : int64_t{1} << 50;
}

}  // namespace

ImageObject::~ImageObject() { Shutdown(); }

bool ImageObject::LeavesOut(Color32 F) const {
  return F == KeyColor() && Keys().Transparent && !(isPng_ && Keys().TransparentType == 0);
}

void ImageObject::LoadImage(const std::string& path) {
  if (!PictureFileExists(path)) return;
  ClearPicture();
  isPng_ = false;
  hasAlpha_ = false;
  alphaData_.clear();

  DecodedPicture picture;
  bool pngData = false;
  try {
    const std::string bytes = ReadPictureFile(path);
    pngData = DetectPictureFormat(bytes) == PictureFormat::Png;
    picture = DecodePicture(bytes, kObjectPictureLimits);
    Surface().Assign(picture);
  } catch (const std::exception& e) {
    // An undecodable picture: the object shows nothing.
    ReportPictureError(path, e.what());
    Surface().SetSize(0, 0);
    pngData = false;
  }

  auto pixelAlpha = [this](int32_t x, int32_t y, uint32_t& alpha) { PixelAlpha(x, y, alpha); };
  if (IsPngFileName(path)) {
    Surface().OnPixelAlpha = pixelAlpha;
    if (pngData && picture.hasAlpha && !Surface().Empty()) {
      alphaData_.resize(picture.pixels.size());
      for (size_t i = 0; i < picture.pixels.size(); ++i) alphaData_[i] = AlphaOf(picture.pixels[i]);
      hasAlpha_ = true;
    }
    isPng_ = true;
  }

  SetKeyColor(Surface().Empty() ? 0 : Surface().GetPixel(0, Surface().Height() - 1));
  // A system colour has no value here; its low bytes stand for it.
  if (Keys().TransparentType == 2) SetKeyColor(WinColor32(Keys().TransparentColor & 0x00FFFFFFu));

  if (isPng_) FlippedSurface().OnPixelAlpha = pixelAlpha;
  FlippedSurface().SetSize(Surface().Width(), Surface().Height());
  SetPictureSize(Surface().Width(), Surface().Height());
}

void ImageObject::Prepare() {
  if (!PictureFileFound()) {
    ClearPicture();
    return;
  }
  LoadImage(Keys().FileName);
  Surface().Filter = StretchFilter::sfDraft;
  FlippedSurface().Filter = StretchFilter::sfDraft;
  AnimObject::Prepare();
}

void ImageObject::ApplyAlpha(uint8_t alpha) {
  Surface().SetMasterAlpha(alpha);
  FlippedSurface().SetMasterAlpha(alpha);
}

void ImageObject::PixelAlpha(int32_t x, int32_t y, uint32_t& alpha) const {
  // Without the PNG's own alpha in use the picture takes Opacity and the
  // fades through MasterAlpha, like every other picture.
  if (!(Keys().Transparent && Keys().TransparentType == 0 && hasAlpha_)) {
    alpha = Surface().MasterAlpha();
    return;
  }
  int64_t px = x + CutOffPixels(CachedLeft(), CommonKeys().WidthSize, ScaleX());
  const int64_t py = y + CutOffPixels(CachedTop(), CommonKeys().HeightSize, ScaleY());
  if (Flipped()) px = int64_t{ImgWidth()} - 1 - px;
  const int64_t count = int64_t{ImgWidth()} * ImgHeight();
  const int64_t p = py * Surface().Width() + px;
  // Outside the picture (or its row) there is no alpha to show.
  if (px < 0 || px >= ImgWidth() || p < 0 || p > count - 1 || static_cast<size_t>(p) >= alphaData_.size()) {
    alpha = 0;
    return;
  }
  alpha = uint32_t{alphaData_[static_cast<size_t>(p)]} * Surface().MasterAlpha() / 255;
}

}  // namespace lumevra
