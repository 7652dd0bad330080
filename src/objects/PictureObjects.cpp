/*
 * Provides the helpers that the picture kinds share, the PictureObject base, and the GIF and
 * still-image kinds. The helpers cover file-name tests, reading a file under a size cap, and the
 * GIF speed mapping. A missing picture is looked for on load in the shared images folder under its
 * bare name. On save, a name in that folder is written back bare. Surfaces draw in custom mode
 * through CombinePixel, which leaves key-coloured pixels out and blends the rest by the given
 * alpha. A failing picture is reported once until a different path fails.
 */
#include "objects/PictureObjects.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/AnsiText.h"
#include "graphics/PictureLoader.h"
#include "objects/GifPainter.h"

#ifdef _WIN32
#include <cwctype>
#endif

namespace fs = std::filesystem;

namespace lumevra {

namespace {

#ifdef _WIN32
// On Windows a drive colon also ends the folder part, so "C:pic.png" gives "pic.png".
constexpr std::string_view kSeparators = "/\\:";
#else
// A project written on Windows names its pictures with backslashes; a colon
// is an ordinary file-name character here.
constexpr std::string_view kSeparators = "/\\";
#endif

// Normalises the path and drops a trailing separator, so "a/b/" and "a/./b" both give "a/b". A
// bare root has no relative path and keeps its separator.
fs::path FolderKey(const fs::path& folder) {
  fs::path p = folder.lexically_normal();
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  // Windows names compare character by character without letter case, and only when their lengths
  // are equal.
  std::wstring x = FolderKey(a).native(), y = FolderKey(b).native();
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::towlower(x[i]) != std::towlower(y[i])) return false;
  return true;
#else
  return FolderKey(a) == FolderKey(b);
#endif
}

// The largest picture file read, as the picture loader's own limit.
constexpr std::uintmax_t kMaxPictureFileBytes = std::uintmax_t{1} << 30;

}  // namespace

bool IsPngFileName(std::string_view fileName) {
  // Names shorter than four characters never match; otherwise only the last four are compared with
  // ".PNG".
  return fileName.size() >= 4 && SameText(fileName.substr(fileName.size() - 4), ".PNG");
}

bool PictureFileExists(const std::string& fileName) {
  if (fileName.empty()) return false;
  std::error_code ec;
  // Any filesystem error, such as a missing folder, gives false through the error code instead of
  // throwing.
  return fs::is_regular_file(AnsiToPath(fileName), ec);
}

std::string ReadPictureFile(const std::string& fileName) {
  const fs::path file = AnsiToPath(fileName);
  std::error_code ec;
  // The size is taken first, so a file over the 1 GiB cap is refused before any byte is read. The
  // whole file is then read in one call into a buffer of exactly that length.
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) throw PictureError("Cannot read picture " + fileName + ": " + ec.message());
  if (size > kMaxPictureFileBytes) throw PictureError("Picture file is too large: " + fileName);
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  // A file that got shorter after its size was taken makes the read fail and raises the same
  // error.
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw PictureError("Cannot read picture " + fileName);
  return bytes;
}

int32_t GifSpeedPercent(int32_t animSpeed) {
  // Up to 10 the percentage is ten times the speed; above 10 each step adds 50. So 10 gives 100,
  // 11 gives 150 and 28 gives 1000. The result is clamped to 0..1000, so negative speeds give 0.
  const int64_t speed = animSpeed > 10 ? int64_t{animSpeed} * 50 - 400 : int64_t{animSpeed} * 10;
  return static_cast<int32_t>(std::clamp<int64_t>(speed, 0, 1000));
}

std::string_view BareFileName(std::string_view fileName) {
  // Everything after the last separator; a name ending in a separator gives an empty result.
  const size_t sep = fileName.find_last_of(kSeparators);
  return sep == std::string_view::npos ? fileName : fileName.substr(sep + 1);
}

PictureObject::PictureObject(fs::path sharedImagesFolder)
    : sharedImages_(std::move(sharedImagesFolder)) {}

void PictureObject::ResolveFileName() {
  const std::string_view bare = BareFileName(Keys().FileName);
  // With no shared folder, or a name ending in a separator, FileName is left as it is.
  if (sharedImages_.empty() || bare.empty()) return;
  std::error_code ec;
  if (fs::is_regular_file(AnsiToPath(Keys().FileName), ec)) return;
  // The key is rewritten even if the shared copy is missing too, so later checks and reports name
  // the shared path.
  Keys().FileName = PathToAnsi(sharedImages_ / AnsiToPath(bare));
}

