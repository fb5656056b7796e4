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

mpcsynth::Stream SoundStream(const FrameCase& c, int frames) {
  mpcsynth::Stream s;
  s.Frames = frames;
  s.Sound = true;
  s.Seed = c.Seed;
  s.MaxBand = c.MaxBand;
  s.MidSide = c.MidSide;
  return s;
}

// A file's stream words after its 24 header bytes, as the reader holds them, and the words
// a span may look at after its end.
std::vector<uint32_t> StreamWords(const std::vector<uint8_t>& file) {
  std::vector<uint32_t> words;
  for (size_t at = 24; at + 4 <= file.size(); at += 4) {
    words.push_back(static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
                    static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24);
  }
  words.resize(words.size() + MPC_BitSpan::Slack, 0xFFFFFFFFu);
  return words;
}

// The full reading of bits on their own (nothing after their end): whether they are a sound
// frame and the state after them.
bool ReadsSound(const MPC_BitSpan& bits, const FrameCase& c, const MPC_ScaleState& before, MPC_ScaleState& after) {
  std::vector<uint32_t> chunks(static_cast<size_t>(bits.Length + 31) / 32);
  bits.ToChunks(chunks.data());
  MPC_FrameLayout layout;
  const int length = static_cast<int>(bits.Length);
  return mpcframe::Read(chunks.data(), length, c.MaxBand, c.MidSide, true, before, layout, after) &&
         length - layout.End < mpcframe::UnreadLimit;
}

TEST(MPCFrame, EveryFrameOfASoundStreamRewritesToDecodeFromAnyState) {
  for (const FrameCase& c : {FrameCase{31, true, 3}, FrameCase{24, false, 4}, FrameCase{12, true, 5}}) {
    SCOPED_TRACE(c.MaxBand);
    mpcsynth::Stream s = SoundStream(c, 120);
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

// Following a frame where it lies in the stream (the bits after it belonging to the next
// frame), as the splitter does for every frame, finds what the full reading of the frame on
// its own finds: whether it is damaged and, when not, the decoder state after it. Over
// every frame of sound streams whose high bands rest for many frames and come back with
// scale factors stepped from before the rest, one frame garbled, each frame also cut short
// and run on into the next; then over noise.
TEST(MPCFrame, FollowingAFrameInPlaceFindsWhatTheFullReadingFinds) {
  for (const FrameCase& c : {FrameCase{31, true, 6}, FrameCase{20, false, 7}, FrameCase{27, true, 8}}) {
    SCOPED_TRACE(c.MaxBand);
    mpcsynth::Stream s = SoundStream(c, 160);
    s.RestFrames = 25;
    s.Garbled = 90;
    const auto built = mpcsynth::Make(s);
    const std::vector<uint32_t> stream = StreamWords(built.Bytes);
    MPC_ScaleState state;
    int64_t at = 8;  // after the encoder version
    int damaged = 0;
    for (size_t k = 0; k < built.Frames.size(); ++k) {
      SCOPED_TRACE(k);
      const int64_t length = static_cast<int64_t>(built.Frames[k].size());
      at += 20;
      for (const int64_t cut : {length, length - 1, length - 9, length - 33, length + 7, length + 40}) {
        if (cut <= 0) continue;
        const MPC_BitSpan bits{stream.data(), at, cut};
        MPC_ScaleState after;
        const bool sound = ReadsSound(bits, c, state, after);
        MPC_ScaleState followed = state;
        ASSERT_EQ(mpcframe::Follow(bits, c.MaxBand, c.MidSide, followed), sound) << cut;
        if (sound) {
          EXPECT_TRUE(followed == after) << cut;
        }
        if (cut != length) continue;
        if (!sound) {
          ++damaged;
          after = state;
          after.Forget();
        }
        state = after;
      }
      // Every band known is at the scale factor the stream was made with, and all are known
      // but after the garbled frame, until coded in full again.
      for (int ch = 0; ch < 2; ++ch) {
        for (int n = 0; n <= c.MaxBand; ++n) {
          if (state.Known[ch][n]) {
            EXPECT_EQ(state.Last[ch][n], built.Scales[k][ch][n]) << ch << " " << n;
          } else {
            EXPECT_GE(static_cast<int>(k), s.Garbled) << ch << " " << n;
          }
        }
      }
      at += length;
    }
    EXPECT_EQ(damaged, 1);
    // The bands that sound on have been coded in full again since.
    for (int ch = 0; ch < 2; ++ch) {
      for (int n = 0; n < 6; ++n) EXPECT_TRUE(state.Known[ch][n]) << ch << " " << n;
    }
  }
  // Noise at every bit offset, from a state that knows every band.
  std::vector<uint32_t> noise(4096 + MPC_BitSpan::Slack);
  uint32_t seed = 99;
  for (uint32_t& word : noise) {
    seed = seed * 1664525u + 1013904223u;
    word = seed;
  }
  const FrameCase c{31, true, 0};
  for (int64_t at = 0; at < 2000; at += 7) {
    const MPC_BitSpan bits{noise.data(), at, 40 + at * 37 % 6000};
    MPC_ScaleState after;
    MPC_ScaleState followed;
    const bool reads = ReadsSound(bits, c, MPC_ScaleState{}, after);
    ASSERT_EQ(mpcframe::Follow(bits, c.MaxBand, c.MidSide, followed), reads) << at;
    if (reads) {
      EXPECT_TRUE(followed == after) << at;
    }
  }
}

}  // namespace
