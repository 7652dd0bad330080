// The settings table as a user's reference of every scene-file key
// (Markdown), as README.md carries it between its two marker lines.
#pragma once

#include <string>
#include <string_view>

namespace lumevra {

inline constexpr std::string_view kReferenceBegin = "<!-- scene keys: begin (scrtool settings --markdown) -->";
inline constexpr std::string_view kReferenceEnd = "<!-- scene keys: end -->";

// One section per group that a scene file holds, one table row per key.
std::string SceneKeysReference();

}  // namespace lumevra
