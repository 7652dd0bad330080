// The two picture kinds: GifObject (an animated GIF) and ImageObject (a still
// picture), over PictureObject, which holds the picture file name and the
// transparency keys they share.
//
// A picture named by a file that does not exist is looked for under the same
// bare name in the shared images folder, which the creator of the object
// hands in (this layer does not know where the maker's shared files live).
// Loading the picture itself happens when the object is prepared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap32.h"
#include "graphics/GifDecoder.h"
#include "objects/AnimObject.h"

namespace lumevra {

class GifPainter;

// The part of an 8-bit file name after its last "/", "\" or ":".
std::string_view BareFileName(std::string_view fileName);

// Whether the file name ends in ".PNG", in any letter case.
bool IsPngFileName(std::string_view fileName);
// Whether a regular file exists at the 8-bit path.
bool PictureFileExists(const std::string& fileName);
// The bytes of a picture file; PictureError when it cannot be read or is
// larger than any picture the loader accepts.
std::string ReadPictureFile(const std::string& fileName);

// The animation speed in percent for "AnimSpeed": 1..10 give 10..100 %,
// above 10 AnimSpeed x 50 - 400 %; within 0..1000.
int32_t GifSpeedPercent(int32_t animSpeed);

// The keys a picture object stores besides the common ones; the last two
// only the GIF kind reads and writes.
struct PictureKeys {
  std::string FileName;           // "Filename": 8-bit full path of the picture file
  bool Transparent = false;       // "Transparent"
  uint8_t TransparentType = 0;    // "TransparentType"
  uint32_t TransparentColor = 0;  // "TransparentColor": a Windows colour value
  int32_t AnimSpeed = 0;          // "AnimSpeed" (GIF)
  bool RefreshFrame = false;      // "RefreshFrame" (GIF)
};

class PictureObject : public AnimObject {
public:
  const std::filesystem::path& SharedImagesFolder() const { return sharedImages_; }

  // If no file exists at FileName, FileName becomes the shared images
  // folder + its bare name (whether or not that file exists either).
  // Nothing changes without a shared folder or without a bare name.
  void ResolveFileName();
  // "Filename" as written: the bare name when the file lies directly in the
  // shared images folder, else FileName as it is.
  std::string FileNameForKeys() const;

  const PictureKeys& StoredKeys() const { return keys_; }
  // New keys, given before the object starts.
  void SetStoredKeys(PictureKeys keys) { keys_ = std::move(keys); }
  const std::string& FileName() const { return keys_.FileName; }

  // The loaded picture (its first frame for a GIF) and its mirror image.
  const Bitmap32& Image() const { return image_; }
  const Bitmap32& FlippedImage() const { return flippedImage_; }
  // The colour keyed out of a still picture where its keys ask for one (a
  // GIF object keeps transparency per pixel instead and has none).
  Color32 KeyColor() const { return keyColor_; }
  // Shows this picture in place of one loaded from the file (a picture made
  // in memory); the drawing properties of the object's surface stay.
  void SetPicture(const Bitmap32& picture);

  // The surface the frame draws: Image, or for a playing GIF its latest
  // completely painted frame. Only the thread that draws frames calls it;
  // the result stays valid until its next call.
  virtual const Bitmap32& CurrentImage() const { return image_; }
  // The current image, mirrored when the object faces the other way,
  // stretched into its place.
  void DrawOnto(Bitmap32& frame, const ObjectFrame& shown, FontRaster* fonts) override;
  std::string* PictureFile() override { return &keys_.FileName; }

  // OnPixelCombine of both surfaces: leaves B as it is for a pixel the kind
  // leaves out, else B = F over B at alpha M (alpha M, each colour
  // (F x M + B x (255 - M)) / 255).
  void CombinePixel(Color32 F, Color32& B, uint32_t M) const;

protected:
  explicit PictureObject(std::filesystem::path sharedImagesFolder);

  // Parses the text into Keys and reads "Filename" (resolved at once).
  void LoadFileNameKey(std::string_view text);
  void DescribeFileName(ObjectKeyList& out) const;

  // Whether CombinePixel leaves the picture's pixel F out.
  virtual bool LeavesOut(Color32 F) const = 0;
  // Makes the surface empty, in dmCustom, combining through CombinePixel.
  void ResetSurface(Bitmap32& surface);
  // No picture: both surfaces empty, ImgWidth = ImgHeight = 0.
  void ClearPicture();
  // FileName resolved (shared images folder as second place); whether a
  // file exists there. A named file that exists nowhere is reported.
  bool PictureFileFound();
  // Reports that the picture at `path` cannot be shown and why; once per
  // file, however often the object is prepared again.
  void ReportPictureError(const std::string& path, std::string_view what);
  // Reports what becomes of the picture at `path`, said after its name
  // ("plays only its first frame; ..."); once per file as well.
  void ReportPicture(const std::string& path, std::string_view what);

