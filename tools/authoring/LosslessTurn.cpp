/*
 * Rotates or mirrors a JPEG by moving its compressed blocks with TurboJPEG's transform, so no
 * pixel is decoded. TurnJpegLosslessly reads the header for the picture's size and subsampling. It
 * asks WholeBlocks whether the chosen turn stays exact for that block size, maps the orientation
 * to a transform with TransformOf and runs it with the perfect option. Each failure leaves jpeg
 * empty and puts the reason in problem. The handle and the output buffer are held by unique_ptrs
 * using the two closers here, so every return path frees them.
 */
#include "authoring/LosslessTurn.h"

#include <turbojpeg.h>

#include <memory>

namespace lumevra {

namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Each orientation maps to one TurboJPEG operation; the return after the switch only serves a
// value outside the enumeration.
int TransformOf(Orientation orientation) {
  switch (orientation) {
    case Orientation::AsStored: return TJXOP_NONE;
    case Orientation::MirrorLeftRight: return TJXOP_HFLIP;
    case Orientation::HalfTurn: return TJXOP_ROT180;
    case Orientation::MirrorTopBottom: return TJXOP_VFLIP;
    case Orientation::Transpose: return TJXOP_TRANSPOSE;
    case Orientation::QuarterClockwise: return TJXOP_ROT90;
    case Orientation::Transverse: return TJXOP_TRANSVERSE;
    case Orientation::QuarterCounterClockwise: return TJXOP_ROT270;
  }
  return TJXOP_NONE;
}

// Whether the edges this turn moves end on whole blocks: a mirror moves the
// right or bottom edge, a turn the edges that become the top and left ones.
bool WholeBlocks(Orientation orientation, int width, int height, int blockWidth, int blockHeight) {
  // Example: 4:2:0 subsampling has 16 x 16 blocks, so in a 1000 x 750 picture neither edge is
  // whole (1000 % 16 = 8, 750 % 16 = 14). A transpose passes, but a half turn is refused.
  const bool wholeAcross = width % blockWidth == 0, wholeDown = height % blockHeight == 0;
  switch (orientation) {
    case Orientation::AsStored:
    case Orientation::Transpose: return true;
    case Orientation::MirrorLeftRight:
    case Orientation::QuarterCounterClockwise: return wholeAcross;
    case Orientation::MirrorTopBottom:
    case Orientation::QuarterClockwise: return wholeDown;
    case Orientation::HalfTurn:
    case Orientation::Transverse: return wholeAcross && wholeDown;
  }
  return false;
}

}  // namespace

LosslessTurn TurnJpegLosslessly(std::string_view jpeg, Orientation orientation) {
  LosslessTurn result;
  const std::unique_ptr<void, HandleCloser> handle(tjInitTransform());
  if (!handle) {
    result.problem = "the JPEG transform cannot start";
    return result;
  }
  auto* source = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(jpeg.data()));
  const auto size = static_cast<unsigned long>(jpeg.size());
  int width = 0, height = 0, subsampling = -1, colorspace = 0;
  // subsampling indexes tjMCUWidth and tjMCUHeight below, so any value outside 0..TJ_NUMSAMP-1 is
  // refused here as unreadable.
  if (tjDecompressHeader3(handle.get(), source, size, &width, &height, &subsampling, &colorspace) != 0 ||
      subsampling < 0 || subsampling >= TJ_NUMSAMP) {
    result.problem = std::string("its blocks cannot be read (") + tjGetErrorStr2(handle.get()) + ")";
    return result;
  }
  const int blockWidth = tjMCUWidth[subsampling], blockHeight = tjMCUHeight[subsampling];
  // Checked before the transform so that the message can give the sizes; with TJXOPT_PERFECT the
  // transform would fail on the same pictures anyway.
  if (!WholeBlocks(orientation, width, height, blockWidth, blockHeight)) {
    result.problem = "its size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is not a whole number of its " + std::to_string(blockWidth) + " x " +
                     std::to_string(blockHeight) + " blocks";
    return result;
  }
  tjtransform transform{};
  transform.op = TransformOf(orientation);
  transform.options = TJXOPT_PERFECT;
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  const int failed = tjTransform(handle.get(), source, size, 1, &output, &outputSize, &transform, TJFLAG_LIMITSCANS);
  // Taken into ownership before the failure check, so a buffer that a failed transform allocated
  // is freed as well.
  const std::unique_ptr<unsigned char, BufferFree> owned(output);
  if (failed != 0 || !output) {
    result.problem = std::string("its blocks cannot be turned (") + tjGetErrorStr2(handle.get()) + ")";
    return result;
  }
  result.jpeg.emplace(reinterpret_cast<const char*>(output), outputSize);
  return result;
}

}  // namespace lumevra