std::string PictureObject::FileNameForKeys() const {
  const std::string_view bare = BareFileName(Keys().FileName);
  // A name without a folder part is returned unchanged. Otherwise the folder part is compared with
  // the shared folder: with shared folder "img", "img/a.png" is saved as "a.png" and "other/a.png"
  // stays as it is.
  if (sharedImages_.empty() || bare.size() == Keys().FileName.size()) return Keys().FileName;
  const std::string_view folder = std::string_view(Keys().FileName).substr(0, Keys().FileName.size() - bare.size());
  return SameFolder(AnsiToPath(folder), sharedImages_) ? std::string(bare) : Keys().FileName;
}

void PictureObject::LoadFileNameKey(std::string_view text) {
  KeyText().SetText(text);
  // The current FileName is the default, so a section without "Filename" keeps the name the object
  // already had.
  Keys().FileName = KeyText().ReadString(Section(), "Filename", Keys().FileName);
  ResolveFileName();
}

void PictureObject::DescribeFileName(ObjectKeyList& out) const {
  out.emplace_back("Filename", ObjectKeyValue(Keys().FileName));
}

void PictureObject::DrawOnto(Bitmap32& frame, const ObjectFrame& shown, FontRaster*) {
  // A playing GIF shows its painter's latest complete frame.
  const Bitmap32* source = &CurrentImage();
  // The mirror is rebuilt from the current image on every flipped draw, so it follows each GIF
  // frame.
  if (shown.Flipped) {
    FlippedSurface().Assign(*source);
    FlippedSurface().FlipHorz();
    source = &FlippedSurface();
  }
  frame.DrawStretched(shown.Place, Rect{0, 0, ImgWidth(), ImgHeight()}, *source);
}

void PictureObject::SetPicture(const Bitmap32& picture) {
  // image_ takes the picture's size first, so each copied row fits its scan line.
  image_.SetSize(picture.Width(), picture.Height());
  for (int32_t y = 0; y < picture.Height(); ++y)
    std::copy_n(picture.ScanLine(y), picture.Width(), image_.ScanLine(y));
  SetPictureSize(picture.Width(), picture.Height());
}

void PictureObject::CombinePixel(Color32 F, Color32& B, uint32_t M) const {
  // A left-out pixel leaves the background untouched.
  if (LeavesOut(F)) return;
  // M over 255 counts as opaque. With M 128, red 255 over red 0 gives 255*128/255 = 128, and the
  // alpha byte written is the blend alpha, not the background's.
  const uint32_t a = std::min<uint32_t>(M, 255), na = 255 - a;
  auto mix = [&](uint32_t f, uint32_t b) { return (f * a + b * na) / 255; };
  B = (a << 24) | (mix(RedOf(F), RedOf(B)) << 16) | (mix(GreenOf(F), GreenOf(B)) << 8) | mix(BlueOf(F), BlueOf(B));
}

void PictureObject::ResetSurface(Bitmap32& surface) {
  surface.SetSize(0, 0);
  surface.Mode = DrawMode::dmCustom;
  surface.OnPixelCombine = [this](Color32 F, Color32& B, uint32_t M) { CombinePixel(F, B, M); };
  // Any alpha callback from an earlier PNG is dropped, so only a fresh PNG load installs one
  // again.
  surface.OnPixelAlpha = nullptr;
}

void PictureObject::ClearPicture() {
  ResetSurface(Surface());
  ResetSurface(FlippedSurface());
  SetPictureSize(0, 0);
}

bool PictureObject::PictureFileFound() {
  ResolveFileName();
  if (PictureFileExists(Keys().FileName)) return true;
  // An empty name is not reported; a missing named file is reported once per path through
  // ReportPicture.
  if (!Keys().FileName.empty()) ReportPictureError(Keys().FileName, "the file does not exist");
  return false;
}

void PictureObject::ReportPictureError(const std::string& path, std::string_view what) {
  ReportPicture(path, "cannot be shown: " + std::string(what));
}

void PictureObject::ReportPicture(const std::string& path, std::string_view what) {
  // Only a change of path reports again: the same path failing twice in a row is reported once,
  // but A, B, A gives three reports.
  if (path == reportedPicture_) return;
  reportedPicture_ = path;
  ReportError("the picture \"" + path + "\" " + std::string(what));
}

// --- GIF ---

GifObject::GifObject(fs::path sharedImagesFolder) : PictureObject(std::move(sharedImagesFolder)) {}

