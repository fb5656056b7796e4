/*
 * Gives a stream's filter its starting shift, rounding bias and history mode from the sample width
 * alone.
 */
#include "audio/tta/TTA_ChannelState.h"

namespace TTALib {

void TTAChannelState::Reset(int sampleBytes) {
  *this = TTAChannelState{};
  SampleBytes = sampleBytes;
  Shift = sampleBytes == 2 ? 9 : sampleBytes == 4 ? 12 : 10;
  HistoryDiff = sampleBytes == 4 ? 0 : 1;
  Bias = 1 << (Shift - 1);
}

}  // namespace TTALib
