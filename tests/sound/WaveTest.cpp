/*
 * Checks the Wave loader and WaveReader on RIFF/WAVE bytes built in memory. Most cases go through
 * ExpectOutcome, which loads from a binary string stream. On success it compares the format bytes
 * and samples; on failure it checks the WaveError message and that the wave is left empty. A table
 * of files covers the header, the chunk walk, sizes running past the end, and missing chunks.
 * Further tests cover pad bytes, every truncation length, the stream's start position, files,
 * 8096-byte data blocks, SetSize, and the Open-then-Read order of WaveReader.
 */
#include "sound/Wave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "sound/WaveBytes.h"
#include "support/TestFiles.h"

namespace lumevra {
namespace {

using namespace test;

// An empty wave yields an empty string without touching Data, which the error checks expect to be
// null once the wave is empty.
std::string Bytes(const Wave& wave) {
  return wave.Size() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(wave.Data()), wave.Size());
}
// Copies the format bytes into a string so they compare directly with the fmt payloads the cases
// build.
std::string FormatBytes(const Wave& wave) { return std::string(wave.Format().begin(), wave.Format().end()); }

// Each error kind stands for one WaveError message, chosen in ExpectOutcome; Loads means no throw.
enum class Outcome { Loads, Invalid, ReadError, NoFormat };

struct WaveCase {
  const char* name;
  std::string file;
  Outcome outcome;
  // Also checked against FormatSize; both format and data stay empty for the error outcomes.
  std::string format;  // when it loads
  std::string data;
};

// Loads `bytes`; on an error checks the message and that the wave is empty.
void ExpectOutcome(const std::string& bytes, Outcome outcome, const std::string& format, const std::string& data) {
  // Binary mode keeps the sample bytes unchanged; loading starts at position 0.
  std::istringstream in(bytes, std::ios::binary);
  Wave wave;
  switch (outcome) {
    case Outcome::Loads:
      ASSERT_NO_THROW(wave.LoadFromStream(in));
      EXPECT_EQ(FormatBytes(wave), format);
      EXPECT_EQ(wave.FormatSize(), static_cast<int32_t>(format.size()));
      EXPECT_EQ(wave.Size(), static_cast<int32_t>(data.size()));
      EXPECT_EQ(Bytes(wave), data);
      return;
    case Outcome::Invalid:
    case Outcome::ReadError:
    case Outcome::NoFormat:
      try {
        wave.LoadFromStream(in);
        ADD_FAILURE() << "loaded";
      } catch (const WaveError& e) {
        // ReadError takes the last branch, so any outcome other than Invalid or NoFormat expects
        // "Stream read error".
        EXPECT_STREQ(e.what(), outcome == Outcome::Invalid    ? "Wave is invalid"
                               : outcome == Outcome::NoFormat ? "the wave has no format chunk"
                                                              : "Stream read error");
      }
      // A failed load must release everything: sizes zero, no data pointer and no reserved
      // capacity.
      EXPECT_EQ(wave.Size(), 0);
      EXPECT_EQ(wave.FormatSize(), 0);
      EXPECT_EQ(wave.Data(), nullptr);
      EXPECT_EQ(wave.Capacity(), 0u);
      return;
  }
}

// The table's expectations show that the header's RIFF size field (bytes 4 to 7, rewritten by
// withRiffSize) never changes the result. A fmt chunk whose size runs past the file is a read
// error. A data chunk that does so is cut to the whole 2-byte frames present: 101 or 0xFFFFFFFF
// declared over 100 or 101 real bytes both load 100.
std::vector<WaveCase> WaveCases() {
  const std::string fmt = PcmFormat();
  // The 16-byte PCM format plus a zero 2-byte extension size, 18 bytes, which must be kept whole.
  const std::string fmt18 = fmt + U16(0);
  const std::string data = Samples(100);
  const std::string plain = PcmWave(100);
  // Keeps the first 4 bytes and everything from offset 8, replacing only the 32-bit size in
  // between.
  auto withRiffSize = [&](uint32_t size) { return plain.substr(0, 4) + U32(size) + plain.substr(8); };
  return {
      {"plain", plain, Outcome::Loads, fmt, data},
      {"riff size zero", withRiffSize(0), Outcome::Loads, fmt, data},
      {"riff size too small", withRiffSize(4), Outcome::Loads, fmt, data},
      {"riff size beyond the file", withRiffSize(0xFFFFFFFFu), Outcome::Loads, fmt, data},
      {"empty file", "", Outcome::Invalid, "", ""},
      {"header cut short", plain.substr(0, 11), Outcome::Invalid, "", ""},
      {"not RIFF", "RIFZ" + plain.substr(4), Outcome::Invalid, "", ""},
      // A big-endian file's sizes are read big-endian: this fmt chunk's size
      // reads as 0x10000000.
      {"RIFX with little-endian sizes", "RIFX" + plain.substr(4), Outcome::ReadError, "", ""},
      {"lower-case riff", "riff" + plain.substr(4), Outcome::Invalid, "", ""},
      {"not WAVE", Riff(Chunk("fmt ", fmt) + Chunk("data", data), "WAVX"), Outcome::Invalid, "", ""},
      {"no chunks", Riff(""), Outcome::NoFormat, "", ""},
      {"no fmt", Riff(Chunk("data", data)), Outcome::NoFormat, "", ""},
      {"no data", Riff(Chunk("fmt ", fmt)), Outcome::Loads, fmt, ""},
      {"zero-length data", Riff(Chunk("fmt ", fmt) + Chunk("data", "")), Outcome::Loads, fmt, ""},
      {"18-byte fmt", Riff(Chunk("fmt ", fmt18) + Chunk("data", data)), Outcome::Loads, fmt18, data},
      {"odd unknown chunk before fmt", Riff(Chunk("LIST", Samples(37, 5)) + Chunk("fmt ", fmt) + Chunk("data", data)),
       Outcome::Loads, fmt, data},
      {"chunk between fmt and data", Riff(Chunk("fmt ", fmt) + Chunk("fact", U32(50)) + Chunk("data", data)),
       Outcome::Loads, fmt, data},
      {"data before fmt", Riff(Chunk("data", data) + Chunk("fmt ", fmt)), Outcome::Loads, fmt, data},
      {"last fmt and data count",
       Riff(Chunk("fmt ", fmt18) + Chunk("data", Samples(9, 1)) + Chunk("fmt ", fmt) + Chunk("data", data)),
       Outcome::Loads, fmt, data},
      {"zero id ends the walk", Riff(Chunk("fmt ", fmt) + std::string(4, '\0') + U32(0) + Chunk("data", data)),
       Outcome::Loads, fmt, ""},
      {"unknown chunk running past the end", Riff(ChunkSized("junk", 0xFFFFFFFFu, "") + Chunk("fmt ", fmt)),
       Outcome::NoFormat, "", ""},
      {"trailing chunk running past the end",
       Riff(Chunk("fmt ", fmt) + Chunk("data", data) + ChunkSized("junk", 1000, "x")), Outcome::Loads, fmt, data},
      // A data chunk longer than the file plays the whole frames there are.
      {"data one byte longer than the file", Riff(Chunk("fmt ", fmt) + ChunkSized("data", 101, data)),
       Outcome::Loads, fmt, data},
      {"data of 4 GiB in a small file", Riff(Chunk("fmt ", fmt) + ChunkSized("data", 0xFFFFFFFFu, data + "x")),
       Outcome::Loads, fmt, data},
      {"fmt longer than the file", Riff(ChunkSized("fmt ", 17, fmt)), Outcome::ReadError, "", ""},
      {"fmt of 4 GiB in a small file", Riff(ChunkSized("fmt ", 0xFFFFFFFFu, fmt)), Outcome::ReadError, "", ""},
  };
}

// SCOPED_TRACE attaches the case name to any failure inside ExpectOutcome, since all cases share
// one test.
TEST(Wave, LoadsWellFormedAndRejectsMalformedFiles) {
  for (const WaveCase& c : WaveCases()) {
    SCOPED_TRACE(c.name);
    ExpectOutcome(c.file, c.outcome, c.format, c.data);
  }
}

// A chunk of odd size is followed by one pad byte (zero) in a RIFF file;
// some writers leave it out. Both must load, wherever the odd chunk is.
TEST(Wave, OddChunksPaddedOrNot) {
  const std::string fmt = PcmFormat();
  const std::string data = Samples(100);
  // 37 bytes, odd, so a RIFF writer would follow this chunk with one pad byte.
  const std::string odd = Samples(37, 5);
  // 101 bytes: when the file holds the whole chunk, the expected data keeps all 101, not just
  // whole frames.
  const std::string oddData = Samples(101, 2);
  const std::string pad(1, '\0');
  struct Case {
    const char* name;
    std::string body;
    std::string data;
  };
  const Case cases[] = {
      {"odd chunk before fmt, padded", Chunk("LIST", odd) + pad + Chunk("fmt ", fmt) + Chunk("data", data), data},
      {"odd chunk before fmt, unpadded", Chunk("LIST", odd) + Chunk("fmt ", fmt) + Chunk("data", data), data},
      // Unpadded, the pad position reads "ata" and the size's low byte 100
      // ('d'): an id of letters, but a size from the samples beyond the file.
      {"odd chunk between fmt and data, padded", Chunk("fmt ", fmt) + Chunk("LIST", odd) + pad + Chunk("data", data),
       data},
      {"odd chunk between fmt and data, unpadded", Chunk("fmt ", fmt) + Chunk("LIST", odd) + Chunk("data", data), data},
      {"odd data before fmt, padded", Chunk("data", oddData) + pad + Chunk("fmt ", fmt), oddData},
      {"odd data before fmt, unpadded", Chunk("data", oddData) + Chunk("fmt ", fmt), oddData},
      {"odd data last, padded", Chunk("fmt ", fmt) + Chunk("data", oddData) + pad, oddData},
      {"odd data then another chunk, padded", Chunk("fmt ", fmt) + Chunk("data", oddData) + pad + Chunk("LIST", odd),
       oddData},
      {"two odd chunks before data, padded",
       Chunk("LIST", odd) + pad + Chunk("fmt ", fmt) + Chunk("junk", Samples(3)) + pad + Chunk("data", data), data},
      {"two odd chunks before data, unpadded",
       Chunk("LIST", odd) + Chunk("fmt ", fmt) + Chunk("junk", Samples(3)) + Chunk("data", data), data},
  };
  // Each body gets the same RIFF/WAVE header and must load the plain format with the case's data.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOutcome(Riff(c.body), Outcome::Loads, fmt, c.data);
  }
}

