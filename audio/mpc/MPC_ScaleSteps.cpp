/*
 * Reduces a run of frames to one record per channel and band, and applies that record to a decoder
 * state. Of takes the record from a state followed from Unknowing, Then appends a later run, and
 * From yields the state after it. Runs must be joined in stream order, because a later set
 * discards the value gathered before it.
 */
#include "audio/mpc/MPC_ScaleSteps.h"

MPC_ScaleState MPC_ScaleSteps::Unknowing() {
  MPC_ScaleState state;
  state.Forget();
  return state;
}

MPC_ScaleSteps MPC_ScaleSteps::Of(const MPC_ScaleState& followed) {
  MPC_ScaleSteps steps;
  for (int ch = 0; ch < 2; ++ch) {
    for (int n = 0; n < Bands; ++n) {
      steps.Sets[ch][n] = followed.Known[ch][n];
      steps.Value[ch][n] = static_cast<uint32_t>(followed.Last[ch][n]);
      steps.Known[ch][n] = followed.Known[ch][n] ? Knowing::Known : Knowing::AsBefore;
    }
  }
  return steps;
}

MPC_ScaleSteps MPC_ScaleSteps::Forgetting() {
  MPC_ScaleSteps steps;
  for (auto& channel : steps.Known) channel.fill(Knowing::Unknown);
  return steps;
}

void MPC_ScaleSteps::Then(const MPC_ScaleSteps& later) {
  for (int ch = 0; ch < 2; ++ch) {
    for (int n = 0; n < Bands; ++n) {
      if (later.Sets[ch][n]) {
        Sets[ch][n] = true;
        Value[ch][n] = later.Value[ch][n];
      } else {
        // A step keeps Sets as it was: set to 5, then stepped by -2, becomes set to 3, while steps
        // 4 and -2 become step 2.
        Value[ch][n] += later.Value[ch][n];
      }
      if (later.Known[ch][n] != Knowing::AsBefore) Known[ch][n] = later.Known[ch][n];
    }
  }
}

MPC_ScaleState MPC_ScaleSteps::From(const MPC_ScaleState& before) const {
  MPC_ScaleState after = before;
  for (int ch = 0; ch < 2; ++ch) {
    for (int n = 0; n < Bands; ++n) {
      const uint32_t value = Sets[ch][n] ? Value[ch][n] : static_cast<uint32_t>(before.Last[ch][n]) + Value[ch][n];
      after.Last[ch][n] = static_cast<int>(value);
      if (Known[ch][n] != Knowing::AsBefore) after.Known[ch][n] = Known[ch][n] == Knowing::Known;
    }
  }
  return after;
}
