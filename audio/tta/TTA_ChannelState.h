#pragma once
// The state of one integer stream while a frame is coded: the fixed first-order predictor,
// the 8-tap sign-sign adaptive filter and the two-level adaptive Rice parameters. Every
// frame starts from a fresh state.
//
// Sample arithmetic wraps around in 32 bits, as the format defines it for damaged or
// extreme input; it is done on unsigned values so that it never is undefined behaviour.
#include <cstdint>

namespace TTALib {

struct TTAChannelState {
  int32_t Shift = 0;
  int32_t Bias = 0;
  int32_t Error = 0;
  int32_t HistoryDiff = 0;
  int32_t Coefs[8] = {};
  int32_t Steps[9] = {};
  int32_t History[9] = {};
  uint32_t K0 = 10;
  uint32_t K1 = 10;
  uint32_t Sum0 = 1u << 14;
  uint32_t Sum1 = 1u << 14;
  int32_t Last = 0;
  int32_t SampleBytes = 2;  // of the stream's samples, for the predictor

  // Fresh for samples of `sampleBytes` bytes (1..4).
  void Reset(int sampleBytes);

  // The filter: the residual of x (encoding) or the value of residual r (decoding).
  int32_t FilterEncode(int32_t x) { return Filter(x, true); }
  int32_t FilterDecode(int32_t r) { return Filter(r, false); }

  int32_t Prediction() const {
    const int64_t last = Last;
    switch (SampleBytes) {
      case 1: return static_cast<int32_t>((last * 15) >> 4);
      case 4: return Last;
      default: return static_cast<int32_t>((last * 31) >> 5);
    }
  }

  // Rice parameter adaptation after sum took value v.
  static void Adapt(uint32_t& sum, uint32_t& k, uint32_t v) {
    sum = sum + v - (sum >> 4);
    if (k > 0 && uint64_t{sum} < (uint64_t{1} << (k + 4))) {
      --k;
    } else if (uint64_t{sum} > (uint64_t{1} << (k + 5))) {
      ++k;
    }
  }

private:
  int32_t Filter(int32_t in, bool encoding);
};

inline int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
inline int32_t AddWrap(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t SubWrap(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

inline int32_t TTAChannelState::Filter(int32_t in, bool encoding) {
  uint32_t sum = static_cast<uint32_t>(Bias);
  if (Error < 0) {
    for (int i = 0; i < 8; ++i) {
      Coefs[i] = SubWrap(Coefs[i], Steps[i]);
      sum += static_cast<uint32_t>(History[i]) * static_cast<uint32_t>(Coefs[i]);
    }
  } else if (Error > 0) {
    for (int i = 0; i < 8; ++i) {
      Coefs[i] = AddWrap(Coefs[i], Steps[i]);
      sum += static_cast<uint32_t>(History[i]) * static_cast<uint32_t>(Coefs[i]);
    }
  } else {
    for (int i = 0; i < 8; ++i) sum += static_cast<uint32_t>(History[i]) * static_cast<uint32_t>(Coefs[i]);
  }
  const auto sign = [](int32_t v) { return (v >> 30) | 1; };
  Steps[8] = 4 * sign(History[7]);
  Steps[7] = 2 * sign(History[6]);
  Steps[6] = 2 * sign(History[5]);
  Steps[5] = sign(History[4]);
  const int32_t predicted = Wrap(sum) >> Shift;
  int32_t out;
  if (encoding) {
    History[8] = in;
    out = SubWrap(in, predicted);
    Error = out;
  } else {
    Error = in;
    out = AddWrap(in, predicted);
    History[8] = out;
  }
  if (HistoryDiff) {
    History[7] = SubWrap(History[8], History[7]);
    History[6] = SubWrap(History[7], History[6]);
    History[5] = SubWrap(History[6], History[5]);
  }
  for (int i = 0; i < 8; ++i) {
    History[i] = History[i + 1];
    Steps[i] = Steps[i + 1];
  }
  return out;
}

}  // namespace TTALib
