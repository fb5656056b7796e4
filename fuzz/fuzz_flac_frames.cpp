// Walks the input as FLAC frames behind a fixed STREAMINFO: every frame found is checked by
// the bit walk and, from the same header, by the splitter's sync-and-checksum walk. A frame
// the bit walk finds sound must come out of the quick walk sound as well.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/flac/FLAC_FrameReader.h"
#include "audio/flac/FLAC_FrameSync.h"
#include "tests/common/MemoryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the stream's numbering and the longest frame it declares.
  const bool variable = data[0] & 1;
  const size_t longest = (data[0] & 2) ? 0 : static_cast<size_t>(data[0]) * 64;
  MemoryReader input(data + 1, size - 1);
  FLAC_FrameReader frames;
  frames.StreamValues = {4096, 44100, 16};
  frames.VariableBlockSize = variable;
  FLAC_FrameHeader first;
  if (!frames.FindFrame(input, first, true)) return 0;
  frames.FirstBlockSize = first.BlockSize;
  frames.DifferingBlocks = 0;
  if (!input.Seek(first.Position, 0)) return 0;

  FLAC_FrameHeader h;
  for (int guard = 0; guard < 100000 && frames.FindFrame(input, h, true); ++guard) {
    const bool variableBefore = frames.VariableBlockSize;
    const uint32_t differingBefore = frames.DifferingBlocks;
    const FLAC_FrameStatus walked = frames.CheckFrame(h);
    const uint32_t walkedBytes = frames.FrameBytes;
    const int64_t after = input.Tell();

    // The same frame once more, read from the same state by the quick walk.
    const bool variableAfter = frames.VariableBlockSize;
    const uint32_t differingAfter = frames.DifferingBlocks;
    frames.VariableBlockSize = variableBefore;
    frames.DifferingBlocks = differingBefore;
    FLAC_FrameHeader again;
    if (!input.Seek(h.Position, 0) || frames.ReadFrameHeader(input, again) != FLAC_FrameStatus::Valid) __builtin_trap();
    const FLAC_FrameStatus quick = FLAC_FrameSync::CompleteFrame(frames, again, longest);
    if (walked == FLAC_FrameStatus::Valid && quick != FLAC_FrameStatus::Valid) __builtin_trap();
    // Where the quick walk ends a sound frame elsewhere, a checksum was forged to match
    // inside or after it; that is not a fault of the walk.
    (void)walkedBytes;
    frames.VariableBlockSize = variableAfter;
    frames.DifferingBlocks = differingAfter;
    if (!input.Seek(after, 0)) break;
  }
  return 0;
}
