#pragma once
// What a run of frames does to the decoder state, whatever the state before it. A frame
// sets a band's last scale factor when one of its codes gives it in full, and otherwise
// steps it by the sum of its steps (a band without resolution keeps it, a step of 0); a
// frame that does not read as one leaves the values and makes every band unknown. So a run
// of frames is, band for band, "set to v" or "step by d", with the band known, unknown or
// as it was: two runs make one run, and a FILE's frames can be followed in pieces, on
// several threads, and joined in order.
#include <array>
#include <cstdint>

#include "audio/mpc/MPC_BitSpan.h"
#include "audio/mpc/MPC_Frame.h"

struct MPC_ScaleSteps {
  static constexpr int Bands = MPC_ScaleState::Bands;
  enum class Knowing : uint8_t { AsBefore, Known, Unknown };

  // Per channel and band: set to Value, or stepped by it (wrapping, as ints do).
  std::array<std::array<bool, Bands>, 2> Sets{};
  std::array<std::array<uint32_t, Bands>, 2> Value{};
  std::array<std::array<Knowing, Bands>, 2> Known{};

  // The steps of frames that all read as frames, from the state they leave when followed
  // from Unknowing(): a band they set comes out known with its value, any other one
  // unknown with the sum of its steps.
  static MPC_ScaleState Unknowing();
  static MPC_ScaleSteps Of(const MPC_ScaleState& followedFromUnknowing);
  // A frame that does not read as one.
  static MPC_ScaleSteps Forgetting();
  // These steps, then `later`.
  void Then(const MPC_ScaleSteps& later);
  // The state after the run, from the state before it.
  MPC_ScaleState From(const MPC_ScaleState& before) const;
};
