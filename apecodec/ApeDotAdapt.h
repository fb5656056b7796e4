#pragma once
// The inner loop of the adaptive filters: the dot product of the coefficients with the
// history (each product in 32 bits, the sum wrapping there) and, in the same pass, every
// coefficient moved by `direction` (-1, 0 or 1) times its step, wrapping at 16 bits. The
// sum uses the coefficients before they move. `order` is a multiple of 16.
#include <cstdint>

namespace apecodec {

int32_t ApeDotAdapt(int16_t* coefficients, const int16_t* history, const int16_t* steps, int order, int direction);

}  // namespace apecodec