// Every cut of a plain file: RIFF header (12), fmt header (8) + 16, data
// header (8) + 100. A cut inside a chunk's header leaves its rest zero; a
// cut inside the samples keeps the whole 2-byte frames before it.
TEST(Wave, FileCutAtEveryLength) {
  const std::string fmt = PcmFormat();
  const std::string data = Samples(100);
  const std::string plain = PcmWave(100);
  // 12 header bytes, plus 8 + 16 for fmt, plus 8 + 100 for data, gives 144.
  ASSERT_EQ(plain.size(), 144u);
  for (size_t cut = 0; cut <= plain.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::string bytes = plain.substr(0, cut);
    // Below 12 the header is incomplete. From 12 to 16 the fmt size has no bytes yet, so it reads
    // as 0. At 17 its low byte 16 arrives, and the 16 promised bytes end only at 36. From 41 the
    // data size's low byte (100) is present, and samples start at 44. For example, cut 47 leaves 3
    // sample bytes and keeps 2.
    if (cut < 12) ExpectOutcome(bytes, Outcome::Invalid, "", "");
    else if (cut < 17) ExpectOutcome(bytes, Outcome::NoFormat, "", "");  // id or size 0: nothing read
    else if (cut < 36) ExpectOutcome(bytes, Outcome::ReadError, "", "");  // fmt promised 16 bytes
    else if (cut < 41) ExpectOutcome(bytes, Outcome::Loads, fmt, "");  // no data chunk (yet)
    else ExpectOutcome(bytes, Outcome::Loads, fmt, data.substr(0, cut < 44 ? 0 : (cut - 44) / 2 * 2));
  }
}