  PictureKeys& Keys() { return keys_; }
  const PictureKeys& Keys() const { return keys_; }
  Bitmap32& Surface() { return image_; }
  const Bitmap32& Surface() const { return image_; }
  Bitmap32& FlippedSurface() { return flippedImage_; }
  void SetKeyColor(Color32 color) { keyColor_ = color; }

private:
  PictureKeys keys_;
  Color32 keyColor_ = 0;
  Bitmap32 flippedImage_;
  Bitmap32 image_;
  std::filesystem::path sharedImages_;
  std::string reportedPicture_;  // the file last reported
};

class GifObject final : public PictureObject {
public:
  explicit GifObject(std::filesystem::path sharedImagesFolder = {});
  ~GifObject() override;

  std::string_view ObjType() const override { return "GIF"; }
  std::string SaveToText() override;
  void LoadObjectFromText(std::string_view text) override;
  ObjectKeyList DescribeKeys() const override;

  // Loads the picture (a missing file: nothing shows and the timing does
  // not start), runs the base Prepare, then paints the first frame on Image.
  void Prepare() override;
  // Stops the frame painter, then the worker.
  void Stop() override;
  void ApplyAlpha(uint8_t alpha) override;
  const Bitmap32& CurrentImage() const override;
  void SetManualStepping(bool manual) override;
  void StepNow() override;

  // Loads every frame, keys the transparency of each frame as the keys ask,
  // and starts the painter when there is more than one frame. A file that
  // cannot be decoded leaves the object without a picture; one damaged
  // after its first frame plays the frames before the damage, reported.
  void LoadImage(const std::string& path);
  // Ends the painter (its thread joined); the frame it showed stays.
  void StopAnimation();

  // Manual: the painter takes no steps of its own, only AdvancePainter's
  // (tools and tests on a manual clock). Applies to a playing painter too.
  void SetManualPainter(bool manual);
  bool ManualPainter() const { return manualPainter_; }
  // Shows every frame whose time has come; returns the frames stepped.
  size_t AdvancePainter();
  // The painter of the loaded animation, or null (one frame, no picture).
  const GifPainter* Painter() const { return painter_.get(); }

  // The loaded GIF, all frames; null without one.
  const GifAnimation* Decoder() const { return decoder_.get(); }
  // Whether a loaded animation is playing (it stops with the object).
  bool PainterActive() const { return painterActive_; }


protected:
  // Only what the frames leave unpainted: the transparent index the keys
  // choose, what disposal clears, and the screen outside the frames. With
  // "Transparent" off every pixel a frame covers is painted in its colour
  // (the transparent index too); the screen outside the frames stays clear.
  bool LeavesOut(Color32 F) const override { return AlphaOf(F) == 0; }

private:
  // The frames' transparent index and disposal as the keys ask.
  void KeyFrames(GifAnimation& gif) const;

  std::shared_ptr<GifAnimation> decoder_;
  Relaxed<bool> painterActive_;
  std::unique_ptr<GifPainter> painter_;
  Relaxed<bool> manualPainter_;
};

class ImageObject final : public PictureObject {
public:
  explicit ImageObject(std::filesystem::path sharedImagesFolder = {});
  ~ImageObject() override;

  std::string_view ObjType() const override { return "IMG"; }
  std::string SaveToText() override;
  void LoadObjectFromText(std::string_view text) override;
  ObjectKeyList DescribeKeys() const override;

  // Loads the picture (a missing file: nothing shows and the timing does
  // not start), then runs the base Prepare.
  void Prepare() override;
  void ApplyAlpha(uint8_t alpha) override;

  // Loads the picture with the picture loader; a PNG's alpha goes to
  // AlphaData. A file that cannot be decoded leaves the surfaces empty.
  void LoadImage(const std::string& path);
  // OnPixelAlpha of both surfaces of a PNG: the PNG alpha x MasterAlpha /
  // 255 at picture pixel (x, y) of the drawn area, corrected for the part
  // cut off at the frame's left and top edges and for mirroring;
  // MasterAlpha alone when the PNG alpha is not in use.
  void PixelAlpha(int32_t x, int32_t y, uint32_t& alpha) const;

  // Whether the loaded file is a PNG, and whether its own alpha is in use.
  bool IsPng() const { return isPng_; }
  bool HasAlpha() const { return hasAlpha_; }
  // The PNG alpha, ImgWidth x ImgHeight, top row first.
  const std::vector<uint8_t>& AlphaData() const { return alphaData_; }

protected:
  // Pixels equal to KeyColor, where the keys ask for a key colour.
  bool LeavesOut(Color32 F) const override;

private:
  bool isPng_ = false;
  bool hasAlpha_ = false;
  std::vector<uint8_t> alphaData_;
};

}  // namespace lumevra
