#pragma once
// The instruction sets this processor offers beyond the build's baseline, each asked once.
// Code built for one of them (__attribute__((target(...)))) exists only where
// KORVALIN_X86_DISPATCH is defined, and runs only where its question answers true.
// Header only: the APE codec library uses it without linking the platform library.

#if defined(__x86_64__) && defined(__GNUC__)
#define KORVALIN_X86_DISPATCH 1
#endif

namespace ProcessorFeatures {

#ifdef KORVALIN_X86_DISPATCH

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The 64-bit carry-less multiply with the byte shuffle that loads its blocks.
inline bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return has;
}

// The carry-less multiply on 256-bit registers.
inline bool HasWideCarrylessMultiply() {
  static const bool has = HasCarrylessMultiply() && HasAvx2() && __builtin_cpu_supports("vpclmulqdq");
  return has;
}

#else

inline bool HasAvx2() { return false; }
inline bool HasCarrylessMultiply() { return false; }
inline bool HasWideCarrylessMultiply() { return false; }

#endif

}  // namespace ProcessorFeatures