TEST(Wave, ReadsFromTheStreamsCurrentPosition) {
  std::istringstream in("prefix" + PcmWave(20, 3) + "suffix", std::ios::binary);
  // Skips the 6-byte "prefix"; the data chunk's size keeps "suffix" out of the samples.
  in.seekg(6);
  Wave wave;
  wave.LoadFromStream(in);
  EXPECT_EQ(FormatBytes(wave), PcmFormat());
  EXPECT_EQ(Bytes(wave), Samples(20, 3));
}

// A load that fails must also drop sound kept from an earlier successful load.
TEST(Wave, ErrorEmptiesAWaveThatHeldSound) {
  Wave wave;
  std::istringstream good(PcmWave(10), std::ios::binary);
  wave.LoadFromStream(good);
  ASSERT_EQ(wave.Size(), 10);
  // Four bytes are shorter than the 12-byte header, so this load throws.
  std::istringstream bad("RIFF", std::ios::binary);
  EXPECT_THROW(wave.LoadFromStream(bad), WaveError);
  EXPECT_EQ(wave.Size(), 0);
  EXPECT_EQ(wave.FormatSize(), 0);
  EXPECT_EQ(wave.Data(), nullptr);
}

TEST(Wave, LoadFromFile) {
  TempFolder folder;
  WriteFile(folder / "a.wav", PcmWave(300));
  Wave wave;
  wave.LoadFromFile(folder / "a.wav");
  EXPECT_EQ(Bytes(wave), Samples(300));

  try {
    wave.LoadFromFile(folder / "missing.wav");
    ADD_FAILURE() << "loaded";
  } catch (const WaveError& e) {
    // The message carries the full path that failed to open.
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + (folder / "missing.wav").string());
  }
  EXPECT_EQ(wave.Size(), 0);
  // Opening a folder must also end in WaveError rather than an empty wave.
  EXPECT_THROW(wave.LoadFromFile(folder.path()), WaveError);  // a folder is no wave
}

