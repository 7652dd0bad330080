// The kinds of animated object, one row each: the stored "ObjType", how to
// make one, where its keys are described and how it draws. The object list,
// the scene-file reader and the tools take kinds from here alone.
//
// A new kind is its own file (a class over AnimObject), one row below and
// its keys as a group of the settings table.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "objects/AnimObject.h"

namespace lumevra {

// What a kind makes of a picture it can show.
struct PictureUse {
  std::string damage;   // the decoder's note on damage it decoded past; empty for a whole file
  std::string leftOut;  // what of it the kind leaves out and why; empty when it shows all
};

struct ObjectKind {
  std::string_view storedType;     // the "ObjType" value, matched exactly (letter case counts)
  std::string_view settingsGroup;  // its own keys in the settings table, besides the "Object" ones
  std::string_view draws;          // one line: how it draws
  // A new object of the kind; picture kinds look for missing pictures in
  // the shared images folder.
  std::unique_ptr<AnimObject> (*create)(const std::filesystem::path& sharedImagesFolder);
  // Decodes a picture file's bytes as the kind does when it is prepared,
  // raising the decoder's error for one it could not show, and saying what
  // the kind makes of one it can; null for a kind without a picture.
  PictureUse (*checkPicture)(std::string_view bytes);
};

std::span<const ObjectKind> ObjectKinds();
// The kind whose stored type is exactly `storedType`, as the runtime
// matches it; null for none.
const ObjectKind* FindObjectKind(std::string_view storedType);
// "GIF, IMG or TXT": the stored types, for messages.
std::string ObjectKindNames();

}  // namespace lumevra
