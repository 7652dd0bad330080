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
// Music: a wave is read as a sound is, and must also be one the music
// players take as a file (RIFF, integer samples of whole bytes); a picture
// is no music; other formats go to the system's media player, which the
// build cannot ask.
std::string MusicFileProblem(const std::filesystem::path& file);
// An object's picture, decoded as its kind decodes it when prepared.
struct PictureCheck {
  std::string problem;  // why the saver cannot show it at all; empty when it can
  std::string damage;   // the decoder's note on damage it decoded past; empty for a whole file
  std::string leftOut;  // what of it the saver leaves out and why; empty when nothing
};
PictureCheck CheckPictureFile(const ObjectKind& kind, const std::filesystem::path& file);

}  // namespace lumevra
