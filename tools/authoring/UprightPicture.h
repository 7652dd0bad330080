// A scene's pictures as the author sees them in a viewer: a phone records
// how its photo is to be turned (the EXIF orientation) rather than turning
// the pixels, so the build turns them, and stores the background upright.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "authoring/SceneReader.h"
#include "graphics/Orientation.h"
#include "graphics/PictureLoader.h"

namespace lumevra {

struct UprightPicture {
  DecodedPicture picture;  // upright
  Orientation orientation = Orientation::AsStored;
  int32_t storedWidth = 0;
  int32_t storedHeight = 0;
  std::filesystem::path file;
  std::string bytes;  // the file as read
};

// The picture a key names, decoded and turned upright.
UprightPicture ReadUprightPicture(SceneReader& r, const std::string& section, const std::string& key);

// The JPEG block a project stores for it: an upright JPEG file as it is; a
// turned JPEG turned in its blocks, without loss, and its orientation reset
// to 1 so that no viewer turns it twice; a JPEG that cannot be turned so,
// turned by pixels and re-encoded at high quality, with a warning saying so;
// another format, its upright pixels encoded.
std::string ProjectJpeg(const UprightPicture& upright, SceneReader& r, const std::string& section,
                        const std::string& key);

// " (as stored 4000 x 3000; its EXIF orientation 6 turns it a quarter turn
// clockwise)", for a message about the picture's size; empty when upright.
std::string StoredSizeNote(const UprightPicture& upright);

}  // namespace lumevra