void GifObject::LoadObjectFromText(std::string_view text) {
  LoadFileNameKey(text);
  const std::string s = Section();
  // The default speed of 10 is the value GifSpeedPercent maps to 100.
  Keys().AnimSpeed = KeyText().ReadInteger(s, "AnimSpeed", 10);
  Keys().Transparent = KeyText().ReadBool(s, "Transparent", true);
  Keys().TransparentType = static_cast<uint8_t>(KeyText().ReadInteger(s, "TransparentType", 0));
  // An absent key keeps the current colour; the value goes through int32_t because the key is read
  // and written as a signed integer.
  Keys().TransparentColor = static_cast<uint32_t>(
      KeyText().ReadInteger(s, "TransparentColor", static_cast<int32_t>(Keys().TransparentColor)));
  Keys().RefreshFrame = KeyText().ReadBool(s, "RefreshFrame", false);
  LoadFromText(text);
}

std::string GifObject::SaveToText() {
  // The kind's keys are written after the base call, into the same section, and the whole of
  // KeyText is returned.
  AnimObject::SaveToText();
  const std::string s = Section();
  KeyText().WriteString(s, "ObjType", ObjType());
  // FileNameForKeys saves a picture in the shared folder by bare name, which ResolveFileName finds
  // again on load.
  KeyText().WriteString(s, "Filename", FileNameForKeys());
  KeyText().WriteInteger(s, "AnimSpeed", Keys().AnimSpeed);
  KeyText().WriteBool(s, "Transparent", Keys().Transparent);
  KeyText().WriteInteger(s, "TransparentType", Keys().TransparentType);
  KeyText().WriteInteger(s, "TransparentColor", static_cast<int32_t>(Keys().TransparentColor));
  KeyText().WriteBool(s, "RefreshFrame", Keys().RefreshFrame);
  return KeyText().GetText();
}

ObjectKeyList GifObject::DescribeKeys() const {
  // The kind's keys are listed in the order SaveToText writes them, after the base keys.
  ObjectKeyList out = AnimObject::DescribeKeys();
  DescribeFileName(out);
  out.emplace_back("AnimSpeed", ObjectKeyValue(int64_t{Keys().AnimSpeed}));
  out.emplace_back("Transparent", ObjectKeyValue(Keys().Transparent));
  out.emplace_back("TransparentType", ObjectKeyValue(int64_t{Keys().TransparentType}));
  out.emplace_back("TransparentColor", ObjectKeyValue(int64_t{Keys().TransparentColor}));
  out.emplace_back("RefreshFrame", ObjectKeyValue(Keys().RefreshFrame));
  return out;
}

// --- still image ---

ImageObject::ImageObject(fs::path sharedImagesFolder) : PictureObject(std::move(sharedImagesFolder)) {}

void ImageObject::LoadObjectFromText(std::string_view text) {
  LoadFileNameKey(text);
  const std::string s = Section();
  // Transparent defaults to on, so a section without the key still applies the key colour or PNG
  // alpha.
  Keys().Transparent = KeyText().ReadBool(s, "Transparent", true);
  // A PNG brings its own alpha; any other picture keys on its bottom-left pixel.
  Keys().TransparentType =
      static_cast<uint8_t>(KeyText().ReadInteger(s, "TransparentType", IsPngFileName(Keys().FileName) ? 0 : 1));
  Keys().TransparentColor = static_cast<uint32_t>(
      KeyText().ReadInteger(s, "TransparentColor", static_cast<int32_t>(Keys().TransparentColor)));
  LoadFromText(text);
}

std::string ImageObject::SaveToText() {
  AnimObject::SaveToText();
  const std::string s = Section();
  KeyText().WriteString(s, "ObjType", ObjType());
  KeyText().WriteString(s, "Filename", FileNameForKeys());
  KeyText().WriteBool(s, "Transparent", Keys().Transparent);
  KeyText().WriteInteger(s, "TransparentType", Keys().TransparentType);
  KeyText().WriteInteger(s, "TransparentColor", static_cast<int32_t>(Keys().TransparentColor));
  return KeyText().GetText();
}

ObjectKeyList ImageObject::DescribeKeys() const {
  ObjectKeyList out = AnimObject::DescribeKeys();
  DescribeFileName(out);
  out.emplace_back("Transparent", ObjectKeyValue(Keys().Transparent));
  out.emplace_back("TransparentType", ObjectKeyValue(int64_t{Keys().TransparentType}));
  out.emplace_back("TransparentColor", ObjectKeyValue(int64_t{Keys().TransparentColor}));
  return out;
}

}  // namespace lumevra
