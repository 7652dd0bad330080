/*
 * Names a file's kind from its first bytes by comparing fixed signatures in order; the first match
 * wins, and no match gives an empty string.
 */
#include "sound/ForeignSoundFile.h"

#include <string_view>

namespace lumevra {

std::string ForeignFileKind(const uint8_t* head, size_t size) {
  const std::string_view b(reinterpret_cast<const char*>(head), size);
  // The offset check keeps substr from throwing, and substr stops at the end of the bytes, so a
  // head too short for a signature compares shorter and fails.
  const auto at = [&](size_t offset, std::string_view magic) {
    return offset <= b.size() && b.substr(offset, magic.size()) == magic;
  };
  if (at(0, "OggS")) return "an Ogg file";
  if (at(0, "fLaC")) return "a FLAC file";
  if (at(0, "MThd")) return "a MIDI file";
  if (at(0, "RIFF") && at(8, "RMID")) return "a MIDI file";
  if (at(0, "RIFF") && at(8, "AVI ")) return "an AVI video";
  if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC"))) return "an AIFF file";
  if (at(0, ".snd")) return "an AU file";
  // Only the MP4 signature sits at offset 4, after the box's size field.
  if (at(4, "ftyp")) return "an MP4 file";
  if (at(0, "ID3")) return "an MP3 file";
  // An MPEG audio frame starts with eleven set bits, then a version and a
  // layer that are not reserved.
  if (size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x18) != 0x08 && (head[1] & 0x06) != 0)
    return (head[1] & 0x06) == 0x02 ? "an MP3 file" : "an MPEG audio file";
  if (at(0, "\xFF\xD8\xFF")) return "a JPEG picture";
  if (at(0, "\x89PNG")) return "a PNG picture";
  if (at(0, "GIF8")) return "a GIF picture";
  if (at(0, "BM")) return "a BMP picture";
  return {};
}

}  // namespace lumevra
