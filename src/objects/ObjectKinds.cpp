/*
 * Holds the fixed table of object kinds and the lookups over it. Each row pairs a stored type with
 * a factory and, for picture kinds, a check that decodes the bytes under the same limits the
 * objects use. FindObjectKind scans the rows in order with an exact comparison, and
 * ObjectKindNames joins the stored types for messages.
 */
#include "objects/ObjectKinds.h"

#include <iterator>
#include <string>

#include "graphics/GifDecoder.h"
#include "graphics/PictureLoader.h"
#include "objects/PictureObjects.h"
#include "objects/TextObject.h"

namespace lumevra {

namespace {

template <class Kind>
std::unique_ptr<AnimObject> MakePictureKind(const std::filesystem::path& sharedImagesFolder) {
  return std::make_unique<Kind>(sharedImagesFolder);
}

std::unique_ptr<AnimObject> MakeText(const std::filesystem::path&) { return std::make_unique<TextObject>(); }

// The GIF check fills only the second field, from the decoded animation; the damage field stays
// empty.
PictureUse CheckGif(std::string_view bytes) {
  return {{}, GifDamageNote(DecodeGifAnimation(bytes, kObjectPictureLimits))};
}
// A still picture gives only the decoder's damage note and leaves nothing out.
PictureUse CheckStill(std::string_view bytes) { return {DecodePicture(bytes, kObjectPictureLimits).damage, {}}; }

constexpr ObjectKind kKinds[] = {
    {"GIF", "GIF", "the GIF's frames at its own timing, stretched into the object's place", MakePictureKind<GifObject>,
     CheckGif},
    {"IMG", "IMG", "one picture, stretched into the object's place", MakePictureKind<ImageObject>,
     CheckStill},
    {"TXT", "TXT", "lines of text at one of nine places on the frame", MakeText, nullptr},
};

}  // namespace

std::span<const ObjectKind> ObjectKinds() { return kKinds; }

const ObjectKind* FindObjectKind(std::string_view storedType) {
  for (const ObjectKind& k : kKinds)
    if (k.storedType == storedType) return &k;
  return nullptr;
}

std::string ObjectKindNames() {
  std::string names;
  const size_t n = std::size(kKinds);
  for (size_t i = 0; i < n; ++i) {
    // With three kinds: "GIF", then ", IMG" at i 1, then " or TXT" at i 2, where i + 1 equals n.
    if (i) names += i + 1 == n ? " or " : ", ";
    names += kKinds[i].storedType;
  }
  return names;
}

}  // namespace lumevra