// Capacity is the data size rounded up to whole 8096-byte blocks: 8097 needs two blocks (16192),
// 16193 needs three (24288), and 0 needs none.
TEST(Wave, DataMemoryGrowsInWholeBlocksOf8096) {
  struct Case {
    size_t size;
    size_t capacity;
  };
  for (const Case c : {Case{0, 0}, Case{1, 8096}, Case{8096, 8096}, Case{8097, 16192}, Case{16192, 16192},
                       Case{16193, 24288}}) {
    SCOPED_TRACE(c.size);
    std::istringstream in(PcmWave(c.size), std::ios::binary);
    Wave wave;
    wave.LoadFromStream(in);
    EXPECT_EQ(wave.Capacity(), c.capacity);
    EXPECT_EQ(Bytes(wave), Samples(c.size));
  }
}

// Reallocation happens only when the block count changes; the same count keeps the pointer,
// whether growing or shrinking. Kept bytes survive a move, newly exposed bytes read zero, size 0
// frees the memory, and a negative size throws.
TEST(Wave, SetSizeReallocatesOnlyWhenTheBlockCountChanges) {
  Wave wave;
  wave.SetSize(10);
  const uint8_t* first = wave.Data();
  ASSERT_NE(first, nullptr);
  // Marks the first 10 bytes so later steps can tell whether a move kept them.
  std::memset(const_cast<uint8_t*>(first), 0xAB, 10);
  wave.SetSize(8096);
  EXPECT_EQ(wave.Data(), first);
  EXPECT_EQ(wave.Capacity(), 8096u);
  EXPECT_EQ(wave.Data()[8095], 0) << "bytes gained are zero";
  wave.SetSize(1);
  EXPECT_EQ(wave.Data(), first);

  wave.SetSize(8097);
  EXPECT_EQ(wave.Capacity(), 16192u);
  EXPECT_EQ(wave.Data()[0], 0xAB) << "bytes kept across the move";
  wave.SetSize(5000);
  // Shrinking to fewer blocks also reallocates, so capacity falls back to one block.
  EXPECT_EQ(wave.Capacity(), 8096u);
  EXPECT_EQ(wave.Data()[0], 0xAB);

  wave.SetSize(0);
  EXPECT_EQ(wave.Data(), nullptr);
  EXPECT_EQ(wave.Capacity(), 0u);
  EXPECT_THROW(wave.SetSize(-1), WaveError);
}

// WaveReader must be opened once before reading. Open locates the data chunk, and Read then
// returns at most the bytes left in that chunk.
TEST(WaveReader, OpensOnceAndReadsTheDataChunkInPieces) {
  const std::string bytes = Riff(Chunk("LIST", "abc") + Chunk("fmt ", PcmFormat()) + Chunk("data", Samples(10)));
  std::istringstream in(bytes, std::ios::binary);
  WaveReader stream(in);
  char buffer[16] = {};
  try {
    stream.Read(buffer, 4);
    ADD_FAILURE() << "read before Open";
  } catch (const WaveError& e) {
    EXPECT_STREQ(e.what(), "Stream not opend");
  }

  stream.Open();
  EXPECT_TRUE(stream.IsOpen());
  EXPECT_EQ(stream.Size(), 10);
  // 12 for the RIFF header, 8 + 3 for LIST with no pad byte, 8 + 16 for fmt, then the 8-byte data
  // header: 55.
  EXPECT_EQ(stream.DataOffset(), 12 + 11 + 24 + 8);
  try {
    stream.Open();
    ADD_FAILURE() << "opened twice";
  } catch (const WaveError& e) {
    EXPECT_STREQ(e.what(), "Stream has already been opened");
  }

  EXPECT_EQ(stream.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), Samples(10).substr(0, 4));
  // Only 6 of the chunk's 10 bytes remain after the first read, so a 16-byte request returns 6.
  EXPECT_EQ(stream.Read(buffer, 16), 6u) << "stops at the chunk's end";
  EXPECT_EQ(std::string(buffer, 6), Samples(10).substr(4));
  EXPECT_EQ(stream.Read(buffer, 16), 0u);
}

}  // namespace
}  // namespace lumevra
