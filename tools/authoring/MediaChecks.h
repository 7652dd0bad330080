// Whether the runtime could use a media file, asked of the runtime's own
// decoders: each check gives the decoder's message, empty when the file is
// usable.
#pragma once

#include <filesystem>
#include <string>

namespace lumevra {

struct ObjectKind;

// A sound effect: read as the sound player reads it.
std::string SoundFileProblem(const std::filesystem::path& file);
// Music: a WAV file is read as a sound is; other formats go to the system's
// media player, which the build cannot ask.
std::string MusicFileProblem(const std::filesystem::path& file);
// An object's picture, decoded as its kind decodes it when prepared. A file
// decoded past damage is usable; `damage` (when given) receives the
// decoder's note on it, empty for a whole file.
std::string PictureFileProblem(const ObjectKind& kind, const std::filesystem::path& file,
                               std::string* damage = nullptr);

}  // namespace lumevra
