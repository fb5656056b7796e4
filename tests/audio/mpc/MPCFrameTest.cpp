// The frame rewrite on every frame of sound streams: from a clean decoder, and from the
// state another stream leaves, the rewritten frame reads to the source frame's scale
// factors and leaves the source's state; a frame that needs no rewrite is not changed in
// what it decodes to, and a frame that does not read is refused.
#include <gtest/gtest.h>

#include "audio/mpc/MPC_Frame.h"
#include "tests/audio/mpc/Sv7Synth.h"

namespace {

std::vector<uint32_t> Chunks(const std::string& bits) {
  std::vector<uint32_t> words;
  for (size_t at = 0; at < bits.size(); at += 32) {
    uint32_t word = 0;
    const size_t end = std::min(bits.size(), at + 32);
    for (size_t i = at; i < end; ++i) word = word << 1 | (bits[i] == '1' ? 1u : 0u);
    words.push_back(word);
  }
  return words;
}

struct FrameCase {
  int MaxBand;
  bool MidSide;
  uint32_t Seed;
};

TEST(MPCFrame, EveryFrameOfASoundStreamRewritesToDecodeFromAnyState) {
  for (const FrameCase& c : {FrameCase{31, true, 3}, FrameCase{24, false, 4}, FrameCase{12, true, 5}}) {
    SCOPED_TRACE(c.MaxBand);
    mpcsynth::Stream s;
    s.Frames = 120;
    s.Sound = true;
    s.Seed = c.Seed;
    s.MaxBand = c.MaxBand;
    s.MidSide = c.MidSide;
    const auto built = mpcsynth::Make(s);
    // Another stream's states, to start rewrites from.
    s.Seed += 100;
    const auto other = mpcsynth::Make(s);
    MPC_ScaleState state;
    MPC_ScaleState foreign;
    int grew = 0;
    for (size_t k = 0; k < built.Frames.size(); ++k) {
      SCOPED_TRACE(k);
      const std::vector<uint32_t> words = Chunks(built.Frames[k]);
      const int length = static_cast<int>(built.Frames[k].size());
      MPC_FrameLayout layout;
      MPC_ScaleState after;
      ASSERT_TRUE(mpcframe::Read(words.data(), length, c.MaxBand, c.MidSide, true, state, layout, after));
      EXPECT_EQ(layout.End, length);
      for (const MPC_ScaleState& from : {MPC_ScaleState{}, foreign}) {
        std::vector<uint32_t> out;
        int outLength = 0;
        MPC_ScaleState left;
        ASSERT_TRUE(mpcframe::Rewrite(words.data(), length, c.MaxBand, c.MidSide, state, from, out, outLength, left));
        EXPECT_TRUE(left.Serves(after, c.MaxBand));
        MPC_FrameLayout again;
        MPC_ScaleState reached;
        ASSERT_TRUE(mpcframe::Read(out.data(), outLength, c.MaxBand, c.MidSide, true, from, again, reached));
        EXPECT_EQ(again.End, outLength);
        EXPECT_TRUE(reached.Serves(after, c.MaxBand));
        for (int ch = 0; ch < 2; ++ch) {
          for (int n = 0; n <= c.MaxBand; ++n) {
            if (layout.Resolution[ch][n] == 0) continue;
            EXPECT_EQ(again.Resolution[ch][n], layout.Resolution[ch][n]);
            EXPECT_EQ(again.Scale[ch][n], layout.Scale[ch][n]);
          }
        }
        if (outLength > length) ++grew;
      }
      state = after;
      const std::vector<uint32_t> otherWords = Chunks(other.Frames[k]);
      MPC_FrameLayout otherLayout;
      ASSERT_TRUE(mpcframe::Read(otherWords.data(), static_cast<int>(other.Frames[k].size()), c.MaxBand, c.MidSide,
                                 false, foreign, otherLayout, foreign));
    }
    EXPECT_GT(grew, 0);
  }
  // Bits that are not a frame.
  const std::vector<uint32_t> noise = Chunks(std::string(40, '1'));
  std::vector<uint32_t> out;
  int outLength = 0;
  MPC_ScaleState left;
  EXPECT_FALSE(mpcframe::Rewrite(noise.data(), 40, 31, true, MPC_ScaleState{}, MPC_ScaleState{}, out, outLength, left));
}

}  // namespace
