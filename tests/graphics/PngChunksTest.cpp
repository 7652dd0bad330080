// PNG chunks that carry no pixels: they never change the picture, and the
// length one claims is never allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/PictureLoader.h"
#include "support/PictureFixtures.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#endif

namespace lumevra {
namespace {

std::string BigEndian32(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// A chunk with its checksum; `claimed` replaces the length field when given.
std::string Chunk(const std::string& type, const std::string& data, int64_t claimed = -1) {
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  const uint32_t length = claimed < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(claimed);
  return BigEndian32(length) + body + BigEndian32(static_cast<uint32_t>(crc));
}

// `png` with `chunks` inserted right after its header chunk.
std::string AfterHeader(const std::string& png, const std::string& chunks) {
  constexpr size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;  // signature, IHDR length, type, data, checksum
  return png.substr(0, kHeaderEnd) + chunks + png.substr(kHeaderEnd);
}

const char* const kTextLikeChunks[] = {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "eXIf", "ruSt"};

TEST(PngChunksTest, TextAndUnknownChunksLeaveThePixelsAsTheyAre) {
  const std::vector<uint32_t> pixels = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};
  const std::string plain = test::MakePng(2, 2, pixels, true);
  std::string extra;
  for (const char* type : kTextLikeChunks) extra += Chunk(type, std::string("Title\0a lake at dusk", 19));
  const DecodedPicture picture = DecodePicture(AfterHeader(plain, extra));
  EXPECT_TRUE(picture.hasAlpha);
  EXPECT_EQ(picture.pixels, pixels);
}

#ifdef __linux__

// The peak of resident memory so far, in KiB (VmHWM).
int64_t PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

int64_t VirtualSizeBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

enum ChildResult { kClean = 0, kTooMuchMemory = 1, kOtherError = 2, kNoMeasure = 3 };

// Decodes `bytes` in a child process, under a limit of address space that a
// mistake could not pass unnoticed nor take the machine down with; what the
// child's resident memory grew by tells whether the claimed length was
// allocated (libpng clears what it allocates).
int DecodeInChild(const std::string& bytes, int64_t allowedGrowthKiB) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!kAddressSanitizer) {
      const rlim_t limit = static_cast<rlim_t>(VirtualSizeBytes() + (int64_t{768} << 20));
      const rlimit r{limit, limit};
      setrlimit(RLIMIT_AS, &r);
    }
    const int64_t before = PeakResidentKiB();
    int result = kClean;
    try {
      DecodePicture(bytes);
    } catch (const PictureError&) {
    } catch (...) {
      result = kOtherError;
    }
    const int64_t after = PeakResidentKiB();
    if (before < 0 || after < 0) result = kNoMeasure;
    else if (result == kClean && after - before > allowedGrowthKiB) result = kTooMuchMemory;
    _exit(result);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PngChunksTest, AChunkClaimingHugeLengthIsNotAllocated) {
  // A 1 x 1 header, then a chunk that claims 512 MiB and holds two bytes.
  const std::string header = test::MakePng(1, 1, {0xFF000000}, false).substr(0, 33);
  for (const char* type : kTextLikeChunks) {
    const std::string png = header + BigEndian32(512u << 20) + type + std::string("k\0", 2);
    EXPECT_EQ(DecodeInChild(png, 64 << 10), kClean) << type;
  }
}

#endif

}  // namespace
}  // namespace lumevra
