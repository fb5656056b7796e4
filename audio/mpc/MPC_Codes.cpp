/*
 * Holds the code arrays and turns each, at start-up, into a table indexed by the next bits of the
 * stream, so that a decoder gets a code's length and value from one look. Set does the expansion,
 * and the resulting sets are constants that the accessors in mpccodes hand out by reference.
 * Reading goes through a set's Table; writing goes the other way, from value to code, through
 * Find.
 */
#include "audio/mpc/MPC_Codes.h"

#include <iterator>

namespace {

// clang-format off
constexpr MPC_Code Hdr[] = {
    {1, 0x1, 0}, {2, 0x0, -1}, {3, 0x3, 1}, {4, 0x4, -2}, {5, 0xA, -3}, {6, 0x16, 2}, {7, 0x2F, -4},
    {8, 0x5C, -5}, {9, 0xBA, 4}, {9, 0xBB, 3}
};
// No code is longer than 3 bits, so the 6-bit look of PatternPairs in MPC_Frame.cpp can hold two
// of them, and the values 0 to 3 fit the 2 bits it keeps for each.
constexpr MPC_Code Scfi[] = {
    {1, 0x1, 1}, {2, 0x0, 3}, {3, 0x2, 0}, {3, 0x3, 2}
};
// Value 8 is the escape. Its 4-bit code and the 6-bit scale factor after it exactly fill the
// 10-bit look of ScaleCodes in MPC_Frame.cpp, which leaves out an escape that does not fit.
constexpr MPC_Code Dscf[] = {
    {3, 0x0, -2}, {3, 0x2, 2}, {3, 0x3, -1}, {3, 0x5, 1}, {4, 0x3, 4}, {4, 0x9, 0}, {4, 0xC, 8}, {4, 0xD, -3},
    {4, 0xE, 3}, {5, 0x4, -6}, {5, 0x5, 6}, {5, 0x11, -5}, {5, 0x1E, -4}, {5, 0x1F, 5}, {6, 0x20, -7},
    {6, 0x21, 7}
};
// Values run from 0 to 26, three samples to a code. Value 4 is 9 * 0 + 3 * 1 + 1, so a = 0, b = 1
// and c = 1, which gives the samples 0, 0, -1.
constexpr MPC_Code Q1Set0[] = {
    {3, 0x7, 13}, {4, 0x6, 10}, {4, 0x7, 16}, {4, 0x9, 22}, {4, 0xA, 4}, {4, 0xB, 12}, {4, 0xC, 14}, {5, 0x0, 7},
    {5, 0x1, 19}, {5, 0x2, 23}, {5, 0x3, 15}, {5, 0x4, 11}, {5, 0x5, 3}, {5, 0x6, 21}, {5, 0x7, 5}, {5, 0x8, 25},
    {5, 0x9, 1}, {5, 0xA, 9}, {5, 0xB, 17}, {6, 0x20, 2}, {6, 0x21, 24}, {6, 0x22, 18}, {6, 0x23, 8},
    {6, 0x34, 6}, {6, 0x35, 20}, {6, 0x36, 0}, {6, 0x37, 26}
};
// Value 13 is 9 + 3 + 1, three zero samples, and takes a single bit here against three in Q1Set0.
// FrameRewrite fills the bands it adds with this code and relies on the entry being present.
constexpr MPC_Code Q1Set1[] = {
    {1, 0x1, 13}, {4, 0x0, 10}, {4, 0x1, 16}, {4, 0x2, 22}, {4, 0x3, 4}, {4, 0x4, 12}, {4, 0x5, 14},
    {6, 0x18, 9}, {7, 0x34, 5}, {7, 0x35, 21}, {7, 0x36, 23}, {7, 0x37, 3}, {7, 0x39, 19}, {7, 0x3A, 25},
    {7, 0x3B, 17}, {7, 0x3C, 7}, {7, 0x3D, 11}, {7, 0x3E, 1}, {7, 0x3F, 15}, {8, 0x64, 20}, {8, 0x65, 6},
    {8, 0x66, 26}, {8, 0x67, 0}, {9, 0xE0, 24}, {9, 0xE1, 2}, {9, 0xE2, 18}, {9, 0xE3, 8}
};
// Values run from 0 to 24, two samples to a code: 8 is 5 * 1 + 3, so the samples are 3 - 2 = 1 and
// 1 - 2 = -1.
constexpr MPC_Code Q2Set0[] = {
    {3, 0x4, 12}, {4, 0x3, 16}, {4, 0x4, 8}, {4, 0x5, 18}, {4, 0x6, 6}, {4, 0xC, 11}, {4, 0xD, 7}, {4, 0xE, 17},
    {4, 0xF, 13}, {5, 0x0, 3}, {5, 0x1, 19}, {5, 0x2, 21}, {5, 0x3, 15}, {5, 0x4, 5}, {5, 0x5, 9}, {5, 0xE, 14},
    {5, 0xF, 2}, {5, 0x14, 10}, {5, 0x15, 22}, {6, 0x2E, 23}, {6, 0x2F, 1}, {7, 0x58, 24}, {7, 0x59, 0},
    {7, 0x5A, 20}, {7, 0x5B, 4}
};
constexpr MPC_Code Q2Set1[] = {
    {2, 0x2, 12}, {3, 0x0, 7}, {3, 0x1, 11}, {3, 0x2, 17}, {3, 0x3, 13}, {5, 0x1B, 16}, {5, 0x1D, 8},
    {5, 0x1E, 6}, {5, 0x1F, 18}, {6, 0x30, 22}, {6, 0x31, 14}, {6, 0x32, 10}, {6, 0x33, 2}, {7, 0x68, 5},
    {7, 0x69, 9}, {7, 0x6A, 21}, {7, 0x6B, 15}, {7, 0x70, 19}, {7, 0x71, 1}, {7, 0x72, 23}, {8, 0xE7, 3},
    {10, 0x398, 20}, {10, 0x399, 0}, {10, 0x39A, 4}, {10, 0x39B, 24}
};
// From resolution 3 on a code stands for one sample and its value is the sample itself, so a band
// takes 36 codes.
constexpr MPC_Code Q3Set0[] = {
    {2, 0x0, -1}, {2, 0x1, 0}, {3, 0x4, -2}, {3, 0x5, 2}, {3, 0x7, 1}, {4, 0xC, -3}, {4, 0xD, 3}
};
constexpr MPC_Code Q3Set1[] = {
    {2, 0x1, 1}, {2, 0x2, -1}, {2, 0x3, 0}, {3, 0x0, 2}, {4, 0x3, -2}, {5, 0x4, -3}, {5, 0x5, 3}
};
constexpr MPC_Code Q4Set0[] = {
    {3, 0x0, -3}, {3, 0x1, 3}, {3, 0x3, 2}, {3, 0x4, -2}, {3, 0x5, 1}, {3, 0x6, -1}, {3, 0x7, 0}, {4, 0x4, 4},
    {4, 0x5, -4}
};
constexpr MPC_Code Q4Set1[] = {
    {2, 0x0, -1}, {2, 0x2, 0}, {3, 0x3, -2}, {3, 0x7, 1}, {4, 0x5, 3}, {4, 0xC, -3}, {4, 0xD, 2}, {5, 0x8, 4},
    {5, 0x9, -4}
};
constexpr MPC_Code Q5Set0[] = {
    {3, 0x0, -2}, {3, 0x1, 1}, {3, 0x2, -1}, {3, 0x3, 0}, {4, 0x8, -5}, {4, 0x9, 4}, {4, 0xA, -4}, {4, 0xC, 3},
    {4, 0xD, -3}, {4, 0xF, 2}, {5, 0x16, 6}, {5, 0x17, -6}, {5, 0x1D, 5}, {6, 0x38, 7}, {6, 0x39, -7}
};
constexpr MPC_Code Q5Set1[] = {
    {3, 0x0, -3}, {3, 0x2, 2}, {3, 0x3, -2}, {3, 0x4, 1}, {3, 0x5, -1}, {3, 0x6, 0}, {4, 0x2, -4}, {4, 0xF, 3},
    {5, 0x6, 5}, {5, 0x7, -5}, {5, 0x1D, 4}, {6, 0x38, -6}, {7, 0x73, 6}, {8, 0xE4, 7}, {8, 0xE5, -7}
};
constexpr MPC_Code Q6Set0[] = {
    {4, 0x0, -3}, {4, 0x2, -2}, {4, 0x3, 1}, {4, 0x4, 2}, {4, 0x5, -1}, {4, 0x7, 0}, {5, 0x2, 11}, {5, 0xC, 10},
    {5, 0xD, -10}, {5, 0x11, -9}, {5, 0x12, 9}, {5, 0x13, -8}, {5, 0x14, 8}, {5, 0x15, -6}, {5, 0x17, -7},
    {5, 0x18, 7}, {5, 0x19, 5}, {5, 0x1A, -5}, {5, 0x1B, 6}, {5, 0x1C, 4}, {5, 0x1E, -4}, {5, 0x1F, 3},
    {6, 0x6, -14}, {6, 0x7, 14}, {6, 0x21, 13}, {6, 0x2C, -13}, {6, 0x2D, -12}, {6, 0x3A, 12}, {6, 0x3B, -11},
    {7, 0x40, 15}, {7, 0x41, -15}
};
constexpr MPC_Code Q6Set1[] = {
    {3, 0x0, 0}, {4, 0x2, -5}, {4, 0x3, 5}, {4, 0x5, 4}, {4, 0x6, -4}, {4, 0x8, -3}, {4, 0x9, 3}, {4, 0xA, 2},
    {4, 0xB, -2}, {4, 0xD, -1}, {4, 0xE, 1}, {5, 0x8, 8}, {5, 0x9, -8}, {5, 0xE, 7}, {5, 0xF, -7}, {5, 0x1E, 6},
    {5, 0x1F, -6}, {6, 0x30, 9}, {6, 0x31, -9}, {7, 0x66, -10}, {7, 0x67, 10}, {8, 0xC8, 12}, {8, 0xC9, 11},
    {8, 0xCB, -11}, {9, 0x195, -12}, {10, 0x328, -13}, {11, 0x653, 13}, {13, 0x1948, -15}, {13, 0x1949, 14},
    {13, 0x194A, -14}, {13, 0x194B, 15}
};
constexpr MPC_Code Q7Set0[] = {
    {5, 0x0, -7}, {5, 0x1, 6}, {5, 0x2, -6}, {5, 0x3, 5}, {5, 0x4, 4}, {5, 0x5, -4}, {5, 0x6, -2}, {5, 0x7, 0},
    {5, 0x8, 3}, {5, 0x9, -3}, {5, 0xA, -5}, {5, 0xB, 1}, {5, 0xD, -1}, {5, 0xF, 2}, {6, 0x18, -20},
    {6, 0x1C, 20}, {6, 0x1D, -19}, {6, 0x21, 19}, {6, 0x23, -18}, {6, 0x24, 18}, {6, 0x25, -17}, {6, 0x27, 17},
    {6, 0x29, -16}, {6, 0x2A, 16}, {6, 0x2B, 15}, {6, 0x2C, -15}, {6, 0x2E, -14}, {6, 0x2F, 14}, {6, 0x30, 13},
    {6, 0x31, -12}, {6, 0x33, -13}, {6, 0x34, 12}, {6, 0x35, 10}, {6, 0x36, -11}, {6, 0x37, -10}, {6, 0x39, -9},
    {6, 0x3B, 11}, {6, 0x3C, -8}, {6, 0x3D, 9}, {6, 0x3E, 8}, {6, 0x3F, 7}, {7, 0x32, 27}, {7, 0x40, -27},
    {7, 0x41, -26}, {7, 0x44, 26}, {7, 0x45, 25}, {7, 0x4D, -25}, {7, 0x50, 24}, {7, 0x51, -24}, {7, 0x5B, -23},
    {7, 0x64, 23}, {7, 0x65, 22}, {7, 0x70, -21}, {7, 0x71, -22}, {7, 0x75, 21}, {8, 0x66, 31}, {8, 0x67, -31},
    {8, 0x98, 30}, {8, 0x99, -30}, {8, 0xB4, 29}, {8, 0xB5, -29}, {8, 0xE8, 28}, {8, 0xE9, -28}
};
// The longest code has 14 bits, which makes this the largest table: 16384 entries of two bytes.
constexpr MPC_Code Q7Set1[] = {
    {4, 0x0, 1}, {4, 0x2, 0}, {5, 0x2, 11}, {5, 0x3, -10}, {5, 0x6, 10}, {5, 0x8, 9}, {5, 0x9, -9}, {5, 0xB, -8},
    {5, 0xD, 8}, {5, 0xE, 7}, {5, 0x10, -7}, {5, 0x13, -6}, {5, 0x14, 6}, {5, 0x15, -5}, {5, 0x16, 5},
    {5, 0x18, -4}, {5, 0x19, 4}, {5, 0x1A, -3}, {5, 0x1C, 3}, {5, 0x1D, -2}, {5, 0x1E, 2}, {5, 0x1F, -1},
    {6, 0xE, -16}, {6, 0xF, 16}, {6, 0x15, 15}, {6, 0x18, -15}, {6, 0x19, -14}, {6, 0x1F, 14}, {6, 0x22, -13},
    {6, 0x23, 13}, {6, 0x25, -12}, {6, 0x2E, 12}, {6, 0x36, -11}, {7, 0x29, 19}, {7, 0x3C, -19}, {7, 0x48, 18},
    {7, 0x49, -18}, {7, 0x5F, 17}, {7, 0x6E, -17}, {8, 0x7A, -21}, {8, 0x7B, 21}, {8, 0xBD, 20}, {8, 0xDF, -20},
    {9, 0xA0, -24}, {9, 0xA1, 23}, {9, 0xA2, -23}, {9, 0x179, 22}, {9, 0x1BC, -22}, {10, 0x146, 26},
    {10, 0x147, 25}, {10, 0x2F0, -26}, {10, 0x2F1, -25}, {10, 0x37B, 24}, {12, 0xDE8, 27}, {12, 0xDEA, -27},
    {14, 0x37A4, -31}, {14, 0x37A5, 31}, {14, 0x37A6, -29}, {14, 0x37A7, 29}, {14, 0x37AC, 30},
    {14, 0x37AD, -30}, {14, 0x37AE, -28}, {14, 0x37AF, 28}
};
// clang-format on

template <int N>
constexpr int Longest(const MPC_Code (&codes)[N]) {
  int bits = 0;
  for (const MPC_Code& code : codes) bits = code.Length > bits ? code.Length : bits;
  return bits;
}

// The array itself is the template argument, so each array gets its own instantiation with its own
// static table, sized at compile time by its longest code. The returned set points at that table
// and at the array, both of which last as long as the program.
template <const auto& codes>
MPC_CodeSet Set() {
  constexpr int bits = Longest(codes);
  static uint16_t table[1 << bits];  // entries no code begins stay 0: no length
  for (const MPC_Code& code : codes) {
    // A code shorter than the index fills the entries for all values of the bits after it. In Scfi
    // the 1-bit code 1 leaves two spare bits, so entries 4 to 7 all receive it.
    const int spare = bits - code.Length;
    // Length 4 with value -2 gives 0xFE04; readers cast the high byte to int8_t to get -2 back.
    const uint16_t entry = static_cast<uint16_t>(code.Length | static_cast<uint8_t>(code.Value) << 8);
    // This relies on no code being the beginning of another, or a later one would overwrite
    // entries of an earlier one.
    for (uint32_t tail = 0; tail < 1u << spare; ++tail) table[code.Bits << spare | tail] = entry;
  }
  return MPC_CodeSet{codes, static_cast<int>(std::size(codes)), bits, table};
}

// Indexed by resolution - 1, then by the set bit. These constants are filled by calls at start-up,
// so an initialiser in another source file must not count on them being ready.
const MPC_CodeSet SampleSets[7][2] = {
    {Set<Q1Set0>(), Set<Q1Set1>()}, {Set<Q2Set0>(), Set<Q2Set1>()}, {Set<Q3Set0>(), Set<Q3Set1>()},
    {Set<Q4Set0>(), Set<Q4Set1>()}, {Set<Q5Set0>(), Set<Q5Set1>()}, {Set<Q6Set0>(), Set<Q6Set1>()},
    {Set<Q7Set0>(), Set<Q7Set1>()},
};
// The frame reader takes 1 bits as "no change" without looking in this table, which holds only
// while Hdr codes step 0 as the single bit 1.
const MPC_CodeSet ResolutionSet = Set<Hdr>();
const MPC_CodeSet PatternSet = Set<Scfi>();
const MPC_CodeSet StepSet = Set<Dscf>();

}  // namespace

namespace mpccodes {

const MPC_CodeSet& ResolutionStep() { return ResolutionSet; }
const MPC_CodeSet& ScalePattern() { return PatternSet; }
const MPC_CodeSet& ScaleStep() { return StepSet; }
// The resolution must be 1 to 7, which SkipSamples ensures by handling the others before it calls
// this. The remainder does not replace that check: 8 would wrap round to the codes of resolution
// 1, and 0 would give index -1, since % keeps the sign.
const MPC_CodeSet& Samples(int resolution, int set) { return SampleSets[(resolution - 1) % 7][set & 1]; }

// A plain search through the codes, for writing only. Null tells the caller that a value has no
// code, as for a scale step of 9, and FrameRewrite uses this to decide whether a step can be
// written. The escape values are found like any other, so a caller looking for an ordinary step
// has to rule them out itself.
const MPC_Code* Find(const MPC_CodeSet& set, int value) {
  for (int i = 0; i < set.Count; ++i) {
    if (set.Codes[i].Value == value) return &set.Codes[i];
  }
  return nullptr;
}

}  // namespace mpccodes
