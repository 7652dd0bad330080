// A wave file: it reads, with a data size the file can hold, or fails with
// the wave error; loaded, it is 8- or 16-bit PCM no larger than twice the
// bytes the file holds.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "sound/Wave.h"

using namespace lumevra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(fuzz::AsText(data, size)));
  WaveReader reader(in);
  try {
    reader.Open();
  } catch (const WaveError&) {
    return 0;
  }
  fuzz::Require(reader.Size() >= 0 && reader.Available() >= 0 && reader.Available() <= reader.Size(),
                "the data chunk's sizes disagree");
  fuzz::Require(reader.Available() <= static_cast<int64_t>(size), "more data than the file holds");
  char buffer[4096];
  int64_t total = 0;
  for (size_t got; (got = reader.Read(buffer, sizeof buffer)) > 0;) total += static_cast<int64_t>(got);
  fuzz::Require(total == reader.Available(), "the data read is not what is available");

  std::istringstream again(std::string(fuzz::AsText(data, size)));
  Wave wave;
  try {
    wave.LoadFromStream(again);
  } catch (const WaveError&) {
    fuzz::Require(wave.Size() == 0 && wave.FormatSize() == 0, "a failed load left bytes behind");
    return 0;
  }
  fuzz::Require(wave.FormatSize() >= 16, "a loaded wave without a format record");
  const std::vector<uint8_t>& format = wave.Format();
  const int bits = format[14] | format[15] << 8;
  // Plain PCM, or past two channels an extensible record whose sub-format
  // is PCM (it names the speakers).
  const int tag = format[0] | format[1] << 8;
  const bool pcm = tag == 1 || (tag == 0xFFFE && wave.FormatSize() >= 40 && format[24] == 1 && format[25] == 0);
  fuzz::Require(pcm && (bits == 8 || bits == 16), "a format no player takes");
  fuzz::Require(wave.Size() <= 2 * static_cast<int64_t>(size), "more samples than the file can hold");
  return 0;
}
