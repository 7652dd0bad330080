// What a file that is no RIFF wave is, told by its first bytes, so that a
// sound or music file of the wrong kind is named rather than just refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumevra {

// "an Ogg file", "an MP3 file", "a FLAC file", "a MIDI file", "an AIFF
// file", ...; empty when the bytes name no kind this knows.
std::string ForeignFileKind(const uint8_t* head, size_t size);

}  // namespace lumevra
