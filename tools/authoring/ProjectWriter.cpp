/*
 * Serializes ProjectData into the project file's byte layout. ProjectItems builds each item
 * separately from little-endian 32-bit integers (Int32), length-prefixed strings (Counted) and
 * fixed-size records (RecordBytes). ProjectBytes concatenates the items, and WriteProjectFile
 * stores the result. EncodeMask and BuildInfoText produce two of the values that ProjectData
 * carries: the mask runs and the build settings text.
 */
#include "authoring/ProjectWriter.h"

#include <fstream>
#include <stdexcept>

#include "base/Ini.h"
#include "package/ProjectFile.h"
#include "package/SettingsTable.h"

namespace lumevra {

namespace {

// Least significant byte first: 258 gives the bytes 02 01 00 00. Negative values keep their
// two's-complement bits.
std::string Int32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// A 32-bit byte count comes first, then the bytes. A string longer than INT32_MAX throws, because
// its count cannot be written.
std::string Counted(const std::string& bytes) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("item too large");
  return Int32(static_cast<int32_t>(bytes.size())) + bytes;
}

template <typename Record>
std::string RecordBytes(const Record& r) {
  // The buffer is exactly kRecordSize zero bytes before ToRecord fills it, so a record's size
  // never depends on its contents.
  std::string s(Record::kRecordSize, '\0');
  r.ToRecord(reinterpret_cast<uint8_t*>(s.data()));
  return s;
}

}  // namespace

std::vector<std::string> ProjectItems(const ProjectData& d) {
  std::vector<std::string> items;
  items.emplace_back(kProjectMagic);
  items.push_back(Counted(d.Title));
  items.push_back(Counted(d.Description));
  items.push_back(Counted(d.ThumbnailJpeg));
  items.push_back(Int32(d.FirstWaveCount));
  std::string waves;
  for (int i = 0; i < 4; ++i) waves += RecordBytes(d.Waves[i]);
  items.push_back(waves);
  // The mask item counts 32-bit values, not bytes: the count is followed by each value in turn.
  std::string mask = Int32(static_cast<int32_t>(d.MaskCodes.size()));
  for (int32_t c : d.MaskCodes) mask += Int32(c);
  items.push_back(mask);
  items.push_back(Counted(d.BackgroundJpeg));
  items.push_back(Counted(d.LegacySound));
  items.push_back(RecordBytes(d.Weather));
  if (!d.WriteTail) return items;
  std::string sounds;
  for (const SoundSlot& s : d.Sounds) sounds += RecordBytes(s);
  items.push_back(sounds);
  items.push_back(Counted(d.ObjectsText));
  items.push_back(Counted(d.BuildInfoText));
  items.push_back(Int32(d.SecondWaveCount));
  std::string more;
  // k is written as given, but at most 4 records follow it, and a zero or negative k writes none.
  for (int32_t i = 0; i < d.SecondWaveCount && i < 4; ++i) more += RecordBytes(d.Waves[4 + i]);
  items.push_back(more);
  return items;
}

std::string ProjectBytes(const ProjectData& data) {
  std::string bytes;
  for (const std::string& item : ProjectItems(data)) bytes += item;
  return bytes;
}

void WriteProjectFile(const std::filesystem::path& file, const ProjectData& data) {
  const std::string bytes = ProjectBytes(data);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check so that a failed flush also shows up in the stream state.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

IntList EncodeMask(int32_t width, int32_t height, const std::vector<uint8_t>& codes) {
  IntList out = {width, height};
  // Keeps run * 10 + code inside int32, since 214748364 * 10 + 6 = 2147483646. A longer run is
  // split into several runs of the same code.
  constexpr int64_t kMaxRun = INT32_MAX / 10;
  size_t i = 0;
  while (i < codes.size()) {
    const uint8_t code = codes[i];
    if (code > 6) throw std::runtime_error("mask code outside 0..6");
    size_t j = i;
    while (j < codes.size() && codes[j] == code && static_cast<int64_t>(j - i) < kMaxRun) ++j;
    // Example: codes 0,0,0,2 give the runs 30 and 12 after width and height; empty codes give
    // width and height only.
    out.push_back(static_cast<int32_t>((j - i) * 10 + code));
    i = j;
  }
  return out;
}

std::string BuildInfoText(const BuildTarget& scr, const BuildTarget& exe) {
  // Key names come from the Build group of the settings table, not from literals spelled here.
  const auto key = [](std::string_view name) { return std::string(Setting("Build", name).key) + "="; };
  const auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  const auto target = [&](const std::string& section, const BuildTarget& t) {
    return std::vector<std::string>{"[" + section + "]", key("Filename") + t.fileName, key("MusicFile") + t.musicFile,
                                    key("Music") + b(t.music), key("Sound") + b(t.sound)};
  };
  std::vector<std::string> lines = target("BuildScr", scr);
  lines.emplace_back();
  for (std::string& line : target("BuildExe", exe)) lines.push_back(std::move(line));
  // Each item followed by a comma, as the authoring tool writes it.
  return JoinCommaText(lines) + ",";
}

}  // namespace lumevra
