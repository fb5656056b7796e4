#pragma once
// What a stream-version-7 frame carries over to the next one, and the rewrite of a frame
// so that it decodes the same whatever came before it.
//
// A frame codes each band's first scale factor as a step from that band's last scale factor
// in the frame before (a band without resolution keeps its old one), so a frame copied out
// of its stream decodes with wrong levels until its bands meet a scale factor coded in full.
// The rewrite codes the first scale factor of every band in full, and gives each band
// that is silent in the frame but whose carried scale factor matters later the lowest
// resolution with all-zero samples and that scale factor, so the decoder ends the frame
// where the source's decoder does. Nothing is decoded to sound; the samples' codes are
// copied as they are.
//
// Frame bits are given in place (MPC_BitSpan), or as ReadBits gives them: 32-bit chunks,
// the first bit the most significant, the last chunk right-aligned.
#include <array>
#include <cstdint>
#include <vector>

#include "audio/mpc/MPC_BitSpan.h"

struct MPC_ScaleState {
  static constexpr int Bands = 32;
  MPC_ScaleState() {
    for (auto& channel : Known) channel.fill(true);
  }
  // The last scale factor of each channel's band.
  std::array<std::array<int, Bands>, 2> Last{};
  // False for a band whose scale factor came out of a frame that could not be read, and has
  // only been stepped from since: its value is not known.
  std::array<std::array<bool, Bands>, 2> Known{};

  void Forget() {
    for (auto& channel : Known) channel.fill(false);
  }
  // True when a decoder in this state decodes every band whose state in `wanted` is known
  // as a decoder in `wanted` does.
  bool Serves(const MPC_ScaleState& wanted, int maxBand) const;
  bool operator==(const MPC_ScaleState&) const = default;
};

// Where a frame's parts lie, from a reading of it.
struct MPC_FrameLayout {
  static constexpr int Bands = MPC_ScaleState::Bands;
  std::array<std::array<int, Bands>, 2> Resolution{};
  std::array<bool, Bands> MidSide{};
  std::array<std::array<int, Bands>, 2> Pattern{};
  std::array<std::array<std::array<int, 3>, Bands>, 2> Scale{};
  // Whether a band's first scale factor is known.
  std::array<std::array<bool, Bands>, 2> FirstKnown{};
  // The bands up to the last one with a resolution.
  int UsedBands = 0;
  // Bit spans in the frame: the code of a band's first scale factor, the codes of the ones
  // after it, and of its samples.
  std::array<std::array<int, Bands>, 2> ScalesStart{}, LaterScalesStart{}, LaterScalesEnd{};
  std::array<std::array<int, Bands>, 2> SamplesStart{}, SamplesEnd{};
  int End = 0;  // the first bit after what was read
};

namespace mpcframe {

// Reads a frame of length bits for a stream of maxBand and mid/side flag from the state
// before it, giving the state after it. Without samples, the reading stops after the
// scale factors. False when the frame does not read as a frame within its length.
// An encoder fills a frame to its length but for the last word's padding: a frame read
// whole that leaves this many bits or more unread is damaged.
constexpr int UnreadLimit = 32;
bool Read(const MPC_BitSpan& bits, int maxBand, bool midSide, bool samples, const MPC_ScaleState& before,
          MPC_FrameLayout& layout, MPC_ScaleState& after);
bool Read(const uint32_t* bits, int length, int maxBand, bool midSide, bool samples, const MPC_ScaleState& before,
          MPC_FrameLayout& layout, MPC_ScaleState& after);

// What a decoder carries over a frame, found as Read with the samples finds it but without
// noting where anything lies: state goes from the state before the frame to the one after
// it. False when the frame is damaged: it does not read as a frame within its length, or
// leaves UnreadLimit bits or more unread; state is then left half followed.
bool Follow(const MPC_BitSpan& bits, int maxBand, bool midSide, MPC_ScaleState& state);

// The frame rewritten to decode from the state `from` as the source's does from its own
// (`before`), and the state it then leaves: the source's, but for any band the rewrite
// could not mend (a scale factor stepped from an unknown one, or outside what a full code
// holds), which is not known. False when the frame does not read as a frame, or the rewrite
// would pass a frame's length limit; the frame is then copied as it is.
bool Rewrite(const MPC_BitSpan& bits, int maxBand, bool midSide, const MPC_ScaleState& before,
             const MPC_ScaleState& from, std::vector<uint32_t>& out, int& outLength, MPC_ScaleState& reached);
bool Rewrite(const uint32_t* bits, int length, int maxBand, bool midSide, const MPC_ScaleState& before,
             const MPC_ScaleState& from, std::vector<uint32_t>& out, int& outLength, MPC_ScaleState& reached);

}  // namespace mpcframe
