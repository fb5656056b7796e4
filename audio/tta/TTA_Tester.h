#pragma once
// Verifies a TTA stream frame by frame without decoding it: the header, the seek table and
// every frame's CRC. Each frame is read by its table size, which must be at least 5 bytes
// and lie inside the file.
#include <cstdint>
#include <vector>

#include "audio/tta/TTA_Format.h"

class CBinFileReader;

namespace TTALib {

class TTATester {
public:
  explicit TTATester(CBinFileReader* input);

  // Reads the header and the seek table from the input's position: TTAException 1, 2 (a
  // damaged header or seek table) or 7.
  void ReadHeader();
  // Checks the next frame: false when none is left; TTAException 2 for a damaged frame.
  bool NextFrame();

  const TTAHeader& Header() const { return Head; }
  uint32_t FrameCount() const { return Frames; }

private:
  CBinFileReader* In;
  TTAHeader Head;
  uint32_t Frames = 0;
  uint32_t Cursor = 0;
  std::vector<uint32_t> Sizes;
  std::vector<uint8_t> Buffer;
};

}  // namespace TTALib
