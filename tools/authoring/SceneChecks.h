// Checks of a scene file as a whole, beyond its single values: its lines,
// its section and key names against the settings table, and its mask
// against its wave sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/SceneReader.h"
#include "authoring/UprightPicture.h"
#include "graphics/PictureLoader.h"

namespace lumevra {

// Every line is a comment (";"), a blank, a "[section]" or a "key=value" inside a
// section, and no key repeats in its section: SceneError naming the line.
void CheckSceneLines(const SceneReader& r);

// Every section and key is one the settings table describes (an object's
// keys: the common ones and its kind's): SceneError naming the nearest
// known name.
void CheckSceneNames(const SceneReader& r);

// The mask has the upright background's size, else SceneError; when the
// background is turned a quarter by its EXIF orientation, the message says
// so (a mask painted on the photo as stored does not fit).
void CheckMaskSize(const SceneReader& r, const DecodedPicture& mask, const UprightPicture& background);

// Warnings for a layer painted without its wave section, a wave section
// whose layer has no pixels, and pixels close to a layer colour but not
// exactly it (a mask saved lossily). `mask` is null without a mask.
void CheckMaskLayers(SceneReader& r, const DecodedPicture* mask);

// The name among `candidates` closest to `name` (fewest single-letter
// edits, any letter case); the first of equals.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

// "12,034"
std::string WithThousands(int64_t n);

}  // namespace lumevra
