/*
 * Reads a scene's picture with its raw bytes, keeps its stored size and EXIF orientation, and
 * holds its pixels turned upright. ProjectJpeg then decides from those same fields which JPEG
 * bytes to store, and StoredSizeNote explains a size given upright. ReadUprightPicture fills every
 * field the other two read, so it comes first.
 */
#include "authoring/UprightPicture.h"

#include "authoring/LosslessTurn.h"
#include "graphics/ExifOrientation.h"
#include "graphics/JpegWriter.h"

namespace lumevra {

namespace {

// Quality for a picture that is not a JPEG and must be encoded from its upright pixels.
constexpr int kConvertQuality = 90;
// A photo that must be decoded to be turned loses as little as it can.
constexpr int kReencodeQuality = 95;

// E.g. orientation 6 gives "its EXIF orientation 6 " followed by TurnText's words for that turn.
std::string OrientationText(const UprightPicture& upright) {
  return "its EXIF orientation " + std::to_string(static_cast<int32_t>(upright.orientation)) + " " +
         TurnText(upright.orientation);
}

}  // namespace

UprightPicture ReadUprightPicture(SceneReader& r, const std::string& section, const std::string& key) {
  UprightPicture upright;
  upright.file = r.File(section, key);
  // The file's bytes are kept in upright.bytes, from which the orientation is read here and which
  // ProjectJpeg reuses.
  const DecodedPicture stored = r.Picture(section, key, &upright.bytes);
  upright.storedWidth = stored.width;
  upright.storedHeight = stored.height;
  upright.orientation = ReadPictureOrientation(upright.bytes);
  upright.picture = TurnUpright(stored, upright.orientation);
  return upright;
}

std::string ProjectJpeg(const UprightPicture& upright, SceneReader& r, const std::string& section,
                        const std::string& key) {
  // The format is judged from the bytes, not from the file's extension.
  if (DetectPictureFormat(upright.bytes) != PictureFormat::Jpeg) return EncodeJpeg(upright.picture, kConvertQuality);
  // An upright JPEG is stored byte for byte, with no re-encoding.
  if (upright.orientation == Orientation::AsStored) return upright.bytes;
  LosslessTurn turn = TurnJpegLosslessly(upright.bytes, upright.orientation);
  if (turn.jpeg) {
    // The orientation is reset after the turn so that no viewer turns the picture again.
    ResetJpegOrientation(*turn.jpeg);
    return std::move(*turn.jpeg);
  }
  // The lossless turn failed: the warning quotes its reason, then the upright pixels are encoded
  // at kReencodeQuality.
  r.Warn(section, key, upright.file.string() + ": " + OrientationText(upright) + ", but " + turn.problem +
                           ", so it cannot be turned without loss: it is stored turned and re-encoded at quality " +
                           std::to_string(kReencodeQuality));
  return EncodeJpeg(upright.picture, kReencodeQuality);
}

std::string StoredSizeNote(const UprightPicture& upright) {
  // An upright picture adds nothing to the message.
  if (upright.orientation == Orientation::AsStored) return {};
  return " (as stored " + std::to_string(upright.storedWidth) + " x " + std::to_string(upright.storedHeight) + "; " +
         OrientationText(upright) + ")";
}

}  // namespace lumevra
